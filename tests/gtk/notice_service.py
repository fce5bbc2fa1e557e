#!/usr/bin/env python3
"""A desktop notification service of the test's own (org.freedesktop.Notifications) on the
session bus it runs on (a private one, from dbus-run-session or dbus-daemon).

It writes one JSON line to LOG for each call it gets: Notify (app_name, replaces_id, app_icon,
summary, body, actions, the hints' names, the image's size) with the id it gave, and
CloseNotification; and "ready" once it owns its name. Signals drive it as a person would:
SIGUSR1 clicks the newest notification shown (ActionInvoked "default", then NotificationClosed
reason 2, as services do), SIGUSR2 dismisses it (NotificationClosed reason 2).

  notice_service.py LOG [--no-markup] [--silent]
(also as a bus's service to start on demand: it then serves the bus that started it)
--no-markup: its capabilities leave out "body-markup". --silent: owns the name and never
answers a call (a hung service).
"""
import argparse
import json
import os
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
XML = """<node><interface name="org.freedesktop.Notifications">
 <method name="GetCapabilities"><arg type="as" direction="out"/></method>
 <method name="Notify">
  <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
  <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
  <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
  <arg type="u" direction="out"/>
 </method>
 <method name="CloseNotification"><arg type="u" direction="in"/></method>
 <method name="GetServerInformation">
  <arg type="s" direction="out"/><arg type="s" direction="out"/>
  <arg type="s" direction="out"/><arg type="s" direction="out"/>
 </method>
 <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
 <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface></node>"""


class Service:
    def __init__(self, log, markup, silent):
        self.log = open(log, "a", encoding="utf-8")
        self.markup = markup
        self.silent = silent
        self.next_id = 1
        self.shown = []  # ids on the desktop, oldest first
        self.bus = None
        self.held = []  # the calls a silent service never answers

    def write(self, record):
        self.log.write(json.dumps(record, ensure_ascii=False) + "\n")
        self.log.flush()

    def call(self, bus, sender, path, interface, method, args, invocation):
        if self.silent:
            self.held.append(invocation)
            self.write({"call": method, "sender": sender, "held": True})
            return
        if method == "GetCapabilities":
            caps = ["actions", "body"] + (["body-markup"] if self.markup else [])
            invocation.return_value(GLib.Variant("(as)", (caps,)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("test", "talvor", "1", "1.2")))
        elif method == "Notify":
            self.notify(args.unpack(), sender, invocation)
        elif method == "CloseNotification":
            (nid,) = args.unpack()
            self.write({"call": "CloseNotification", "id": nid, "sender": sender})
            self.close(nid, 3)
            invocation.return_value(None)

    def notify(self, values, sender, invocation):
        app, replaces, icon, summary, body, actions, hints, timeout = values
        nid = replaces if replaces in self.shown else self.next_id
        if nid == self.next_id:
            self.next_id += 1
        image = hints.get("image-data")
        self.write({"call": "Notify", "id": nid, "sender": sender, "app_name": app,
                    "replaces_id": replaces, "app_icon": icon, "summary": summary, "body": body,
                    "actions": actions, "hints": sorted(hints),
                    "image": [image[0], image[1], len(image[6])] if image else None,
                    "expire_timeout": timeout})
        if nid in self.shown:
            self.shown.remove(nid)
        self.shown.append(nid)
        invocation.return_value(GLib.Variant("(u)", (nid,)))

    def close(self, nid, reason):
        if nid not in self.shown:
            return
        self.shown.remove(nid)
        self.bus.emit_signal(None, PATH, NAME, "NotificationClosed",
                             GLib.Variant("(uu)", (nid, reason)))
        self.write({"signal": "NotificationClosed", "id": nid, "reason": reason})

    def click(self):
        if self.shown:
            nid = self.shown[-1]
            self.bus.emit_signal(None, PATH, NAME, "ActionInvoked",
                                 GLib.Variant("(us)", (nid, "default")))
            self.write({"signal": "ActionInvoked", "id": nid, "action": "default"})
            self.close(nid, 2)
        return GLib.SOURCE_CONTINUE

    def dismiss(self):
        if self.shown:
            self.close(self.shown[-1], 2)
        return GLib.SOURCE_CONTINUE


def main():
    p = argparse.ArgumentParser()
    p.add_argument("log")
    p.add_argument("--no-markup", action="store_true")
    p.add_argument("--silent", action="store_true")
    a = p.parse_args()
    service = Service(a.log, not a.no_markup, a.silent)
    loop = GLib.MainLoop()
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]

    def acquired(bus, name):
        service.write({"ready": True})

    def bus_got(bus, name):
        service.bus = bus
        bus.register_object(PATH, info, service.call, None, None)

    def lost(bus, name):
        print("notice_service: the name was taken or the bus went", file=sys.stderr)
        loop.quit()

    # Started by the bus on demand, it is to serve the bus that started it.
    bus = Gio.BusType.STARTER if os.environ.get("DBUS_STARTER_ADDRESS") else Gio.BusType.SESSION
    Gio.bus_own_name(bus, NAME, Gio.BusNameOwnerFlags.NONE, bus_got, acquired, lost)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, service.click)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, service.dismiss)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or False)
    loop.run()


if __name__ == "__main__":
    main()
