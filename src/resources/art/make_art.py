#!/usr/bin/env python3
"""Draws the program's icon, toolbar strip, header arrows and hand cursor.

Run it after changing a picture below and commit the files it writes beside it
(program.ico, toolbar.bmp, sort_up.bmp, sort_down.bmp, hand.cur): the build reads those
files and never runs Python. Standard library only.

Small pictures are pixel grids, one character per pixel, read through a palette.
The icon is a list of shapes rendered with 4 x 4 samples per pixel at each size, so it
stays smooth at 32 and 48 pixels; its 16-pixel image is a grid of its own, because
shapes that small turn to mush.

To look at a result enlarged: convert toolbar.bmp -scale 1000% /tmp/toolbar.png
(ImageMagick; program.ico[2] picks the 48-pixel icon).
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------------------
# The 16-colour palette of the toolbar and the arrows. Windows maps two of its greys when
# the bitmaps are loaded with LR_LOADMAP3DCOLORS: silver (192) becomes the button face,
# grey (128) the 3D shadow. Silver is the background: the toolbar takes the colour of the
# first pixel as transparent, and the header arrows are masked with the button face.
# ---------------------------------------------------------------------------------------
PALETTE16 = [
    ('K', (0, 0, 0)),        # black: outlines
    ('r', (128, 0, 0)),      # maroon
    ('g', (0, 128, 0)),      # green
    ('o', (128, 128, 0)),    # olive
    ('n', (0, 0, 128)),      # navy
    ('p', (128, 0, 128)),    # purple
    ('t', (0, 128, 128)),    # teal
    ('.', (192, 192, 192)),  # silver: background, becomes the button face
    ('d', (128, 128, 128)),  # grey: becomes the 3D shadow
    ('R', (255, 0, 0)),      # red
    ('G', (0, 255, 0)),      # lime
    ('Y', (255, 255, 0)),    # yellow
    ('B', (0, 0, 255)),      # blue
    ('M', (255, 0, 255)),    # fuchsia
    ('C', (0, 255, 255)),    # aqua
    ('W', (255, 255, 255)),  # white
]
INDEX16 = {ch: i for i, (ch, _) in enumerate(PALETTE16)}

# Toolbar images in strip order: the image number of each button is its index here.
TOOLBAR = [
    ('find', [  # 0: magnifier
        "................",
        "....KKKK........",
        "..KKWWCCKK......",
        "..KWWCCCCK......",
        ".KWWCCCCCCK.....",
        ".KWCCCCCCCK.....",
        ".KCCCCCCCCK.....",
        ".KCCCCCCCCK.....",
        "..KCCCCCCK......",
        "..KKCCCCKKK.....",
        "....KKKKKrrK....",
        ".........KrrK...",
        "..........KrrK..",
        "...........KrrK.",
        "............KrrK",
        ".............KK.",
    ]),
    ('save', [  # 1: floppy disk
        "................",
        ".KKKKKKKKKKKKK..",
        ".KBWWWWWWWWWBBK.",
        ".KBWddddddddWBK.",
        ".KBWWWWWWWWWWBK.",
        ".KBWddddddddWBK.",
        ".KBWWWWWWWWWWBK.",
        ".KBBBBBBBBBBBBK.",
        ".KBBBBBBBBBBBBK.",
        ".KBBWWWWWWWWBBK.",
        ".KBBWKKWWWWWBBK.",
        ".KBBWKKWWWWWBBK.",
        ".KBBWKKWWWWWBBK.",
        ".KBBWWWWWWWWBBK.",
        ".KKKKKKKKKKKKKK.",
        "................",
    ]),
    ('copy', [  # 2: two pages
        "................",
        ".KKKKKKKKK......",
        ".KWWWWWWWK......",
        ".KWnnnnnWK......",
        ".KWWWWKKKKKKKKK.",
        ".KWnnnKWWWWWWWK.",
        ".KWWWWKWnnnnnWK.",
        ".KWnnnKWWWWWWWK.",
        ".KWWWWKWnnnnnWK.",
        ".KWnnnKWWWWWWWK.",
        ".KWWWWKWnnnnnWK.",
        ".KKKKKKWWWWWWWK.",
        "......KWnnnnnWK.",
        "......KWWWWWWWK.",
        "......KKKKKKKKK.",
        "................",
    ]),
    ('properties', [  # 3: a page of details with an information badge
        ".KKKKKKKK.......",
        ".KWWWWWWKK......",
        ".KWWWWWWKWK.....",
        ".KWddddWKKKK....",
        ".KWWWWWWWWWK....",
        ".KWddddddWWK....",
        ".KWWWWWWWWWK....",
        ".KWddddddWWK....",
        ".KWWWWWWWWWK....",
        ".KWdddddWWBBB...",
        ".KWWWWWWWBBWBB..",
        ".KWddddWBBBBBBB.",
        ".KWWWWWWBBWWBBB.",
        ".KKKKKKKBBBWBBB.",
        ".........BBWBB..",
        "..........BBB...",
    ]),
    ('exit', [  # 4: an arrow leaving through a door
        "................",
        ".KKKKKKKK.......",
        ".KooooooK.......",
        ".KooooooK.......",
        ".KooooooK..K....",
        ".KooooooK..KK...",
        ".KooooKKKKKKGK..",
        ".KooooKGGGGGGGK.",
        ".KoYooKGGGGGGGGK",
        ".KooooKGGGGGGGK.",
        ".KooooKKKKKKGK..",
        ".KooooooK..KK...",
        ".KooooooK..K....",
        ".KooooooK.......",
        ".KKKKKKKK.......",
        "................",
    ]),
    ('refresh', [  # 5: two arrows chasing round a circle
        "................",
        ".....gggggg.....",
        "...gggggggggg...",
        "..ggg......ggg..",
        ".ggg.....gggggg.",
        ".gg.......gggg..",
        ".gg........gg...",
        "................",
        "................",
        "...gg........gg.",
        "..gggg.......gg.",
        ".gggggg.....ggg.",
        "..ggg......ggg..",
        "...gggggggggg...",
        ".....gggggg.....",
        "................",
    ]),
    ('search_options', [  # 6: a form of check boxes under a magnifier
        "................",
        "KKKKKKKKKKKK....",
        "KnnnnnnnnnnK....",
        "KKKKKKKKKKKK....",
        "KWWWWWWWWWWK....",
        "KWKKKWddddWK....",
        "KWKgKWWWWWWK....",
        "KWKKKWddddWK....",
        "KWWWWWWWKKKK....",
        "KWKKKWWKWCCWK...",
        "KWKgKWKWCCCCWK..",
        "KWKKKWKCCCCCCK..",
        "KKKKKKKCCCCCCK..",
        ".......KCCCCKrr.",
        "........KKKK.rrr",
        ".............rr.",
    ]),
    ('open_folder', [  # 7: an open folder
        "................",
        "................",
        ".KKKK...........",
        "KooooK..........",
        "KoooooKKKKKKK...",
        "KoooooooooooK...",
        "KoooKKKKKKKKKKKK",
        "KooKYYYYYYYYYYK.",
        "KooKYYYYYYYYYYK.",
        "KoKYYYYYYYYYYK..",
        "KoKYYYYYYYYYYK..",
        "KKYYYYYYYYYYK...",
        "KKYYYYYYYYYYK...",
        "KKKKKKKKKKKKK...",
        "................",
        "................",
    ]),
]

# Header arrows, 14 x 14: up for an ascending sort key, down for a descending one.
SORT_UP = [
    "..............",
    "..............",
    "..............",
    "..............",
    "..............",
    "......dd......",
    ".....dddd.....",
    "....dddddd....",
    "...dddddddd...",
    "..............",
    "..............",
    "..............",
    "..............",
    "..............",
]
SORT_DOWN = list(reversed(SORT_UP))

# Hand cursor, 32 x 32: 'X' black, 'o' white, '.' transparent. The hot spot is the tip
# of the finger.
HAND = [
    ".....XX.........",
    "....XooX........",
    "....XooX........",
    "....XooX........",
    "....XooX........",
    "....XooXXX......",
    "....XooXooXXX...",
    "....XooXooXooXX.",
    ".XX.XooXooXooXoX",
    "XooXXooooooooXoX",
    "XoooXooooooooooX",
    ".XooXooooooooooX",
    "..XoXooooooooooX",
    "..XoooooooooooX.",
    "...XooooooooooX.",
    "...XoooooooooX..",
    "....XooooooooX..",
    "....XooooooooX..",
    ".....XooooooX...",
    ".....XooooooX...",
    ".....XXXXXXXX...",
]
HAND_HOTSPOT = (5, 0)

# ---------------------------------------------------------------------------------------
# Icon: a lantern glowing in the mouth of a burrow dug into a grassy hill.
# ---------------------------------------------------------------------------------------
ICON_16 = [  # palette ICON_COLOURS; '.' transparent
    "................",
    "................",
    ".....gggggg.....",
    "...ggGGGGGGgg...",
    "..gGGGGGGGGGGg..",
    ".gGGGbbbbbbGGGg.",
    ".gGbbbddddbbbGg.",
    "gGbbbddhhddbbbGg",
    "gbbbddhddhddbbbg",
    "gbbbdKKKKKKdbbbg",
    "gbbbdlKyyKldbbbg",
    "gbbbdlKWWKldbbbg",
    "gbbbdlKyyKldbbbg",
    "gbbbdKKKKKKdbbbg",
    "gbbbddllllddbbbg",
    "gbbbddddddddbbbg",
]
ICON_COLOURS = {
    '.': (0, 0, 0, 0),
    'g': (34, 82, 30, 255),      # dark grass edge
    'G': (92, 160, 64, 255),     # grass
    'b': (139, 94, 52, 255),     # earth
    'd': (46, 30, 22, 255),      # inside of the burrow
    'K': (40, 32, 24, 255),      # iron of the lantern
    'h': (96, 84, 70, 255),      # the handle's light side
    'l': (214, 136, 34, 255),    # glow around the glass
    'y': (255, 210, 70, 255),    # glass
    'W': (255, 250, 220, 255),   # flame
}


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def trapezoid(y0, y1, top_x0, top_x1, bottom_x0, bottom_x1):
    def inside(x, y):
        if not y0 <= y <= y1:
            return False
        t = (y - y0) / (y1 - y0)
        return top_x0 + (bottom_x0 - top_x0) * t <= x <= top_x1 + (bottom_x1 - top_x1) * t
    return inside


def ring(cx, cy, rx, ry, width):
    outer, inner = ellipse(cx, cy, rx, ry), ellipse(cx, cy, rx - width, ry - width)
    return lambda x, y: outer(x, y) and not inner(x, y)


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def glow(cx, cy, radius, rgb):
    """A colour whose alpha falls off from the centre: the lantern's light on the earth."""
    def colour(x, y):
        d = (((x - cx) ** 2 + (y - cy) ** 2) ** 0.5) / radius
        a = max(0.0, 1.0 - d) ** 1.5
        return rgb + (int(200 * a),)
    return colour


