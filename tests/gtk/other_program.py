#!/usr/bin/python3
"""Another program on the desktop: a window that writes every key it gets to the log as
"key NAME" with "+ctrl" and "+alt" when those were held, so a test sees which keys reached it
and which a client took from the whole desktop.
  other_program.py LOG X Y   (the window, 300x120, is titled "other-program" and put at X, Y)
"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402


def main():
    log = open(sys.argv[1], "a", buffering=1)
    window = Gtk.Window(title="other-program")
    window.set_default_size(300, 120)
    window.move(int(sys.argv[2]), int(sys.argv[3]))

    def on_key(_widget, event):
        name = Gdk.keyval_name(Gdk.keyval_to_lower(event.keyval))
        mods = ("+ctrl" if event.state & Gdk.ModifierType.CONTROL_MASK else "") + (
            "+alt" if event.state & Gdk.ModifierType.MOD1_MASK else "")
        log.write(f"key {name}{mods}\n")
        return True

    window.connect("key-press-event", on_key)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


main()
