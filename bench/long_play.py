#!/usr/bin/env python3
"""Long play: does the client's memory grow while a player keeps it busy for a long time?

A real client (fresh profile) under its own Xvfb with trayer as the notification area, against
the bench site. The player logs in and hands the game over with real clicks, then
  1. reloads the game page with F5 many times, each time waiting for the page's load beacon;
  2. hides the game window with F9 and brings it back with a click on the tray icon, every
     few seconds, for an hour.
The PSS of the client's whole process tree (WebKit's processes included) is sampled along the
way; the goal is growth under 5 %. Run through bench/long_play.
"""

import argparse
import csv
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import bench  # noqa: E402  (the bench site, process trees and PSS)

LAUNCHER_TITLE = r"^Talvor1\.0$"
GAME_TITLE = r"^Talvor-V2\.0$"
# The launcher's login button, relative to the launcher's top-left corner.
LOGIN_BUTTON = (893, 456)
GOAL_PERCENT = 5.0


class Lost(Exception):
    """The client died, lost its window or stopped answering the player."""


def x(*argv, check=False):
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if check and done.returncode != 0:
        raise Lost(f"{' '.join(argv)} failed")
    return done.stdout


def wait_until(test, seconds, step=0.1):
    deadline = time.monotonic() + seconds
    while True:
        value = test()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(step)


def find_window(title):
    found = x("xdotool", "search", "--onlyvisible", "--name", title).split()
    return int(found[0]) if found else None


