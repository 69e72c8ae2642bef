"""Reads the reader's window as a screen reader does, over the accessibility bus: the page's first
line, the text after Page Down with the events that announce it, the progress bar's value, and
the rows of the Contents dialog opened and closed by keys. With --links, the book of that title
the reader was handed: its name, and a note's link reached by Tab, opened and followed by Enter.
usage: screen-reader.py FIRST_LINE HEADING...
       screen-reader.py --links TITLE NOTE_LINK NOTE_TEXT"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    print("screen reader: " + message, file=sys.stderr)
    sys.exit(1)


def find(node, role, depth=0):
    if node is None or depth > 12:
        return None
    if node.getRole() == role:
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), role, depth + 1)
        if found:
            return found
    return None


def reader():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app and app.name == "tovin-reader":
                return app
        time.sleep(0.1)
    fail("no reader on the accessibility bus")


def key(name):
    window = subprocess.run(["xdotool", "search", "--name", "^TR: "], capture_output=True,
                            text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "key", name], check=True)


# The first object of a role that shows up within a few seconds.
def wait_for(role):
    for _ in range(100):
        found = find(app, role)
        if found is not None:
            return found
        time.sleep(0.05)
    return None


# Runs the GLib loop that delivers the bus's events for a while after pressing a key.
def events_after(name, kinds):
    seen = []
    listener = lambda event: seen.append((event.type, event.any_data, event.detail1, event.source))
    for kind in kinds:
        pyatspi.Registry.registerEventListener(listener, kind)
    GLib.timeout_add(300, lambda: key(name) and False)
    GLib.timeout_add(2000, lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    for kind in kinds:
        pyatspi.Registry.deregisterEventListener(listener, kind)
    return seen


# Polls what until it answers something true, for up to five seconds.
def until(what):
    for _ in range(100):
        found = what()
        if found:
            return found
        time.sleep(0.05)
    return None


def links(title, link_name, note_text):
    page = until(lambda: (lambda p: p if p is not None and p.name == title else None)(
        find(app, pyatspi.ROLE_DOCUMENT_FRAME)))
    if page is None:
        fail("the book handed over is not named %r" % title)
    # Tab moves to the page's first link; pages without one only beep.
    link = None
    for _ in range(12):
        seen = events_after("Tab", ["object:state-changed:focused"])
        focused = [source for kind, _, detail, source in seen if detail == 1]
        if focused and focused[-1].getRole() == pyatspi.ROLE_LINK:
            link = focused[-1]
            break
        key("Next")
    if link is None:
        fail("Tab reached no link")
    link_name_read = link.name
    if link_name_read != link_name:
        fail("the link with the focus is named %r" % link_name_read)
    key("Return")
    note = until(lambda: (lambda n: n if n is not None and note_text in n.name else None)(
        find(page, pyatspi.ROLE_TOOL_TIP)))
    if note is None:
        fail("Enter on the link showed no note")
    note_read = note.name.replace("\n", " ")
    text = page.queryText()
    key("Return")
    if not until(lambda: note_text in text.getText(0, -1)):
        fail("Enter on the note did not follow it")
    print("name: %s" % page.name)
    print("link: %s, note: %s" % (link_name_read, note_read))
    print("followed to: %s" % text.getText(0, -1).split("\n")[0])
    sys.exit(0)


app = reader()
if sys.argv[1] == "--links":
    links(*sys.argv[2:5])
first_line, headings = sys.argv[1], sys.argv[2:]
page = find(app, pyatspi.ROLE_DOCUMENT_FRAME)
if page is None:
    fail("the reader shows no document")
if not page.name.endswith(".txt"):
    fail("the page is named %r, not after the book" % page.name)
text = page.queryText()
line = text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
if line.rstrip("\n") != first_line:
    fail("the first line reads %r" % line)
before = text.getText(0, -1)

gauge = find(page, pyatspi.ROLE_PROGRESS_BAR)
if gauge is None:
    fail("no progress bar")
value = gauge.queryValue()
start = value.currentValue
if not 0 < start < value.maximumValue:
    fail("the progress reads %s of %s" % (start, value.maximumValue))

seen = events_after("Next", ["object:text-changed:insert", "object:text-caret-moved"])
after = text.getText(0, -1)
if after == before:
    fail("Page Down left the text as it was")
inserted = [data for kind, data, _, _ in seen if kind.startswith("object:text-changed:insert")]
if after not in inserted:
    fail("the new page was not announced (%d events)" % len(seen))
if value.currentValue <= start:
    fail("the progress stayed at %s" % value.currentValue)
subprocess.run(["xdotool", "key", "ctrl+t"], check=True)
contents = wait_for(pyatspi.ROLE_TREE) or wait_for(pyatspi.ROLE_LIST)
if contents is None:
    fail("Ctrl+T showed no list of the contents")
rows = [contents.getChildAtIndex(i) for i in range(contents.childCount)]
names = [row.name for row in rows]
if names[:len(headings)] != headings:
    fail("the contents read %r" % names)
current = [row.name for row in rows if row.getState().contains(pyatspi.STATE_SELECTED)]
if len(current) != 1:
    fail("the contents have %d current rows" % len(current))
role = contents.getRole()
subprocess.run(["xdotool", "key", "Escape"], check=True)
for _ in range(100):
    if find(app, role) is None:
        break
    time.sleep(0.05)
else:
    fail("Escape left the contents open")
print("first line: %s" % first_line)
print("after Page Down: %s" % after.split("\n")[0])
print("progress: %s of %s" % (value.currentValue, value.maximumValue))
print("contents: %s (current: %s)" % (", ".join(names), current[0]))
