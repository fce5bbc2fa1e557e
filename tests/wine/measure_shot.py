#!/usr/bin/env python3
"""Measures the display-scale test's screenshots (tests/wine/display_scale.sh), in screen pixels.

  measure_shot.py holes <shot> <x> <y> <w> <h> <root rrggbb> <mask>
      The launcher's holes: pixels of its rectangle that show the root window's colour. Prints
      the count. Writes the hole mask to <mask> when it does not exist (the 100 % run);
      otherwise compares: each designed pixel whose 3 x 3 neighbourhood is all hole (or all
      body) in the 100 % mask must be a hole (or body) at the scaled place. Prints the count of
      mismatches and the first few.
  measure_shot.py title <shot> <x> <y> <w> <column> <rows>
      Down the window-relative column: the frame's rows (black), then the title bar's (red
      tones). Prints "frame title".
  measure_shot.py glyphs <shot> <x> <y> <w> <row0> <row1> <from>
      The light glyphs of the title bar's buttons between window rows row0 and row1, right of
      window column <from>: one "left right" (window columns, inclusive) per glyph.
  measure_shot.py skin <bmp>
      The glyph's columns in a 1x button skin: "left right".
"""

import os
import subprocess
import sys


def read_ppm(path, crop=None):
    """(width, height, bytes) of the picture, cropped to (x, y, w, h) when given."""
    args = ["/usr/bin/convert", path]
    if crop:
        x, y, w, h = crop
        args += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    data = subprocess.run(args + ["-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while data[at : at + 1].isspace():
            at += 1
        end = at
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1 :]


def rgb(pixels, width, x, y):
    i = (y * width + x) * 3
    return pixels[i], pixels[i + 1], pixels[i + 2]


def holes(shot, x, y, w, h, root, mask_path):
    width, height, pixels = read_ppm(shot, (x, y, w, h))
    key = bytes.fromhex(root)
    hole = bytearray(width * height)
    for i in range(width * height):
        hole[i] = pixels[i * 3 : i * 3 + 3] == key
    print(sum(hole))
    if not os.path.exists(mask_path):
        with open(mask_path, "wb") as out:
            out.write(f"{width} {height}\n".encode() + bytes(hole))
        return
    with open(mask_path, "rb") as src:
        header, designed = src.read().split(b"\n", 1)
    dw, dh = map(int, header.split())
    scale_x, scale_y = width / dw, height / dh
    mismatches = []
    for dy in range(1, dh - 1):
        for dx in range(1, dw - 1):
            around = {designed[(dy + j) * dw + dx + i] for j in (-1, 0, 1) for i in (-1, 0, 1)}
            if len(around) != 1:
                continue
            sx, sy = int((dx + 0.5) * scale_x), int((dy + 0.5) * scale_y)
            if hole[sy * width + sx] != designed[dy * dw + dx]:
                mismatches.append(f"{dx},{dy}")
    print(len(mismatches), " ".join(mismatches[:5]))


def is_black(c):
    return max(c) <= 16


def is_red(c):
    return c[0] >= 40 and c[0] > 2 * max(c[1], c[2])


def title(shot, x, y, w, column, rows):
    width, _, pixels = read_ppm(shot, (x, y, w, rows))
    row = 0
    while row < rows and is_black(rgb(pixels, width, column, row)):
        row += 1
    frame = row
    while row < rows and is_red(rgb(pixels, width, column, row)):
        row += 1
    print(frame, row - frame)


def is_light(c):
    return sum(c) >= 450


def glyph_runs(columns):
    runs, start = [], None
    for i, lit in enumerate(columns + [False]):
        if lit and start is None:
            start = i
        elif not lit and start is not None:
            runs.append((start, i - 1))
            start = None
    return runs


def glyphs(shot, x, y, w, row0, row1, start):
    width, height, pixels = read_ppm(shot, (x + start, y + row0, w - start, row1 - row0))
    lit = [any(is_light(rgb(pixels, width, c, r)) for r in range(height)) for c in range(width)]
    for left, right in glyph_runs(lit):
        print(left + start, right + start)


def skin(bmp):
    width, height, pixels = read_ppm(bmp)
    lit = [any(is_light(rgb(pixels, width, c, r)) for r in range(height)) for c in range(width)]
    runs = glyph_runs(lit)
    print(runs[0][0], runs[-1][1])


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "holes":
        holes(args[0], *map(int, args[1:5]), args[5], args[6])
    elif command == "title":
        title(args[0], *map(int, args[1:6]))
    elif command == "glyphs":
        glyphs(args[0], *map(int, args[1:7]))
    elif command == "skin":
        skin(args[0])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
