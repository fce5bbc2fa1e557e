#!/usr/bin/env python3
"""Start-up time, memory and idle CPU of the client beside two other browsers.

Every program opens the same login page from the demo site, served here on its own port.
The page's load event sends a beacon request; the time from exec to the beacon's arrival,
both on this process's monotonic clock, is the start-up figure. Run through bench/run.
"""

import argparse
import importlib.util
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path
from urllib.parse import parse_qs, urlsplit

ROOT = Path(__file__).resolve().parent.parent
BEACON = "/bench/onload"
GAME_BEACON = "/bench/gameload"
HANDOFF_BEACON = "/bench/handoff"
# Sent the moment the page's load event fires; the query defeats any cache.
BEACON_SCRIPT = (
    '<script>window.addEventListener("load", function () {'
    ' new Image().src = "' + BEACON + '?t=" + Date.now(); });</script>\n'
)
GAME_BEACON_SCRIPT = BEACON_SCRIPT.replace(BEACON, GAME_BEACON)
# The scripted login: as soon as the page has loaded, the player "clicks" the hand-off link.
# The link gets the click's wall-clock time in its game address, so the game request itself
# says when the hand-off began; the beacon (which outlives the page) is a cross-check on the
# bench's own clock. WebKit refuses a script's location change to client://, not a click().
HANDOFF_SCRIPT = (
    '<script>window.addEventListener("load", function () {'
    ' var a = document.getElementById("enter"); var t = Date.now();'
    ' a.href += "&t=" + t;'
    ' navigator.sendBeacon("' + HANDOFF_BEACON + '?t=" + t);'
    ' a.click(); });</script>\n'
)
# The static variant of the login page: the news frame's ticker (and anything else) stands still.
STILL_STYLE = "<style>*, *::before, *::after { animation: none !important; transition: none !important; }</style>\n"
MODES = ("ticker", "static", "game")
# Seconds every stop waits, so that one program's ending (chromium writes its profile out and
# its helpers take a while to go) does not fall on the next one's start.
STOP_GAP = 1.0
CLK_TCK = os.sysconf("SC_CLK_TCK")


