#!/usr/bin/python3
"""A stand-in for a desktop: a window of another program that takes any drop, as a desktop or
file manager does before it saves a dragged link or picture as a file. For each drop it writes
"offered TARGETS..." to the log, then asks for each kind of data it knows and writes
"TARGET LENGTH" for each (-1: none came).
  desktop_drop.py LOG X Y   (the window, 240x160, is titled "desktop-drop" and put at X, Y)
"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

# What a desktop asks a browser for, best first.
TARGETS = ["text/uri-list", "_NETSCAPE_URL", "image/png", "text/html", "UTF8_STRING",
           "text/plain"]


def main():
    log = open(sys.argv[1], "a", buffering=1)
    window = Gtk.Window(title="desktop-drop")
    window.set_default_size(240, 160)
    window.move(int(sys.argv[2]), int(sys.argv[3]))
    area = Gtk.EventBox()
    window.add(area)
    entries = [Gtk.TargetEntry.new(t, Gtk.TargetFlags.OTHER_APP, i) for i, t in enumerate(TARGETS)]
    area.drag_dest_set(Gtk.DestDefaults.MOTION | Gtk.DestDefaults.HIGHLIGHT, entries,
                       Gdk.DragAction.COPY | Gdk.DragAction.MOVE | Gdk.DragAction.LINK)

    def on_drop(widget, context, x, y, time):
        offered = [str(t) for t in context.list_targets()]
        wanted = [t for t in TARGETS if t in offered]
        log.write("offered " + " ".join(offered) + "\n")
        if not wanted:
            Gtk.drag_finish(context, False, False, time)
            return True
        # Every kind it offers, as a desktop tries one after another.
        pending[context] = (len(wanted), [])
        for target in wanted:
            widget.drag_get_data(context, Gdk.Atom.intern(target, False), time)
        return True

    def on_received(widget, context, x, y, data, info, time):
        length = data.get_length()
        log.write(f"{data.get_target()} {length}\n")
        left, lengths = pending[context]
        lengths.append(length)
        if len(lengths) == left:
            del pending[context]
            Gtk.drag_finish(context, max(lengths) > 0, False, time)

    pending = {}
    area.connect("drag-drop", on_drop)
    area.connect("drag-data-received", on_received)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
