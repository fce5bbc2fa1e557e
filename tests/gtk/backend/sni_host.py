#!/usr/bin/env python3
"""A notification-area panel of the test's own on a private session bus: it owns the
StatusNotifierWatcher name, registers itself as the host, and drives the game form's icon in
gtk_backend_tray the way a desktop panel does (Activate on a left click, the exported menu on
a right click). Also checks the fall-back to the XEmbed tray (trayer) when the watcher leaves.
Run under dbus-run-session with DISPLAY set:  sni_host.py <folder with gtk_backend_tray>
"""
import hashlib
import os
import re
import subprocess
import sys
import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_XML = """<node><interface name="org.kde.StatusNotifierWatcher">
 <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
 <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
 <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
 <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
 <property name="ProtocolVersion" type="i" access="read"/>
 <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
 <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
 <signal name="StatusNotifierHostRegistered"/>
 <signal name="StatusNotifierHostUnregistered"/>
</interface></node>"""
GAME_TITLE = "^Talvor-V2.0$"

failures = 0


def check(what, ok):
    global failures
    print(("ok     " if ok else "FAILED ") + what, flush=True)
    if not ok:
        failures += 1


def spin(done, seconds):
    """Runs the main context until done() is true or seconds pass; whether it came true."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if done():
            return True
        if time.monotonic() > end:
            return False
        context.iteration(False)
        time.sleep(0.02)


class Watcher:
    """The watcher and its host in one: what a panel process provides."""

    def __init__(self, bus):
        self.bus = bus
        self.items = []  # registered service names, in order
        self.registrations = 0
        self.host = False
        self.info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        self.object = 0
        self.owner = 0
        self.watches = {}

    def start(self):
        self.object = self.bus.register_object(
            "/StatusNotifierWatcher", self.info, self._call, self._get, None)
        acquired = []
        self.owner = Gio.bus_own_name_on_connection(
            self.bus, WATCHER, Gio.BusNameOwnerFlags.NONE,
            lambda *a: acquired.append(True), None)
        spin(lambda: acquired, 5)

    def stop(self):
        Gio.bus_unown_name(self.owner)
        self.bus.unregister_object(self.object)
        for watch in self.watches.values():
            Gio.bus_unwatch_name(watch)
        self.watches.clear()
        self.items.clear()
        self.host = False
        spin(lambda: False, 0.3)

    def register_host(self):
        self.host = True
        self._emit("StatusNotifierHostRegistered", None)

    def _emit(self, name, args):
        self.bus.emit_signal(None, "/StatusNotifierWatcher", WATCHER, name, args)

    def _call(self, bus, sender, path, interface, method, args, invocation):
        if method == "RegisterStatusNotifierItem":
            service = args.unpack()[0]
            self.registrations += 1
            if service not in self.items:
                self.items.append(service)
                self._emit("StatusNotifierItemRegistered", GLib.Variant("(s)", (service,)))
                self.watches[service] = Gio.bus_watch_name_on_connection(
                    self.bus, service, Gio.BusNameWatcherFlags.NONE, None,
                    lambda _bus, name: self._gone(name))
        elif method == "RegisterStatusNotifierHost":
            self.register_host()
        invocation.return_value(None)

    def _gone(self, service):
        if service in self.items:
            self.items.remove(service)
            self._emit("StatusNotifierItemUnregistered", GLib.Variant("(s)", (service,)))
        watch = self.watches.pop(service, None)
        if watch:
            Gio.bus_unwatch_name(watch)

    def _get(self, bus, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", self.items)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", self.host)
        return GLib.Variant("i", 0)


class Program:
    """gtk_backend_tray in one mode; its output lines are collected as they come."""

    def __init__(self, folder, mode, log):
        self.err = os.path.join(OUT, log + ".err")
        with open(self.err, "w") as err:
            self.proc = subprocess.Popen([os.path.join(folder, "gtk_backend_tray"), mode],
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=err, text=True, bufsize=1)
        self.lines = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.append(line.rstrip("\n"))

    def wait_line(self, pattern, seconds=10):
        found = []

        def seen():
            for line in self.lines:
                if re.search(pattern, line):
                    found.append(line)
                    return True
            return False
        spin(seen, seconds)
        return found[0] if found else None

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def state(self):
        self.lines = [line for line in self.lines if not line.startswith("STATE")]
        self.send("state")
        return self.wait_line("^STATE", 5)

    def exited(self, seconds):
        spin(lambda: self.proc.poll() is not None, seconds)
        return self.proc.poll()

    def end(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def probe(folder):
    """Whether the program sees a notification area; None when it did not end cleanly (a leak
    report fails the exit code)."""
    program = Program(folder, "probe", "probe")
    line = program.wait_line("tray available", 30)
    code = program.exited(30)
    program.end()
    return line.endswith("available=1") if line and code == 0 else None


def visible_windows(pattern):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                           capture_output=True, text=True).stdout.split()
    return found


def game_window_shown():
    return bool(visible_windows(GAME_TITLE))


def item_proxy(bus, service, interface, path):
    return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, service, path, interface,
                                  None)


def call(bus, service, path, interface, method, args, reply_type=None):
    return bus.call_sync(service, path, interface, method, args,
                         GLib.VariantType.new(reply_type) if reply_type else None,
                         Gio.DBusCallFlags.NONE, 5000, None)


def menu_items(bus, service, menu_path):
    revision, layout = call(bus, service, menu_path, "com.canonical.dbusmenu", "GetLayout",
                            GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))").unpack()
    _root, root_props, children = layout
    return root_props, [(child[0], child[1]) for child in children]


def embedded_in(panel):
    """Whether the program's XEmbed icon sits in trayer's panel window and is mapped."""
    tree = subprocess.run(["xwininfo", "-tree", "-id", panel], capture_output=True,
                          text=True).stdout
    plugs = re.findall(r"(0x[0-9a-f]+) \"gtk_backend_tray\"", tree)
    return any("IsViewable" in subprocess.run(["xwininfo", "-id", plug], capture_output=True,
                                              text=True).stdout for plug in plugs)


def main(folder):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    watcher = Watcher(bus)

    # Who answers "is there a notification area": a watcher alone is not enough.
    check("no watcher: no notification area", probe(folder) is False)
    watcher.start()
    check("a watcher without a host: no notification area", probe(folder) is False)
    watcher.register_host()
    check("watcher and host: notification area", probe(folder) is True)

    for name, run in (("game", lambda game: run_game(bus, watcher, game)),
                      ("quit", lambda game: run_quit(watcher, game))):
        game = Program(folder, "game", name)
        try:
            run(game)
        finally:
            game.end()
    return failures


def run_game(bus, watcher, game):
    check("game: form ready and hidden to the icon", game.wait_line("^READY", 60) is not None)
    icon_line = game.wait_line("^INFO icon", 1) or ""
    check("game: icon registered with the watcher", spin(lambda: watcher.items, 10))
    if not watcher.items:
        return
    service = watcher.items[0]
    check("item named by the protocol's pattern: " + service,
          re.fullmatch(r"org\.kde\.StatusNotifierItem-%d-\d+" % game.proc.pid, service) is not None)
    check("game window hidden", not game_window_shown())

    item = item_proxy(bus, service, "org.kde.StatusNotifierItem", "/StatusNotifierItem")
    prop = lambda name: item.get_cached_property(name).unpack()  # noqa: E731
    for name, want in [("Category", "ApplicationStatus"), ("Status", "Active"),
                       ("ItemIsMenu", False), ("IconName", "")]:
        check("item %s is %r" % (name, want), prop(name) == want)
    pixmaps = prop("IconPixmap")
    check("one 16 x 16 pixmap", len(pixmaps) == 1 and pixmaps[0][:2] == (16, 16))
    digest = hashlib.sha1(bytes(pixmaps[0][2])).hexdigest() if pixmaps else ""
    check("pixmap is the form's icon, ARGB big-endian", icon_line.endswith("16x16 sha1 " + digest))
    check("pixmap has opaque pixels", any(bytes(pixmaps[0][2])[0::4]) if pixmaps else False)
    tooltip = prop("ToolTip")
    check("hint (tool tip title) empty: %r" % (tooltip,), tooltip[2] == "" and tooltip[3] == "")
    menu_path = prop("Menu")
    root, items = menu_items(bus, service, menu_path)
    check("menu root shows a submenu", root.get("children-display") == "submenu")
    labels = [props.get("label") for _, props in items]
    check("menu items %r are 退出, 打开" % labels, labels == ["退出", "打开"])
    ids = {props.get("label"): item_id for item_id, props in items}
    label = call(bus, service, menu_path, "com.canonical.dbusmenu", "GetProperty",
                 GLib.Variant("(is)", (ids.get("打开", -1), "label")), "(v)").unpack()[0]
    check("GetProperty reads one label", label == "打开")

    # Left click: the window comes back and the icon goes away; again and again.
    for round_ in range(1, 4):
        before = watcher.registrations
        call(bus, service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
             GLib.Variant("(ii)", (0, 0)))
        check("round %d: Activate shows the game window" % round_, spin(game_window_shown, 10))
        check("round %d: and the icon left the bus" % round_, spin(lambda: not watcher.items, 10))
        check("round %d: state after the click" % round_, game.state() == "STATE window=1 icon=0")
        game.send("hide")
        check("round %d: hidden again, icon registered anew" % round_,
              spin(lambda: watcher.items and watcher.registrations > before, 10))
        check("round %d: window hidden" % round_, spin(lambda: not game_window_shown(), 10))
        service = watcher.items[0] if watcher.items else service

    # The menu, as the panel shows it: "打开" only closes it.
    root, items = menu_items(bus, service, menu_path)
    ids = {props.get("label"): item_id for item_id, props in items}
    call(bus, service, menu_path, "com.canonical.dbusmenu", "AboutToShow",
         GLib.Variant("(i)", (0,)), "(b)")
    call(bus, service, menu_path, "com.canonical.dbusmenu", "Event",
         GLib.Variant("(isvu)", (ids["打开"], "clicked", GLib.Variant("i", 0), 0)))
    spin(lambda: False, 1)
    check("打开: the game keeps running", game.proc.poll() is None)
    check("打开: window stays hidden, icon stays", game.state() == "STATE window=0 icon=1")
    check("打开: item still registered", watcher.items == [service])

    # A panel that cannot draw menus asks the program to show its own.
    windows_before = len(visible_windows(""))
    call(bus, service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ContextMenu",
         GLib.Variant("(ii)", (300, 200)))
    check("ContextMenu pops the program's own menu",
          spin(lambda: len(visible_windows("")) > windows_before, 10))
    subprocess.run(["xdotool", "key", "Escape"])
    spin(lambda: len(visible_windows("")) == windows_before, 5)

    # The watcher leaves: the icon moves to the XEmbed tray; it comes back when the watcher does.
    trayer = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype",
                               "request", "--height", "24", "--SetDockType", "false"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        panel = []
        spin(lambda: panel.extend(visible_windows("^panel$")) or panel, 10)
        check("trayer running", bool(panel))
        embedded = lambda: bool(panel) and embedded_in(panel[0])  # noqa: E731
        check("no XEmbed icon while the watcher shows the item", not embedded())
        watcher.stop()
        check("watcher gone: the icon moves to the XEmbed tray", spin(embedded, 10))
        before = watcher.registrations
        watcher.start()
        watcher.register_host()
        check("watcher back: the item registers again",
              spin(lambda: watcher.registrations > before and watcher.items, 10))
        service = watcher.items[0] if watcher.items else service
        check("watcher back: the XEmbed icon is gone", spin(lambda: not embedded(), 10))
    finally:
        trayer.terminate()
        trayer.wait()

    # "退出": the exit handler ends the process at once, without showing the window.
    shown = []
    call(bus, service, menu_path, "com.canonical.dbusmenu", "Event",
         GLib.Variant("(isvu)", (ids["退出"], "clicked", GLib.Variant("i", 0), 0)))
    spin(lambda: shown.append(game_window_shown()) or game.proc.poll() is not None, 10)
    check("退出: the process ended with code 0", game.proc.poll() == 0)
    check("退出: the window was not shown on the way", not any(shown))


def run_quit(watcher, game):
    """The game's loop ends normally: everything is destroyed and leaks are looked for."""
    check("quit run: icon registered", game.wait_line("^READY", 60) is not None and
          spin(lambda: watcher.items, 10))
    game.send("quit")
    check("quit run: exit code 0", game.exited(30) == 0)
    with open(game.err) as err:
        report = err.read()
    check("quit run: no sanitizer report", "Sanitizer" not in report)


OUT = os.environ.get("OUT", "/tmp")

if __name__ == "__main__":
    sys.exit(1 if main(sys.argv[1]) else 0)
