#!/usr/bin/env python3
"""Pack quillaby-16/32/48.png into quillaby.ico as 24-bit BMP entries with a 1-bit mask.

Standard library only. Usage: python3 make-ico.py [out.ico] [in.png ...]
Pixels with alpha below 128 become transparent through the AND mask; the rest
keep their colour (the PNGs come from rsvg-convert, non-premultiplied RGBA).
"""
import struct
import sys
import zlib


def read_png_rgba(path):
    """Decode an 8-bit RGBA, non-interlaced PNG into (width, height, rows of bytes)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise ValueError(f"{path}: need 8-bit RGBA non-interlaced PNG")
    raw, stride, bpp = zlib.decompress(idat), width * 4, 4
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, rows


def bmp_entry(width, height, rows):
    """BITMAPINFOHEADER + bottom-up BGR rows + bottom-up AND mask."""
    xor_stride = (width * 3 + 3) & ~3
    and_stride = ((width + 31) // 32) * 4
    xor, mask = bytearray(), bytearray()
    for row in reversed(rows):
        line, bits = bytearray(), bytearray(and_stride)
        for x in range(width):
            r, g, b, a = row[4 * x:4 * x + 4]
            if a < 128:
                line += b"\0\0\0"
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                line += bytes((b, g, r))
        xor += line + bytes(xor_stride - len(line))
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 24, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "quillaby.ico"
    inputs = sys.argv[2:] or [f"quillaby-{s}.png" for s in (16, 32, 48)]
    images = [read_png_rgba(p) for p in inputs]
    entries = [bmp_entry(*img) for img in images]
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for (width, height, _), blob in zip(images, entries):
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0,
                                 1, 24, len(blob), offset)
        offset += len(blob)
    with open(out, "wb") as f:
        f.write(directory + b"".join(entries))


if __name__ == "__main__":
    main()
