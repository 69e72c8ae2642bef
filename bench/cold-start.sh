#!/usr/bin/env bash
# Cold start to the first painted page of a 5 MB FictionBook 2 book: a fresh `tovin render`
# process opens the book, lays out the first page and paints it, as the reader does before its
# window shows. Prints the median of five runs.
# usage: cold-start.sh TOOL WORKDIR
set -euo pipefail
tool="$1" work="$2"
book="$work/cold-start.fb2"
python3 - "$book" <<'PY'
import sys
words = ("the clock that would not stop struck thirteen while the ferry crossed the brown "
         "and patient river and nobody looked up from the book about pirates").split()
parts = ['<?xml version="1.0" encoding="utf-8"?>',
         '<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" '
         'xmlns:l="http://www.w3.org/1999/xlink"><description><title-info>'
         '<book-title>Cold start</book-title></title-info></description><body>']
size, n = 0, 0
while size < 5 * 1024 * 1024:
    parts.append('<section><title><p>Chapter %d</p></title>' % n)
    for p in range(20):
        text = " ".join(words[(n + p + i) % len(words)] for i in range(60))
        parts.append('<p>%s <emphasis>%s</emphasis> %s.</p>' % (text[:200], words[p % len(words)], text[200:]))
    parts.append('</section>')
    size += sum(len(x) for x in parts[-22:])
    n += 1
parts.append('</body></FictionBook>')
open(sys.argv[1], "w").write("\n".join(parts))
PY
times=()
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  "$tool" render "$book" --width 1000 --height 800 --out "$work/cold-start.png" >/dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "cold start to first painted page, $(awk -v b="$(stat -c %s "$book")" 'BEGIN { printf "%.1f", b / 1048576 }') MB FictionBook 2: median ${sorted[2]} ms (runs: ${times[*]})"
