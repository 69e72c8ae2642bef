#!/usr/bin/env python3
"""Opening a book as a user starts it, beside the programs that only read it.

Each case times `tovin render` (open, lay out and paint the first page into a PNG) as a whole
process against `wc -l` (plain text), `xmlwf -r` and `xmlwf` (FictionBook), `mutool draw` of the
first page (EPUB, also on two processors), `unzip -p` (a zipped FictionBook) or the same book as
EPUB (an HTML page and the AZW3 calibre makes, when it is installed), and `tovin find`
of a word the text lacks against `grep -c -i`, started the same way, in interleaved rounds, and
prints the medians and their ratio.

usage: whole-process.py TOOL WORKDIR [--big]   (--big adds a 1 GB text)
"""
import io
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
import zipfile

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


def fiction_book(size, paragraph=None):
    """A FictionBook of sections of 20 paragraphs; paragraph(n, p) makes the text of paragraph p
    of section n (by default words in a steady order, which compresses very well)."""
    words = ("the clock that would not stop struck thirteen while the ferry crossed the brown "
             "and patient river and nobody looked up from the book about pirates").split()

    def steady(n, p):
        text = " ".join(words[(n + p + i) % len(words)] for i in range(60))
        return '%s <emphasis>%s</emphasis> %s.' % (text[:200], words[p % len(words)], text[200:])

    paragraph = paragraph or steady
    parts = ['<?xml version="1.0" encoding="utf-8"?>\n<FictionBook xmlns="http://www.gribuser.ru/'
             'xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink"><description>'
             '<title-info><book-title>Whole process</book-title></title-info></description><body>']
    total, n = 0, 0
    while total < size:
        section = ['<section><title><p>Chapter %d</p></title>' % n]
        for p in range(20):
            section.append('<p>%s</p>' % paragraph(n, p))
        section.append('</section>\n')
        chunk = "".join(section)
        parts.append(chunk)
        total += len(chunk)
        n += 1
    parts.append('</body></FictionBook>\n')
    return "".join(parts).encode("utf-8")


def epub(size, chapters):
    """An EPUB book of that many chapters of XHTML prose, size bytes of them in all."""
    rng = random.Random(7)
    words = ("the clock that would not stop struck thirteen while the ferry crossed the brown "
             "and patient river and nobody looked up from the book about pirates lantern "
             "harbour keeper winter letters morning cold quiet shop window brass walnut doors "
             "customers evening station garden").split()
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as book:
        book.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")
        book.writestr("META-INF/container.xml",
                      "<container version='1.0' xmlns='urn:oasis:names:tc:opendocument:xmlns:"
                      "container'><rootfiles><rootfile full-path='OEBPS/content.opf' media-type="
                      "'application/oebps-package+xml'/></rootfiles></container>")
        manifest, spine = [], []
        for c in range(chapters):
            parts = ["<?xml version='1.0' encoding='utf-8'?>\n<html xmlns='http://www.w3.org/"
                     "1999/xhtml'><head><title>Chapter %d</title><link rel='stylesheet' "
                     "href='style.css'/></head><body><h1 id='c%d'>Chapter %d</h1>\n" % (c, c, c)]
            total = len(parts[0])
            while total < size // chapters:
                words_here = " ".join(rng.choice(words) for _ in range(rng.randint(40, 140)))
                paragraph = "<p class='t'>%s <em>%s</em>.</p>\n" % (words_here, rng.choice(words))
                parts.append(paragraph)
                total += len(paragraph)
            parts.append("</body></html>\n")
            book.writestr("OEBPS/ch%04d.xhtml" % c, "".join(parts))
            manifest.append("<item id='i%d' href='ch%04d.xhtml' media-type='application/"
                            "xhtml+xml'/>" % (c, c))
            spine.append("<itemref idref='i%d'/>" % c)
        book.writestr("OEBPS/style.css", "p.t { text-indent: 1.5em; margin: 0 }")
        book.writestr("OEBPS/content.opf",
                      "<package xmlns='http://www.idpf.org/2007/opf' version='3.0'><metadata "
                      "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title>Whole process"
                      "</dc:title></metadata><manifest><item id='css' href='style.css' "
                      "media-type='text/css'/>" + "".join(manifest) + "</manifest><spine>" +
                      "".join(spine) + "</spine></package>")
    return data.getvalue()


def html_page(book):
    """The chapters of an EPUB book made by epub() as one HTML page, written as careful pages
    are (well-formed, without an XML declaration or namespace)."""
    parts = ["<!DOCTYPE html>\n<html><head><meta charset='utf-8'/><title>Whole process</title>"
             "<style>p.t { text-indent: 1.5em; margin: 0 }</style></head><body>\n"]
    with zipfile.ZipFile(io.BytesIO(book)) as archive:
        for name in sorted(n for n in archive.namelist() if n.endswith(".xhtml")):
            text = archive.read(name).decode("utf-8")
            parts.append(text[text.index("<body>") + 6:text.index("</body>")])
    parts.append("</body></html>\n")
    return "".join(parts).encode("utf-8")