def load_demo_site():
    found = importlib.util.spec_from_file_location("demo_server", ROOT / "demo" / "server.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class Site:
    """The demo site with beacons on its login and game pages; arrivals are stamped here.

    `mode` chooses what /ch/N/login serves (the client's address is built in, so the bench
    switches the page rather than the address): "ticker" is the demo's page as it is, "static"
    the same page standing still, "game" the page that logs in by itself as soon as it loads."""

    def __init__(self, port):
        demo = load_demo_site()
        site = self
        self.mode = "ticker"

        class Templates(demo.Templates):
            def render(self, name, **values):
                text = super().render(name, **values)
                if name == "login":
                    script = HANDOFF_SCRIPT if site.mode == "game" else BEACON_SCRIPT
                    text = text.replace("</body>", script + "</body>", 1)
                elif name == "game":
                    text = text.replace("</body>", GAME_BEACON_SCRIPT + "</body>", 1)
                if site.mode == "static" and name in ("login", "news"):
                    text = text.replace("</head>", STILL_STYLE + "</head>", 1)
                return text

        class Server(demo.SiteServer):
            def record(self, method, target, status, extra=""):
                site._arrived(target, time.monotonic(), time.time())

            def handle_error(self, request, client_address):
                pass  # a program ended while its connection was open

        self._cond = threading.Condition()
        self._events = []  # (monotonic time, wall-clock time, target)
        self.server = Server("127.0.0.1", port, Templates())
        self._thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.2},
                                        daemon=True)
        self._thread.start()

    def _arrived(self, target, when, wall):
        with self._cond:
            self._events.append((when, wall, target))
            self._cond.notify_all()

    def mark(self):
        with self._cond:
            return len(self._events)

    def find(self, prefix, since, timeout):
        """(monotonic, wall-clock, target) of the first request after mark `since` whose target
        starts with prefix, or None."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                for event in self._events[since:]:
                    if event[2].startswith(prefix):
                        return event
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._cond.wait(left)

    def wait_for(self, prefix, since, timeout):
        """Time of the first request after mark `since` whose target starts with prefix."""
        event = self.find(prefix, since, timeout)
        return None if event is None else event[0]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# ---- process trees ----

def children_map():
    kids = {}
    for entry in os.scandir("/proc"):
        if not entry.name.isdigit():
            continue
        try:
            stat = Path(entry.path, "stat").read_text()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        kids.setdefault(ppid, []).append(int(entry.name))
    return kids


def tree(root):
    kids = children_map()
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo.extend(kids.get(pid, []))
    return out


def pss_by_process(pids):
    """PSS in MiB of each process of a tree, by its command name (the same names added)."""
    out = {}
    for pid in pids:
        name = describe(pid)
        out[name] = out.get(name, 0) + pss_kib([pid]) / 1024
    return out


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
                    break
        except OSError:
            pass
    return total


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            stat = Path(f"/proc/{pid}/stat").read_text()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        total += int(fields[11]) + int(fields[12])  # utime, stime
    return total / CLK_TCK


def wakeups(pid):
    """Context switches of the live threads of one process: how often it went to sleep and
    was woken up again (or was preempted)."""
    total = 0
    try:
        tasks = list(os.scandir(f"/proc/{pid}/task"))
    except OSError:
        return 0
    for task in tasks:
        try:
            for line in Path(task.path, "status").read_text().splitlines():
                if "ctxt_switches:" in line:  # voluntary and involuntary
                    total += int(line.split()[1])
        except OSError:
            pass
    return total


# ---- the programs ----

class Program:
    def __init__(self, name, argv_for, env_extra=None, paint_mark=None, hands_off=False):
        self.name = name
        self.argv_for = argv_for  # (profile dir, address to open) -> argv
        self.env_extra = env_extra or {}
        # The word that starts the program's "<word> <CLOCK_MONOTONIC us> first-paint" line on
        # stderr, for the programs that say when their window was first painted.
        self.paint_mark = paint_mark
        self.hands_off = hands_off  # logs in through the scripted login and hands off

    def start(self, profile, log, url):
        env = dict(os.environ)
        # A fresh home: every program keeps its cache, cookies and settings under it.
        env.update(HOME=str(profile), XDG_CACHE_HOME=str(profile / "cache"),
                   XDG_DATA_HOME=str(profile / "data"), XDG_CONFIG_HOME=str(profile / "config"))
        env.update(self.env_extra)
        argv = self.argv_for(profile, url)
        t0 = time.monotonic()
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                start_new_session=True)
        return proc, t0


def stop(proc):
    """Ends the program and everything it started (its own session), gently first."""
    if proc.poll() is None:
        pids = tree(proc.pid)
        for sig, wait in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            for pid in pids:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            try:
                proc.wait(wait)
                break
            except subprocess.TimeoutExpired:
                pids = tree(proc.pid)
    # Helpers left behind in the session (WebKit's, chromium's) go with it.
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    time.sleep(STOP_GAP)


def start_and_wait(program, site, profile, log, args, url, beacon=BEACON):
    """Starts the program and waits for the page's load beacon: (process, exec time, seconds
    from exec to the beacon, mark of the site's log at exec)."""
    mark = site.mark()
    proc, t0 = program.start(profile, log, url)
    when = site.wait_for(beacon, mark, args.timeout)
    if when is None:
        stop(proc)
        raise SystemExit(f"bench: {program.name} did not report the page's load ({beacon}) within "
                         f"{args.timeout:.0f} s (log: {log.name})")
    return proc, t0, when - t0, mark


def first_paint(program, logpath, t0):
    """Seconds from exec to the first paint the program reported in this start's log."""
    if not program.paint_mark:
        return None
    for line in Path(logpath).read_text(errors="replace").splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0] == program.paint_mark and parts[2] == "first-paint":
            return int(parts[1]) / 1e6 - t0
    return None


class Figures:
    """Every start's figures of one program, by name; one value per round."""

    def __init__(self):
        self.values = {}
        self.steady = self.game_steady = self.game_away = self.still = None
        self.pss_by = self.game_pss_by = {}  # the last round's

    def add(self, key, value):
        if value is not None:
            self.values.setdefault(key, []).append(value)

    def median(self, key):
        v = self.values.get(key)
        return statistics.median(v) if v else None


