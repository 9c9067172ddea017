#!/usr/bin/env python3
"""Writes the sample skin into samples/Skin (python standard library only).

make-skin.py [OUTPUT_DIR]

- SkinLx.txt: the skin description, Windows-1252 text with CR LF line ends,
  placing the photo view's three buttons (zoom in, zoom out, one to one).
- ZoomIn.bmp, ZoomOut.bmp (24-bit) and ZoomOne.bmp (8-bit with a colour
  table): film strips of four 40 x 40 round buttons side by side, in the
  order normal, focused, pressed, disabled. Everything outside the round
  face is the key colour magenta (0xFF00FF), which the buttons leave out of
  their shape. The face's rim is opaque, so no edge pixel is blended with
  the key colour.
- English.txt and Deutsch.txt: language files, UTF-16 little-endian with
  the byte-order mark FF FE and CR LF line ends, one "identifier TAB text"
  line per entry (the tooltip texts the skin's TTTextID keys name).

The output is the same on every run, so the files are kept in the
repository and this script is run again only to change them.
"""
import math
import os
import struct
import sys

SIDE = 40            # one frame: a SIDE x SIDE button
FRAMES = 4           # normal, focused, pressed, disabled
KEY = (255, 0, 255)  # red, green, blue: left out of the button's shape
SAMPLES_PER_AXIS = 4  # supersampling of the face's drawing


def row_length(bits, width):
    return ((bits * width + 31) // 32) * 4


def write_bmp(path, width, height, bits, rows, palette=None):
    """rows: top row first, each a bytes object of packed pixels (unpadded)."""
    stride = row_length(bits, width)
    pixels = b''.join(r.ljust(stride, b'\0') for r in reversed(rows))  # bottom-up
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in palette) if palette else b''
    offset = 14 + 40 + len(table)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       len(palette) if palette else 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + table + pixels)


# ------------------------------------------------------------------ shapes
# Each icon is a set of simple shapes in frame coordinates (0..SIDE); a
# point is ink when any shape covers it.

def in_ring(x, y, cx, cy, r_out, r_in):
    d = math.hypot(x - cx, y - cy)
    return r_in <= d <= r_out