# Painted in order, in a unit square (x right, y down). A colour is an RGBA tuple or a
# function of the position.
ICON_SHAPES = [
    ('hill outline',  (28, 66, 26, 255),    ellipse(0.5, 0.78, 0.50, 0.62)),
    ('earth',         (139, 94, 52, 255),   ellipse(0.5, 0.78, 0.46, 0.58)),
    ('grass',         (92, 160, 64, 255),   both(ellipse(0.5, 0.78, 0.46, 0.58), lambda x, y: y < 0.38)),
    ('grass edge',    (60, 118, 44, 255),   both(ring(0.5, 0.78, 0.46, 0.58, 0.06), lambda x, y: y < 0.46)),
    ('burrow',        (30, 20, 14, 255),    ellipse(0.5, 1.02, 0.32, 0.56)),
    ('lamplight',     glow(0.5, 0.74, 0.40, (255, 170, 60)), ellipse(0.5, 1.02, 0.32, 0.56)),
    ('handle',        (40, 32, 24, 255),    ring(0.5, 0.55, 0.075, 0.075, 0.03)),
    ('cap',           (40, 32, 24, 255),    trapezoid(0.58, 0.65, 0.43, 0.57, 0.35, 0.65)),
    ('frame',         (40, 32, 24, 255),    rect(0.37, 0.64, 0.63, 0.88)),
    ('glass',         (255, 210, 70, 255),  rect(0.41, 0.68, 0.59, 0.84)),
    ('flame',         (255, 250, 220, 255), ellipse(0.5, 0.77, 0.045, 0.07)),
    ('base',          (40, 32, 24, 255),    rect(0.33, 0.87, 0.67, 0.92)),
]


