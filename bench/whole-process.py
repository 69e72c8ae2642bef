#!/usr/bin/env python3
"""Opening a book as a user starts it, beside the programs that only read it.

Each case times `tovin render` (open, lay out and paint the first page into a PNG) as a whole
process against `wc -l` (plain text) or `xmlwf -r` and `xmlwf` (FictionBook) started the same
way, in interleaved rounds, and prints the medians and their ratio.

usage: whole-process.py TOOL WORKDIR [--big]   (--big adds a 1 GB text)
"""
import os
import random
import statistics
import subprocess
import sys
import time

ROUNDS = 7

WORDS = ("и в не на он что она как это было сказал только часы время лавка улица утром отец "
         "говорил теперь никто помнил покупатель пришёл раньше девяти любила тихих заводила "
         "начиная высоких ореховых двери заканчивая маленькими латунными которые жили витрине "
         "одинаково смысл продаёт должна показывать дело вкуса верила письмо принесли вечером "
         "стояла окна Эдда").split()


def prose(size, encoding, line_end="\n", indent=""):
    """Russian lines of 40 to 120 characters up to size bytes, after a short first line."""
    rng = random.Random(42)
    parts = [("Глава" + line_end).encode(encoding)]
    total = len(parts[0])
    while total < size:
        length = rng.randint(40, 120)
        line = ""
        while len(line) < length:
            line += (", " if rng.randrange(9) == 0 else " ") if line else ""
            line += rng.choice(WORDS)
        piece = (indent + line[:length] + line_end).encode(encoding)
        parts.append(piece)
        total += len(piece)
    return b"".join(parts)[:size]


def fiction_book(size):
    words = ("the clock that would not stop struck thirteen while the ferry crossed the brown "
             "and patient river and nobody looked up from the book about pirates").split()
    parts = ['<?xml version="1.0" encoding="utf-8"?>\n<FictionBook xmlns="http://www.gribuser.ru/'
             'xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink"><description>'
             '<title-info><book-title>Whole process</book-title></title-info></description><body>']
    total, n = 0, 0
    while total < size:
        section = ['<section><title><p>Chapter %d</p></title>' % n]
        for p in range(20):
            text = " ".join(words[(n + p + i) % len(words)] for i in range(60))
            section.append('<p>%s <emphasis>%s</emphasis> %s.</p>' %
                           (text[:200], words[p % len(words)], text[200:]))
        section.append('</section>\n')
        chunk = "".join(section)
        parts.append(chunk)
        total += len(chunk)
        n += 1
    parts.append('</body></FictionBook>\n')
    return "".join(parts).encode("utf-8")


def ensure(path, make):
    if not os.path.exists(path):
        data = make()
        with open(path, "wb") as out:
            out.write(data)
    return path


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def compare(name, ours, theirs):
    """Interleaved rounds of our command and each of theirs; prints medians and ratios."""
    for command in [ours] + [c for _, c in theirs]:
        timed(command)  # the file in the page cache, the programs loaded
    ours_times = []
    their_times = {label: [] for label, _ in theirs}
    for _ in range(ROUNDS):
        ours_times.append(timed(ours))
        for label, command in theirs:
            their_times[label].append(timed(command))
    mine = statistics.median(ours_times)
    line = "%-34s tovin render %7.1f ms" % (name, mine * 1000)
    for label, times in their_times.items():
        other = statistics.median(times)
        line += "   %s %6.1f ms = %.2f x" % (label, other * 1000, mine / other)
    print(line, flush=True)


def main():
    tool, work = sys.argv[1], sys.argv[2]
    big = "--big" in sys.argv[3:]
    os.makedirs(work, exist_ok=True)
    size = 105 * 1000 * 1000
    texts = [
        ("105 MB windows-1251 text", "whole-1251.txt", lambda: prose(size, "cp1251")),
        ("105 MB UTF-8 text", "whole-utf8.txt", lambda: prose(size, "utf-8")),
        ("105 MB windows-1251 CRLF text", "whole-crlf.txt", lambda: prose(size, "cp1251", "\r\n")),
        ("105 MB windows-1251 indented text", "whole-indented.txt",
         lambda: prose(size, "cp1251", "\n", "   ")),
    ]
    for name, file_name, make in texts:
        path = ensure(os.path.join(work, file_name), make)
        render = [tool, "render", path, "--width", "1000", "--height", "800",
                  "--out", os.path.join(work, "whole.png")]
        compare(name, render, [("wc -l", ["wc", "-l", path])])
    if big:
        base = os.path.join(work, "whole-1251.txt")
        path = ensure(os.path.join(work, "whole-1gb.txt"), lambda: open(base, "rb").read() * 10)
        render = [tool, "render", path, "--width", "1000", "--height", "800",
                  "--out", os.path.join(work, "whole.png")]
        compare("1 GB windows-1251 text", render, [("wc -l", ["wc", "-l", path])])
    path = ensure(os.path.join(work, "whole.fb2"), lambda: fiction_book(53 * 1000 * 1000))
    render = [tool, "render", path, "--width", "1000", "--height", "800",
              "--out", os.path.join(work, "whole.png")]
    compare("53 MB FictionBook book", render,
            [("xmlwf -r", ["xmlwf", "-r", path]), ("xmlwf", ["xmlwf", path])])


if __name__ == "__main__":
    main()
