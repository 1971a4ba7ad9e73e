#!/usr/bin/env python3
"""Reads the week panel of a running program as a screen reader does, over AT-SPI.

    atspi_week_panel.py <pid> [--press NAME]

Finds the application of the process <pid> on the accessibility bus, walks its whole accessible
tree and prints one line per object, its fields separated by tabs: "node", role, name,
description, text (for text fields, else empty), states and actions (each joined by ","). With
--press, it then does the first action of the push button named NAME (as a screen reader's
"click") and prints "pressed" and 1 or 0. Exits 1 when the application is not found.
"""
import sys
import time

import pyatspi


def find_application(pid, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:  # an application going away while we look
                continue
        time.sleep(0.2)
    return None


def describe(node, path):
    entry = {
        "path": path,
        "role": node.getRoleName(),
        "name": node.name or "",
        "description": node.description or "",
        "states": sorted(pyatspi.stateToString(s) for s in node.getState().getStates()),
        "actions": [],
        "text": None,
        "extents": None,
    }
    try:
        text = node.queryText()
        entry["text"] = text.getText(0, -1)
    except NotImplementedError:
        pass
    try:
        action = node.queryAction()
        entry["actions"] = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        entry["extents"] = [box.x, box.y, box.width, box.height]
    except NotImplementedError:
        pass
    return entry


def walk(node, path, out, depth=0):
    if node is None or depth > 40:
        return
    out.append(describe(node, path))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), path + [i], out, depth + 1)


def press(root, name):
    found = []

    def visit(node, depth=0):
        if node is None or depth > 40 or found:
            return
        if node.getRoleName() == "push button" and node.name == name:
            found.append(node)
            return
        for i in range(node.childCount):
            visit(node.getChildAtIndex(i), depth + 1)

    visit(root)
    if not found:
        return False
    return bool(found[0].queryAction().doAction(0))


def main():
    pid = int(sys.argv[1])
    press_name = None
    if len(sys.argv) > 3 and sys.argv[2] == "--press":
        press_name = sys.argv[3]
    app = find_application(pid)
    if app is None:
        print("error\tapplication not found on the accessibility bus")
        return 1
    nodes = []
    walk(app, [], nodes)

    def clean(value):
        return (value or "").replace("\t", " ").replace("\n", " ")

    for n in nodes:
        fields = ["node", n["role"], n["name"], n["description"], n["text"] or "",
                  ",".join(n["states"]), ",".join(n["actions"])]
        print("\t".join(clean(f) for f in fields))
    if press_name is not None:
        print("pressed\t" + ("1" if press(app, press_name) else "0"))
    sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
