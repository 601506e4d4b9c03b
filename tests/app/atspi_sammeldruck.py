#!/usr/bin/python3
"""Reads the dialog "Sammeldruck aus Tabelle" through the accessibility bus, as a screen reader.

Started by atspi_form.sh inside a private X server and D-Bus session. Opens the dialog with
Alt+D, T as a keyboard user does, checks that every focus stop has a name (the preview's too)
and that no two controls share a letter, opens a table with a refused row through the file
dialog and checks that the refusal is heard: the focus moves to the problem list, whose first
entry names the row and whose description counts the refused rows. Exits non-zero on any miss.
"""

import os
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from atspi_common import (APP_NAME, check, children, click, events, failures, find_app,  # noqa: E402
                          focused, on_event, press, states, until)

DIALOG_NAME = "Sammeldruck aus Tabelle"

# Windows-1252 and ";" as German Excel writes it; row 3 lacks its motor.
TABLE = (b"Bezeichnung;Modell Typen;Motor Typen;Pilotenname\r\n"
         b"ASW 28;Segler;Elektrisch;J\xfcrgen\r\n"
         b"Ka 8;Segler;;Bernd\r\n")

RETURN, ESCAPE = 0xFF0D, 0xFF1B  # X keysyms
ALT = 1 << int(Atspi.ModifierType.ALT)


def walk(node):
    yield node
    if node.get_role_name() in ("combo box", "menu"):  # popups are not the dialog's controls
        return
    for child in children(node):
        yield from walk(child)


def window(app, role, name):
    return next((c for c in children(app) if c.get_role_name() == role and
                 c.get_name() == name), None)


def key_binding(node):
    if "Action" not in node.get_interfaces() or Atspi.Action.get_n_actions(node) == 0:
        return ""
    return Atspi.Action.get_key_binding(node, 0)


def main(folder):
    app = until(find_app, "the tool on the accessibility bus", 30)
    if not app:
        return 2  # the wrapper starts the session once more
    app.set_cache_mask(Atspi.Cache.NONE)
    frame = until(lambda: window(app, "frame", APP_NAME) or
                  next((c for c in children(app) if c.get_role_name() == "frame"), None),
                  "the main window")
    if not frame:
        return 1
    listener = Atspi.EventListener.new(on_event)
    for kind in ("object:state-changed:focused", "object:property-change:accessible-name",
                 "object:announcement", "window:activate", "object:children-changed"):
        listener.register(kind)

    # A click into the window activates it, as a user's would; Alt+D, T opens the dialog.
    field = until(lambda: next((n for n in walk(frame) if n.get_role_name() == "text"), None),
                  "a field of the form")
    for _ in range(3):
        click(field)
        if until(lambda: focused(field), "the focus in the form", 5):
            break
    press(ord("d"), ALT)
    time.sleep(0.5)
    press(ord("t"))
    dialog = until(lambda: window(app, "dialog", DIALOG_NAME), "the dialog", 10)
    if not check(dialog is not None, f"Alt+D, T opens \"{DIALOG_NAME}\""):
        return 1
    nodes = list(walk(dialog))

    # Every focus stop is named; the preview's is "Vorschau der Seiten".
    stops = [n for n in nodes if states(n).contains(Atspi.StateType.FOCUSABLE) and
             states(n).contains(Atspi.StateType.SHOWING) and
             n.get_role_name() not in ("list item", "menu item")]
    # No two controls share a letter. The outputs report none while disabled, the drop-downs
    # never (their labels hold the letters).
    letters = {}
    for node in stops:
        binding = key_binding(node)
        if binding.startswith("Alt+"):
            letters.setdefault(binding.lower(), []).append(node.get_name())
    shared = {key: names for key, names in letters.items() if len(names) > 1}
    check(len(letters) >= 17 and not shared,
          f"{len(letters)} controls with their own Alt+letter (shared: {shared})")
    unnamed = [n.get_role_name() for n in stops if not n.get_name() and
               n.get_role_name() != "combo box"]
    check(not unnamed, f"{len(stops)} focus stops, each named (unnamed: {unnamed})")
    check(any(n.get_name() == "Vorschau der Seiten" for n in stops),
          "the preview's focus stop is named \"Vorschau der Seiten\"")

    # Alt+T opens the file dialog; the path typed there opens the table.
    path = os.path.join(folder, "Mitglieder.csv")
    with open(path, "wb") as table:
        table.write(TABLE)
    press(ord("t"), ALT)
    chooser = until(lambda: next((c for c in children(app) if c.get_role_name() == "dialog" and
                                  c.get_name() != DIALOG_NAME), None), "the file dialog", 10)
    if not check(chooser is not None, "Alt+T opens the file dialog"):
        return 1
    name_field = until(lambda: next((n for n in walk(chooser) if n.get_role_name() == "text" and
                                     focused(n)), None), "the file name field", 5)
    if not check(name_field is not None, "the file dialog's name field has the focus"):
        return 1
    name_field.set_text_contents(path)
    press(RETURN)
    until(lambda: window(app, "dialog", chooser.get_name()) is None, "the file dialog to close", 10)

    problems = next((n for n in nodes if n.get_role_name() == "list" and
                     n.get_name() == "Probleme der Tabelle"), None)
    if not check(problems is not None, "the list \"Probleme der Tabelle\""):
        return 1
    entries = until(lambda: list(children(problems)), "the problem list's entries", 10) or []
    check(bool(entries) and entries[0].get_name().startswith("Zeile 3"),
          "its first entry names row 3 (" + (entries[0].get_name() if entries else "none") + ")")
    # The focus lands on that entry, which a screen reader reads out at once.
    heard = lambda: next((e for e in events if e[0] == "object:state-changed:focused" and
                          e[2] == 1 and e[1].startswith("Zeile 3")), None)
    if not check(until(heard, "the focus on the refused row", 10),
                 "a refused row takes the focus to its entry in the problem list"):
        print("announcements received:", events)
    check(focused(problems) or focused(entries[0]), "the problem list holds the focus")
    erkannt = ("object:property-change:accessible-name",
               "Erkannt: Modelle, 2 Zeilen, Kodierung Windows-1252, Trennzeichen Semikolon, "
               "1 Zeile abgelehnt.", 0)
    check(erkannt in events, "the new line \"Erkannt\" announced with the refused row counted")
    description = problems.get_description()
    check("1 Zeile abgelehnt" in description,
          f"the list is described with the count of refused rows (\"{description}\")")
    press(ESCAPE)
    return 1 if failures else 0


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as table_folder:
        sys.exit(main(table_folder))