def geometry(win):
    values = dict(line.split("=", 1) for line in x("xdotool", "getwindowgeometry", "--shell", str(win)).split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def viewable(win):
    return "Map State: IsViewable" in x("xwininfo", "-id", str(win))


def exists(win):
    return subprocess.run(["xwininfo", "-id", str(win)], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def click_at(px, py):
    x("xdotool", "mousemove", str(px), str(py))
    time.sleep(0.3)
    x("xdotool", "click", "1")


def panel_window():
    for line in x("xwininfo", "-root", "-children").splitlines():
        if '("panel" "trayer")' in line:
            return line.split()[0]
    return None


def tray_icon(panel):
    """Centre of our icon in trayer, or None while there is none."""
    for line in x("xwininfo", "-tree", "-id", panel).splitlines():
        if '("talvor" "Talvor")' in line:
            fields = line.split()
            size = re.split(r"[x+]", fields[-2])
            at = fields[-1].split("+")
            return int(at[1]) + int(size[0]) // 2, int(at[2]) + int(size[1]) // 2
    return None


def rollup(pid):
    """The Pss lines of /proc/PID/smaps_rollup in KiB: Pss, Pss_Anon, Pss_File, Pss_Shmem."""
    out = {}
    try:
        for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            if line.startswith("Pss"):
                name, value = line.split()[:2]
                out[name.rstrip(":")] = int(value)
    except OSError:
        pass
    return out


def pss_by_kind(root):
    """PSS in KiB of the client's process tree: in all, of the client's own process, of WebKit's
    web processes, of its network process and of anything else; how many web processes; and the
    tree's anonymous and file-backed shares. A file page's share falls as other programs map the
    same library, so on a busy machine only the anonymous part follows the tree alone."""
    out = {"tree": 0, "client": 0, "web": 0, "network": 0, "other": 0, "web_processes": 0, "anon": 0,
           "file": 0}
    for pid in bench.tree(root):
        r = rollup(pid)
        kib = r.get("Pss", 0)
        name = bench.describe(pid)
        if pid == root:
            kind = "client"
        elif name.startswith("WebKitWebProc"):
            kind = "web"
            out["web_processes"] += 1
        elif name.startswith("WebKitNetwork"):
            kind = "network"
        else:
            kind = "other"
        out[kind] += kib
        out["tree"] += kib
        out["anon"] += r.get("Pss_Anon", 0)
        out["file"] += r.get("Pss_File", 0)
    return out


class Player:
    def __init__(self, args, site, workdir, log):
        self.args = args
        self.site = site
        self.log = log
        self.profile = workdir / "profile"
        self.profile.mkdir()
        (self.profile / "run").mkdir(mode=0o700)
        self.proc = None
        self.win = None
        self.started = time.monotonic()
        self.samples = []
        self.misses = 0
        self.csv = open(args.csv, "w", newline="")
        self.writer = csv.writer(self.csv)
        self.writer.writerow(["phase", "reloads", "cycles", "elapsed_s", "pss_tree_kib", "pss_client_kib",
                              "pss_web_kib", "pss_network_kib", "pss_other_kib", "web_processes", "pss_anon_kib",
                              "pss_file_kib"])

    def alive(self):
        if self.proc.poll() is not None:
            raise Lost(f"the client exited with code {self.proc.returncode}")
        if self.win is not None and not exists(self.win):
            raise Lost("the game window is gone")

    def sample(self, phase, reloads, cycles):
        self.alive()
        time.sleep(self.args.settle)
        p = pss_by_kind(self.proc.pid)
        elapsed = time.monotonic() - self.started
        row = (phase, reloads, cycles, round(elapsed), p["tree"], p["client"], p["web"], p["network"],
               p["other"], p["web_processes"], p["anon"], p["file"])
        self.writer.writerow(row)
        self.csv.flush()
        self.samples.append(dict(phase=phase, reloads=reloads, cycles=cycles, elapsed=elapsed, **p))
        print(f"  {phase:8} reloads {reloads:5} cycles {cycles:5} at {elapsed:6.0f} s: tree "
              f"{p['tree'] / 1024:7.1f} MiB (client {p['client'] / 1024:.1f}, web {p['web'] / 1024:.1f} "
              f"in {p['web_processes']}, network {p['network'] / 1024:.1f}, other {p['other'] / 1024:.1f})",
              flush=True)
        return self.samples[-1]

    def start(self):
        """Starts the client and hands the game over as a player does; sets win."""
        env = {"NO_AT_BRIDGE": "1", "GDK_BACKEND": "x11", "LIBGL_ALWAYS_SOFTWARE": "1",
               "WEBKIT_DISABLE_COMPOSITING_MODE": "1", "XDG_RUNTIME_DIR": str(self.profile / "run")}
        # No session bus: the tray icon takes the XEmbed path, into trayer.
        os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
        program = bench.Program("talvor", lambda d, url: [self.args.client], env)
        mark = self.site.mark()
        self.proc, _ = program.start(self.profile, self.log, None)
        launcher = wait_until(lambda: find_window(LAUNCHER_TITLE), self.args.timeout)
        if launcher is None:
            raise Lost("the launcher did not show")
        if self.site.wait_for(bench.BEACON, mark, self.args.timeout) is None:
            raise Lost("the login page did not load")
        time.sleep(1)
        lx, ly, _, _ = geometry(launcher)
        mark = self.site.mark()
        click_at(lx + LOGIN_BUTTON[0], ly + LOGIN_BUTTON[1])
        self.win = wait_until(lambda: find_window(GAME_TITLE), self.args.timeout)
        if self.win is None:
            raise Lost("the login button did not hand the game over")
        if self.site.wait_for(bench.GAME_BEACON, mark, self.args.timeout) is None:
            raise Lost("the game page did not load")
        gx, gy, gw, gh = geometry(self.win)
        self.centre = (gx + gw // 2, gy + gh // 2)
        click_at(*self.centre)  # into the game, as the player does before playing

    def reload(self):
        """F5 to the game window, then waits for the game request and the page's load."""
        for attempt in range(3):
            self.alive()
            mark = self.site.mark()
            x("xdotool", "key", "F5")
            if (self.site.wait_for("/game?", mark, self.args.timeout) is not None and
                    self.site.wait_for(bench.GAME_BEACON, mark, self.args.timeout) is not None):
                return attempt
            # Lost focus? Give it back the way a player would, then press again.
            click_at(*self.centre)
        raise Lost("F5 no longer reloads the game page")

    def hide_and_show(self, panel):
        """F9, the window goes to the tray; a click on the icon brings it back. Returns 1 when
        the icon needed a second click, after saving what the screen and the tray looked like."""
        self.alive()
        x("xdotool", "mousemove", *map(str, self.centre))
        x("xdotool", "key", "F9")
        if not wait_until(lambda: not viewable(self.win), 5):
            raise Lost("F9 did not hide the game window")
        if wait_until(lambda: tray_icon(panel), 5) is None:
            raise Lost("no tray icon while the game window is hidden")
        time.sleep(self.args.cycle_seconds / 2)
        for attempt in range(2):
            icon = tray_icon(panel)  # where the tray has put it by now
            if icon is None:
                raise Lost("the tray icon went away while the game window was hidden")
            click_at(*icon)
            if wait_until(lambda: viewable(self.win), 5):
                time.sleep(self.args.cycle_seconds / 2)
                return attempt
            self.missed(panel, icon)
        raise Lost("two clicks on the tray icon did not bring the game window back")

    def missed(self, panel, icon):
        self.misses += 1
        where = Path(self.args.csv).parent / f"tray-miss-{self.misses}"
        subprocess.run(["import", "-window", "root", f"{where}.png"], stderr=subprocess.DEVNULL)
        Path(f"{where}.txt").write_text(
            f"at {time.monotonic() - self.started:.0f} s the click at {icon} did not show the game window\n"
            + x("xwininfo", "-tree", "-id", panel) + x("xwininfo", "-id", str(self.win)))
        print(f"  a click on the tray icon at {icon} did not bring the game window back; see {where}.*",
              flush=True)

    def stop(self):
        if self.proc is not None:
            bench.stop(self.proc)
        self.csv.close()


def report(player, phase_seconds, retries, clicks):
    s = player.samples
    reloads = [r for r in s if r["phase"] == "reloads"]
    tray = [r for r in s if r["phase"] == "tray"] or reloads[-1:]
    start, end1, end2 = reloads[0], reloads[-1], tray[-1]
    # Single samples move with the page's garbage collection; the median of the three samples
    # around each point is the steadier cross-check.
    smooth = [median_row(reloads[:3]), median_row(reloads[-3:]), median_row(tray[-3:])]
    print()
    print(f"PSS of the client's process tree (MiB), {len(s)} samples in {player.args.csv}")
    print(f"  start: after {start['reloads']} reloads; reloads: after {end1['reloads']} "
          f"({phase_seconds[0]:.0f} s); tray: after {end2['cycles']} hide/show cycles ({phase_seconds[1]:.0f} s)")
    print(f"  {'':24}{'start':>8}{'reloads':>9}{'tray':>8}{'reloads %':>11}{'tray %':>8}{'overall %':>11}")
    rows = [("process tree", "tree", (start, end1, end2)), ("  anonymous", "anon", (start, end1, end2)),
            ("  file-backed", "file", (start, end1, end2)), ("  client process", "client", (start, end1, end2)),
            ("  web processes", "web", (start, end1, end2)), ("  network process", "network", (start, end1, end2)),
            ("  other", "other", (start, end1, end2)), ("tree, median of 3", "tree", smooth),
            ("anonymous, median of 3", "anon", smooth)]
    for title, kind, (a, b, c) in rows:
        line = f"  {title:24}{a[kind] / 1024:8.1f}{b[kind] / 1024:9.1f}{c[kind] / 1024:8.1f}"
        if a[kind] and b[kind]:
            line += f"{growth(a, b, kind):+11.1f}{growth(b, c, kind):+8.1f}{growth(a, c, kind):+11.1f}"
        print(line)
    trees = [r["tree"] / 1024 for r in s]
    print(f"  lowest {min(trees):.1f}, highest {max(trees):.1f}; web processes "
          f"{min(r['web_processes'] for r in s)} to {max(r['web_processes'] for r in s)}; "
          f"F5 pressed again {retries} times, the tray icon clicked again {clicks} times")

    def verdict(kind):
        return max(growth(start, end1, kind), growth(end1, end2, kind), growth(start, end2, kind)) < GOAL_PERCENT

    ok = verdict("tree")
    print(f"  {'met ' if ok else 'MISS'}  growth under {GOAL_PERCENT:.0f} % (per phase and overall)")
    if verdict("anon") != ok:
        print(f"  note: the anonymous part alone {'meets' if verdict('anon') else 'misses'} it; the "
              "file-backed share moves with the other programs that map the same libraries")
    return ok


def median_row(rows):
    return {k: statistics.median(r[k] for r in rows) for k in ("tree", "anon", "file", "client", "web", "network",
                                                                  "other")}


def growth(before, after, kind="tree"):
    return (after[kind] - before[kind]) * 100.0 / before[kind]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--client", required=True, help="the release client, built against bench/channels.tsv")
    p.add_argument("--port", type=int, default=8691, help="the site's port, as in bench/channels.tsv")
    p.add_argument("--reloads", type=int, default=1000, help="F5 reloads in the first phase")
    p.add_argument("--sample-every", type=int, default=50,
                   help="reloads between samples; the first sample is the start, after warming up")
    p.add_argument("--hide-show-seconds", type=float, default=3600, help="length of the second phase")
    p.add_argument("--cycle-seconds", type=float, default=4,
                   help="one hide and show: half of it hidden, half shown")
    p.add_argument("--sample-seconds", type=float, default=60, help="seconds between samples in the second phase")
    p.add_argument("--settle", type=float, default=2, help="seconds of quiet before each sample")
    p.add_argument("--timeout", type=float, default=30)
    p.add_argument("--csv", default="build/long_play/samples.csv", help="where the samples go")
    args = p.parse_args()
    if args.reloads < args.sample_every:
        p.error("--reloads must be at least --sample-every: the start is sampled after that many")
    Path(args.csv).parent.mkdir(parents=True, exist_ok=True)
    args.client = str(Path(args.client).resolve())

    try:
        site = bench.Site(args.port)
    except OSError as e:
        raise SystemExit(f"long_play: cannot serve the bench site on 127.0.0.1:{args.port}: {e.strerror}")
    site.mode = "static"  # the launcher's login page stands still behind the game
    workdir = Path(tempfile.mkdtemp(prefix="talvor-long-play-"))
    logpath = Path(args.csv).with_name("client.log")
    trayer = subprocess.Popen(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                               "--width", "120", "--heighttype", "pixel", "--height", "24"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ok = False
    with open(logpath, "w") as log:
        player = Player(args, site, workdir, log)
        try:
            panel = wait_until(panel_window, 10)
            if panel is None:
                raise Lost("trayer did not show its panel")
            player.start()
            print(f"long_play: the game is handed over; {args.reloads} reloads, sampling every "
                  f"{args.sample_every}", flush=True)
            t0 = time.monotonic()
            retries = 0
            for n in range(1, args.reloads + 1):
                retries += player.reload()
                if n % args.sample_every == 0 or n == args.reloads:
                    player.sample("reloads", n, 0)
            t1 = time.monotonic()
            print(f"long_play: {args.reloads} reloads in {t1 - t0:.0f} s; hiding and showing for "
                  f"{args.hide_show_seconds:.0f} s", flush=True)
            cycles = clicks = 0
            next_sample = t1 + args.sample_seconds
            while time.monotonic() - t1 < args.hide_show_seconds:
                clicks += player.hide_and_show(panel)
                cycles += 1
                if time.monotonic() >= next_sample:
                    player.sample("tray", args.reloads, cycles)
                    next_sample += args.sample_seconds
            if not player.samples or player.samples[-1]["phase"] != "tray":
                player.sample("tray", args.reloads, cycles)
            t2 = time.monotonic()
            ok = report(player, (t1 - t0, t2 - t1), retries, clicks)
            print(f"long_play: ran {t2 - player.started:.0f} s in all")
        except Lost as e:
            print(f"long_play: FAILED: {e} (client log: {logpath})", flush=True)
            if player.samples:
                print(f"  samples so far in {args.csv}")
        finally:
            player.stop()
            trayer.terminate()
            trayer.wait()
            site.close()
            shutil.rmtree(workdir, ignore_errors=True)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
