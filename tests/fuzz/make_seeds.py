#!/usr/bin/env python3
"""Writes the fuzz seed corpora: small edge-case level files, boards, and a minimal data file."""
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
corpus = os.path.join(here, "corpus")

CELLS = ".#%/\\*^xolrud"


def level(rows, counts=None, labels="ABCDEFGHIJKLM"):
    counts = counts or [1] * 13
    return "\n".join(rows) + "\n" + " ".join(f"{l}{c}" for l, c in zip(labels, counts)) + "\n"


def box(inner):
    """A 20x15 level whose interior rows are given (padded with floor)."""
    rows = ["#" * 20]
    for i in range(13):
        r = inner[i] if i < len(inner) else ""
        rows.append("#" + (r + "." * 18)[:18] + "#")
    rows.append("#" * 20)
    return rows


def write(sub, name, data):
    d = os.path.join(corpus, sub)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def level_seeds():
    plain = box(["r......o", "", "..d", "..*", "..^....x", "%/\\"])
    write("levels", "empty", "")
    write("levels", "blanks", " \t\n\r\n  \n")
    write("levels", "one", level(plain))
    write("levels", "two-then-short", level(plain) + level(plain) + level(plain)[:-4])
    short = plain[:]
    short[3] = short[3][:19]
    write("levels", "row-19", level(plain) + level(short))
    upper = plain[:]
    upper[2] = "#L" + upper[2][2:]
    write("levels", "upper-case", level(upper))
    bad = plain[:]
    bad[5] = "#?" + bad[5][2:]
    write("levels", "bad-char", level(bad))
    write("levels", "run-of-40", "\n".join([plain[0] + plain[1]] + plain[2:]) + "\n" + "a1 " * 13 + "\n")
    write("levels", "one-line", " ".join(plain) + " " + " ".join("x5" for _ in range(13)))
    write("levels", "negative-and-digit-labels", level(plain, [-1, 0, 12, 99, -2147483648, 2147483647, 3, 4, 5, 6, 7, 8, 9],
                                                       labels="0123456789xyz"))
    border = plain[:]
    border[0] = "o" * 20
    border[7] = "r" + border[7][1:19] + "l"
    write("levels", "border-balls-and-holes", level(border))
    write("levels", "huge-count", level(plain, [10 ** 30] * 13))
    write("levels", "count-without-number", level(plain)[:-3] + "Mz\n")
    write("levels", "nul-bytes", level(plain).replace(".", "\0", 3))
    # Stocks at the ends of an int, and 10^8 walls: no table may grow with a count.
    write("levels", "stock-int-max", level(plain, [2147483647] * 13))
    write("levels", "stock-int-min", level(plain, [-2147483648] * 13))
    write("levels", "stock-walls-10e8", level(plain, [0, 10 ** 8] + [0] * 11))
    shipped = os.path.join(root, "assets", "levels.txt")
    if os.path.exists(shipped) and os.path.getsize(shipped) > 0:
        write("levels", "shipped", open(shipped, "rb").read())
        return open(shipped, "rb").read().decode("latin-1")
    return level(plain)


def board_seeds(text):
    words = text.split()
    boards = []
    i = 0
    while i + 28 <= len(words):
        rows = words[i:i + 15]
        if all(len(r) == 20 and all(c in CELLS for c in r) for r in rows):
            boards.append(bytes(CELLS.index(c) for r in rows for c in r))
        i += 28
    for n, b in enumerate(boards[:40]):
        write("board", f"level-{n + 1:02d}", b)
    write("board", "empty", bytes(300))
    # Every kind of tile packed together, a ball in each direction next to bombs and ramps.
    dense = bytearray(300)
    for k in range(300):
        dense[k] = (k * 7) % 13
    write("board", "dense", bytes(dense))
    chain = bytearray(300)
    for x in range(2, 18):
        chain[x + 20 * 7] = 5
    chain[1 + 20 * 7] = 10
    chain[1 + 20 * 3] = 8
    write("board", "bomb-chain", bytes(chain))
    ramps = bytearray(300)
    for y in range(1, 14):
        ramps[1 + 20 * y] = 10
        ramps[3 + 20 * y] = 6
        ramps[6 + 20 * y] = 6
    ramps[18 + 20 * 13] = 8
    write("board", "ramps", bytes(ramps) + bytes([12, 5, 5, 0, 5, 5, 8, 9, 9]))