def in_bar(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def in_stroke(x, y, ax, ay, bx, by, half_width):
    """A straight stroke from a to b with round ends."""
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(x - (ax + t * vx), y - (ay + t * vy)) <= half_width


def magnifier(x, y):
    return in_ring(x, y, 17, 17, 10, 7) or in_stroke(x, y, 24.5, 24.5, 30.5, 30.5, 2.4)


def plus_sign(x, y):
    return in_bar(x, y, 12.5, 15.8, 21.5, 18.2) or in_bar(x, y, 15.8, 12.5, 18.2, 21.5)


def minus_sign(x, y):
    return in_bar(x, y, 12.5, 15.8, 21.5, 18.2)


def digit_one(x, y, left):
    """A "1" with a flag and a foot, 7 wide, from y 12 to 28."""
    stem = in_bar(x, y, left + 2.5, 12, left + 5, 28)
    flag = in_stroke(x, y, left + 0.8, 15, left + 3.5, 12.5, 1.2)
    foot = in_bar(x, y, left + 0.8, 26, left + 6.8, 28)
    return stem or flag or foot


def one_to_one(x, y):
    colon = math.hypot(x - 20, y - 16.5) <= 1.6 or math.hypot(x - 20, y - 23.5) <= 1.6
    return digit_one(x, y, 8.5) or digit_one(x, y, 24.5) or colon


ICONS = {
    'ZoomIn': lambda x, y: magnifier(x, y) or plus_sign(x, y),
    'ZoomOut': lambda x, y: magnifier(x, y) or minus_sign(x, y),
    'ZoomOne': one_to_one,
}

# ------------------------------------------------------------------ states
# fill top and bottom colour, rim colour, ink colour, icon offset.
STATES = [
    {'top': (96, 150, 214), 'bottom': (28, 64, 128), 'rim': (16, 28, 60), 'ink': (255, 255, 255), 'shift': 0},
    {'top': (110, 170, 230), 'bottom': (34, 78, 150), 'rim': (255, 200, 40), 'ink': (255, 255, 255), 'shift': 0},
    {'top': (20, 46, 100), 'bottom': (60, 110, 180), 'rim': (16, 28, 60), 'ink': (230, 236, 255), 'shift': 1},
    {'top': (170, 170, 170), 'bottom': (118, 118, 118), 'rim': (90, 90, 90), 'ink': (205, 205, 205), 'shift': 0},
]

RADIUS = SIDE / 2 - 0.4  # the face: every pixel centre within it, edge to edge
RIM = 2.2


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def face_pixel(icon, state, px, py):
    """The colour of pixel (px, py) of one frame, or KEY outside the face."""
    c = (SIDE - 1) / 2
    d = math.hypot(px - c, py - c)
    if d > RADIUS:
        return KEY
    s = STATES[state]
    if d > RADIUS - RIM:
        return s['rim']
    # A vertical gradient with a soft highlight towards the top left.
    fill = mix(s['top'], s['bottom'], py / (SIDE - 1))
    glow = max(0.0, 1 - math.hypot(px - 13, py - 10) / 18) * 0.35
    fill = mix(fill, (255, 255, 255), glow)
    # The icon, antialiased against the fill only.
    hits = 0
    for sy in range(SAMPLES_PER_AXIS):
        for sx in range(SAMPLES_PER_AXIS):
            x = px + (sx + 0.5) / SAMPLES_PER_AXIS - s['shift']
            y = py + (sy + 0.5) / SAMPLES_PER_AXIS - s['shift']
            hits += 1 if icon(x, y) else 0
    return mix(fill, s['ink'], hits / SAMPLES_PER_AXIS ** 2)


def strip_rows(name):
    icon = ICONS[name]
    rows = []
    for y in range(SIDE):
        rows.append([face_pixel(icon, f, x, y) for f in range(FRAMES) for x in range(SIDE)])
    return rows


def write_strip_24(path, name):
    rows = strip_rows(name)
    packed = [b''.join(struct.pack('<BBB', b, g, r) for (r, g, b) in row) for row in rows]
    write_bmp(path, SIDE * FRAMES, SIDE, 24, packed)


def median_cut(colours, count):
    """Up to count colours standing for the given ones: the box of colours
    with the widest channel range is split at its median until there are
    count boxes; each box gives its mean colour."""
    boxes = [sorted(set(colours))]
    while len(boxes) < count:
        def spread(box):
            return max(max(c[i] for c in box) - min(c[i] for c in box) for i in range(3))
        widest = max(range(len(boxes)), key=lambda i: spread(boxes[i]))
        box = boxes[widest]
        if len(box) < 2:
            break
        channel = max(range(3), key=lambda i: max(c[i] for c in box) - min(c[i] for c in box))
        box.sort(key=lambda c: c[channel])
        half = len(box) // 2
        boxes[widest:widest + 1] = [box[:half], box[half:]]
    return [tuple(round(sum(c[i] for c in box) / len(box)) for i in range(3)) for box in boxes]


def write_strip_8(path, name):
    """Colour table entry 0 is the key; the other 255 entries are made from
    the strip's own colours, and every other pixel takes its nearest one."""
    rows = strip_rows(name)
    face = [c for row in rows for c in row if c != KEY]
    palette = [KEY] + median_cut(face, 255)
    nearest = {}
    for c in set(face):
        nearest[c] = 1 + min(range(len(palette) - 1),
                             key=lambda i: sum((c[k] - palette[i + 1][k]) ** 2 for k in range(3)))
    packed = [bytes(0 if c == KEY else nearest[c] for c in row) for row in rows]
    write_bmp(path, SIDE * FRAMES, SIDE, 8, packed, palette=palette)


# ------------------------------------------------------------------- texts

SKIN = [
    '; Sample skin of the picture viewer \u2013 the photo view\u2019s zoom buttons',
    '; Written by scripts/make-skin.py; Windows-1252 text, CR LF line ends.',
    '\\ Keys are case-sensitive and written without spaces around "=".',
    '\\ Colours are 0x00BBGGRR; KeyColor pixels are left out of a button\u2019s shape.',
    '',
    '[ButtonViewZoomIn]',
    'ImageFile=ZoomIn.bmp',
    'X=6',
    'Y=6',
    'Width=40',
    'Height=40',
    'ShowWindow=1',
    'Region=1',
    'KeyColor=0xFF00FF',
    'TTTextID=1',
    'TTText=Zoom in',
    '',
    '[ButtonViewZoomOut]',
    'ImageFile=ZoomOut.bmp',
    'X=50',
    'Y=6',
    'Width=40',
    'Height=40',
    'ShowWindow=1',
    'Region=1',
    'KeyColor=0xFF00FF',
    'TTTextID=2',
    'TTText=Zoom out',
    '',
    '[ButtonViewZoomOne]',
    'ImageFile=ZoomOne.bmp',
    'X=94',
    'Y=6',
    'Width=40',
    'Height=40',
    'ShowWindow=1',
    'Region=1',
    'KeyColor=0xFF00FF',
    'TTTextID=3',
    'TTText=One to one \u00b7 1:1',
]

LANGUAGES = {
    'English.txt': [(1, 'Zoom in'), (2, 'Zoom out'), (3, 'One to one')],
    'Deutsch.txt': [(1, 'Vergr\u00f6\u00dfern'), (2, 'Verkleinern'), (3, 'Originalgr\u00f6\u00dfe')],
}


def write_text(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def main(argv):
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    out = argv[0] if argv else os.path.join(root, 'samples', 'Skin')
    os.makedirs(out, exist_ok=True)
    write_strip_24(os.path.join(out, 'ZoomIn.bmp'), 'ZoomIn')
    write_strip_24(os.path.join(out, 'ZoomOut.bmp'), 'ZoomOut')
    write_strip_8(os.path.join(out, 'ZoomOne.bmp'), 'ZoomOne')
    # Every line, the last one included, ends with CR LF: a last line
    # without it is not read.
    write_text(os.path.join(out, 'SkinLx.txt'), ''.join(line + '\r\n' for line in SKIN).encode('cp1252'))
    for name, entries in LANGUAGES.items():
        text = ''.join('%d\t%s\r\n' % entry for entry in entries)
        write_text(os.path.join(out, name), b'\xff\xfe' + text.encode('utf-16-le'))
    for name in sorted(os.listdir(out)):
        print(os.path.join(out, name))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