def settled_memory(proc, args, figures, key, last):
    """Adds the tree's PSS once the page has settled; in the last round also returns its split
    by process and the CPU it uses at rest."""
    time.sleep(args.settle)
    figures.add(key, pss_kib(tree(proc.pid)) / 1024)
    if last:
        return pss_by_process(tree(proc.pid)), steady_state(proc, args.idle)
    return None


def login_round(program, site, args, workdir, urls, n, figures, last):
    """One fresh start and one warm start on its profile: onload, first paint, PSS."""
    site.mode = "ticker"
    profile = workdir / f"{program.name}-{n}"
    profile.mkdir()
    for kind in ("cold", "warm"):
        logpath = workdir / f"{program.name}-{n}-{kind}.log"
        with open(logpath, "w") as log:
            proc, t0, t, _ = start_and_wait(program, site, profile, log, args, urls["login"])
        figures.add(kind, t)
        if kind == "cold":
            time.sleep(args.linger)  # let the profile be written out before it is reused
        else:
            at_rest = settled_memory(proc, args, figures, "pss", last)
            if at_rest:
                figures.pss_by, figures.steady = at_rest
        stop(proc)
        figures.add(f"paint_{kind}", first_paint(program, logpath, t0))
    shutil.rmtree(profile, ignore_errors=True)


def game_round(program, site, args, workdir, urls, n, figures, last):
    """The game state from a fresh profile. A program that hands off logs in through the
    scripted login and must hand over to its game window; the others open the game page."""
    site.mode = "game"
    profile = workdir / f"{program.name}-game-{n}"
    profile.mkdir()
    url = urls["login"] if program.hands_off else urls["game"]
    with open(workdir / f"{program.name}-game-{n}.log", "w") as log:
        proc, t0, t, mark = start_and_wait(program, site, profile, log, args, url, GAME_BEACON)
    figures.add("game", t)
    if program.hands_off:
        game = site.find("/game?", mark, 0)
        clicked = parse_qs(urlsplit(game[2]).query).get("t") if game else None
        if not clicked:
            stop(proc)
            raise SystemExit(f"bench: {program.name}'s game request carries no click time: "
                             f"{game and game[2]}")
        figures.add("handoff", game[1] - int(clicked[0]) / 1000)
        beacon = site.find(HANDOFF_BEACON, mark, 0)
        if beacon is not None:
            figures.add("handoff_beacon", game[0] - beacon[0])
    at_rest = settled_memory(proc, args, figures, "game_pss", last)
    if at_rest:
        figures.game_pss_by, figures.game_steady = at_rest
        if program.hands_off:
            figures.game_away = put_away(proc, args)
    stop(proc)
    shutil.rmtree(profile, ignore_errors=True)


def viewable(window):
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    return "IsViewable" in info


