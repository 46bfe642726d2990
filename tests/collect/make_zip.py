#!/usr/bin/python3
"""Makes a zip archive for the collector's tests.

  make_zip.py ARCHIVE ENCODING:NAME=FILE ...

ENCODING utf8 marks the name as UTF-8, as most archivers do; cp866 writes it
in the DOS code page without the mark, as the archiver of Russian Windows does.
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
            if encoding == "cp866":
                raw = name.encode("cp866")
                # An ASCII stand-in of the same length, replaced in the bytes below.
                stand_in = ("#%d#" % number).ljust(len(raw), "x")
                out.writestr(stand_in, payload)
                renames.append((stand_in.encode("ascii"), raw))
            else:
                out.writestr(name, payload)
    if renames:
        with open(archive, "rb") as data:
            bytes_ = data.read()
        for stand_in, raw in renames:
            assert bytes_.count(stand_in) == 2
            bytes_ = bytes_.replace(stand_in, raw)
        with open(archive, "wb") as data:
            data.write(bytes_)


main()
