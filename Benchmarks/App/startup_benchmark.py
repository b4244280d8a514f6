#!/usr/bin/env python3
"""Start-up benchmark: the program from process start to its first page's
load-finished, beside a bare WebKitGTK window loading the same page, for a
30 KB and a 2,000,000-byte document, in alternating rounds of one run.

Both programs print "first-page-loaded <CLOCK_MONOTONIC in µs>" at that
moment and exit; the program does so when TOLM_MARKDOWN_STARTUP_PROBE is
set. While each runs, its process tree (the program, its web and network
processes) is sampled every few milliseconds: the peak is the sum of each
process's own high-water mark (VmHWM), and the largest summed resident set
seen at one sample is shown beside it.

Usage: startup_benchmark.py APP BARE GENERATOR WORKDIR [ROUNDS]
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

SAMPLE_SECONDS = 0.005
RUN_LIMIT_SECONDS = 120


def children(pid):
    found = []
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for task in tasks:
        try:
            found += [int(child) for child in Path(f"/proc/{pid}/task/{task}/children").read_text().split()]
        except OSError:
            pass
    return found


def executable(pid):
    try:
        return os.readlink(f"/proc/{pid}/exe")
    except OSError:
        return None


def memory_kb(pid):
    """(VmHWM, VmRSS) in kB, or None once the process is gone."""
    try:
        status = Path(f"/proc/{pid}/status").read_text()
    except OSError:
        return None
    values = {}
    for line in status.splitlines():
        key, _, rest = line.partition(":")
        if key in ("VmHWM", "VmRSS"):
            values[key] = int(rest.split()[0])
    return values.get("VmHWM", 0), values.get("VmRSS", 0)


class TreeSampler(threading.Thread):
    def __init__(self, root):
        super().__init__(daemon=True)
        self.root = root
        self.high_water = {}
        self.peak_resident_sum = 0
        self.stopping = threading.Event()

    def run(self):
        while not self.stopping.is_set():
            resident_sum = 0
            pending = [(self.root, None)]
            while pending:
                pid, parent_exe = pending.pop()
                exe = executable(pid)
                pending += [(child, exe) for child in children(pid)]
                # A child caught between fork and exec still shares its parent's pages;
                # counting its high-water mark would count the parent twice.
                if exe is not None and exe == parent_exe:
                    continue
                memory = memory_kb(pid)
                if memory is None:
                    continue
                self.high_water[pid] = max(self.high_water.get(pid, 0), memory[0])
                resident_sum += memory[1]
            self.peak_resident_sum = max(self.peak_resident_sum, resident_sum)
            time.sleep(SAMPLE_SECONDS)

    def stop(self):
        self.stopping.set()
        self.join()


def run_once(command, environment):
    """Milliseconds from process start to the first page's load-finished, and
    the tree's peak memory (sum of high-water marks, largest summed RSS) in MB."""
    start = time.monotonic_ns() // 1000
    process = subprocess.Popen(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    sampler = TreeSampler(process.pid)
    sampler.start()
    # A program that never reports (or never exits) is stopped at the limit.
    limit = threading.Timer(RUN_LIMIT_SECONDS, process.kill)
    limit.start()
    finished = None
    for line in process.stdout:
        if line.startswith("first-page-loaded "):
            finished = int(line.split()[1])
            break
    process.wait()
    limit.cancel()
    sampler.stop()
    if finished is None:
        raise RuntimeError(f"{command[0]} never reported its first page (exit status {process.returncode})")
    return ((finished - start) / 1000.0,
            sum(sampler.high_water.values()) / 1024.0,
            sampler.peak_resident_sum / 1024.0)


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    app, bare, generator, workdir = (Path(argument).resolve() for argument in sys.argv[1:5])
    rounds = int(sys.argv[5]) if len(sys.argv) == 6 else 7
    inputs = workdir / "inputs"
    if not (inputs / "document.md").exists():
        subprocess.run([sys.executable, str(generator), str(inputs)], check=True)
    document = (inputs / "document.md").read_text(encoding="utf-8")
    # The first 30 KB, cut at a block boundary, beside the whole document so its images resolve.
    cut = document.encode("utf-8")[: 30 * 1024].decode("utf-8", errors="ignore")
    (inputs / "startup-30KB.md").write_text(document[: cut.rfind("\n\n") + 1], encoding="utf-8")
    cases = {"30 KB": inputs / "startup-30KB.md", "2 MB": inputs / "document.md"}
    pages = {}
    for name, path in cases.items():
        pages[name] = path.with_suffix(".page.html")
        subprocess.run([str(bare), "--write-page", str(path), str(pages[name])], check=True)

    home = Path(tempfile.mkdtemp(prefix="tolm-startup-"))
    # A user past the first-launch sheet, which would hold the document back.
    settings = home / "config" / "tolm-markdown" / "app.tolmmarkdown.json"
    settings.parent.mkdir(parents=True)
    settings.write_text('{"hasCompletedOnboarding": {"flag": true}}', encoding="utf-8")
    environment = dict(os.environ, XDG_CONFIG_HOME=str(home / "config"), XDG_CACHE_HOME=str(home / "cache"),
                       XDG_DATA_HOME=str(home / "data"), TOLM_MARKDOWN_STARTUP_PROBE="1")
    commands = {
        name: {"program": [str(app), str(path)], "bare view": [str(bare), str(pages[name]), str(inputs)]}
        for name, path in cases.items()
    }
    results = {(name, side): [] for name in cases for side in ("program", "bare view")}
    try:
        # One untimed run of each fills the settings, font and page caches.
        for command in commands["30 KB"].values():
            run_once(command, environment)
        for round_number in range(rounds):
            for name in cases:
                sides = ["program", "bare view"] if round_number % 2 == 0 else ["bare view", "program"]
                for side in sides:
                    results[(name, side)].append(run_once(commands[name][side], environment))
                    print(f"round {round_number + 1} {name} {side}: {results[(name, side)][-1][0]:.0f} ms", flush=True)
    finally:
        shutil.rmtree(home, ignore_errors=True)

    def median(name, side, index):
        return statistics.median(result[index] for result in results[(name, side)])

    print(f"\nMedians of {rounds} rounds (load average {os.getloadavg()[0]:.1f})\n")
    print("| document | program | bare view | ratio |")
    print("|---|---|---|---|")
    for name in cases:
        program, bare_view = median(name, "program", 0), median(name, "bare view", 0)
        print(f"| {name}, start to first page loaded | {program:.0f} ms | {bare_view:.0f} ms | {program / bare_view:.2f} |")
    for name in cases:
        for index, label in ((1, "peak memory (sum of VmHWM)"), (2, "largest summed RSS")):
            program, bare_view = median(name, "program", index), median(name, "bare view", index)
            print(f"| {name}, {label} | {program:.0f} MB | {bare_view:.0f} MB | {program / bare_view:.2f} |")


if __name__ == "__main__":
    main()