def put_away(proc, args):
    """The game window hidden to the tray with F9, as a player puts the game away while it runs
    on: the CPU the tree then uses at rest. None when there is no window to hide."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", r"^Talvor-V2\.0$"],
                           capture_output=True, text=True).stdout.split()
    if not found:
        return None
    subprocess.run(["xdotool", "windowfocus", "--sync", found[0], "key", "F9"], check=False)
    deadline = time.monotonic() + 10
    while viewable(found[0]) and time.monotonic() < deadline:
        time.sleep(0.1)
    if viewable(found[0]):
        return None
    time.sleep(args.settle)
    return steady_state(proc, args.idle)


def measure_all(programs, site, args, workdir, urls):
    """Every program once per round, fresh and warm and in the game state, in an order drawn
    anew each round (a turning order would keep every program behind the same neighbour): a
    change in the machine's load falls on every program alike, and each round's ratios compare
    starts made seconds apart."""
    figures = {p.name: Figures() for p in programs}
    loads = [os.getloadavg()[0]]
    draw = random.Random(args.seed)
    for n in range(args.rounds):
        last = n == args.rounds - 1
        turn = draw.sample(programs, len(programs))
        print(f"bench: round {n + 1}/{args.rounds} ({', '.join(p.name for p in turn)}), "
              f"load {os.getloadavg()[0]:.2f}", flush=True)
        for program in turn:
            login_round(program, site, args, workdir, urls, n, figures[program.name], last)
        for program in turn:
            game_round(program, site, args, workdir, urls, n, figures[program.name], last)
        loads.append(os.getloadavg()[0])
    for program in programs:
        print(f"bench: {program.name}, static page ...", flush=True)
        figures[program.name].still = measure_static(program, site, args, workdir, urls)
    loads.append(os.getloadavg()[0])
    return figures, loads


def measure_static(program, site, args, workdir, urls):
    """CPU on the same login page standing still: what the program spends on its own."""
    site.mode = "static"
    profile = workdir / f"{program.name}-static"
    profile.mkdir()
    with open(workdir / f"{program.name}-static.log", "a") as log:
        proc, _, _, _ = start_and_wait(program, site, profile, log, args, urls["login"])
        time.sleep(args.settle)
        steady = steady_state(proc, args.idle)
        stop(proc)
    shutil.rmtree(profile, ignore_errors=True)
    return steady


def describe(pid):
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "?"


def steady_state(proc, idle_seconds):
    """Memory of the program's tree now, and its CPU over the next idle_seconds: in all, of its
    own (first) process, and per process; also how often its own process woke up."""
    pids = tree(proc.pid)
    pss = pss_kib(pids)
    names = {pid: describe(pid) for pid in pids}
    before = {pid: cpu_seconds([pid]) for pid in pids}
    woke = wakeups(proc.pid)
    time.sleep(idle_seconds)
    after_pids = tree(proc.pid)
    by_process = {}
    for pid in after_pids:
        used = cpu_seconds([pid]) - before.get(pid, 0)
        key = f"{names.get(pid) or describe(pid)}[{pid}]"
        by_process[key] = used * 1000
    return {"pss": pss / 1024, "cpu": sum(by_process.values()),
            "own_cpu": (cpu_seconds([proc.pid]) - before[proc.pid]) * 1000,
            "own_wakeups": wakeups(proc.pid) - woke, "by_process": by_process}


# ---- where the client's start-up time goes ----

def trace_once(client, site, workdir, i, timeout, beacon):
    """Steps of one fresh start as (ms after exec, step), from the client's own trace, the
    site's request log and the process table."""
    profile = workdir / f"trace-{i}"
    profile.mkdir()
    env = dict(os.environ, HOME=str(profile), XDG_CACHE_HOME=str(profile / "cache"),
               XDG_DATA_HOME=str(profile / "data"), XDG_CONFIG_HOME=str(profile / "config"),
               TALVOR_TRACE_STARTUP="1")
    mark = site.mark()
    t0 = time.monotonic()
    proc = subprocess.Popen([client], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, start_new_session=True)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(proc.stderr), daemon=True)
    reader.start()
    seen = {}
    deadline = t0 + timeout
    while time.monotonic() < deadline and site.wait_for(beacon, mark, 0) is None:
        now = time.monotonic()
        for pid in tree(proc.pid)[1:]:
            try:
                comm = Path(f"/proc/{pid}/comm").read_text().strip()
            except OSError:
                continue
            seen.setdefault(f"process {comm} {pid}", now)
        time.sleep(0.005)
    stop(proc)
    reader.join(2)
    steps = []
    for line in lines:
        parts = line.split(None, 2)
        if len(parts) >= 3 and parts[0] == "talvor-trace":
            steps.append((int(parts[1]) / 1e6 - t0, parts[2].strip()))
    for name, when in seen.items():
        steps.append((when - t0, name.rsplit(" ", 1)[0] + " seen"))
    with site._cond:
        for when, _, target in site._events[mark:]:
            steps.append((when - t0, "site GET " + target.split("?")[0]))
    shutil.rmtree(profile, ignore_errors=True)
    return sorted(steps)


