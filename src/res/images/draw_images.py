#!/usr/bin/env python3
"""Draws the program's icons and the About logo as XPM files next to this script.

The pictures are committed; run this again only after changing a drawing below.
Icons keep to the 16-colour VGA palette, the logo to black and white.
"""

import math
from pathlib import Path

HERE = Path(__file__).resolve().parent

# Palette characters: '.' is transparent.
COLOURS = {
    ".": "None",
    "k": "#000000",  # black
    "w": "#FFFFFF",  # white
    "s": "#C0C0C0",  # silver
    "g": "#808080",  # grey
    "y": "#FFFF00",  # yellow
    "o": "#808000",  # olive
    "b": "#000080",  # navy
    "G": "#008000",  # green
}


def write_xpm(name, rows):
    height, width = len(rows), len(rows[0])
    assert all(len(r) == width for r in rows), name
    used = sorted({c for r in rows for c in r})
    lines = [f'"{width} {height} {len(used)} 1",']
    lines += [f'"{c} c {COLOURS[c]}",' for c in used]
    lines += [f'"{r}",' for r in rows]
    lines[-1] = lines[-1].rstrip(",")
    symbol = name.replace("-", "_")
    text = "/* XPM */\nstatic char* " + symbol + "[] = {\n" + "\n".join(lines) + "\n};\n"
    (HERE / f"{name}.xpm").write_text(text)


def canvas(width, height, fill="."):
    return [[fill] * width for _ in range(height)]


def rect(img, x0, y0, x1, y1, c):
    """Fills the pixels x0 <= x <= x1, y0 <= y <= y1."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = c


def rows_of(img):
    return ["".join(r) for r in img]


def chip(size):
    """A grey integrated circuit seen from above: body, black legs on two sides, pin-1 mark."""
    img = canvas(size, size)
    s = size // 16  # 1 for 16 px, 2 for 32 px
    body_x0, body_x1 = 3 * s, size - 3 * s - 1
    body_y0, body_y1 = 1 * s, size - 1 * s - 1
    for y in range(body_y0 + s, body_y1 - s + 1, 2 * s):
        rect(img, 0, y, body_x0 - 1, y + s - 1, "k")
        rect(img, body_x1 + 1, y, size - 1, y + s - 1, "k")
    rect(img, body_x0, body_y0, body_x1, body_y1, "k")
    rect(img, body_x0 + s, body_y0 + s, body_x1 - s, body_y1 - s, "g")
    # a lighter top edge gives the body some depth
    rect(img, body_x0 + s, body_y0 + s, body_x1 - s, body_y0 + 2 * s - 1, "s")
    # notch at the top and the pin-1 dot
    mid = size // 2
    rect(img, mid - s, body_y0, mid + s - 1, body_y0 + s - 1, "s")
    rect(img, body_x0 + 2 * s, body_y0 + 3 * s, body_x0 + 3 * s - 1, body_y0 + 4 * s - 1, "w")
    return rows_of(img)


def cross():
    """A black diagonal cross, two pixels thick."""
    img = canvas(16, 16)
    for i in range(3, 12):
        for d in (0, 1):
            x = i + d
            if x <= 12:
                img[i][x] = "k"
                img[i][15 - x] = "k"
    return rows_of(img)


FOLDER = [
    "..........kkk...",
    ".........k...k.k",
    "..............kk",
    ".kkkk........kkk",
    "kyyyyk..........",
    "kywywkkkkkkk....",
    "kwyyyyyyyyyk....",
    "kywykkkkkkkkkkk.",
    "kwyyoyyyyyyyyyk.",
    "kywkyyyyyyyyyk..",
    "kwyoyyyyyyyyok..",
    "kykyyyyyyyyyk...",
    "kyoyyyyyyyyok...",
    "kkyyyyyyyyyk....",
    "kkkkkkkkkkkk....",
    "................",
]

# 5 x 7 letters for the logo
GLYPHS = {
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
}


def text(img, x, y, word, scale, c="k"):
    for glyph in word:
        for gy, line in enumerate(GLYPHS[glyph]):
            for gx, bit in enumerate(line):
                if bit == "1":
                    rect(img, x + gx * scale, y + gy * scale,
                         x + (gx + 1) * scale - 1, y + (gy + 1) * scale - 1, c)
        x += 6 * scale


def flame(img, cx, base, height, width):
    """A burner flame: a black teardrop with a white inner flame."""
    for y in range(base - height, base + 1):
        t = (y - (base - height)) / height  # 0 at the tip, 1 at the base
        half = int(round(width * math.sin(math.pi * t ** 1.3) ** 0.7))
        u = (t - 0.45) / 0.5
        inner = int(round(0.45 * width * math.sin(math.pi * u ** 1.3) ** 0.7)) if 0 < u < 1 else -1
        for x in range(cx - half, cx + half + 1):
            img[y][x] = "w" if abs(x - cx) < inner else "k"


def logo():
    img = canvas(133, 60, "w")
    # double frame
    rect(img, 0, 0, 132, 59, "k")
    rect(img, 1, 1, 131, 58, "w")
    rect(img, 3, 3, 129, 56, "k")
    rect(img, 4, 4, 128, 55, "w")
    flame(img, 24, 48, 38, 11)
    rect(img, 10, 49, 38, 51, "k")  # the burner under the flame
    text(img, 48, 10, "QOR", 4)
    text(img, 49, 44, "AVR", 1)
    return rows_of(img)


def main():
    write_xpm("chip-32", chip(32))
    write_xpm("chip-16", chip(16))
    write_xpm("folder-16", FOLDER)
    write_xpm("cross-16", cross())
    write_xpm("logo", logo())


if __name__ == "__main__":
    main()
