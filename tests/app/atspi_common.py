"""What the accessibility checks share: the bus's announcements, polling, keys and clicks."""

import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

APP_NAME = "KVEX QR-Rozazivazudur"
DEADLINE = time.monotonic() + 75

failures = []
events = []  # (type, source name, detail) of the announcements a screen reader receives


def on_event(event):
    try:
        name = event.source.get_name() if event.source else ""
    except GLib.Error:
        name = "?"
    events.append((event.type, name, event.detail1))


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def until(probe, what, seconds=10.0):
    """Polls probe() until it returns something true, within the test's deadline."""
    end = min(time.monotonic() + seconds, DEADLINE)
    while True:
        try:
            value = probe()
        except GLib.Error as error:  # the bus or the tool may still be starting
            value = None
            last = error
        else:
            last = None
        if value:
            return value
        while GLib.MainContext.default().iteration(False):  # deliver announcements
            pass
        if time.monotonic() >= end:
            print(f"gave up waiting for {what}" + (f" ({last.message})" if last else ""))
            return value
        time.sleep(0.2)


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def find_app():
    for app in children(Atspi.get_desktop(0)):
        if app.get_name() == APP_NAME:
            return app
    return None


def states(node):
    return node.get_state_set()


def focused(node):
    return states(node).contains(Atspi.StateType.FOCUSED)


def click(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(box.x + box.width // 2, box.y + box.height // 2, "b1c")


def press(keysym, modifiers=0):
    if modifiers:
        Atspi.generate_keyboard_event(modifiers, None, Atspi.KeySynthType.LOCKMODIFIERS)
    Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)
    if modifiers:
        Atspi.generate_keyboard_event(modifiers, None, Atspi.KeySynthType.UNLOCKMODIFIERS)