def trace(client, site, workdir, runs, timeout, beacon):
    """Median time of each step over several fresh starts, in order."""
    per_step = {}
    order = {}
    for i in range(runs):
        seen_here = {}
        for when, step in trace_once(client, site, workdir, i, timeout, beacon):
            # The n-th occurrence of a step is its own row (navigate twice, two forms...).
            n = seen_here.get(step, 0)
            seen_here[step] = n + 1
            key = (step, n)
            per_step.setdefault(key, []).append(when)
            order.setdefault(key, []).append(when)
    print(f"\nclient start-up, median of {runs} fresh starts (ms after exec):")
    rows = sorted(per_step.items(), key=lambda kv: statistics.median(kv[1]))
    for (step, n), times in rows:
        print(f"  {statistics.median(times) * 1000:7.0f}  {step}{'' if n == 0 else f' (#{n + 1})'}"
              f"{'' if len(times) == runs else f'  [{len(times)}/{runs} runs]'}")


def exe_size(path):
    return path.stat().st_size / (1024 * 1024) if path.exists() else None


def fmt(value, pattern):
    return "-" if value is None else pattern.format(value)


LOGIN_ROWS = [
    ("onload, fresh profile (ms)", "cold", 1000, "{:.0f}"),
    ("onload, warm profile (ms)", "warm", 1000, "{:.0f}"),
    ("first paint, fresh profile (ms)", "paint_cold", 1000, "{:.0f}"),
    ("first paint, warm profile (ms)", "paint_warm", 1000, "{:.0f}"),
    ("PSS of the process tree (MiB)", "pss", 1, "{:.1f}"),
]
GAME_ROWS = [
    ("hand-off: click to game request (ms)", "handoff", 1000, "{:.1f}"),
    ("exec to game onload, fresh (ms)", "game", 1000, "{:.0f}"),
    ("game-state PSS of the tree (MiB)", "game_pss", 1, "{:.1f}"),
]


def round_ratio(a, b, key):
    """Median of the rounds' own ratios, where both programs have the figure in that round."""
    x, y = a.values.get(key, []), b.values.get(key, [])
    if not x or len(x) != len(y):
        return None
    return statistics.median(p / q for p, q in zip(x, y) if q)


def ratio(a, b, key):
    x, y = a.median(key), b.median(key)
    return None if x is None or not y else x / y