def module(samples=((1 | 16, 8, 1),), patterns=(4,), orders=(0, 255), instrument=False, message=b"", c5=8363 * 4,
           linear=True, speed=6):
    """An Impulse Tracker module: samples as (flags, frames, cvt), patterns by row count (0: empty) or as
    (rows, packed rows)."""
    ins = 1 if instrument else 0
    m = bytearray(0xC0)
    m[0:4] = b"IMPM"
    flags = 1 | (8 if linear else 0) | (4 if instrument else 0)
    struct.pack_into("<HHHHHHHH", m, 0x20, len(orders), ins, len(samples), len(patterns), 0x214, 0x214, flags,
                     1 if message else 0)
    m[0x30:0x35] = bytes([128, 48, speed, 125, 128])
    for c in range(64):
        m[0x40 + c] = 32
        m[0x80 + c] = 64
    m += bytes(orders)
    tables = len(m)
    m += bytes(4 * (ins + len(samples) + len(patterns)))
    offsets = []
    if message:
        struct.pack_into("<HI", m, 0x36, len(message), len(m))
        m += message
    if instrument:
        offsets.append(len(m))
        i = bytearray(554)
        i[0:4] = b"IMPI"
        for n in range(120):
            i[0x40 + 2 * n] = n
            i[0x41 + 2 * n] = 1
        i[0x130 + 1] = 2  # a volume envelope of two nodes
        i[0x130 + 6:0x130 + 12] = bytes([64, 0, 0, 0, 0, 10])
        m += i
    headers = []
    for flags_s, frames, cvt in samples:
        headers.append(len(m))
        offsets.append(len(m))
        m += bytes(0x50)
    for k, (flags_s, frames, cvt) in enumerate(samples):
        h = headers[k]
        m[h:h + 4] = b"IMPS"
        m[h + 0x11], m[h + 0x12], m[h + 0x13], m[h + 0x2E] = 64, flags_s, 32, cvt
        width = (2 if flags_s & 2 else 1) * (2 if flags_s & 4 else 1)
        struct.pack_into("<IIIII", m, h + 0x30, frames, 0, frames, c5, 0)
        struct.pack_into("<I", m, h + 0x48, len(m))
        m += bytes((40 if j % 8 < 4 else 216) for j in range(frames * width))
    for rows in patterns:
        if rows == 0:
            offsets.append(0)
            continue
        offsets.append(len(m))
        if isinstance(rows, tuple):
            rows, data = rows
        else:
            data = bytes([0x81, 7, 60, 1, 32, 0]) + bytes(rows - 1)
        m += struct.pack("<HHI", len(data), rows, 0) + data
    for k, o in enumerate(offsets):
        struct.pack_into("<I", m, tables + 4 * k, o)
    return bytes(m)


def slide_down_rows(rows, value):
    """A note at C-0, then a slide down (E) on every row."""
    return bytes([0x81, 11, 0, 1, 5, value, 0]) + bytes([0x81, 8, 5, value, 0]) * (rows - 1)


def slide_up_rows(rows, value):
    """A note at C-5, then a slide up (F) on every row."""
    return bytes([0x81, 11, 60, 1, 6, value, 0]) + bytes([0x81, 8, 6, value, 0]) * (rows - 1)


def minimal_module():
    return module()


