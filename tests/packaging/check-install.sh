#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop expects of it: the programs
# answer --help and --version, the desktop entry, the AppStream data and the MIME package pass
# their validators, every icon size is there. Exit 77 (skipped) when a validator is missing.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build="$1"
for tool in desktop-file-validate appstreamcli update-mime-database; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*"; exit 1; }

for program in tovin-reader tovin; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not in bin/"
  "$prefix/bin/$program" --version | grep -q "^$program (Tovin Reader) " || fail "$program --version"
  [ -s "$prefix/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done
"$prefix/bin/tovin-reader" --help | grep -q '^Usage: tovin-reader' || fail "--help"
set +e
"$prefix/bin/tovin-reader" --no-such-option 2>"$prefix/err" >"$prefix/out"
status=$?
set -e
[ "$status" -eq 2 ] || fail "an unknown option exits with $status, not 2"
grep -q "unrecognized option '--no-such-option'" "$prefix/err" || fail "no message on stderr"
[ ! -s "$prefix/out" ] || fail "an unknown option wrote to stdout"

# Quiet in normal use, even without a runtime folder from the session.
book="$(dirname "$0")/../fixtures/prose/english.txt"
env -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM TMPDIR="$prefix" "$prefix/bin/tovin" render "$book" \
  --width 200 --height 200 --out "$prefix/page.png" 2>"$prefix/err" >/dev/null || fail "render"
[ ! -s "$prefix/err" ] || fail "the tool wrote to stderr: $(cat "$prefix/err")"

desktop-file-validate "$prefix/share/applications/org.tovin.Reader.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.tovin.Reader.metainfo.xml"
grep -q '^Exec=tovin-reader %f$' "$prefix/share/applications/org.tovin.Reader.desktop" || fail "Exec"

# The MIME package builds a database in which files of each type are recognised.
data="$prefix/data"
mkdir -p "$data/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$data/mime/packages/" 2>/dev/null || true
cp "$prefix/share/mime/packages/tovin-reader.xml" "$data/mime/packages/"
XDG_DATA_DIRS="$data" XDG_DATA_HOME="$data" update-mime-database "$data/mime" 2>"$prefix/mime-err" ||
  fail "update-mime-database: $(cat "$prefix/mime-err")"
[ ! -s "$prefix/mime-err" ] || fail "update-mime-database: $(cat "$prefix/mime-err")"
if command -v gio >/dev/null; then
  printf '!!8-Bit!!' > "$prefix/book.tcr"
  printf 'DICq\001\002' > "$prefix/words.dic"
  { head -c 60 /dev/zero; printf 'TEXtREAd'; head -c 20 /dev/zero; } > "$prefix/book.pdb"
  printf '<?xml version="1.0"?>\n<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0"/>' \
    > "$prefix/book.fb2"
  printf 'PK\003\004' > "$prefix/book.fb2.zip"
  { head -c 60 /dev/zero; printf 'BOOKMOBI'; head -c 20 /dev/zero; } > "$prefix/book.mobi"
  cp "$prefix/book.mobi" "$prefix/book.azw3"
  for pair in book.tcr=application/x-tcr words.dic=application/x-tovin-dictionary \
              book.pdb=application/vnd.palm book.fb2=application/x-fictionbook+xml \
              book.fb2.zip=application/x-zip-compressed-fb2 book.mobi=application/x-mobipocket-ebook \
              book.azw3=application/vnd.amazon.mobi8-ebook; do
    type="$(XDG_DATA_DIRS="$data" XDG_DATA_HOME="$data" gio info -a standard::content-type \
            "$prefix/${pair%%=*}" | sed -n 's/.*standard::content-type: //p')"
    # The system's own, finer type of a Palm DOC book is a kind of application/vnd.palm.
    [ "$type" = "${pair#*=}" ] || [ "$type" = application/x-aportisdoc ] ||
      fail "${pair%%=*} is $type, not ${pair#*=}"
  done
fi

# HTML pages list the reader under "Open with" and stay with the browser the system makes their
# default: the package names no default of its own.
if command -v gio >/dev/null && command -v update-desktop-database >/dev/null; then
  [ -z "$(find "$prefix" -name '*mimeapps.list')" ] || fail "the package sets default applications"
  apps="$data/applications"
  mkdir -p "$apps" "$prefix/config"
  cp "$prefix/share/applications/org.tovin.Reader.desktop" "$apps/"
  printf '[Desktop Entry]\nType=Application\nName=Browser\nExec=true %%u\nMimeType=text/html;application/xhtml+xml;\n' \
    > "$apps/browser.desktop"
  printf '[Default Applications]\ntext/html=browser.desktop\napplication/xhtml+xml=browser.desktop\n' \
    > "$apps/mimeapps.list"
  update-desktop-database "$apps"
  for type in text/html application/xhtml+xml; do
    answer="$(PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$data" XDG_DATA_HOME="$data" \
              XDG_CONFIG_HOME="$prefix/config" XDG_CONFIG_DIRS="$prefix/config" gio mime "$type")"
    grep -q "^Default application for .*: browser.desktop$" <<<"$answer" || fail "$type is not the browser's: $answer"
    grep -q '^[[:space:]]*org.tovin.Reader.desktop$' <<<"$answer" || fail "$type does not offer the reader"
  done
  # EPUB books offer the reader too.
  answer="$(PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$data" XDG_DATA_HOME="$data" \
            XDG_CONFIG_HOME="$prefix/config" XDG_CONFIG_DIRS="$prefix/config" gio mime application/epub+zip)"
  grep -q 'org.tovin.Reader.desktop' <<<"$answer" || fail "EPUB books do not offer the reader: $answer"
  # MOBI and AZW3 books open in the reader, the one application that takes them.
  for type in application/x-mobipocket-ebook application/vnd.amazon.mobi8-ebook; do
    answer="$(PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$data" XDG_DATA_HOME="$data" \
              XDG_CONFIG_HOME="$prefix/config" XDG_CONFIG_DIRS="$prefix/config" gio mime "$type")"
    grep -q "^Default application for .*: org.tovin.Reader.desktop$" <<<"$answer" ||
      fail "$type is not the reader's: $answer"
  done
fi

# A file manager runs the thumbnailer entry as it stands, and gets a cover no larger than asked.
entry="$prefix/share/thumbnailers/tovin-reader.thumbnailer"
[ -s "$entry" ] || fail "no thumbnailer entry"
grep -q '^MimeType=.*application/epub+zip;' "$entry" || fail "the thumbnailer names no EPUB type"
command="$(sed -n 's/^Exec=//p' "$entry")"
cover="$(dirname "$0")/../../samples/clock-that-would-not-stop.fb2"
command="${command//%i/$cover}"
command="${command//%o/$prefix/cover.png}"
PATH="$prefix/bin:$PATH" env -u QT_QPA_PLATFORM ${command//%s/128} || fail "the thumbnailer failed"
file "$prefix/cover.png" | grep -q 'PNG image data, 128 x 128' || fail "thumbnail: $(file "$prefix/cover.png")"

for size in 16 22 24 32 48 64 128 256; do
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/tovin-reader.png" ] || fail "no ${size}px icon"
done
[ -s "$prefix/share/icons/hicolor/scalable/apps/tovin-reader.svg" ] || fail "no scalable icon"
echo "installed files are in order"