def report(figures, clients, loads, exe, args):
    names = list(figures)
    width = 40
    print()
    print(f"Medians of {args.rounds} interleaved rounds; 1-min load average "
          f"{min(loads):.2f} to {max(loads):.2f} (start {loads[0]:.2f}, end {loads[-1]:.2f})")
    print(f"{'':{width}}" + "".join(f"{n:>10}" for n in names))
    steady = {
        f"CPU, animated ticker, {args.idle:.0f} s (ms)": lambda f: f.steady and f.steady["cpu"],
        "  of it the program's own process (ms)": lambda f: f.steady and f.steady["own_cpu"],
        f"CPU, static page, {args.idle:.0f} s (ms)": lambda f: f.still and f.still["cpu"],
        "  of it the program's own process (ms)": lambda f: f.still and f.still["own_cpu"],
        "  own process's context switches": lambda f: f.still and f.still["own_wakeups"],
        f"CPU, game animating, {args.idle:.0f} s (ms)": lambda f: f.game_steady and f.game_steady["cpu"],
        f"CPU, game put away (F9), {args.idle:.0f} s (ms)": lambda f: f.game_away and f.game_away["cpu"],
    }
    for title, key, scale, pattern in LOGIN_ROWS + GAME_ROWS:
        cells = [figures[n].median(key) for n in names]
        print(f"{title:{width}}" + "".join(
            f"{fmt(None if c is None else c * scale, pattern):>10}" for c in cells))
    for title, get in steady.items():
        print(f"{title:{width}}" + "".join(f"{fmt(get(figures[n]), '{:.0f}'):>10}" for n in names))
    print()
    print("Ratios: median of the rounds' own ratios (in brackets: ratio of the medians)")
    pairs = [(c, p) for c in clients for p in names if p != c and p not in clients]
    pairs += [(clients[0], c) for c in clients[1:]]
    print(f"{'':{width}}" + "".join(f"{c + '/' + p:>18}" for c, p in pairs))
    for title, key, _, _ in LOGIN_ROWS + GAME_ROWS:
        cells = []
        for c, p in pairs:
            r, m = round_ratio(figures[c], figures[p], key), ratio(figures[c], figures[p], key)
            cells.append("-" if m is None else f"{fmt(r, '{:.2f}')} ({m:.2f})")
        if any(cell != "-" for cell in cells):
            print(f"{title:{width}}" + "".join(f"{cell:>18}" for cell in cells))
    print()
    for n in names:
        f = figures[n]
        print(f"{n}: " + "; ".join(
            f"{key} " + " ".join(f"{v * 1000:.0f}" if key not in ("pss", "game_pss") else f"{v:.0f}"
                                 for v in f.values[key])
            for key in ("cold", "warm", "paint_cold", "paint_warm", "pss", "game", "game_pss")
            if key in f.values))
        if "handoff" in f.values:
            print(f"{n}: hand-off {' '.join(f'{t * 1000:.1f}' for t in f.values['handoff'])} ms "
                  f"(click stamp); {' '.join(f'{t * 1000:.1f}' for t in f.values.get('handoff_beacon', []))}"
                  " ms (from the beacon's arrival)")
        for what, by in (("login page", f.pss_by), ("game state", f.game_pss_by)):
            if by:
                print(f"{n}: PSS by process, {what}, last round (MiB): " +
                      ", ".join(f"{k} {v:.1f}" for k, v in sorted(by.items(), key=lambda kv: -kv[1])))
        if f.still:
            busy = ", ".join(f"{k} {v:.0f}" for k, v in sorted(f.still["by_process"].items(), key=lambda kv: -kv[1]))
            print(f"{n}: static page CPU by process (ms): {busy}")
    if exe is not None:
        print(f"Talvor.exe: {exe:.2f} MiB ({exe * 1024 * 1024:.0f} bytes)")
    else:
        print("Talvor.exe: not built")
    print()
    ours = figures[clients[0]]

    def under(key, peer, factor):
        r = ratio(ours, figures[peer], key) if peer in figures else None
        return r is not None and r <= factor

    checks = [
        ("onload, fresh <= 1.10x the floor", under("cold", "floor", 1.10)),
        ("onload, warm <= 1.10x the floor", under("warm", "floor", 1.10)),
        ("onload, fresh and warm, under surf", under("cold", "surf", 1.0) and under("warm", "surf", 1.0)),
        ("onload, fresh and warm, under chromium",
         under("cold", "chromium", 1.0) and under("warm", "chromium", 1.0)),
        ("PSS <= 1.10x the floor, login page", under("pss", "floor", 1.10)),
        ("PSS <= 1.10x the floor, game state", under("game_pss", "floor", 1.10)),
        ("onload <= 0.90x surf", under("cold", "surf", 0.90)),
        ("onload <= 0.75x chromium", under("cold", "chromium", 0.75)),
        ("PSS <= 0.85x surf", under("pss", "surf", 0.85)),
        ("idle CPU zero on the static login page", bool(ours.still) and ours.still["cpu"] == 0),
        ("hand-off to the game request <= 50 ms", (ours.median("handoff") or 1e9) <= 0.050),
        ("game-state PSS <= 1.05x surf on the game page", under("game_pss", "surf", 1.05)),
        ("Talvor.exe <= 1 MiB", exe is not None and exe <= 1.0),
    ]
    for before in [c for c in clients if c == "before"]:
        for key, what in (("paint_cold", "fresh"), ("paint_warm", "warm")):
            r = ratio(ours, figures[before], key)
            checks.append((f"first paint, {what}, no later than {before} (<= 1.05x)",
                           r is not None and r <= 1.05))
    for text, ok in checks:
        print(f"  {'met ' if ok else 'MISS'}  {text}")


