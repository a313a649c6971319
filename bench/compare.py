#!/usr/bin/env python3
"""The driver of bench/compare.sh: measures the installer side by side with its
references in the same run, and judges the figures against the budgets
(bench/compare.sh lists them). The references: the bare Qt window of the same
size, the same window drawing one line of text (bare-window --text), and the
installer's idle window written with Qt Widgets (widgets-twin).

Runs the four programs in turn, under Xvfb and offscreen (a warm-up round
first, then --pairs rounds, the order reversed every round so that drift of
the machine's load hits all of them), and for each run records:
  start to first frame   from just before the process is started to the first
                         frame painted (the benchmark build's marker file)
  peak RSS               VmHWM, read before the process is ended
  CPU over idle seconds  the process's threads' run time (schedstat) over
                         --idle-seconds after a 1 s settle, and its voluntary
                         context switches (how often it woke up)
With --start-up-only it stops there, without the idle seconds. Otherwise,
under Xvfb, it runs the installer alone with a run in progress (Return
pressed; the local HTTPS server's remote script sleeps, so the spinner turns)
and records its CPU over the same time. Last, the Google Benchmark figures of
zelvo_bench (offscreen). Prints medians, ratios and PASS/FAIL, and writes the
table as Markdown when asked. Exit status 0 when every budget holds.
"""

import argparse
import glob
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PORT = 7443
SCRIPT_PATH = "zelvo/install-zelvo-app-dov.sh"
WINDOW_TITLE = "Zelvo Installer"
INSTALL_ID = re.compile(r"zelvo-install-[0-9]+")
MIB = 1024 * 1024

# The end-to-end tests' polling helper and private X server.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "tests", "e2e", "lib"))
import xvfb  # noqa: E402
from waiting import Failure, wait_for  # noqa: E402


# --- what /proc tells about a process ---

def tasks(pid):
    return glob.glob("/proc/%d/task/*" % pid)


def cpu_ns(pid):
    """Run time of all the process's threads, in nanoseconds."""
    total = 0
    for task in tasks(pid):
        try:
            with open(task + "/schedstat") as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that just ended
    return total


