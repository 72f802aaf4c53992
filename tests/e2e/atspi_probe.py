#!/usr/bin/python3
"""Reads the editor's text view through AT-SPI as a screen reader would, and prints what it found.

Usage: atspi_probe.py OFFSET  -- prints one line of JSON: the character count, the caret, the
selection, the line and the word at OFFSET (the caret when OFFSET is "caret"), and how long the
queries took. Only ranges are asked for; the whole text is never fetched.
       atspi_probe.py events SECONDS  -- prints "ready", then for SECONDS collects the text
changes the editor announces and prints them as one line of JSON.
       atspi_probe.py carets SECONDS  -- the same for the caret moves: each event's offset and the
view's caret when the event arrived.
       atspi_probe.py controls  -- the names of the tool bar's buttons and toggles, and the status
panels' names with their texts, as one line of JSON.
"""
import json
import sys
import time

import pyatspi
from gi.repository import GLib


def find_text(acc):
    if acc.getRole() == pyatspi.ROLE_TEXT:
        return acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            found = find_text(child)
            if found is not None:
                return found
    return None


def collect_events(seconds):
    changes = []

    def on_change(event):
        if event.source.getRole() != pyatspi.ROLE_TEXT:
            return  # the status panels tell their changes too
        kind = "insert" if event.type.endswith("insert") else "delete"
        changes.append([kind, event.detail1, event.any_data])

    pyatspi.Registry.registerEventListener(on_change, "object:text-changed")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    GLib.timeout_add(300, lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()
    print(json.dumps(changes))
    return 0


def collect_carets(seconds):
    moves = []

    def on_move(event):
        if event.source.getRole() != pyatspi.ROLE_TEXT:
            return
        moves.append([event.detail1, event.source.queryText().caretOffset])

    pyatspi.Registry.registerEventListener(on_move, "object:text-caret-moved")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    GLib.timeout_add(300, lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()
    print(json.dumps(moves))
    return 0


def walk(acc, found):
    found.append(acc)
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, found)


def controls(app):
    everything = []
    walk(app, everything)
    buttons = [a.name for a in everything
               if a.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX)
               and a.getState().contains(pyatspi.STATE_SHOWING)]
    panels = {}
    for a in everything:
        if a.getRole() == pyatspi.ROLE_LABEL and a.name:
            try:
                text = a.queryText()
                panels[a.name] = text.getText(0, text.characterCount)
            except NotImplementedError:
                pass
    print(json.dumps({"buttons": buttons, "panels": panels}))
    return 0


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.time() + 20
    while time.time() < deadline:
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name.lower().startswith("penna") and find_text(app) is not None:
                return app
        time.sleep(0.2)
    return None


def main():
    if sys.argv[1] == "events":
        return collect_events(float(sys.argv[2]))
    if sys.argv[1] == "carets":
        return collect_carets(float(sys.argv[2]))
    app = find_app()
    if app is not None and sys.argv[1] == "controls":
        return controls(app)
    view = find_text(app) if app is not None else None
    if view is None:
        print(json.dumps({"error": "no text view of the editor on the accessibility bus"}))
        return 1
    started = time.time()
    text = view.queryText()
    offset = text.caretOffset if sys.argv[1] == "caret" else int(sys.argv[1])
    line, line_start, line_end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
    word, _, _ = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_WORD_START)
    selection = text.getSelection(0) if text.getNSelections() > 0 else (0, 0)
    result = {
        "count": text.characterCount,
        "caret": text.caretOffset,
        "selection": [selection[0], selection[1]],
        "selected": text.getText(selection[0], selection[1]) if selection[1] > selection[0] else "",
        "line": line,
        "line_start": line_start,
        "word": word,
        "editable": view.getState().contains(pyatspi.STATE_EDITABLE),
        "ms": round((time.time() - started) * 1000, 1),
    }
    print(json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(main())
