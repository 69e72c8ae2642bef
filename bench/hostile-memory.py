#!/usr/bin/env python3
"""Peak resident memory of the tool on small files that claim or unpack to much more.

Each case makes its input in WORKDIR, runs one `tovin` command on it as a whole process and
prints the input's size and the command's peak resident memory (wait4's ru_maxrss):
- a PNG of 128 bytes whose text chunk claims 1.9 GB, rendered as a lone picture;
- a FictionBook whose one paragraph is 100 million letters without a break, zipped and plain,
  its first page rendered (goal: 500 MB and 2 s; aim: 64 MB);
- a dictd database whose .dict.dz of about 2 MB holds 2 GB of text in articles of 1 MB, made
  into a dictionary with `tovin makedic`.

usage: hostile-memory.py TOOL WORKDIR [--small]   (--small: a tenth of the sizes)
"""
import gzip
import os
import struct
import subprocess
import sys
import time
import zipfile
import zlib


def peak(args):
    """Runs args; answers (exit status, peak resident kB, seconds)."""
    start = time.monotonic()
    child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss, time.monotonic() - start


def claiming_png(path):
    def chunk(kind, data, length=None):
        size = len(data) if length is None else length
        return struct.pack(">I", size) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
    png += chunk(b"tEXt", b"Comment\x00hello", 1_900_000_000)
    with open(path, "wb") as out:
        out.write(png + b"\x00" * (128 - len(png)))


def write_unbroken(out, letters):
    out.write(('<?xml version="1.0" encoding="utf-8"?><FictionBook '
               'xmlns="http://www.gribuser.ru/xml/fictionbook/2.0"><body><section><p>').encode())
    piece = b"a" * 1_000_000
    for _ in range(letters // len(piece)):
        out.write(piece)
    out.write(b"</p><p>After.</p></section></body></FictionBook>")


def unbroken_fictionbook(path, letters):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        with archive.open("run.fb2", "w", force_zip64=True) as member:
            write_unbroken(member, letters)


def dictd_database(name, articles):
    digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

    def number(value):
        out = ""
        while True:
            out = digits[value % 64] + out
            value //= 64
            if value == 0:
                return out
    offset = 0
    with gzip.open(name + ".dict.dz", "wb", compresslevel=9) as text, \
            open(name + ".index", "w") as index:
        for k in range(articles):
            body = ("w%05d " % k).encode() + bytes([97 + k % 26]) * (1 << 20) + b"\n"
            text.write(body)
            index.write("w%05d\t%s\t%s\n" % (k, number(offset), number(len(body))))
            offset += len(body)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    tool, work = sys.argv[1], sys.argv[2]
    scale = 10 if "--small" in sys.argv[3:] else 1
    os.makedirs(work, exist_ok=True)
    page = ["--width", "600", "--height", "800", "--out", os.path.join(work, "page.png")]
    png = os.path.join(work, "claims.png")
    claiming_png(png)
    book = os.path.join(work, "unbroken.fb2.zip")
    unbroken_fictionbook(book, 100_000_000 // scale)
    plain = os.path.join(work, "unbroken.fb2")
    with open(plain, "wb") as out:
        write_unbroken(out, 100_000_000 // scale)
    base = os.path.join(work, "huge")
    dictd_database(base, 2048 // scale)
    cases = [
        ("PNG claiming 1.9 GB", png, [tool, "render", png] + page),
        ("FictionBook of one unbroken paragraph", book, [tool, "render", book + "/run.fb2"] + page),
        ("the same FictionBook unzipped", plain, [tool, "render", plain] + page),
        ("dictd database of 2 GB of text", base + ".dict.dz",
         [tool, "makedic", base + ".index", os.path.join(work, "huge.dic"), "--block-words", "8"]),
    ]
    for what, source, args in cases:
        status, kilobytes, seconds = peak(args)
        print("%-40s %9d bytes in  %8.1f MB peak  %6.2f s  exit %d" %
              (what, os.path.getsize(source), kilobytes / 1024, seconds, status))


if __name__ == "__main__":
    main()