def wakeups(pid):
    """Voluntary context switches of all the process's threads."""
    total = 0
    for task in tasks(pid):
        try:
            with open(task + "/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except (OSError, ValueError):
            pass
    return total


def peak_rss_bytes(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise Failure("no VmHWM for %d" % pid)


# --- the world the programs run in ---

class World:
    def __init__(self, source_dir):
        self.source_dir = source_dir
        self.root = tempfile.mkdtemp(prefix="zelvo-bench-")
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        self.runtime = os.path.join(self.root, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.display = None
        self.xvfb = None
        self.server = None
        self.cert = None
        self.bus = None
        self.bus_address = None

    def start_session_bus(self):
        """A session bus for every program, as a desktop session has one: without
        it each program's D-Bus library starts one of its own first
        (dbus-launch --autolaunch) and waits for it."""
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            env={**os.environ, "XDG_RUNTIME_DIR": self.runtime})
        self.bus_address = self.bus.stdout.readline().strip()
        if not self.bus_address:
            raise Failure("dbus-daemon did not start")

    def start_display(self):
        self.xvfb = xvfb.start()
        self.display = self.xvfb.display

    def start_server(self):
        """The remote installation script sleeps: a run stays in progress."""
        served = os.path.join(self.root, "served")
        os.makedirs(os.path.join(served, os.path.dirname(SCRIPT_PATH)))
        with open(os.path.join(served, SCRIPT_PATH), "w") as f:
            f.write("#!/bin/bash\nsleep 3600\n")
        cert_dir = os.path.join(self.root, "cert")
        subprocess.run([os.path.join(self.source_dir, "tests/support/make_cert.sh"), cert_dir],
                       check=True, stdout=subprocess.DEVNULL)
        self.cert = os.path.join(cert_dir, "cert.pem")

        def start():
            self.server = subprocess.Popen(
                [sys.executable, os.path.join(self.source_dir, "tests/support/https_server.py"),
                 "--dir", served, "--cert", self.cert, "--key", os.path.join(cert_dir, "key.pem"),
                 "--port", str(PORT), "--host", "127.0.0.1"],
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            if self.server.stdout.readline().strip() == "READY %d" % PORT:
                return True
            self.server.wait()
            time.sleep(1)  # the port is taken (another test's server): try again
            return False
        wait_for("the HTTPS server on port %d" % PORT, start, timeout=120)

    def env(self, mode, extra=None):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "LANG": "C.UTF-8",
            "LANGUAGE": "en_US",
            "XDG_RUNTIME_DIR": self.runtime,
        }
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        if mode == "xvfb":
            env["DISPLAY"] = self.display
            env["QT_QPA_PLATFORM"] = "xcb"
        else:
            env["QT_QPA_PLATFORM"] = "offscreen"
        env.update(extra or {})
        return env

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": self.display},
                                capture_output=True, text=True)
        return result.stdout.strip()

    def close(self):
        for process in (self.server, self.bus):
            if process is not None:
                end(process)
        if self.xvfb is not None:
            self.xvfb.stop()
        shutil.rmtree(self.root, ignore_errors=True)


def end(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


# --- one run ---

def run_once(world, command, mode, idle_seconds):
    binary = command[0]
    marker = os.path.join(world.root, "first-frame")
    if os.path.exists(marker):
        os.unlink(marker)
    env = world.env(mode, {"ZELVO_BENCH_FIRST_FRAME_FILE": marker})

    def marked():
        try:
            with open(marker) as f:
                text = f.read()
            return int(text) if text.endswith("\n") else None
        except (OSError, ValueError):
            return None

    start = time.monotonic_ns()
    process = subprocess.Popen(command, env=env, cwd=world.root, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        def first_frame():
            if process.poll() is not None:
                raise Failure("%s ended with status %s before its first frame"
                              % (binary, process.returncode))
            return marked()
        painted = wait_for("the first frame of " + binary, first_frame, interval=0.002)
        if idle_seconds > 0:
            time.sleep(1.0)
        cpu0, woke0 = cpu_ns(process.pid), wakeups(process.pid)
        time.sleep(idle_seconds)
        cpu1, woke1 = cpu_ns(process.pid), wakeups(process.pid)
        rss = peak_rss_bytes(process.pid)
        if process.poll() is not None:
            raise Failure("%s ended during the run" % binary)
    finally:
        end(process)
    return {
        "first_frame_ms": (painted - start) / 1e6,
        "rss_mib": rss / MIB,
        "idle_cpu_ms": (cpu1 - cpu0) / 1e6,
        "idle_wakeups": woke1 - woke0,
    }


def run_files():
    """The runs' files in /tmp: {install id: set of extensions}."""
    found = {}
    for path in glob.glob("/tmp/zelvo-install-*"):
        name = os.path.basename(path)
        match = INSTALL_ID.match(name)
        if match and name[match.end():] in (".command", ".status"):
            found.setdefault(match.group(0), set()).add(name[match.end():])
    return found


def status_written(install_id):
    """True when the run's status file holds the script's exit status (the run
    has ended) or is gone; the launcher makes it empty before the run."""
    try:
        return os.path.getsize(os.path.join("/tmp", install_id + ".status")) > 0
    except OSError:
        return True


def spinner_run(world, installer, seconds):
    """The installer with a run in progress: Return pressed, the remote script
    sleeping, the spinner turning. Returns the CPU milliseconds over `seconds`.

    Watched from outside only: the window through xdotool, the run's start by
    its files appearing in /tmp, its terminal by its window's name."""
    env = world.env("xvfb", {"TERMINAL": "xterm", "CURL_CA_BUNDLE": world.cert})
    before = set(run_files())
    process = subprocess.Popen([installer], env=env, cwd=world.root, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    install_id = None
    try:
        def window():
            if process.poll() is not None:
                raise Failure("the installer ended with status %s" % process.returncode)
            for w in world.xdotool("search", "--onlyvisible", "--name",
                                   "^%s$" % WINDOW_TITLE).split():
                return w
            return None
        w = wait_for("the installer's window", window, interval=0.05)

        def focused():
            world.xdotool("windowfocus", w)
            return world.xdotool("getwindowfocus") == w
        wait_for("the focus", focused, interval=0.1)
        world.xdotool("key", "Return")

        def started():
            new = [i for i, exts in run_files().items() if i not in before and ".status" in exts]
            return new[0] if new else None
        install_id = wait_for("the run to start (its files in /tmp)", started, interval=0.05)
        wait_for("the terminal of " + install_id,
                 lambda: world.xdotool("search", "--name", install_id), interval=0.1)
        time.sleep(1.0)  # the change to the busy form has finished animating
        cpu0 = cpu_ns(process.pid)
        time.sleep(seconds)
        cpu1 = cpu_ns(process.pid)
        if status_written(install_id):
            raise Failure("the run %s ended during the measurement" % install_id)
        if process.poll() is not None:
            raise Failure("the installer ended during the run")
    finally:
        end(process)
        if install_id:
            for terminal in world.xdotool("search", "--name", install_id).split():
                pid = world.xdotool("getwindowpid", terminal)
                if pid.isdigit():
                    try:
                        os.kill(int(pid), signal.SIGTERM)
                    except ProcessLookupError:
                        pass
            time.sleep(0.2)
            for ext in (".command", ".status"):
                path = os.path.join("/tmp", install_id + ext)
                if os.path.lexists(path):
                    os.unlink(path)
    return (cpu1 - cpu0) / 1e6


# --- Google Benchmark ---

def google_benchmarks(world, bench, repetitions):
    out = os.path.join(world.root, "bench.json")
    result = subprocess.run(
        [bench, "--benchmark_repetitions=%d" % repetitions,
         "--benchmark_report_aggregates_only=true",
         "--benchmark_out=" + out, "--benchmark_out_format=json"],
        env=world.env("offscreen"), capture_output=True, text=True, cwd=world.root)
    if result.returncode != 0:
        raise Failure("zelvo_bench failed:\n" + result.stdout[-2000:] + result.stderr[-2000:])
    medians, single = {}, {}
    with open(out) as f:
        report = json.load(f)
    for b in report["benchmarks"]:
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b["real_time"] * scale  # milliseconds
        elif b.get("run_type", "iteration") == "iteration":
            single.setdefault(b["run_name"], b["real_time"] * scale)
    for name, value in single.items():  # one repetition: no aggregates
        medians.setdefault(name, value)
    growth = None
    lines = []
    for line in result.stdout.splitlines():
        if line.startswith("STATUS_TICK_HEAP_GROWTH_BYTES"):
            growth = [int(x) for x in line.split()[1:]]
        elif line.startswith("status tick"):
            lines.append(line)
    return medians, growth, lines


# --- the table ---

class Table:
    def __init__(self):
        self.rows = []
        self.failed = False

    def add(self, figure, mode, bare, installer, ratio, budget, ok):
        if ok is False:
            self.failed = True
        verdict = "" if ok is None else ("PASS" if ok else "FAIL")
        self.rows.append((figure, mode, bare, installer, ratio, budget, verdict))

    def text(self):
        header = ("figure", "mode", "reference", "installer", "ratio/diff", "budget", "result")
        widths = [max(len(str(r[i])) for r in self.rows + [header]) for i in range(7)]
        out = []
        for r in [header] + self.rows:
            out.append("  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())
        return "\n".join(out)

    def markdown(self):
        header = ("figure", "mode", "reference", "installer", "ratio / diff", "budget", "result")
        out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
        for r in self.rows:
            out.append("| " + " | ".join(str(c) for c in r) + " |")
        return "\n".join(out)


def med(runs, key):
    return statistics.median(r[key] for r in runs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--twin", required=True)
    parser.add_argument("--bench", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--pairs", type=int, default=10)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--spinner-runs", type=int, default=10)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--markdown")
    parser.add_argument("--start-up-only", action="store_true",
                        help="start to first frame and peak RSS only")
    parser.add_argument("--no-session-bus", action="store_true",
                        help="give the programs no session bus (each starts one of its own)")
    args = parser.parse_args()

    load_before = os.getloadavg()
    started = time.monotonic()
    world = World(args.source)
    table = Table()
    try:
        world.start_display()
        if not args.no_session_bus:
            world.start_session_bus()
        if not args.start_up_only:
            world.start_server()
        runs = {}
        programs = [("bare", [args.bare]), ("text", [args.bare, "--text"]),
                    ("installer", [args.installer]), ("twin", [args.twin])]
        for mode in ("xvfb", "offscreen"):
            collected = {name: [] for name, _ in programs}
            for pair in range(args.pairs + 1):  # pair 0 warms up
                # Each round runs every program once; the order is reversed
                # every round, so that the installer and each reference come
                # next to each other in both orders.
                order = programs if pair % 2 == 0 else list(reversed(programs))
                for name, command in order:
                    figures = run_once(world, command, mode,
                                       0 if args.start_up_only else args.idle_seconds)
                    if pair > 0:
                        collected[name].append(figures)
                print("%s pair %d/%d done (load %.2f)" % (mode, pair, args.pairs,
                                                           os.getloadavg()[0]),
                      file=sys.stderr, flush=True)
            runs[mode] = collected

        spinner_ms, medians, growth, tick_lines = [], {}, None, []
        for i in range(0 if args.start_up_only else args.spinner_runs + 1):
            ms = spinner_run(world, args.installer, args.idle_seconds)
            if i > 0:
                spinner_ms.append(ms)
            print("spinner run %d/%d done" % (i, args.spinner_runs), file=sys.stderr, flush=True)

        if not args.start_up_only:
            medians, growth, tick_lines = google_benchmarks(world, args.bench, args.repetitions)
    finally:
        world.close()
    load_after = os.getloadavg()

    secs = "%g s" % args.idle_seconds
    # Start-up is judged against the bare window drawing one line of text (the
    # font stack is part of any window with text) and against the same window
    # written with Qt Widgets; the bare window without text is for reference.
    for mode in ("xvfb", "offscreen"):
        t = med(runs[mode]["text"], "first_frame_ms")
        i = med(runs[mode]["installer"], "first_frame_ms")
        table.add("start to first frame vs. one line of text (ms)", mode, "%.1f" % t, "%.1f" % i,
                  "%.2f x" % (i / t), "<= 1.1 x", i <= 1.1 * t)
    for mode in ("xvfb", "offscreen"):
        w = med(runs[mode]["twin"], "first_frame_ms")
        i = med(runs[mode]["installer"], "first_frame_ms")
        table.add("start to first frame vs. Qt Widgets twin (ms)", mode, "%.1f" % w, "%.1f" % i,
                  "%.2f x" % (i / w), "<= 0.8 x", i <= 0.8 * w)
    # The ratio within each round, the installer beside the reference started
    # just before or after it: the machine's speed drifts between rounds (the
    # twin's median moved by a fifth between two runs here), much less within
    # one. Median and quartiles, for reading the judged figures above.
    for name, label in (("text", "one line of text"), ("twin", "Qt Widgets twin")):
        for mode in ("xvfb", "offscreen"):
            ratios = sorted(i["first_frame_ms"] / r["first_frame_ms"]
                            for i, r in zip(runs[mode]["installer"], runs[mode][name]))
            q = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else ratios * 3
            table.add("start to first frame vs. %s, per round (quartiles)" % label, mode, "-", "-",
                      "%.2f x (%.2f-%.2f)" % (statistics.median(ratios), q[0], q[2]),
                      "(reference)", None)
    for mode in ("xvfb", "offscreen"):
        b = med(runs[mode]["bare"], "first_frame_ms")
        i = med(runs[mode]["installer"], "first_frame_ms")
        table.add("start to first frame vs. no text (ms)", mode, "%.1f" % b, "%.1f" % i,
                  "%.2f x" % (i / b), "(reference)", None)
    for mode in ("xvfb", "offscreen"):
        b = med(runs[mode]["bare"], "rss_mib")
        i = med(runs[mode]["installer"], "rss_mib")
        table.add("peak RSS vs. no text (MiB)", mode, "%.1f" % b, "%.1f" % i, "%+.1f MiB" % (i - b),
                  "<= +15 MiB", i <= b + 15)
        for name, label in (("text", "one line of text"), ("twin", "Qt Widgets twin")):
            r = med(runs[mode][name], "rss_mib")
            table.add("peak RSS vs. %s (MiB)" % label, mode, "%.1f" % r, "%.1f" % i,
                      "%+.1f MiB" % (i - r), "(reference)", None)
    if not args.start_up_only:
        for mode in ("xvfb", "offscreen"):
            bare, inst = runs[mode]["bare"], runs[mode]["installer"]
            b, i = med(bare, "idle_cpu_ms"), med(inst, "idle_cpu_ms")
            bw, iw = med(bare, "idle_wakeups"), med(inst, "idle_wakeups")
            # "Nothing": no timer and no repaint. A 0.6 s timer alone would wake the
            # process ~17 times in 10 s and the spinner 120 times; allow a handful
            # beyond what the bare window does, and CPU within 5 ms of it.
            ok = i <= max(2 * b, b + 5) and iw <= bw + 5
            table.add("CPU over %s idle (ms)" % secs, mode, "%.1f" % b, "%.1f" % i,
                      "%+.1f ms" % (i - b), "nothing (~bare)", ok)
            table.add("wake-ups over %s idle" % secs, mode, "%g" % bw, "%g" % iw,
                      "%+g" % (iw - bw), "~bare (+5)", iw <= bw + 5)
        s = statistics.median(spinner_ms)
        share = s / (args.idle_seconds * 1000) * 100
        table.add("CPU over %s, spinner turning (ms)" % secs, "xvfb", "-", "%.1f (%.2f %% of a core)"
                  % (s, share), "-", "< 3 % of a core", share < 3)

        def gb(name, label, budget=None, ok=None, unit="ms"):
            # Run names carry options after a slash: BM_StatusTickWithFile/manual_time.
            found = [v for k, v in medians.items() if k == name or k.startswith(name + "/")]
            if not found:
                table.add(label, "offscreen", "-", "missing", "-", budget or "-", False)
                return
            value = found[0] if unit == "ms" else found[0] * 1000
            table.add(label, "offscreen", "-", ("%.3f" if unit == "ms" else "%.1f") % value, "-",
                      budget or "-", ok(found[0]) if ok else None)
        gb("BM_FullFrame", "one full frame, 520x520 (ms)", "< 4 ms", lambda v: v < 4)
        gb("BM_FirstFrame", "first frame of a new window (ms)")
        gb("BM_LayoutPass", "one layout pass (us)", unit="us")
        gb("BM_BodyAndLayout", "body + layout (us)", unit="us")
        gb("BM_StatusTickWithoutFile", "status tick, no file (us)", "one lstat", None, unit="us")
        gb("BM_StatusTickWithFile", "status tick, file read (us)", "one small read", None, unit="us")
        if growth is None:
            table.add("heap growth, 10,000 ticks (bytes)", "-", "-", "missing", "-", "0", False)
        else:
            table.add("heap growth, 10,000 ticks (bytes)", "-", "-",
                      "%d without file, %d with" % tuple(growth), "-", "0", growth == [0, 0])

    machine = "nproc %d; load average %.2f %.2f %.2f before, %.2f %.2f %.2f after; %.0f s" % (
        os.cpu_count(), *load_before, *load_after, time.monotonic() - started)
    print()
    print(table.text())
    for line in tick_lines:
        print(line)
    print("pairs %d (after one warm-up pair), spinner runs %d; medians" % (args.pairs,
                                                                         args.spinner_runs))
    print(machine)
    print("RESULT: %s" % ("FAIL" if table.failed else "PASS (every budget)"))
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(table.markdown() + "\n\n")
            for line in tick_lines:
                f.write("    " + line + "\n")
            f.write("\n%d pairs after a warm-up pair, %d spinner runs; medians. Machine: %s.\n"
                    % (args.pairs, args.spinner_runs, machine))
    return 1 if table.failed else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        print("BENCH ERROR: %s" % e, file=sys.stderr)
        sys.exit(2)
