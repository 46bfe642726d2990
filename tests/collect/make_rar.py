#!/usr/bin/python3
"""Makes a RAR (version 4) archive of stored files for the collector's tests:
no free program makes RAR archives, and a stored one is a few headers.

  make_rar.py ARCHIVE NAME=FILE ...
"""
import struct
import sys
import zlib


def block(kind, flags, body, data=b""):
    header = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
    crc = zlib.crc32(header) & 0xFFFF
    return struct.pack("<H", crc) + header + data


def main():
    out = bytearray(b"Rar!\x1a\x07\x00")
    out += block(0x73, 0, b"\x00" * 6)
    for entry in sys.argv[2:]:
        name, source = entry.rsplit("=", 1)
        with open(source, "rb") as data:
            payload = data.read()
        raw = name.encode("utf-8")
        flags = 0x8000  # a data area follows
        if any(b > 0x7F for b in raw):
            flags |= 0x0200  # the name is Unicode: "ascii\0" then its UTF-16 form
            raw = name.encode("ascii", "replace") + b"\x00" + encode_unicode(name)
        body = struct.pack("<IIBIIBBHI", len(payload), len(payload), 3,
                           zlib.crc32(payload), 0x21000000, 20, 0x30, len(raw), 0o100644)
        out += block(0x74, flags, body + raw, payload)
    out += bytes.fromhex("c43d7b00400700")
    with open(sys.argv[1], "wb") as archive:
        archive.write(out)


def encode_unicode(name):
    # RAR's compact Unicode name: high byte 0, then every character as a
    # two-byte "full" code (flag 2), four to a flag byte.
    chars = [ord(c) for c in name]
    out = bytearray([0])
    for start in range(0, len(chars), 4):
        group = chars[start:start + 4]
        flags = 0
        for i in range(len(group)):
            flags |= 2 << (6 - 2 * i)
        out.append(flags)
        for c in group:
            out += struct.pack("<H", c)
    return bytes(out)


main()
