#!/usr/bin/python3
"""Reads the running tool through the accessibility bus, the way a screen reader does.

Started by atspi_form.sh inside a private X server and D-Bus session. Checks, table-driven:
every form field is heard as its label, the check-list entries carry their checked state and
announce a tick, and the QR picture is named and, after Strg+G, described and the change
announced. Exits non-zero on any miss.
"""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from atspi_common import (check, children, click, events, failures, find_app,  # noqa: E402
                          focused, on_event, press, states, until)


# Every form field in the order of the form, with its role and the label it is heard as.
FIELDS = [
    ("text", "Bezeichnung"),
    ("text", "Straße"),
    ("text", "Plz"),
    ("text", "Ort"),
    ("text", "Latitude"),
    ("text", "Longitude"),
    ("text", "SFTP Server"),
    ("text", "SFTP Benutzer"),
    ("password text", "SFTP Passwort"),
    ("text", "SFTP Port"),
    ("text", "SFTP Verzeichnis"),
    ("text", "Bezeichnung"),
    ("list", "Modell Typen"),
    ("list", "Motor Typen"),
    ("combo box", "Gewichtsklasse"),
    ("combo box", "Frequenz"),
    ("text", "Pilotenname"),
    ("text", "Kanal"),
]
FIELD_ROLES = {role for role, _ in FIELDS}

LISTS = {
    "Modell Typen": ["Motorflugzeug", "Segler", "Hubschrauber", "Multikopter", "Luftschiff",
                     "Ballon", "Gleitschirm", "Rakete"],
    "Motor Typen": ["Ohne", "Elektrisch", "Verbrenner", "Turbine", "Raketenantrieb"],
}

TAB, SPACE = 0xFF09, 0x20  # X keysyms
CONTROL = 1 << int(Atspi.ModifierType.CONTROL)  # the enumeration counts bits, the events take masks


def walk(node):
    yield node
    if node.get_role_name() == "combo box":  # its popup list is not a field of the form
        return
    for child in children(node):
        yield from walk(child)


def labelled_by(node):
    names = []
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            for i in range(relation.get_n_targets()):
                names.append(relation.get_target(i).get_name().rstrip(":"))
    return names


def heard_as(node):
    # Qt 6.4 reports a drop-down's current value as its name on Linux and names it through the
    # labelled-by relation, which screen readers announce before the value.
    if node.get_role_name() == "combo box":
        return labelled_by(node)
    return [node.get_name()]


def main():
    app = until(find_app, "the tool on the accessibility bus", 30)
    if not app:
        return 2  # the wrapper starts the session once more
    app.set_cache_mask(Atspi.Cache.NONE)  # every answer fresh from the tool, none remembered
    frame = until(lambda: next((c for c in children(app) if c.get_role_name() == "frame"), None),
                  "the main window")
    if not frame:
        return 1
    nodes = until(lambda: list(walk(frame)), "the window's tree")
    # Listening starts once the tool is up: it learns of listeners as they come.
    listener = Atspi.EventListener.new(on_event)
    listener.register("object:state-changed:checked")
    listener.register("object:property-change:accessible-description")

    # 1. Every field heard as its label.
    fields = [n for n in nodes if n.get_role_name() in FIELD_ROLES]
    check(len(fields) == len(FIELDS), f"{len(FIELDS)} form fields found ({len(fields)})")
    heard = 0
    for (role, label), node in zip(FIELDS, fields):
        ok = node.get_role_name() == role and label in heard_as(node)
        heard += ok
        check(ok, f"{role} heard as \"{label}\" (name \"{node.get_name()}\")")
    print(f"{heard}/{len(FIELDS)} form fields heard as their labels")

    # 2. The pictures: named; the QR picture described as empty.
    picture = next((n for n in nodes if n.get_role_name() == "image" and n.get_name() == "QR Code"),
                   None)
    if not check(picture is not None, "QR picture named \"QR Code\""):
        return 1
    check(picture.get_description() == "kein QR Code", "QR picture described as \"kein QR Code\"")
    logos = [n for n in nodes if n.get_role_name() == "image" and n.get_name() == "KVEX Logo"]
    check(len(logos) == 2, "both logos named \"KVEX Logo\"")

    # A click into a field activates the window, as a user's would; a click on the model tab
    # shows the model form.
    server = fields[6]
    for _ in range(3):
        click(server)
        if until(lambda: focused(server), "the focus in the server field", 5):
            break
    check(focused(server), "a click puts the focus into the server field")
    tab = next((n for n in nodes if n.get_role_name() == "page tab" and
                n.get_name() == "QR Flugmodelle"), None)
    click(tab)
    check(until(lambda: states(fields[11]).contains(Atspi.StateType.SHOWING), "the model tab", 5),
          "a click shows the model tab")

    # 3. The check-list entries: their texts, unticked; from the model's name Tab reaches each
    # list in turn, where Space ticks the first entry.
    name = fields[11]
    click(name)
    until(lambda: focused(name), "the focus in the model's name", 5)
    lists = [node for node in fields if node.get_name() in LISTS]
    for node in lists:
        entries = LISTS[node.get_name()]
        items = list(children(node))
        check([i.get_name() for i in items] == entries, f"entries of \"{node.get_name()}\"")
        check(not any(states(i).contains(Atspi.StateType.CHECKED) for i in items),
              f"entries of \"{node.get_name()}\" heard as unticked")
        press(TAB)
        check(until(lambda: focused(items[0]), "the focus on the first entry", 5),
              f"Tab reaches \"{entries[0]}\"")
        press(SPACE)
        check(until(lambda: states(items[0]).contains(Atspi.StateType.CHECKED), "a tick", 5),
              f"\"{entries[0]}\" ticked by Space and heard as checked")
        tick = ("object:state-changed:checked", entries[0], 1)
        check(until(lambda: tick in events, "the tick's announcement", 5),
              f"the tick of \"{entries[0]}\" announced")

    # 4. Strg+G builds the model payload; the picture is described, the payload readable.
    name = fields[11]
    name.set_text_contents("ASW 28")
    name.grab_focus()
    until(lambda: focused(name), "the focus in the model's name", 5)
    wanted = "Modell QR-Code für ASW 28"
    press(ord("g"), CONTROL)
    until(lambda: picture.get_description() == wanted, "the description", 10)
    check(picture.get_description() == wanted,
          f"after Strg+G described as \"{wanted}\" (\"{picture.get_description()}\")")
    change = ("object:property-change:accessible-description", "QR Code", 0)
    if not check(until(lambda: change in events, "the description's announcement", 5),
                 "the new description announced"):
        print("announcements received:", events)
    payload = [n for n in walk(frame) if n.get_role_name() == "label" and
               n.get_name() == "Modell#M0;E0;G2;F0;K;S;BASW 28;N0;"]
    check(len(payload) == 1, "the payload text under the picture is readable")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
