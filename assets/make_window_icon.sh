#!/bin/sh
# Renders every icon of the program from one drawing, assets/window_icon.svg
# (a white keyhole on a rounded blue tile): the PNGs of the desktop entry,
# window_icon_<N>.png at 32, 48, 64, 128 and 256 pixels, and the window's
# own icon, window_icon.rgba: 32 x 32 pixels of raw 8-bit RGBA (4,096
# bytes, no header). The same tools give the same bytes on every run.
# Requires rsvg-convert (librsvg2-bin) and ImageMagick 6 (`convert`).
# Usage: sh assets/make_window_icon.sh
set -eu
here=$(dirname "$0")
for side in 32 48 64 128 256; do
    rsvg-convert -w "$side" -h "$side" -o "$here/window_icon_$side.png" "$here/window_icon.svg"
done
convert "png:$here/window_icon_32.png" -depth 8 "rgba:$here/window_icon.rgba"
