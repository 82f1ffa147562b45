#!/usr/bin/env python3
"""Regenerate assets/website_image.json, the built-in web-site icon bank.

Every icon is drawn locally: the site's first letter in white on a tile whose
colour is derived from the site name. Output is byte-for-byte reproducible
(no timestamps, no metadata, padding computed from the content), and the file
is padded to a fixed total size so its layout stays stable between releases.

Requires ImageMagick 6 (`convert`) with PNG, JPEG and WebP support.
Usage: python3 assets/make_site_icons.py
"""
import base64
import hashlib
import json
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "website_image.json")
TARGET_SIZE = 1346356          # bytes, including the surrounding "\n    "
EDGE = "\n    "
TILE = 96
FONT = "DejaVu-Sans-Bold"

SITES = """adobe amazon amazonaws apple archive bbc behance bit blogger bloomberg
booking businessinsider cash cloudflare cnbc cnn creativecommons dailymail
discord dropbox etsy eventbrite facebook flickr forbes github google gravatar
huffingtonpost ibm imgur independent instagram issuu latimes line linkedin
medium meetup messenger microsoft mixcloud mozilla npr nytimes paypal pinterest
reddit reuters roblox slack slideshare soundcloud spotify stackoverflow
techcrunch telegraph theatlantic theguardian tripadvisor tumblr twitter
unsplash usatoday vimeo vk washingtonpost who wikipedia wired wordpress yahoo
yelp youtube zoom""".split()

JPEG = set("apple bbc behance flickr github independent instagram mixcloud "
           "nytimes roblox".split())
WEBP = set("adobe google huffingtonpost pinterest soundcloud".split())
SVG = {"meetup"}


def image_type(name):
    if name in JPEG:
        return "jpeg"
    if name in WEBP:
        return "webp"
    if name in SVG:
        return "svg+xml"
    return "png"


def tile_colour(name):
    """A stable, mid-dark colour so white text stays readable."""
    h = hashlib.sha1(name.encode()).digest()
    return "#%02x%02x%02x" % tuple(40 + b % 150 for b in h[:3])


def render(name, kind, tmp):
    ext = {"jpeg": "jpg", "webp": "webp", "png": "png"}[kind]
    path = os.path.join(tmp, name + "." + ext)
    cmd = ["convert", "-size", f"{TILE}x{TILE}", "xc:" + tile_colour(name),
           "-font", FONT, "-pointsize", "56", "-fill", "white",
           "-gravity", "center", "-annotate", "+0+0", name[0].upper(),
           "-depth", "8", "-strip", "-quality", "90",
           "-define", "png:exclude-chunks=date,time", path]
    subprocess.run(cmd, check=True)
    with open(path, "rb") as f:
        return f.read()


def png_with_comment(png, name, length):
    """Insert a tEXt 'Comment' chunk of `length` text bytes before IEND."""
    if length <= 0:
        return png
    text = (name + " ") * (length // (len(name) + 1) + 1)
    data = b"Comment\0" + text[:length].encode("ascii")
    chunk = (struct.pack(">I", len(data)) + b"tEXt" + data
             + struct.pack(">I", zlib.crc32(b"tEXt" + data)))
    return png[:-12] + chunk + png[-12:]     # IEND is always the last 12 bytes


def svg_icon(name, pad, fill):
    comment = "<!--" + fill * pad + "-->" if pad else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{TILE}" '
            f'height="{TILE}" viewBox="0 0 {TILE} {TILE}">'
            f'<rect width="{TILE}" height="{TILE}" fill="{tile_colour(name)}"/>'
            f'<text x="{TILE // 2}" y="{TILE // 2 + 20}" fill="#fff" stroke="none" '
            f'font-family="DejaVu Sans,Arial,sans-serif" font-size="56" '
            f'font-weight="bold" text-anchor="middle">{name[0].upper()}</text>'
            f'{comment}</svg>\n').encode("ascii")


def escaped_url(data, kind):
    url = "data:image/%s;base64,%s" % (kind, base64.b64encode(data).decode("ascii"))
    return url.replace("/", "\\/")


def document(files):
    # Compact JSON; every "/" is written as "\/" (valid JSON, same parsed text).
    entries = ['{"name":%s,"image":"%s"}' % (json.dumps(n), escaped_url(files[n], image_type(n)))
               for n in SITES]
    return EDGE + '{"sites":[' + ",".join(entries) + "]}" + EDGE


def main():
    with tempfile.TemporaryDirectory() as tmp:
        base = {n: render(n, image_type(n), tmp)
                for n in SITES if n not in SVG}
    pngs = [n for n in SITES if image_type(n) == "png"]

    def build(png_pad, svg_pad=0, fill="x"):
        files = dict(base)
        for n in pngs:
            files[n] = png_with_comment(base[n], n, png_pad)
        for n in SVG:
            files[n] = svg_icon(n, svg_pad, fill)
        return document(files)

    # Spread most of the padding evenly over the PNGs, leaving a little room
    # for the SVG comment, whose length can be tuned a byte at a time.
    slack = 1200
    unpadded = len(build(0))
    png_pad = max(0, (TARGET_SIZE - slack - unpadded) * 3 // 4 // len(pngs))
    while png_pad and len(build(png_pad)) > TARGET_SIZE - slack:
        png_pad -= 1
    # Only the SVG changes from here on, so splice it into a fixed document.
    (svg_name,) = SVG
    head, tail = build(png_pad).split(escaped_url(svg_icon(svg_name, 0, "x"), "svg+xml"))
    for svg_pad in range(2 * slack):
        for fill in "xyz?":
            url = escaped_url(svg_icon(svg_name, svg_pad, fill), "svg+xml")
            if len(head) + len(url) + len(tail) == TARGET_SIZE:
                break
        else:
            continue
        break
    else:
        raise SystemExit("could not reach the target size")
    result = head + url + tail
    with open(OUT, "w", encoding="ascii", newline="") as f:
        f.write(result)
    print(f"wrote {OUT}: {len(result)} bytes "
          f"(png pad {png_pad}, svg pad {svg_pad}, fill {fill!r})")


if __name__ == "__main__":
    main()
