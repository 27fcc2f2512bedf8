#!/usr/bin/python3
# Prints, as one JSON document, what the accessibility bus shows of the active
# window of the process PID titled TITLE: every showing object that takes focus (name, role,
# its LABELLED_BY captions) and every showing caption with its LABEL_FOR target.
#
#   atspi_dump.py PID TITLE
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

S = Atspi.StateType


def name_of(acc):
    try:
        return acc.get_name() or ""
    except Exception:
        return ""


def related(acc, kind):
    out = []
    try:
        relations = acc.get_relation_set() or []
    except Exception:
        return out
    for rel in relations:
        if rel.get_relation_type() != kind:
            continue
        for i in range(rel.get_n_targets()):
            t = rel.get_target(i)
            states = t.get_state_set()
            out.append({"name": name_of(t), "role": t.get_role_name(),
                        "showing": states.contains(S.SHOWING),
                        "focusable": states.contains(S.FOCUSABLE)})
    return out


def walk(acc, found, depth=0, path=""):
    if depth > 40:
        return
    try:
        states = acc.get_state_set()
        role = acc.get_role_name()
    except Exception:
        return
    if not states.contains(S.SHOWING) and depth > 1:
        return
    if states.contains(S.FOCUSABLE):
        found["focusable"].append({"name": name_of(acc), "role": role,
                                   "focused": states.contains(S.FOCUSED), "path": path,
                                   "labelledBy": related(acc, Atspi.RelationType.LABELLED_BY)})
    targets = related(acc, Atspi.RelationType.LABEL_FOR)
    if targets:
        found["captions"].append({"name": name_of(acc), "role": role, "labelFor": targets})
    # Cells of a table and the content of a web page are not controls of ours.
    if role in ("table", "tree table", "document web", "list"):
        return
    try:
        n = acc.get_child_count()
    except Exception:
        return
    for i in range(n):
        child = acc.get_child_at_index(i)
        if child is not None:
            walk(child, found, depth + 1, path + "/" + (name_of(acc) or role))


def main():
    pid, title = int(sys.argv[1]), sys.argv[2]
    desktop = Atspi.get_desktop(0)
    app = None
    for i in range(desktop.get_child_count()):
        a = desktop.get_child_at_index(i)
        if a is not None and a.get_process_id() == pid:
            app = a
    if app is None:
        print(json.dumps({"error": "application not on the bus"}))
        return 1
    found = {"windows": [], "focusable": [], "captions": []}
    for i in range(app.get_child_count()):
        w = app.get_child_at_index(i)
        if w is None or name_of(w) != title or not w.get_state_set().contains(S.SHOWING):
            continue
        found["windows"].append(name_of(w))
        walk(w, found)
    print(json.dumps(found, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
