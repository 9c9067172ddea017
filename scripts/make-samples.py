#!/usr/bin/env python3
"""Writes the bundled sample pictures into samples/ (python standard library only).

make-samples.py [OUTPUT_DIR]

Small BMP files in the depths the viewer reads itself: 24-bit, 16-bit 5-6-5
bit fields, 8-bit and 4-bit with colour tables, 1-bit. Each shows a pattern
that makes zoom, rotation and panning easy to see: colour gradients, a grid
and a marker in the top-left corner.
"""
import math
import os
import struct
import sys


def row_length(bits, width):
    return ((bits * width + 31) // 32) * 4


def write_bmp(path, width, height, bits, rows, palette=None, masks=None):
    """rows: top row first, each a bytes object of packed pixels (unpadded)."""
    stride = row_length(bits, width)
    pixels = b''.join(r.ljust(stride, b'\0') for r in reversed(rows))  # bottom-up
    table = b''
    if palette:
        table = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in palette)
    compression = 0
    if masks:
        table = struct.pack('<III', *masks)
        compression = 3
    offset = 14 + 40 + len(table)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression, len(pixels),
                       2835, 2835, len(palette) if palette else 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + table + pixels)


def scene(x, y, w, h):
    """The sample picture's colour at (x, y): a hue sweep over a grid with a corner marker."""
    if x < w // 8 and y < h // 8:
        return (255, 255, 255)  # the top-left marker shows where the picture's origin went
    if x % 40 == 0 or y % 40 == 0:
        return (20, 20, 20)
    hue = 6.0 * x / w
    light = 0.35 + 0.6 * (1 - y / h)
    c = [0.0, 0.0, 0.0]
    i = int(hue) % 6
    f = hue - int(hue)
    seq = [(1, f, 0), (1 - f, 1, 0), (0, 1, f), (0, 1 - f, 1), (f, 0, 1), (1, 0, 1 - f)][i]
    c = [int(255 * light * v) for v in seq]
    return tuple(c)


def make_24(path, w, h):
    rows = []
    for y in range(h):
        rows.append(b''.join(struct.pack('<BBB', b, g, r) for (r, g, b) in (scene(x, y, w, h) for x in range(w))))
    write_bmp(path, w, h, 24, rows)


def make_16(path, w, h):
    rows = []
    for y in range(h):
        px = []
        for x in range(w):
            r, g, b = scene(x, y, w, h)
            px.append(struct.pack('<H', ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)))
        rows.append(b''.join(px))
    write_bmp(path, w, h, 16, rows, masks=(0xF800, 0x07E0, 0x001F))


def make_8(path, w, h):
    # A 6 x 6 x 6 colour cube plus greys; every pixel takes its nearest cube entry.
    palette = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    palette += [(i * 255 // 39, i * 255 // 39, i * 255 // 39) for i in range(40)]
    rows = []
    for y in range(h):
        rows.append(bytes(
            (round(r / 51) * 36 + round(g / 51) * 6 + round(b / 51)) for (r, g, b) in
            (scene(x, y, w, h) for x in range(w))))
    write_bmp(path, w, h, 8, rows, palette=palette)


def make_4(path, w, h):
    palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
               (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
               (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    rows = []
    for y in range(h):
        idx = []
        for x in range(w):
            if x < w // 8 and y < h // 8:
                idx.append(15)
            else:
                idx.append(((x // 25) + (y // 25)) % 2 * 8 + 1 + (x // 25) % 7)
        if len(idx) % 2:
            idx.append(0)
        rows.append(bytes((idx[i] << 4) | idx[i + 1] for i in range(0, len(idx), 2)))
    write_bmp(path, w, h, 4, rows, palette=palette)


def make_1(path, w, h):
    rows = []
    cx, cy = w / 2, h / 2
    for y in range(h):
        bits = [1 if (int(math.hypot(x - cx, y - cy)) // 6) % 2 else 0 for x in range(w)]
        bits += [0] * (-len(bits) % 8)
        rows.append(bytes(int(''.join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8)))
    write_bmp(path, w, h, 1, rows, palette=[(10, 30, 90), (250, 220, 120)])


SAMPLES = [
    ('hues-24bit-160x120.bmp', make_24, 160, 120),
    ('hues-16bit-120x200.bmp', make_16, 120, 200),
    ('hues-8bit-320x240.bmp', make_8, 320, 240),
    ('tiles-4bit-200x150.bmp', make_4, 200, 150),
    ('rings-1bit-128x96.bmp', make_1, 128, 96),
]


def main(argv):
    out = argv[0] if argv else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'samples')
    os.makedirs(out, exist_ok=True)
    for name, make, w, h in SAMPLES:
        make(os.path.join(out, name), w, h)
        print(os.path.join(out, name))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
