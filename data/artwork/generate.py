#!/usr/bin/env python3
"""Draws every picture of the installation: splash, application icon, toolbar and tree
strips, report list icons, the radio pictures of the Buttons page and the pictures of the
Customer Handout.

Only the Python standard library is used: a small raster canvas, a 5x7 pixel font, a PNG
writer and a baseline JPEG writer. The output is deterministic, so running the script again
gives the same bytes and the committed files can be checked against their source:

    python3 data/artwork/generate.py          # writes the files
    python3 data/artwork/generate.py --check  # fails when a committed file differs
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)

# Colours
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
SILVER = (192, 192, 192)      # toolbar transparency
MAGENTA = (255, 0, 255)       # tree and report list transparency
BAND = (192, 192, 255)        # the pages' heading band
NAVY = (40, 48, 120)
BLUE = (56, 88, 200)
SKY = (150, 190, 240)
DARK = (52, 54, 60)
GREY = (128, 128, 128)
LIGHT = (224, 224, 228)
GREEN = (40, 150, 70)
AMBER = (230, 160, 30)
RED = (200, 40, 40)
SCREEN = (170, 210, 160)


# ---------------------------------------------------------------------------
# Canvas
# ---------------------------------------------------------------------------

class Canvas:
    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        self.pixels = [list(background) for _ in range(width * height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(colour)

    def get(self, x, y):
        return tuple(self.pixels[y * self.width + x])

    def rect(self, x, y, w, h, colour):
        for yy in range(max(0, y), min(self.height, y + h)):
            row = yy * self.width
            for xx in range(max(0, x), min(self.width, x + w)):
                self.pixels[row + xx] = list(colour)

    def frame(self, x, y, w, h, colour, thickness=1):
        self.rect(x, y, w, thickness, colour)
        self.rect(x, y + h - thickness, w, thickness, colour)
        self.rect(x, y, thickness, h, colour)
        self.rect(x + w - thickness, y, thickness, h, colour)

    def round_rect(self, x, y, w, h, r, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                dx = max(x + r - xx - 0.5, 0, xx + 0.5 - (x + w - r))
                dy = max(y + r - yy - 0.5, 0, yy + 0.5 - (y + h - r))
                if dx * dx + dy * dy <= r * r:
                    self.put(xx, yy, colour)

    def disc(self, cx, cy, r, colour):
        for yy in range(int(cy - r - 1), int(cy + r + 2)):
            for xx in range(int(cx - r - 1), int(cx + r + 2)):
                if (xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2 <= r * r:
                    self.put(xx, yy, colour)

    def ring(self, cx, cy, r, width, colour):
        for yy in range(int(cy - r - 1), int(cy + r + 2)):
            for xx in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(xx + 0.5 - cx, yy + 0.5 - cy)
                if r - width <= d <= r:
                    self.put(xx, yy, colour)

    def line(self, x0, y0, x1, y1, colour, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            if width <= 1:
                self.put(int(round(x)), int(round(y)), colour)
            else:
                self.disc(x, y, width / 2, colour)

    def polygon(self, points, colour):
        ys = [p[1] for p in points]
        for yy in range(int(min(ys)), int(max(ys)) + 1):
            yc = yy + 0.5
            xs = []
            for i in range(len(points)):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for xx in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                    self.put(xx, yy, colour)

    def text(self, x, y, string, colour, scale=1):
        for ch in string:
            glyph = FONT.get(ch.upper(), FONT['?'])
            for row, bits in enumerate(glyph):
                for col in range(5):
                    if bits & (0x10 >> col):
                        self.rect(x + col * scale, y + row * scale, scale, scale, colour)
            x += 6 * scale

    def text_width(self, string, scale=1):
        return len(string) * 6 * scale - scale

    def centred_text(self, cx, y, string, colour, scale=1):
        self.text(int(cx - self.text_width(string, scale) / 2), y, string, colour, scale)

    def blit(self, other, x, y, transparent=None):
        for yy in range(other.height):
            for xx in range(other.width):
                c = other.get(xx, yy)
                if c != transparent:
                    self.put(x + xx, y + yy, c)

    def gradient(self, x, y, w, h, top, bottom):
        for yy in range(h):
            t = yy / max(1, h - 1)
            c = tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3))
            self.rect(x, y + yy, w, 1, c)


# 5x7 pixel font: one row per entry, the five low bits from left to right.
FONT = {
    ' ': [0, 0, 0, 0, 0, 0, 0],
    '0': [14, 17, 19, 21, 25, 17, 14], '1': [4, 12, 4, 4, 4, 4, 14], '2': [14, 17, 1, 2, 4, 8, 31],
    '3': [31, 2, 4, 2, 1, 17, 14], '4': [2, 6, 10, 18, 31, 2, 2], '5': [31, 16, 30, 1, 1, 17, 14],
    '6': [6, 8, 16, 30, 17, 17, 14], '7': [31, 1, 2, 4, 8, 8, 8], '8': [14, 17, 17, 14, 17, 17, 14],
    '9': [14, 17, 17, 15, 1, 2, 12],
    'A': [14, 17, 17, 31, 17, 17, 17], 'B': [30, 17, 17, 30, 17, 17, 30], 'C': [14, 17, 16, 16, 16, 17, 14],
    'D': [28, 18, 17, 17, 17, 18, 28], 'E': [31, 16, 16, 30, 16, 16, 31], 'F': [31, 16, 16, 30, 16, 16, 16],
    'G': [14, 17, 16, 23, 17, 17, 15], 'H': [17, 17, 17, 31, 17, 17, 17], 'I': [14, 4, 4, 4, 4, 4, 14],
    'J': [7, 2, 2, 2, 2, 18, 12], 'K': [17, 18, 20, 24, 20, 18, 17], 'L': [16, 16, 16, 16, 16, 16, 31],
    'M': [17, 27, 21, 21, 17, 17, 17], 'N': [17, 17, 25, 21, 19, 17, 17], 'O': [14, 17, 17, 17, 17, 17, 14],
    'P': [30, 17, 17, 30, 16, 16, 16], 'Q': [14, 17, 17, 17, 21, 18, 13], 'R': [30, 17, 17, 30, 20, 18, 17],
    'S': [15, 16, 16, 14, 1, 1, 30], 'T': [31, 4, 4, 4, 4, 4, 4], 'U': [17, 17, 17, 17, 17, 17, 14],
    'V': [17, 17, 17, 17, 17, 10, 4], 'W': [17, 17, 17, 21, 21, 21, 10], 'X': [17, 17, 10, 4, 10, 17, 17],
    'Y': [17, 17, 10, 4, 4, 4, 4], 'Z': [31, 1, 2, 4, 8, 16, 31],
    '.': [0, 0, 0, 0, 0, 12, 12], '-': [0, 0, 0, 31, 0, 0, 0], '/': [1, 1, 2, 4, 8, 16, 16],
    ':': [0, 12, 12, 0, 12, 12, 0], '?': [14, 17, 1, 2, 4, 0, 4], '+': [0, 4, 4, 31, 4, 4, 0],
}


# ---------------------------------------------------------------------------
# File formats
# ---------------------------------------------------------------------------

def png_bytes(canvas):
    raw = bytearray()
    for y in range(canvas.height):
        raw.append(0)
        for x in range(canvas.width):
            raw.extend(canvas.pixels[y * canvas.width + x])

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack('>IIBBBBB', canvas.width, canvas.height, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,
          7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
          39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
          14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
          49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99,
            47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
# Huffman tables of the baseline JPEG standard: code counts per length, then the symbols.
DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d], [
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
    0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0,
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
    0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
    0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
    0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5,
    0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8,
    0xf9, 0xfa])
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], [
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71,
    0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0,
    0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26,
    0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
    0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68,
    0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5,
    0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8,
    0xf9, 0xfa])


def huffman_codes(table):
    counts, symbols = table
    codes = {}
    code = 0
    k = 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            codes[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]
SCALE = [math.sqrt(0.5) if u == 0 else 1.0 for u in range(8)]


def dct_1d(values):
    return [SCALE[u] * 0.5 * sum(values[x] * COS[u][x] for x in range(8)) for u in range(8)]


def dct_2d(block):
    rows = [dct_1d(block[r * 8:r * 8 + 8]) for r in range(8)]
    out = [0.0] * 64
    for c in range(8):
        column = dct_1d([rows[r][c] for r in range(8)])
        for r in range(8):
            out[r * 8 + c] = column[r]
    return out


class BitWriter:
    def __init__(self):
        self.data = bytearray()
        self.buffer = 0
        self.count = 0

    def write(self, value, length):
        for i in range(length - 1, -1, -1):
            self.buffer = (self.buffer << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.data.append(self.buffer)
                if self.buffer == 0xFF:
                    self.data.append(0)
                self.buffer = 0
                self.count = 0

    def flush(self):
        while self.count:
            self.write(1, 1)


def magnitude(value):
    bits = abs(value).bit_length()
    return bits, (value if value >= 0 else value + (1 << bits) - 1)


def jpeg_bytes(canvas, quality=90):
    factor = 5000 / quality if quality < 50 else 200 - 2 * quality
    qtables = [[min(255, max(1, int((q * factor + 50) / 100))) for q in table] for table in (LUMA_Q, CHROMA_Q)]
    dc_codes = [huffman_codes(DC_LUMA), huffman_codes(DC_CHROMA)]
    ac_codes = [huffman_codes(AC_LUMA), huffman_codes(AC_CHROMA)]
    w, h = canvas.width, canvas.height
    planes = [[0.0] * (w * h) for _ in range(3)]
    for i, (r, g, b) in enumerate(canvas.pixels):
        planes[0][i] = 0.299 * r + 0.587 * g + 0.114 * b - 128
        planes[1][i] = -0.168736 * r - 0.331264 * g + 0.5 * b
        planes[2][i] = 0.5 * r - 0.418688 * g - 0.081312 * b
    bits = BitWriter()
    previous = [0, 0, 0]
    for by in range(0, h, 8):
        for bx in range(0, w, 8):
            for comp in range(3):
                table = 0 if comp == 0 else 1
                block = [planes[comp][min(by + y, h - 1) * w + min(bx + x, w - 1)] for y in range(8) for x in range(8)]
                coefficients = dct_2d(block)
                quantised = [int(round(coefficients[ZIGZAG[k]] / qtables[table][ZIGZAG[k]])) for k in range(64)]
                diff = quantised[0] - previous[comp]
                previous[comp] = quantised[0]
                size, value = magnitude(diff)
                code, length = dc_codes[table][size]
                bits.write(code, length)
                if size:
                    bits.write(value, size)
                run = 0
                for k in range(1, 64):
                    if quantised[k] == 0:
                        run += 1
                        continue
                    while run > 15:
                        code, length = ac_codes[table][0xF0]
                        bits.write(code, length)
                        run -= 16
                    size, value = magnitude(quantised[k])
                    code, length = ac_codes[table][(run << 4) | size]
                    bits.write(code, length)
                    bits.write(value, size)
                    run = 0
                if run:
                    code, length = ac_codes[table][0x00]
                    bits.write(code, length)
    bits.flush()

    out = bytearray(b'\xff\xd8')
    out += b'\xff\xe0' + struct.pack('>H', 16) + b'JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00'
    for index, table in enumerate(qtables):
        out += b'\xff\xdb' + struct.pack('>HB', 67, index) + bytes(table[ZIGZAG[k]] for k in range(64))
    out += b'\xff\xc0' + struct.pack('>HBHHB', 17, 8, h, w, 3)
    out += bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1])
    for cls, index, (counts, symbols) in ((0, 0, DC_LUMA), (1, 0, AC_LUMA), (0, 1, DC_CHROMA), (1, 1, AC_CHROMA)):
        out += b'\xff\xc4' + struct.pack('>HB', 19 + len(symbols), (cls << 4) | index) + bytes(counts) + bytes(symbols)
    out += b'\xff\xda' + struct.pack('>HB', 12, 3) + bytes([1, 0x00, 2, 0x11, 3, 0x11]) + bytes([0, 63, 0])
    out += bits.data + b'\xff\xd9'
    return bytes(out)


# ---------------------------------------------------------------------------
# Pictures
# ---------------------------------------------------------------------------

def draw_handheld(c, x, y, scale, display):
    """A hand-held radio, front view, with its antenna, knob, display or channel knob."""
    s = scale
    # antenna and knobs
    c.round_rect(x + int(20 * s), y, int(12 * s), int(70 * s), int(5 * s), DARK)
    c.round_rect(x + int(62 * s), y + int(40 * s), int(22 * s), int(34 * s), int(6 * s), DARK)
    if not display:
        c.round_rect(x + int(38 * s), y + int(46 * s), int(20 * s), int(28 * s), int(5 * s), DARK)
    c.disc(x + int(92 * s), y + int(70 * s), 4 * s, GREEN)
    # body
    c.round_rect(x, y + int(68 * s), int(110 * s), int(200 * s), int(16 * s), (70, 74, 84))
    c.round_rect(x + int(6 * s), y + int(74 * s), int(98 * s), int(188 * s), int(12 * s), (90, 96, 108))
    # speaker grille
    for row in range(6):
        c.rect(x + int(22 * s), y + int((86 + row * 8) * s), int(66 * s), max(1, int(3 * s)), (55, 58, 66))
    if display:
        c.round_rect(x + int(18 * s), y + int(140 * s), int(74 * s), int(34 * s), int(4 * s), (30, 32, 36))
        c.rect(x + int(22 * s), y + int(144 * s), int(66 * s), int(26 * s), SCREEN)
        c.text(x + int(27 * s), y + int(151 * s), 'CH 01', (30, 60, 30), max(1, int(2 * s)))
        # menu, up and down keys
        for i, label in enumerate(('M', '+', '-')):
            cx = x + int((30 + i * 25) * s)
            c.round_rect(cx - int(10 * s), y + int(186 * s), int(20 * s), int(14 * s), int(4 * s), LIGHT)
            c.centred_text(cx, y + int(189 * s), label, DARK, max(1, int(s)))
        # programmable keys
        for i in range(3):
            cx = x + int((30 + i * 25) * s)
            c.round_rect(cx - int(10 * s), y + int(208 * s), int(20 * s), int(10 * s), int(3 * s), SKY)
    else:
        c.round_rect(x + int(22 * s), y + int(150 * s), int(66 * s), int(20 * s), int(5 * s), (60, 64, 72))
        c.text(x + int(30 * s), y + int(156 * s), 'TRELK', LIGHT, max(1, int(s)))
    # microphone slots
    for i in range(3):
        c.rect(x + int((40 + i * 12) * s), y + int(236 * s), int(6 * s), max(1, int(2 * s)), (55, 58, 66))
    # side buttons and push-to-talk
    c.round_rect(x - int(6 * s), y + int(100 * s), int(8 * s), int(44 * s), int(3 * s), DARK)
    c.round_rect(x - int(5 * s), y + int(152 * s), int(7 * s), int(16 * s), int(3 * s), BLUE)
    c.round_rect(x - int(5 * s), y + int(172 * s), int(7 * s), int(16 * s), int(3 * s), BLUE)


def radio_picture(display):
    c = Canvas(160, 300, WHITE)
    draw_handheld(c, 28, 10, 1.0, display)
    return c


def handout_radio(display):
    c = Canvas(300, 520, WHITE)
    draw_handheld(c, 90, 20, 1.7, display)
    # numbered call-outs of the legend
    if display:
        spots = [(213, 112), (246, 139), (74, 228), (84, 292), (84, 326), (141, 336), (183, 336), (226, 336),
                 (190, 421), (266, 190)]
    else:
        spots = [(213, 112), (172, 118), (246, 139), (74, 228), (84, 292), (84, 326), (190, 421), (266, 190),
                 (266, 380), (104, 446), (190, 292)]
    for number, (sx, sy) in enumerate(spots, start=1):
        c.disc(sx, sy, 11, NAVY)
        scale = 2 if number < 10 else 1
        c.centred_text(sx + 1, sy - 7 if scale == 2 else sy - 3, str(number), WHITE, scale)
    return c


def number_badge(number):
    c = Canvas(24, 24, WHITE)
    c.disc(12, 12, 11.5, NAVY)
    scale = 2 if number < 10 else 1
    c.centred_text(12, 5 if scale == 2 else 9, str(number), WHITE, scale)
    return c


def wave(c, x, y, w, h, colour, width=2):
    points = [(x + i, y + h / 2 - math.sin(i / w * 4 * math.pi) * h / 2) for i in range(w + 1)]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.line(x0, y0, x1, y1, colour, width)


def handout_header():
    c = Canvas(760, 90, WHITE)
    c.gradient(0, 0, 760, 90, NAVY, BLUE)
    wave(c, 420, 20, 320, 50, SKY, 3)
    c.text(24, 22, 'TRELK', WHITE, 6)
    c.text(26, 70, 'TWO-WAY RADIO', SKY, 2)
    return c


def handout_footer():
    c = Canvas(760, 40, WHITE)
    c.gradient(0, 0, 760, 40, BLUE, NAVY)
    wave(c, 20, 8, 720, 24, (90, 120, 220), 2)
    return c


def splash():
    c = Canvas(480, 300, WHITE)
    c.gradient(0, 0, 480, 300, NAVY, BLUE)
    for k, r in enumerate((60, 90, 120)):
        c.ring(360, 150, r, 3, tuple(min(255, v + 30 * k) for v in (70, 100, 210)))
    draw_handheld(c, 330, 70, 0.55, True)
    c.text(36, 90, 'TRELK', WHITE, 8)
    c.text(40, 160, 'RADIO PROGRAMMING', SKY, 2)
    c.rect(40, 186, 240, 2, SKY)
    c.text(40, 250, 'VERSION 1.0', LIGHT, 2)
    return c


def app_icon(size=48):
    # Drawn on a 48-pixel grid scaled to the size, so every size is drawn, not resampled.
    def u(v):
        return max(1, int(round(v * size / 48)))
    c = Canvas(size, size, WHITE)
    c.round_rect(0, 0, size, size, u(10), NAVY)
    c.round_rect(u(16), u(6), u(5), u(16), u(2), LIGHT)
    c.round_rect(u(12), u(18), u(24), u(26), u(5), LIGHT)
    c.rect(u(16), u(23), u(16), u(8), SCREEN)
    c.ring(u(36), u(12), u(10), u(2), SKY)
    c.ring(u(36), u(12), u(6), u(2), SKY)
    return c


# The application icon in the sizes of the desktop's icon theme.
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


# Toolbar: New, Open, Save, Add, Delete, Cut, Copy, Paste, Read, Write, Report, About
def toolbar_icon(c, ox, kind, enabled):
    ink = NAVY if enabled else GREY
    paper = WHITE if enabled else LIGHT
    accent = BLUE if enabled else GREY
    hot = RED if enabled else GREY
    go = GREEN if enabled else GREY
    gold = AMBER if enabled else GREY

    def sheet(x, y, w=10, h=13):
        c.rect(ox + x, y, w, h, paper)
        c.frame(ox + x, y, w, h, ink)

    if kind == 'new':
        sheet(3, 2)
        c.polygon([(ox + 10, 2), (ox + 13, 2), (ox + 13, 5)], gold)
    elif kind == 'open':
        c.rect(ox + 1, 5, 14, 9, gold)
        c.frame(ox + 1, 5, 14, 9, ink)
        c.rect(ox + 1, 3, 6, 2, gold)
    elif kind == 'save':
        c.rect(ox + 2, 2, 13, 13, accent)
        c.rect(ox + 4, 2, 9, 5, paper)
        c.rect(ox + 5, 10, 7, 5, LIGHT if enabled else SILVER)
    elif kind == 'add':
        c.rect(ox + 7, 3, 3, 11, go)
        c.rect(ox + 3, 7, 11, 3, go)
    elif kind == 'delete':
        c.line(ox + 4, 4, ox + 12, 12, hot, 2.5)
        c.line(ox + 12, 4, ox + 4, 12, hot, 2.5)
    elif kind == 'cut':
        c.ring(ox + 5, 12, 3, 1.2, ink)
        c.ring(ox + 11, 12, 3, 1.2, ink)
        c.line(ox + 6, 10, ox + 11, 2, ink)
        c.line(ox + 10, 10, ox + 5, 2, ink)
    elif kind == 'copy':
        sheet(2, 2, 9, 10)
        sheet(6, 5, 9, 10)
    elif kind == 'paste':
        c.rect(ox + 3, 3, 11, 12, gold)
        c.frame(ox + 3, 3, 11, 12, ink)
        c.rect(ox + 6, 1, 5, 3, ink)
        sheet(7, 7, 7, 8)
    elif kind == 'read':
        c.round_rect(ox + 2, 3, 6, 12, 2, ink)
        c.rect(ox + 3, 0, 2, 4, ink)
        c.polygon([(ox + 9, 8), (ox + 16, 8), (ox + 12.5, 13)], go)
        c.rect(ox + 11, 3, 3, 5, go)
    elif kind == 'write':
        c.round_rect(ox + 2, 3, 6, 12, 2, ink)
        c.rect(ox + 3, 0, 2, 4, ink)
        c.polygon([(ox + 9, 8), (ox + 16, 8), (ox + 12.5, 3)], hot)
        c.rect(ox + 11, 8, 3, 5, hot)
    elif kind == 'report':
        sheet(3, 1, 11, 15)
        for row in range(4):
            c.rect(ox + 5, 4 + row * 3, 7, 1, accent)
    elif kind == 'about':
        c.disc(ox + 8.5, 8.5, 7.5, accent)
        c.rect(ox + 8, 7, 2, 6, WHITE)
        c.rect(ox + 8, 4, 2, 2, WHITE)


TOOLBAR = ['new', 'open', 'save', 'add', 'delete', 'cut', 'copy', 'paste', 'read', 'write', 'report', 'about']


def toolbar(enabled):
    c = Canvas(17 * len(TOOLBAR), 17, SILVER)
    for i, kind in enumerate(TOOLBAR):
        toolbar_icon(c, 17 * i, kind, enabled)
    return c


# Tree strip: 0 radio, 1 general settings, 2 audio, 3 buttons, 4 RF frequency, 5 channels,
# 6 channel (the tree draws the number on its left part), 7 scan list, 8 customized PL,
# 9 customized DPL, 10 disabled channel.
def tree_icon(c, ox, index):
    if index == 0:
        c.round_rect(ox + 8, 4, 10, 15, 2, DARK)
        c.rect(ox + 10, 0, 2, 5, DARK)
        c.rect(ox + 10, 7, 6, 4, SCREEN)
    elif index == 1:
        c.disc(ox + 12.5, 10, 7, GREY)
        for k in range(8):
            a = k * math.pi / 4
            c.disc(ox + 12.5 + math.cos(a) * 7.5, 10 + math.sin(a) * 7.5, 2, GREY)
        c.disc(ox + 12.5, 10, 3, MAGENTA)
    elif index == 2:
        c.rect(ox + 5, 7, 4, 6, NAVY)
        c.polygon([(ox + 9, 7), (ox + 14, 3), (ox + 14, 17), (ox + 9, 13)], NAVY)
        c.ring(ox + 14, 10, 6, 1.3, BLUE)
        c.ring(ox + 14, 10, 9, 1.3, BLUE)
    elif index == 3:
        for k in range(3):
            c.round_rect(ox + 4 + k * 6, 6 + (k % 2) * 2, 5, 8, 2, BLUE)
    elif index == 4:
        wave(c, ox + 2, 5, 21, 10, RED, 2)
    elif index == 5:
        c.rect(ox + 3, 6, 19, 12, AMBER)
        c.rect(ox + 3, 4, 8, 2, AMBER)
        c.frame(ox + 3, 6, 19, 12, (150, 100, 20))
    elif index in (6, 10):
        colour = GREEN if index == 6 else GREY
        c.round_rect(ox + 1, 2, 22, 16, 4, colour)
        c.round_rect(ox + 3, 4, 18, 12, 3, WHITE)
        c.rect(ox + 15, 6, 4, 8, colour)
    elif index == 7:
        for row in range(3):
            c.rect(ox + 4, 4 + row * 5, 3, 3, GREEN)
            c.rect(ox + 9, 5 + row * 5, 12, 1, NAVY)
    elif index == 8:
        c.round_rect(ox + 2, 4, 21, 12, 3, BLUE)
        c.text(ox + 7, 7, 'PL', WHITE)
    elif index == 9:
        c.round_rect(ox + 1, 4, 23, 12, 3, NAVY)
        c.text(ox + 4, 7, 'DPL', WHITE)


def tree_strip():
    c = Canvas(25 * 11, 20, MAGENTA)
    for i in range(11):
        tree_icon(c, 25 * i, i)
    return c


def report_icons():
    c = Canvas(50, 20, MAGENTA)
    # Customer Handout: a sheet with a picture
    c.rect(6, 1, 13, 18, WHITE)
    c.frame(6, 1, 13, 18, NAVY)
    c.rect(8, 3, 9, 6, SKY)
    c.rect(8, 11, 9, 1, NAVY)
    c.rect(8, 14, 7, 1, NAVY)
    # Detailed Report: a sheet full of lines
    c.rect(31, 1, 13, 18, WHITE)
    c.frame(31, 1, 13, 18, NAVY)
    for row in range(5):
        c.rect(33, 3 + row * 3, 9, 1, BLUE)
    return c


def outputs():
    files = {
        'artwork/splash.png': lambda: png_bytes(splash()),
        'artwork/trelk.png': lambda: png_bytes(app_icon()),
        'artwork/toolbar.png': lambda: png_bytes(toolbar(True)),
        'artwork/toolbar_disabled.png': lambda: png_bytes(toolbar(False)),
        'artwork/tree.png': lambda: png_bytes(tree_strip()),
        'artwork/reports.png': lambda: png_bytes(report_icons()),
        'lib/RadioDisplay.png': lambda: png_bytes(radio_picture(True)),
        'lib/RadioRotary.png': lambda: png_bytes(radio_picture(False)),
        'Report/HandoutHeader.jpg': lambda: jpeg_bytes(handout_header()),
        'Report/HandoutFooter.jpg': lambda: jpeg_bytes(handout_footer()),
        'Report/Display.jpg': lambda: jpeg_bytes(handout_radio(True)),
        'Report/Rotary.jpg': lambda: jpeg_bytes(handout_radio(False)),
    }
    for n in range(1, 12):
        files[f'Report/{n}.jpg'] = (lambda n=n: jpeg_bytes(number_badge(n)))
    for size in ICON_SIZES:
        files[f'desktop/icons/{size}x{size}/org.trelk.Trelk.png'] = (lambda size=size: png_bytes(app_icon(size)))
    return files


def main():
    check = '--check' in sys.argv[1:]
    stale = []
    for relative, make in sorted(outputs().items()):
        path = os.path.join(DATA, relative)
        data = make()
        if check:
            try:
                with open(path, 'rb') as f:
                    if f.read() != data:
                        stale.append(relative)
            except OSError:
                stale.append(relative)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as f:
                f.write(data)
    if stale:
        print('out of date: ' + ', '.join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
