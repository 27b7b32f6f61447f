#!/usr/bin/env python3
"""The pictures of the side-by-side sprite scene (standard library only).

  pictures.py sprite OUT.png
      Write the sprite every program draws: 32 x 32 RGBA, straight alpha, a disc
      that is opaque out to a radius of 10 px and fades to nothing at 15 px (a
      soft edge, so that blending and filtering show), pale yellow at the centre
      and deepening to red out to 8 px. From there on, the soft edge and the
      transparent corners included, every texel is pure red (255, 0, 0): a
      straight colour filtered between texels of different alpha then gives what
      a premultiplied one gives, and premultiplying it loses nothing to rounding,
      so frameworks that filter and blend either way (ours premultiplies, SFML and
      LOVE do not) draw the same pixels.
  pictures.py compare REFERENCE.png OTHER.png...
      Compare the RGB of frames written by the programs (8-bit RGB or RGBA PNGs of
      the same size) with the first one. Prints per picture the largest difference
      of a channel and how many pixels differ at all and by more than TOLERANCE
      levels (environment, 1); exits 1 when a picture differs by more than that,
      or when the reference is nothing but the background (no sprite drawn).
"""
import math
import os
import struct
import sys
import zlib

SIZE, SHADED_TO, OPAQUE_TO, GONE_AT = 32, 8.0, 10.0, 15.0
BACKGROUND = (32, 32, 48)


def sprite_pixels():
    out = bytearray()
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2)
            t = min(max((d - OPAQUE_TO) / (GONE_AT - OPAQUE_TO), 0.0), 1.0)
            alpha = 1.0 - t * t * (3 - 2 * t)          # smooth fall-off over the edge
            warm = min(d / SHADED_TO, 1.0)
            rgb = (255, round(240 - 240 * warm), round(170 - 170 * warm))
            out += bytes(rgb) + bytes([round(255 * alpha)])
    return out


def write_png(path, width, height, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    stride = width * 4
    raw = b"".join(b"\0" + bytes(rgba[y * stride:(y + 1) * stride]) for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_rgb(path):
    """(width, height, RGB bytes) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, header, idat = 8, None, bytearray()
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise ValueError(f"{path}: no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"{path}: only 8-bit non-interlaced RGB or RGBA is read "
                         f"(depth {depth}, colour type {colour}, interlace {interlace})")
    bpp = 3 if colour == 2 else 4
    stride = width * bpp
    raw = zlib.decompress(bytes(idat))
    if len(raw) != height * (stride + 1):
        raise ValueError(f"{path}: {len(raw)} bytes of image data, {height * (stride + 1)} expected")
    prev, rgb = bytearray(stride), bytearray()
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b, c = prev[i], (prev[i - bpp] if i >= bpp else 0)
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        elif kind != 0:
            raise ValueError(f"{path}: unknown filter {kind} on row {y}")
        rgb += line if bpp == 3 else bytes(v for i, v in enumerate(line) if i % 4 != 3)
        prev = line
    return width, height, bytes(rgb)


def compare(paths):
    tolerance = int(os.environ.get("TOLERANCE", "1"))
    ref_path, others = paths[0], paths[1:]
    w, h, ref = read_rgb(ref_path)
    covered = sum(1 for i in range(0, len(ref), 3) if tuple(ref[i:i + 3]) != BACKGROUND)
    print(f"{ref_path}: {w}x{h}, {covered} of {w * h} pixels ({100 * covered / (w * h):.1f}%) show a sprite")
    ok = covered > 0
    if not ok:
        print(f"  nothing but the background: no sprite was drawn")
    for path in others:
        ow, oh, rgb = read_rgb(path)
        if (ow, oh) != (w, h):
            print(f"{path}: {ow}x{oh}, not {w}x{h}")
            ok = False
            continue
        largest, differ, beyond = 0, 0, 0
        for p in range(0, len(ref), 3):
            d = max(abs(ref[p] - rgb[p]), abs(ref[p + 1] - rgb[p + 1]), abs(ref[p + 2] - rgb[p + 2]))
            if d:
                differ += 1
                beyond += d > tolerance
                largest = max(largest, d)
        verdict = "same" if beyond == 0 else "DIFFERENT"
        print(f"{path}: {verdict}: largest channel difference {largest}, {differ} pixels differ, "
              f"{beyond} by more than {tolerance}")
        ok = ok and beyond == 0
    return 0 if ok else 1


def main(argv):
    if len(argv) == 3 and argv[1] == "sprite":
        write_png(argv[2], SIZE, SIZE, sprite_pixels())
        return 0
    if len(argv) >= 4 and argv[1] == "compare":
        try:
            return compare(argv[2:])
        except (OSError, ValueError, zlib.error) as e:
            print(f"pictures.py: {e}", file=sys.stderr)
            return 2
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
