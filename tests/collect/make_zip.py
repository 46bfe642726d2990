#!/usr/bin/python3
"""Makes a zip archive for the collector's tests.

  make_zip.py ARCHIVE ENCODING:NAME=FILE ...

ENCODING utf8 marks the name as UTF-8, as most archivers do; cp866 writes it
in the DOS code page without the mark, as the archiver of Russian Windows does.
flagged writes the bytes that NAME gives in Python's escapes (\\xNN) under
the UTF-8 mark, whatever they are, and raw writes them without it.
"""
import sys
import zipfile


def main():
    archive = sys.argv[1]
    renames = []
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as out:
        for number, entry in enumerate(sys.argv[2:]):
            encoding_and_name, source = entry.rsplit("=", 1)
            encoding, name = encoding_and_name.split(":", 1)
            with open(source, "rb") as data:
                payload = data.read()
            if encoding in ("cp866", "flagged", "raw"):
                if encoding == "cp866":
                    raw = name.encode("cp866")
                else:
                    raw = name.encode("ascii").decode("unicode_escape").encode("latin-1")
                # An ASCII stand-in of the same length, replaced in the bytes below.
                stand_in = ("#%d#" % number).ljust(len(raw), "x")
                out.writestr(stand_in, payload)
                renames.append((stand_in.encode("ascii"), raw, encoding == "flagged"))
            else:
                out.writestr(name, payload)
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


main()