def render_shapes(shapes, size, samples=4):
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    r = g = b = a = 0.0
                    for _, colour, inside in shapes:
                        if not inside(x, y):
                            continue
                        c = colour(x, y) if callable(colour) else colour
                        ca = c[3] / 255.0
                        r = c[0] * ca + r * (1 - ca)
                        g = c[1] * ca + g * (1 - ca)
                        b = c[2] * ca + b * (1 - ca)
                        a = ca + a * (1 - ca)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = samples * samples
            a = acc[3] / n
            if a <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(v / n / a)) for v in acc[:3]) + (int(round(a * 255)),))
        pixels.append(row)
    return pixels


# ---------------------------------------------------------------------------------------
# File writers
# ---------------------------------------------------------------------------------------
def check_grid(name, grid, width, height, alphabet):
    if len(grid) != height or any(len(line) != width for line in grid):
        sys.exit(f"{name}: expected {width} x {height} characters")
    for line in grid:
        for ch in line:
            if ch not in alphabet:
                sys.exit(f"{name}: unknown colour {ch!r}")


def bmp4(grid):
    """A 16-colour BMP file of the grid, bottom-up as BMPs are stored."""
    height, width = len(grid), len(grid[0])
    stride = ((width + 7) // 8) * 4
    rows = []
    for line in reversed(grid):
        data = bytearray(stride)
        for x, ch in enumerate(line):
            data[x // 2] |= INDEX16[ch] << (0 if x % 2 else 4)
        rows.append(bytes(data))
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for _, (r, g, b) in PALETTE16)
    pixels = b''.join(rows)
    offset = 14 + 40 + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 16)
    return header + info + palette + pixels