def converted(book, out):
    """The book calibre's ebook-convert writes of the EPUB, of the kind out's name ends in; None
    without calibre."""
    if not os.path.exists(out):
        if not shutil.which("ebook-convert"):
            return None
        subprocess.run(["ebook-convert", book, out], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return out if os.path.exists(out) else None


def zipped(member, data):
    """A ZIP archive of one deflated member."""
    bytes_ = io.BytesIO()
    with zipfile.ZipFile(bytes_, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr(member, data)
    return bytes_.getvalue()


def fiction_book_of_words(size):
    """A FictionBook of words in random order, which compresses as books do (about 1 in 4)."""
    rng = random.Random(3)
    words = ("the clock that would not stop struck thirteen while the ferry crossed the brown "
             "and patient river nobody looked up from book about pirates lantern harbour keeper "
             "winter letters morning cold quiet shop window brass walnut doors customers "
             "evening station garden").split()
    return fiction_book(size, lambda n, p: " ".join(
        rng.choice(words) + ("%d" % rng.randrange(1000) if rng.random() < 0.3 else "")
        for _ in range(rng.randint(40, 140))))


def ensure(path, make):
    if not os.path.exists(path):
        data = make()
        with open(path, "wb") as out:
            out.write(data)
    return path


def timed(command):
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # grep finding nothing says so by its status.
    if done.returncode and not (command[0] == "grep" and done.returncode == 1):
        raise subprocess.CalledProcessError(done.returncode, command)
    return time.perf_counter() - start


def compare(name, ours, theirs, what="tovin render"):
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
    line = "%-34s %s %7.1f ms" % (name, what, mine * 1000)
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
    absent = "zyxwq"
    for name, file_name in (("105 MB UTF-8 text", "whole-utf8.txt"),) + (
            (("1 GB windows-1251 text", "whole-1gb.txt"),) if big else ()):
        path = os.path.join(work, file_name)
        compare("%s, absent word" % name, [tool, "find", path, absent],
                [("grep -c -i", ["grep", "-c", "-i", absent, path])], "tovin find")
    book = ensure(os.path.join(work, "whole-5mb.epub"), lambda: epub(5 * 1000 * 1000, 40))

    def first_page(path):
        return [tool, "render", path, "--width", "1000", "--height", "800",
                "--out", os.path.join(work, "whole.png")]

    page = ensure(os.path.join(work, "whole-5mb.html"), lambda: html_page(open(book, "rb").read()))
    compare("5 MB HTML page, first page", first_page(page), [("its EPUB", first_page(book))])
    azw3 = converted(book, os.path.join(work, "whole-5mb.azw3"))
    if azw3:
        compare("5 MB AZW3, first page", first_page(azw3), [("its EPUB", first_page(book))])
    else:
        print("5 MB AZW3: no ebook-convert (calibre) to make it", flush=True)
    path = ensure(os.path.join(work, "whole.epub"), lambda: epub(74 * 1000 * 1000, 100))
    render = [tool, "render", path, "--width", "1000", "--height", "800",
              "--out", os.path.join(work, "whole.png")]
    draw = ["mutool", "draw", "-q", "-o", os.path.join(work, "mutool.png"), path, "1"]
    if shutil.which("mutool"):
        compare("EPUB of 74 MB XHTML, first page", render, [("mutool draw", draw)])
        if shutil.which("taskset") and os.cpu_count() > 2:
            compare("the same on 2 processors", ["taskset", "-c", "0,1"] + render,
                    [("mutool draw", ["taskset", "-c", "0,1"] + draw)])
    else:
        print("EPUB of 74 MB XHTML: no mutool (mupdf-tools) to compare with", flush=True)
    plain = ensure(os.path.join(work, "whole-words.fb2"),
                   lambda: fiction_book_of_words(32 * 1000 * 1000))
    path = ensure(os.path.join(work, "whole-words.fb2.zip"),
                  lambda: zipped("whole-words.fb2", open(plain, "rb").read()))
    render = [tool, "render", path + "/whole-words.fb2", "--width", "1000", "--height", "800",
              "--out", os.path.join(work, "whole.png")]
    plain_render = [tool, "render", plain, "--width", "1000", "--height", "800",
                    "--out", os.path.join(work, "whole.png")]
    compare("zipped FictionBook (%d MB)" % (os.path.getsize(path) // 1000000), render,
            [("unzip -p", ["unzip", "-p", path]), ("its plain file", plain_render)])
    path = ensure(os.path.join(work, "whole.fb2"), lambda: fiction_book(53 * 1000 * 1000))
    render = [tool, "render", path, "--width", "1000", "--height", "800",
              "--out", os.path.join(work, "whole.png")]
    compare("53 MB FictionBook book", render,
            [("xmlwf -r", ["xmlwf", "-r", path]), ("xmlwf", ["xmlwf", path])])


if __name__ == "__main__":
    main()
