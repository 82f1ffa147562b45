#!/bin/sh
# Regenerates assets/window_icon.rgba (and its PNG), the window icon: 32 x 32 pixels of
# raw 8-bit RGBA (4,096 bytes, no header), a white keyhole on a rounded blue
# tile with transparent corners. Drawn from primitives only, so no font is
# involved and the bytes are the same on every run.
# Requires ImageMagick 6 (`convert`). Usage: sh assets/make_window_icon.sh
set -eu
here=$(dirname "$0")
convert -size 32x32 xc:none \
    -fill '#2b5d8c' -draw 'roundrectangle 1,1 30,30 7,7' \
    -fill white -draw 'circle 16,12 16,7' \
    -draw 'polygon 13,14 19,14 21,25 11,25' \
    -depth 8 "rgba:$here/window_icon.rgba"
# The same picture as a PNG, for the desktop entry.
convert -size 32x32 -depth 8 "rgba:$here/window_icon.rgba" "png:$here/window_icon.png"
