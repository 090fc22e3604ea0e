#!/usr/bin/env python3
"""Renders the application's five icon files from icons/src/icon.svg.

    scripts/make_icons.py           write icons/32x32.png, 128x128.png, 128x128@2x.png, icon.icns, icon.ico
    scripts/make_icons.py --check   render afresh and report any committed file that differs

The files are committed and the build never runs this script; run it after changing the artwork.
Needs rsvg-convert (Debian package librsvg2-bin): ImageMagick's built-in SVG renderer ignores
stroke opacity and gradients, which the artwork relies on. Everything else is the standard library.
The output is byte-for-byte reproducible with the same rsvg-convert.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICONS = os.path.join(REPO, "icons")
SOURCE = os.path.join(ICONS, "src", "icon.svg")

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# Apple icon types that hold PNG data, with the pixel size of each (1x and @2x slots).
ICNS_ENTRIES = [
    (b"icp4", 16),    # 16x16
    (b"icp5", 32),    # 32x32
    (b"ic11", 32),    # 16x16@2x
    (b"ic12", 64),    # 32x32@2x
    (b"ic07", 128),   # 128x128
    (b"ic13", 256),   # 128x128@2x
    (b"ic08", 256),   # 256x256
    (b"ic14", 512),   # 256x256@2x
    (b"ic09", 512),   # 512x512
    (b"ic10", 1024),  # 512x512@2x
]

# Windows icon sizes. Sizes below 256 are stored as 32-bit bitmaps, which every reader of the
# format understands; 256 is stored as PNG, which is what readers expect at that size.
ICO_SIZES = [16, 24, 32, 48, 64, 128, 256]
ICO_PNG_MIN_SIZE = 256


class IconError(Exception):
    pass


def png_chunks(data):
    """Yields (type, body) of each chunk of a PNG file."""
    if not data.startswith(PNG_SIGNATURE):
        raise IconError("not a PNG file")
    pos = len(PNG_SIGNATURE)
    while pos < len(data):
        if pos + 8 > len(data):
            raise IconError("truncated PNG chunk header")
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        end = pos + 12 + length
        if end > len(data):
            raise IconError("truncated PNG chunk " + kind.decode("latin-1"))
        yield kind, data[pos + 8:pos + 8 + length]
        pos = end


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def clean_png(data, size):
    """Checks a rendered PNG is size x size 8-bit RGBA and keeps only its critical chunks,
    so the files carry no renderer metadata and stay reproducible."""
    chunks = list(png_chunks(data))
    if not chunks or chunks[0][0] != b"IHDR":
        raise IconError("PNG without IHDR")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if (width, height) != (size, size):
        raise IconError(f"rendered {width}x{height}, wanted {size}x{size}")
    if depth != 8 or colour != 6 or interlace != 0:
        raise IconError(f"rendered bit depth {depth}, colour type {colour}, interlace {interlace};"
                        " wanted 8-bit RGBA, not interlaced")
    kept = [(kind, body) for kind, body in chunks if kind in (b"IHDR", b"IDAT", b"IEND")]
    return PNG_SIGNATURE + b"".join(png_chunk(kind, body) for kind, body in kept)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def rgba_rows(png, size):
    """Decodes a clean 8-bit RGBA PNG into a list of rows of bytes, top row first."""
    compressed = b"".join(body for kind, body in png_chunks(png) if kind == b"IDAT")
    raw = zlib.decompress(compressed)
    stride = size * 4
    if len(raw) != size * (stride + 1):
        raise IconError("PNG pixel data has the wrong length")
    rows = []
    previous = bytearray(stride)
    for y in range(size):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - 4] if i >= 4 else 0
            up = previous[i]
            up_left = previous[i - 4] if i >= 4 else 0
            if kind == 0:
                predictor = 0
            elif kind == 1:
                predictor = left
            elif kind == 2:
                predictor = up
            elif kind == 3:
                predictor = (left + up) // 2
            elif kind == 4:
                predictor = paeth(left, up, up_left)
            else:
                raise IconError(f"unknown PNG filter {kind}")
            row[i] = (row[i] + predictor) & 0xFF
        rows.append(bytes(row))
        previous = row
    return rows


def render(size, workdir):
    out = os.path.join(workdir, f"{size}.png")
    subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                    "--format", "png", "--output", out, SOURCE], check=True)
    with open(out, "rb") as f:
        return clean_png(f.read(), size)


def make_icns(pngs):
    """Apple icon file: "icns", big-endian total length, then entries of type, length
    (header included) and PNG data."""
    body = b"".join(kind + struct.pack(">I", 8 + len(pngs[size])) + pngs[size]
                    for kind, size in ICNS_ENTRIES)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def ico_bitmap(png, size):
    """A 32-bit icon bitmap: header with doubled height (colour rows then mask rows),
    BGRA rows bottom-up, then the 1-bit AND mask (set where the pixel is fully transparent),
    each mask row padded to 4 bytes."""
    rows = rgba_rows(png, size)
    mask_stride = ((size + 31) // 32) * 4
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        for x in range(size):
            r, g, b, a = row[x * 4:x * 4 + 4]
            colour += bytes((b, g, r, a))
        bits = bytearray(mask_stride)
        for x in range(size):
            if row[x * 4 + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def make_ico(pngs):
    """Windows icon file: ICONDIR (reserved 0, type 1, count), one 16-byte entry per image
    (width and height, 0 meaning 256), then the images."""
    images = [pngs[size] if size >= ICO_PNG_MIN_SIZE else ico_bitmap(pngs[size], size)
              for size in ICO_SIZES]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, image in zip(ICO_SIZES, images):
        side = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


def build_all():
    """Returns {file name: bytes} for the five icon files."""
    if shutil.which("rsvg-convert") is None:
        raise IconError("rsvg-convert not found (Debian package librsvg2-bin)")
    sizes = sorted({size for _, size in ICNS_ENTRIES} | set(ICO_SIZES) | {32, 128, 256})
    with tempfile.TemporaryDirectory() as workdir:
        pngs = {size: render(size, workdir) for size in sizes}
    return {
        "32x32.png": pngs[32],
        "128x128.png": pngs[128],
        "128x128@2x.png": pngs[256],
        "icon.icns": make_icns(pngs),
        "icon.ico": make_ico(pngs),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare a fresh rendering with the committed files instead of writing")
    args = parser.parse_args()
    try:
        files = build_all()
    except (IconError, subprocess.CalledProcessError) as error:
        print(f"make_icons: {error}", file=sys.stderr)
        return 1
    stale = []
    for name, data in files.items():
        path = os.path.join(ICONS, name)
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except FileNotFoundError:
                same = False
            if not same:
                stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
            print(f"wrote icons/{name} ({len(data)} bytes)")
    if stale:
        print("make_icons: differs from a fresh rendering: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
