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

ROOT = Path(__file__).resolve().parent.parent
BEACON = "/bench/onload"
# Sent the moment the page's load event fires; the query defeats any cache.
BEACON_SCRIPT = (
    '<script>window.addEventListener("load", function () {'
    ' new Image().src = "' + BEACON + '?t=" + Date.now(); });</script>\n'
)
CLK_TCK = os.sysconf("SC_CLK_TCK")


def load_demo_site():
    spec = importlib.util.spec_from_file_location("demo_server", ROOT / "demo" / "server.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class Site:
    """The demo site with a load beacon on its login page; arrivals are stamped here."""

    def __init__(self, port):
        demo = load_demo_site()

        class Templates(demo.Templates):
            def render(self, name, **values):
                text = super().render(name, **values)
                return text.replace("</body>", BEACON_SCRIPT + "</body>", 1) if name == "login" else text

        site = self

        class Server(demo.SiteServer):
            def record(self, method, target, status):
                site._arrived(target, time.monotonic())

            def handle_error(self, request, client_address):
                pass  # a program ended while its connection was open

        self._cond = threading.Condition()
        self._events = []  # (monotonic time, target)
        self.server = Server("127.0.0.1", port, Templates())
        self._thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.2},
                                        daemon=True)
        self._thread.start()

    def _arrived(self, target, when):
        with self._cond:
            self._events.append((when, target))
            self._cond.notify_all()

    def mark(self):
        with self._cond:
            return len(self._events)

    def wait_for(self, prefix, since, timeout):
        """Time of the first request after mark `since` whose target starts with prefix."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                for when, target in self._events[since:]:
                    if target.startswith(prefix):
                        return when
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._cond.wait(left)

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


# ---- the programs ----

class Program:
    def __init__(self, name, argv_for, env_extra=None):
        self.name = name
        self.argv_for = argv_for  # profile dir -> argv
        self.env_extra = env_extra or {}

    def start(self, profile, log):
        env = dict(os.environ)
        # A fresh home: every program keeps its cache, cookies and settings under it.
        env.update(HOME=str(profile), XDG_CACHE_HOME=str(profile / "cache"),
                   XDG_DATA_HOME=str(profile / "data"), XDG_CONFIG_HOME=str(profile / "config"))
        env.update(self.env_extra)
        argv = self.argv_for(profile)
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


def start_and_wait(program, site, profile, log, timeout):
    mark = site.mark()
    proc, t0 = program.start(profile, log)
    when = site.wait_for(BEACON, mark, timeout)
    if when is None:
        stop(proc)
        raise SystemExit(f"bench: {program.name} did not report the page's load within {timeout:.0f} s "
                         f"(log: {log.name})")
    return proc, when - t0


def measure(program, site, args, workdir):
    cold, warm = [], []
    steady = None
    logpath = workdir / f"{program.name}.log"
    with open(logpath, "w") as log:
        for i in range(args.runs):
            profile = workdir / f"{program.name}-{i}"
            profile.mkdir()
            proc, t = start_and_wait(program, site, profile, log, args.timeout)
            cold.append(t)
            time.sleep(args.linger)  # let the profile be written out before it is reused
            stop(proc)
            proc, t = start_and_wait(program, site, profile, log, args.timeout)
            warm.append(t)
            if i == args.runs - 1:
                time.sleep(args.settle)
                steady = steady_state(proc, args.idle)
            stop(proc)
            shutil.rmtree(profile, ignore_errors=True)
    return {"cold": statistics.median(cold) * 1000, "warm": statistics.median(warm) * 1000,
            "pss": steady[0] / 1024, "idle": steady[1] * 1000,
            "cold_all": cold, "warm_all": warm}


def steady_state(proc, idle_seconds):
    pss = pss_kib(tree(proc.pid))
    before_pids = tree(proc.pid)
    before = cpu_seconds(before_pids)
    time.sleep(idle_seconds)
    after = cpu_seconds(tree(proc.pid))
    return pss, after - before


# ---- where the client's start-up time goes ----

def trace_once(client, site, workdir, i, timeout):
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
    while time.monotonic() < deadline and site.wait_for(BEACON, mark, 0) is None:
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
        for when, target in site._events[mark:]:
            steps.append((when - t0, "site GET " + target.split("?")[0]))
    shutil.rmtree(profile, ignore_errors=True)
    return sorted(steps)


def trace(client, site, workdir, runs, timeout):
    """Median time of each step over several fresh starts, in order."""
    per_step = {}
    order = {}
    for i in range(runs):
        seen_here = {}
        for when, step in trace_once(client, site, workdir, i, timeout):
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


def report(results, exe, goals):
    names = list(results)
    ours, peers = names[0], names[1:]
    rows = [("onload, fresh profile (median ms)", "cold", "{:.0f}"),
            ("onload, warm profile (median ms)", "warm", "{:.0f}"),
            ("PSS of the process tree (MiB)", "pss", "{:.1f}"),
            (f"CPU while idle for {goals['idle']:.0f} s (ms)", "idle", "{:.0f}")]
    width = 36
    print()
    print(f"{'':{width}}" + "".join(f"{n:>12}" for n in names) + "".join(f"{ours + '/' + p:>18}" for p in peers))
    for title, key, fmt in rows:
        line = f"{title:{width}}" + "".join(f"{fmt.format(results[n][key]):>12}" for n in names)
        for p in peers:
            base = results[p][key]
            line += f"{(results[ours][key] / base) if base else float('nan'):>17.2f}x"
        print(line)
    print()
    for n in names:
        print(f"{n}: fresh " + " ".join(f"{t * 1000:.0f}" for t in results[n]["cold_all"]) +
              " ms; warm " + " ".join(f"{t * 1000:.0f}" for t in results[n]["warm_all"]) + " ms")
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
        ("idle CPU zero", r[ours]["idle"] == 0),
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
    args = p.parse_args()

    url = f"http://127.0.0.1:{args.port}/ch/{args.channel}/login"
    chromium_flags = ["--no-first-run", "--disable-background-networking", "--disable-component-update",
                      "--disable-sync", "--disable-gpu"]
    if os.geteuid() == 0:
        chromium_flags.insert(0, "--no-sandbox")
    client = str(Path(args.client).resolve())
    programs = [
        Program("talvor", lambda d: [client]),
        Program("surf", lambda d: ["/usr/bin/surf", url]),
        Program("chromium", lambda d: ["/usr/bin/chromium", *chromium_flags,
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
            trace(client, site, workdir, args.runs, args.timeout)
        finally:
            site.close()
            shutil.rmtree(workdir, ignore_errors=True)
        return
    try:
        for program in programs:
            print(f"bench: {program.name} ...", flush=True)
            results[program.name] = measure(program, site, args, workdir)
    finally:
        site.close()
    if len(results) == 3:
        report(results, exe_size(Path(args.exe)), {"idle": args.idle})
    else:
        for name, r in results.items():
            print(f"{name}: onload fresh {r['cold']:.0f} ms, warm {r['warm']:.0f} ms, "
                  f"PSS {r['pss']:.1f} MiB, idle CPU {r['idle']:.0f} ms")
    shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
