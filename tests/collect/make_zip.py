#!/usr/bin/python3
"""Makes a zip archive for the collector's tests.

  make_zip.py [--zstd] ARCHIVE ENCODING:NAME=FILE ...

ENCODING utf8 marks the name as UTF-8, as most archivers do; cp866 writes it
in the DOS code page without the mark, as the archiver of Russian Windows does.
flagged writes the bytes that NAME gives in Python's escapes (\\xNN) under
the UTF-8 mark, whatever they are, and raw writes them without it.
The entries are deflated, or with --zstd compressed by the zstd program
(method 93, which WinZip writes and Python's zipfile cannot).
"""
import struct
import subprocess
import sys
import zipfile

ZSTD = 93


def main():
    arguments = sys.argv[1:]
    zstd = arguments[0] == "--zstd"
    archive = arguments[1] if zstd else arguments[0]
    renames = []
    originals = []
    method = zipfile.ZIP_STORED if zstd else None
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as out:
        for number, entry in enumerate(arguments[2 if zstd else 1:]):
            encoding_and_name, source = entry.rsplit("=", 1)
            encoding, name = encoding_and_name.split(":", 1)
            with open(source, "rb") as data:
                payload = data.read()
            if zstd:
                originals.append(payload)
                payload = subprocess.run(["zstd", "-q", "-c"], input=payload,
                                         stdout=subprocess.PIPE, check=True).stdout
            if encoding in ("cp866", "flagged", "raw"):
                if encoding == "cp866":
                    raw = name.encode("cp866")
                else:
                    raw = name.encode("ascii").decode("unicode_escape").encode("latin-1")
                # An ASCII stand-in of the same length, replaced in the bytes below.
                stand_in = ("#%d#" % number).ljust(len(raw), "x")
                out.writestr(stand_in, payload, method)
                renames.append((stand_in.encode("ascii"), raw, encoding == "flagged"))
            else:
                out.writestr(name, payload, method)
    if originals:
        mark_zstd(archive, originals)
    if renames:
        with open(archive, "rb") as data:
            bytes_ = data.read()
        bytes_ = bytearray(bytes_)
        for stand_in, raw, flagged in renames:
            assert bytes_.count(stand_in) == 2
            if flagged:
                # The UTF-8 mark, bit 11 of the flags of the local header and
                # of the central directory's, whose names start at 30 and 46.
                for header, start, flags in ((b"PK\x03\x04", 30, 6), (b"PK\x01\x02", 46, 8)):
                    at = bytes_.find(stand_in)
                    while at >= 0:
                        if bytes_[at - start:at - start + 4] == header:
                            bytes_[at - start + flags + 1] |= 0x08
                        at = bytes_.find(stand_in, at + 1)
            bytes_ = bytes_.replace(stand_in, raw)
        with open(archive, "wb") as data:
            data.write(bytes_)


def mark_zstd(archive, originals):
    """The stored entries, in order, made Zstandard ones of the originals:
    their method, CRC and uncompressed size in both of their headers."""
    with open(archive, "rb") as data:
        bytes_ = bytearray(data.read())
    central = struct.unpack_from("<I", bytes_, len(bytes_) - 6)[0]
    for original in originals:
        crc = zipfile.crc32(original)
        local = struct.unpack_from("<I", bytes_, central + 42)[0]
        struct.pack_into("<H", bytes_, central + 10, ZSTD)
        struct.pack_into("<I", bytes_, central + 16, crc)
        struct.pack_into("<I", bytes_, central + 24, len(original))
        struct.pack_into("<H", bytes_, local + 8, ZSTD)
        struct.pack_into("<I", bytes_, local + 14, crc)
        struct.pack_into("<I", bytes_, local + 22, len(original))
        lengths = struct.unpack_from("<HHH", bytes_, central + 28)
        central += 46 + sum(lengths)
    with open(archive, "wb") as data:
        data.write(bytes_)


main()
