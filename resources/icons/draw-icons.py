#!/usr/bin/env python3
"""Draws the icons of the results views as 48 x 48 RGBA PNG files.

Run from this folder: python3 draw-icons.py. Shapes are polygons, filled
with 4 x 4 samples a pixel for smooth edges; only the standard library.
"""

import os
import struct
import zlib

SIZE = 48
SAMPLES = 4


def inside(polygon, x, y):
    hit = False
    j = len(polygon) - 1
    for i, (xi, yi) in enumerate(polygon):
        xj, yj = polygon[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def render(shapes):
    """shapes: list of (polygon, (r, g, b)); later shapes cover earlier."""
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            cover = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    for polygon, colour in reversed(shapes):
                        if inside(polygon, x, y):
                            cover[0] += colour[0]
                            cover[1] += colour[1]
                            cover[2] += colour[2]
                            cover[3] += 1
                            break
            n = cover[3]
            if n == 0:
                row += bytes(4)
            else:
                row += bytes([int(cover[0] / n), int(cover[1] / n), int(cover[2] / n),
                              int(255 * n / SAMPLES ** 2)])
        rows.append(bytes(row))
    return rows


def png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    header = struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0)
    data = zlib.compress(b''.join(rows), 9)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', data) + chunk(b'IEND', b''))


def mirrored(polygon):
    return [(SIZE - x, y) for x, y in polygon]


BLUE = (30, 80, 160)
DARK = (20, 20, 20)
WHITE = (255, 255, 255)

# A left-pointing arrow head with its shaft, and a narrower head alone.
ARROW = [(8, 24), (24, 8), (24, 17), (40, 17), (40, 31), (24, 31), (24, 40)]
HEAD_FRONT = [(4, 24), (22, 6), (22, 42)]
HEAD_BACK = [(24, 24), (42, 6), (42, 42)]
# A bent "back" arrow: head to the left, shaft turning down on the right.
BACK = [(6, 18), (20, 6), (20, 13), (34, 13), (42, 21), (42, 42), (34, 42), (34, 24), (31, 21),
        (20, 21), (20, 30)]
# The scroll bars' arrow heads, white on the bars' own blue buttons.
SCROLL_UP = [(24, 12), (38, 34), (10, 34)]


def turned(polygon):
    """A quarter turn clockwise about the icon's centre."""
    return [(SIZE - y, x) for x, y in polygon]


# The window icon: a light card with the bars of a linear symbol.
CARD = [(4, 8), (44, 8), (44, 40), (4, 40)]
BARS = [[(x, 13), (x + w, 13), (x + w, 35), (x, 35)]
        for x, w in ((8, 2), (12, 1), (15, 3), (20, 1), (23, 2), (27, 1), (30, 3), (35, 1), (38, 2))]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    styles = os.path.join(here, 'styles')
    os.makedirs(styles, exist_ok=True)
    png(os.path.join(here, 'back.png'), render([(BACK, BLUE)]))
    png(os.path.join(styles, 'arrow-left.png'), render([(ARROW, BLUE)]))
    png(os.path.join(styles, 'arrow-right.png'), render([(mirrored(ARROW), BLUE)]))
    png(os.path.join(styles, 'arrow-left-double.png'), render([(HEAD_FRONT, BLUE), (HEAD_BACK, BLUE)]))
    png(os.path.join(styles, 'arrow-right-double.png'),
        render([(mirrored(HEAD_FRONT), BLUE), (mirrored(HEAD_BACK), BLUE)]))
    heads = [SCROLL_UP]
    for _ in range(3):
        heads.append(turned(heads[-1]))
    for name, head in zip(('up', 'right', 'down', 'left'), heads):
        png(os.path.join(styles, 'scroll-%s.png' % name), render([(head, WHITE)]))
    png(os.path.join(styles, 'icon1.png'), render([(CARD, WHITE)] + [(bar, DARK) for bar in BARS]))


if __name__ == '__main__':
    main()