def mask_rows(width, height, opaque):
    """The AND mask of an icon or cursor: a set bit lets the screen show through."""
    stride = ((width + 31) // 32) * 4
    rows = []
    for y in reversed(range(height)):
        data = bytearray(stride)
        for x in range(width):
            if not opaque(x, y):
                data[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(data))
    return b''.join(rows)


def icon_image(pixels):
    size = len(pixels)
    colour = b''.join(struct.pack('<BBBB', p[2], p[1], p[0], p[3])
                      for row in reversed(pixels) for p in row)
    mask = mask_rows(size, size, lambda x, y: pixels[y][x][3] >= 128)
    info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return info + colour + mask


def ico(images):
    header = struct.pack('<HHH', 0, 1, len(images))
    entries, blobs = b'', b''
    offset = 6 + 16 * len(images)
    for pixels in images:
        size = len(pixels)
        blob = icon_image(pixels)
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(blob), offset + len(blobs))
        blobs += blob
    return header + entries + blobs


def cur(grid, hotspot, size=32):
    def at(x, y):
        return grid[y][x] if y < len(grid) and x < len(grid[y]) else '.'
    xor = mask_rows(size, size, lambda x, y: at(x, y) != 'o')  # set bit = white pixel
    andm = mask_rows(size, size, lambda x, y: at(x, y) != '.')
    palette = struct.pack('<BBBBBBBB', 0, 0, 0, 0, 255, 255, 255, 0)
    info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 1, 0, len(xor) + len(andm), 0, 0, 2, 0)
    blob = info + palette + xor + andm
    header = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', size, size, 2, 0, hotspot[0], hotspot[1], len(blob), 6 + 16)
    return header + entry + blob


def write(name, data):
    path = os.path.join(HERE, name)
    with open(path, 'wb') as f:
        f.write(data)
    print(f"{name}: {len(data)} bytes")


def main():
    for name, grid in TOOLBAR:
        check_grid(name, grid, 16, 16, INDEX16)
    if TOOLBAR[0][1][0][0] != '.':
        sys.exit("the toolbar's first pixel must be the background: it marks the transparent colour")
    strip = [''.join(grid[y] for _, grid in TOOLBAR) for y in range(16)]
    write('toolbar.bmp', bmp4(strip))

    check_grid('sort up', SORT_UP, 14, 14, INDEX16)
    write('sort_up.bmp', bmp4(SORT_UP))
    write('sort_down.bmp', bmp4(SORT_DOWN))

    for line in HAND:
        if len(line) > 32 or any(ch not in 'Xo.' for ch in line):
            sys.exit("hand: 32 x 32 at most, colours X, o and .")
    write('hand.cur', cur(HAND, HAND_HOTSPOT))

    check_grid('icon 16', ICON_16, 16, 16, ICON_COLOURS)
    small = [[ICON_COLOURS[ch] for ch in line] for line in ICON_16]
    write('program.ico', ico([small, render_shapes(ICON_SHAPES, 32), render_shapes(ICON_SHAPES, 48)]))


if __name__ == '__main__':
    main()