def main():
    global STOP_GAP
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--client", required=True, help="the release client, built against bench/channels.tsv")
    p.add_argument("--port", type=int, default=8691, help="the site's port, as in bench/channels.tsv")
    p.add_argument("--channel", type=int, default=15, help="the client's channel")
    p.add_argument("--exe", default=str(ROOT / "build" / "windows" / "Talvor.exe"))
    p.add_argument("--floor", help="the floor program (bench/floor), built with the bench")
    p.add_argument("--before", help="another build of the client, measured beside this one "
                   "(say, the last commit's); the same as --other before=PATH")
    p.add_argument("--other", action="append", default=[], metavar="NAME=PATH",
                   help="one more build of the client under a name of its own; may be repeated")
    p.add_argument("--rounds", type=int, default=9, help="interleaved rounds: starts per program "
                   "and profile state")
    p.add_argument("--runs", type=int, default=5, help="with --trace: fresh starts traced")
    p.add_argument("--seed", type=int, default=1, help="seed of the rounds' orders")
    p.add_argument("--gap", type=float, default=STOP_GAP, help="seconds of rest after each stop")
    p.add_argument("--idle", type=float, default=10.0, help="seconds of idling measured")
    p.add_argument("--settle", type=float, default=3.0,
                   help="seconds after the load before memory and idle CPU are read")
    p.add_argument("--linger", type=float, default=1.0, help="seconds a fresh profile stays open")
    p.add_argument("--timeout", type=float, default=30.0)
    p.add_argument("--only", help="comma-separated subset of floor,surf,chromium,talvor,before")
    p.add_argument("--trace", action="store_true",
                   help="only show where the client's start-up time goes (TALVOR_TRACE_STARTUP)")
    p.add_argument("--game", action="store_true",
                   help="with --trace: through the scripted login and the hand-off to the game page's load")
    args = p.parse_args()
    STOP_GAP = args.gap

    base = f"http://127.0.0.1:{args.port}"
    urls = {"login": f"{base}/ch/{args.channel}/login", "game": f"{base}/game?ch={args.channel}&sid=1001"}
    chromium_flags = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
                      "--disable-sync", "--disable-gpu"]
    if os.geteuid() == 0:
        chromium_flags.insert(0, "--no-sandbox")
    client = str(Path(args.client).resolve())
    traced = {"TALVOR_TRACE_STARTUP": "1"}  # for the first paint; the rest of the trace is ignored
    programs = []
    if args.floor:
        floor = str(Path(args.floor).resolve())
        # The game page at the size of the client's game window: the backing stores that show
        # it grow with its pixels.
        sized = ["--game-window"]
        programs.append(Program(
            "floor", lambda d, url: [floor, *(sized if url == urls["game"] else []), url],
            paint_mark="bench-floor"))
    programs += [
        Program("surf", lambda d, url: ["/usr/bin/surf", url]),
        Program("chromium", lambda d, url: ["/usr/bin/chromium", *chromium_flags,
                                            f"--user-data-dir={d / 'chromium'}", f"--app={url}"]),
        # Its address is built in.
        Program("talvor", lambda d, url: [client], traced, "talvor-trace", hands_off=True),
    ]
    others = ([f"before={args.before}"] if args.before else []) + args.other
    for other in others:
        name, _, path = other.partition("=")
        if not name or not path or name in ("floor", "surf", "chromium", "talvor"):
            raise SystemExit(f"bench: --other wants NAME=PATH with a name of its own, not {other!r}")
        build = str(Path(path).resolve())
        programs.append(Program(name, lambda d, url, build=build: [build], traced, "talvor-trace",
                                hands_off=True))
    if args.only:
        keep = args.only.split(",")
        programs = [pr for pr in programs if pr.name in keep]
    clients = [pr.name for pr in programs if pr.hands_off]

    try:
        site = Site(args.port)
    except OSError as e:
        raise SystemExit(f"bench: cannot serve the bench site on 127.0.0.1:{args.port}: {e.strerror}")
    workdir = Path(tempfile.mkdtemp(prefix="talvor-bench-"))
    if args.trace:
        try:
            site.mode = "game" if args.game else "ticker"
            trace(client, site, workdir, args.runs, args.timeout, GAME_BEACON if args.game else BEACON)
        finally:
            site.close()
            shutil.rmtree(workdir, ignore_errors=True)
        return
    try:
        figures, loads = measure_all(programs, site, args, workdir, urls)
    finally:
        site.close()
    if clients:
        report(figures, clients, loads, exe_size(Path(args.exe)), args)
    shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