def module_seeds():
    write("module", "minimal", module())
    write("module", "stereo-16-bit", module(samples=((1 | 2 | 4 | 16, 16, 1),)))
    write("module", "unsigned-no-loop", module(samples=((1, 8, 0),)))
    write("module", "two-samples-empty-pattern", module(samples=((1 | 16, 8, 1), (1, 4, 1)), patterns=(4, 0, 2),
                                                        orders=(0, 1, 2, 254, 255)))
    write("module", "message", module(message=b"orvane\r"))
    write("module", "instrument", module(instrument=True))
    # Slow samples: the lowest pitch playback reaches must not round the resampler's step to 0.
    c_0 = (2, bytes([0x81, 3, 0, 1, 0, 0]))
    write("module", "c5-rate-2-at-c-0", module(c5=2, patterns=(c_0,)))
    write("module", "stereo-c5-rate-1", module(samples=((1 | 4 | 16, 8, 1),), c5=1))
    write("module", "slide-down-from-400-hz", module(c5=400, patterns=((64, slide_down_rows(64, 0xFF)),)))
    write("module", "slide-down-from-1700-hz", module(c5=1700, patterns=((128, slide_down_rows(128, 0xFF)),)))
    write("module", "amiga-slide-down", module(c5=8363, patterns=((200, slide_down_rows(200, 0xDF)),), linear=False,
                                                speed=255))
    write("module", "amiga-note-c-0", module(c5=100, patterns=(c_0,), linear=False))
    # Fast samples: a step past the int's range runs the resampler backwards for good.
    write("module", "slide-up-from-900000-hz", module(samples=((1 | 16, 100, 1),), c5=900000,
                                                      patterns=((200, slide_up_rows(200, 0xFF)),)))
    # Like the fuzzer's slow find, without a note: a sample number alone starts the sample at C-0,
    # and slides up (F DF) take it to the player's limit within a row.
    rows = bytes([0x81, 10, 1, 6, 0xDF, 0]) + bytes([0x81, 8, 6, 0xDF, 0]) * 63
    write("module", "one-frame-loop-slid-up-without-a-note", module(samples=((1 | 16, 1, 1),), c5=12000, speed=255,
                                                                    patterns=((64, rows),)))
    # Long songs: the loader plays the song through once, up to where it repeats.
    write("module", "long-song", module(orders=(0,) * 255 + (255,), speed=255,
                                        patterns=((256, bytes([0x81, 3, 60, 1, 0]) + bytes(255)),)))
    # Nested pattern loops: each of 6 channels starts a loop at row 0 (SB0), channel k ends it (SBF) at
    # row k + 1: 16 ** 6 passes in all.
    nested = (bytes([0x81, 11, 60, 1, 19, 0xB0]) + b"".join(bytes([0x80 | (ch + 1), 8, 19, 0xB0]) for ch in range(1, 6)) +
              bytes(1) + b"".join(bytes([0x80 | (ch + 1), 8, 19, 0xBF, 0]) for ch in range(6)))
    write("module", "pattern-loops-nested", module(patterns=((8, nested + bytes(1)),)))
    # 8 channels that each add 15 ticks to every row (S6F, then "last command"): 121 ticks a row.
    fine = (b"".join(bytes([0x80 | (ch + 1), 8, 19, 0x6F]) for ch in range(8)) + b"\0" +
            b"".join(bytes([0x80 | (ch + 1), 0x80]) for ch in range(8)) + b"\0" +
            (bytes(range(1, 9)) + b"\0") * 254)
    long = module(orders=(0,) * 100 + (255,), speed=1, patterns=((256, fine),))
    write("module", "fine-row-delays", long[:0x33] + bytes([32]) + long[0x34:])
    write("module", "slide-up-from-250000-hz", module(samples=((1, 100, 1),), c5=250000,
                                                      patterns=((200, slide_up_rows(200, 0xFF)),)))


def datafile_seed(name, it):
    def obj(t, body):
        return t + struct.pack(">ii", len(body), len(body)) + body
    out = b"slh.ALL." + struct.pack(">i", 81)
    for i in range(69):
        out += obj(b"BMP ", struct.pack(">hHH", 8, 2, 1) + bytes([i & 255, 0]))
    for i in range(69, 79):
        out += obj(b"SAMP", struct.pack(">hHI", 8, 22050, 2) + bytes([100, 156]))
    out += obj(b"IT  ", it)
    out += obj(b"PAL ", bytes((i // 4) % 64 if i % 4 != 3 else 0 for i in range(1024)))
    write("datcheck", name, out)


if __name__ == "__main__":
    board_seeds(level_seeds())
    module_seeds()
    datafile_seed("minimal", minimal_module())
    # A fuzzer's find: an 8-bit sample looped over 8 frames at a C-5 rate of 15 Hz, played at C-0.
    datafile_seed("module-slow-loop-at-c-0", open(os.path.join(corpus, "module", "slow-loop-at-c-0"), "rb").read())
    sys.exit(0)
