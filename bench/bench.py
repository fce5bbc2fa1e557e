#!/usr/bin/env python3
"""Start-up time, memory and idle CPU of the client beside two other browsers.

Every program opens the same login page from the demo site, served here on its own port.
The page's load event sends a beacon request; the time from exec to the beacon's arrival,
both on this process's monotonic clock, is the start-up figure. Run through bench/run.
"""

import argparse
import importlib.util
import os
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
    def __init__(self, name, argv_for, env_extra=None):
        self.name = name
        self.argv_for = argv_for  # (profile dir, address to open) -> argv
        self.env_extra = env_extra or {}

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
    time.sleep(0.2)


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


def measure(program, site, args, workdir, urls):
    """The login page with its animated ticker: onload fresh and warm, memory, CPU."""
    site.mode = "ticker"
    cold, warm = [], []
    steady = None
    logpath = workdir / f"{program.name}.log"
    with open(logpath, "a") as log:
        for i in range(args.runs):
            profile = workdir / f"{program.name}-{i}"
            profile.mkdir()
            proc, _, t, _ = start_and_wait(program, site, profile, log, args, urls["login"])
            cold.append(t)
            time.sleep(args.linger)  # let the profile be written out before it is reused
            stop(proc)
            proc, _, t, _ = start_and_wait(program, site, profile, log, args, urls["login"])
            warm.append(t)
            if i == args.runs - 1:
                time.sleep(args.settle)
                steady = steady_state(proc, args.idle)
            stop(proc)
            shutil.rmtree(profile, ignore_errors=True)
    return {"cold": statistics.median(cold) * 1000, "warm": statistics.median(warm) * 1000,
            "pss": steady["pss"], "idle": steady["cpu"], "idle_own": steady["own_cpu"],
            "idle_wake": steady["own_wakeups"], "cold_all": cold, "warm_all": warm}


def measure_static(program, site, args, workdir, urls):
    """CPU on the same login page standing still: what the program spends on its own."""
    site.mode = "static"
    profile = workdir / f"{program.name}-static"
    profile.mkdir()
    with open(workdir / f"{program.name}.log", "a") as log:
        proc, _, _, _ = start_and_wait(program, site, profile, log, args, urls["login"])
        time.sleep(args.settle)
        steady = steady_state(proc, args.idle)
        stop(proc)
    shutil.rmtree(profile, ignore_errors=True)
    return {"still": steady["cpu"], "still_own": steady["own_cpu"], "still_wake": steady["own_wakeups"],
            "still_by": steady["by_process"]}


def measure_game(program, site, args, workdir, urls, handoff):
    """The game state. With handoff, the login page logs in by itself and the program must
    hand over to its game window; without, the program opens the game page directly."""
    site.mode = "game"
    times, handoffs, beacon_gaps = [], [], []
    steady = None
    with open(workdir / f"{program.name}.log", "a") as log:
        for i in range(args.runs):
            profile = workdir / f"{program.name}-game-{i}"
            profile.mkdir()
            url = urls["login"] if handoff else urls["game"]
            proc, t0, t, mark = start_and_wait(program, site, profile, log, args, url, GAME_BEACON)
            times.append(t)
            if handoff:
                game = site.find("/game?", mark, 0)
                clicked = parse_qs(urlsplit(game[2]).query).get("t") if game else None
                if not clicked:
                    stop(proc)
                    raise SystemExit(f"bench: {program.name}'s game request carries no click time: "
                                     f"{game and game[2]}")
                handoffs.append(game[1] - int(clicked[0]) / 1000)
                beacon = site.find(HANDOFF_BEACON, mark, 0)
                if beacon is not None:
                    beacon_gaps.append(game[0] - beacon[0])
            if i == args.runs - 1:
                time.sleep(args.settle)
                steady = steady_state(proc, args.idle)
            stop(proc)
            shutil.rmtree(profile, ignore_errors=True)
    out = {"game": statistics.median(times) * 1000, "game_all": times, "game_pss": steady["pss"],
           "game_cpu": steady["cpu"], "game_by": steady["by_process"]}
    if handoff:
        out.update(handoff=statistics.median(handoffs) * 1000, handoff_all=handoffs,
                   handoff_beacon_all=beacon_gaps)
    return out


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


def table(results, rows, width=44):
    names = list(results)
    ours, peers = names[0], names[1:]
    print(f"{'':{width}}" + "".join(f"{n:>10}" for n in names) + "".join(f"{ours + '/' + p:>16}" for p in peers))
    for title, key, fmt in rows:
        have = [n for n in names if key in results[n]]
        if not have:
            continue
        line = f"{title:{width}}" + "".join(
            f"{fmt.format(results[n][key]) if key in results[n] else '-':>10}" for n in names)
        for p in peers:
            if key in results[ours] and key in results[p] and results[p][key]:
                line += f"{results[ours][key] / results[p][key]:>15.2f}x"
            else:
                line += f"{'-':>16}"
        print(line)


def ms_list(values):
    return " ".join(f"{t * 1000:.0f}" for t in values)


def report(results, exe, args):
    names = list(results)
    ours = names[0]
    idle = f"{args.idle:.0f} s"
    print()
    print("Login page")
    table(results, [
        ("onload, fresh profile (median ms)", "cold", "{:.0f}"),
        ("onload, warm profile (median ms)", "warm", "{:.0f}"),
        ("PSS of the process tree (MiB)", "pss", "{:.1f}"),
        (f"CPU, animated ticker, {idle} (ms)", "idle", "{:.0f}"),
        ("  of it the program's own process (ms)", "idle_own", "{:.0f}"),
        (f"CPU, static page, {idle} (ms)", "still", "{:.0f}"),
        ("  of it the program's own process (ms)", "still_own", "{:.0f}"),
        ("  own process's context switches", "still_wake", "{:.0f}"),
    ])
    print()
    print(f"Game page ({ours}: through the scripted login and the hand-off; the others open it directly)")
    table(results, [
        ("hand-off: click to game request (median ms)", "handoff", "{:.1f}"),
        ("exec to game onload, fresh (median ms)", "game", "{:.0f}"),
        ("PSS of the process tree (MiB)", "game_pss", "{:.1f}"),
        (f"CPU, game animating, {idle} (ms)", "game_cpu", "{:.0f}"),
    ])
    print()
    for n in names:
        r = results[n]
        print(f"{n}: login fresh {ms_list(r['cold_all'])} ms; warm {ms_list(r['warm_all'])} ms; "
              f"game {ms_list(r['game_all'])} ms")
        if "handoff_all" in r:
            print(f"{n}: hand-off {' '.join(f'{t * 1000:.1f}' for t in r['handoff_all'])} ms (click stamp); "
                  f"{' '.join(f'{t * 1000:.1f}' for t in r['handoff_beacon_all'])} ms (from the beacon's arrival)")
        busy = ", ".join(f"{k} {v:.0f}" for k, v in sorted(r["still_by"].items(), key=lambda kv: -kv[1]))
        print(f"{n}: static page CPU by process (ms): {busy}")
        busy = ", ".join(f"{k} {v:.0f}" for k, v in sorted(r["game_by"].items(), key=lambda kv: -kv[1]))
        print(f"{n}: game state CPU by process (ms): {busy}")
    if exe is not None:
        print(f"Talvor.exe: {exe:.2f} MiB ({exe * 1024 * 1024:.0f} bytes)")
    else:
        print("Talvor.exe: not built")
    print()
    r = results
    checks = [
        ("onload <= 0.90x surf", r[ours]["cold"] <= 0.90 * r["surf"]["cold"]),
        ("onload <= 0.75x chromium", r[ours]["cold"] <= 0.75 * r["chromium"]["cold"]),
        ("PSS <= 0.85x surf", r[ours]["pss"] <= 0.85 * r["surf"]["pss"]),
        ("idle CPU zero on the static login page", r[ours]["still"] == 0),
        ("hand-off to the game request < 50 ms", r[ours]["handoff"] < 50),
        ("game-state PSS <= 1.05x surf on the game page", r[ours]["game_pss"] <= 1.05 * r["surf"]["game_pss"]),
        ("Talvor.exe <= 1 MiB", exe is not None and exe <= 1.0),
    ]
    for text, ok in checks:
        print(f"  {'met ' if ok else 'MISS'}  {text}")


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--client", required=True, help="the release client, built against bench/channels.tsv")
    p.add_argument("--port", type=int, default=8691, help="the site's port, as in bench/channels.tsv")
    p.add_argument("--channel", type=int, default=15, help="the client's channel")
    p.add_argument("--exe", default=str(ROOT / "build" / "windows" / "Talvor.exe"))
    p.add_argument("--runs", type=int, default=5, help="starts per program and profile state")
    p.add_argument("--idle", type=float, default=10.0, help="seconds of idling measured")
    p.add_argument("--settle", type=float, default=3.0,
                   help="seconds after the load before memory and idle CPU are read")
    p.add_argument("--linger", type=float, default=1.0, help="seconds a fresh profile stays open")
    p.add_argument("--timeout", type=float, default=30.0)
    p.add_argument("--only", help="comma-separated subset of talvor,surf,chromium")
    p.add_argument("--trace", action="store_true",
                   help="only show where the client's start-up time goes (TALVOR_TRACE_STARTUP)")
    p.add_argument("--game", action="store_true",
                   help="with --trace: through the scripted login and the hand-off to the game page's load")
    args = p.parse_args()

    base = f"http://127.0.0.1:{args.port}"
    urls = {"login": f"{base}/ch/{args.channel}/login", "game": f"{base}/game?ch={args.channel}&sid=1001"}
    chromium_flags = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
                      "--disable-sync", "--disable-gpu"]
    if os.geteuid() == 0:
        chromium_flags.insert(0, "--no-sandbox")
    client = str(Path(args.client).resolve())
    programs = [
        Program("talvor", lambda d, url: [client]),  # its address is built in
        Program("surf", lambda d, url: ["/usr/bin/surf", url]),
        Program("chromium", lambda d, url: ["/usr/bin/chromium", *chromium_flags,
                                            f"--user-data-dir={d / 'chromium'}", f"--app={url}"]),
    ]
    if args.only:
        keep = args.only.split(",")
        programs = [pr for pr in programs if pr.name in keep]

    try:
        site = Site(args.port)
    except OSError as e:
        raise SystemExit(f"bench: cannot serve the bench site on 127.0.0.1:{args.port}: {e.strerror}")
    workdir = Path(tempfile.mkdtemp(prefix="talvor-bench-"))
    results = {}
    if args.trace:
        try:
            site.mode = "game" if args.game else "ticker"
            trace(client, site, workdir, args.runs, args.timeout, GAME_BEACON if args.game else BEACON)
        finally:
            site.close()
            shutil.rmtree(workdir, ignore_errors=True)
        return
    try:
        for program in programs:
            print(f"bench: {program.name} ...", flush=True)
            r = measure(program, site, args, workdir, urls)
            r.update(measure_static(program, site, args, workdir, urls))
            r.update(measure_game(program, site, args, workdir, urls, handoff=program.name == "talvor"))
            results[program.name] = r
    finally:
        site.close()
    if len(results) == 3:
        report(results, exe_size(Path(args.exe)), args)
    else:
        for name, r in results.items():
            print(f"{name}: onload fresh {r['cold']:.0f} ms, warm {r['warm']:.0f} ms, "
                  f"PSS {r['pss']:.1f} MiB, CPU ticker {r['idle']:.0f} ms, static {r['still']:.0f} ms "
                  f"(own process {r['still_own']:.0f} ms, {r['still_wake']} context switches); "
                  f"game onload {r['game']:.0f} ms, PSS {r['game_pss']:.1f} MiB, CPU {r['game_cpu']:.0f} ms"
                  + (f", hand-off {r['handoff']:.1f} ms" if "handoff" in r else ""))
            print(f"  static page CPU by process (ms): {r['still_by']}")
    shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
