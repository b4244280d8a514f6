#!/usr/bin/env python3
"""Start-up benchmark: the program from process start to its first page's
load-finished and to that page drawn and still, beside two bare WebKitGTK
windows: one loading the same page with its scripts (the load-finished
reference) and one showing it as a static page, the same style sheet and no
scripts (the drawn-and-still reference). Documents: a 30 KB one with no math,
diagram or code block, the generated 30 KB and 2,000,000-byte ones (all of
those), and the sample project's README; in alternating rounds of one run.

Each program prints "first-page-loaded <CLOCK_MONOTONIC in µs>" at
load-finished and "first-page-still <µs>" once the page's fonts are loaded, no
diagram waits to be drawn and three frames in a row changed nothing; the
program does so when TOLM_MARKDOWN_STARTUP_PROBE is set. While each runs, its
process tree (the program, its web and network processes) is sampled every
few milliseconds: the peak is the sum of each process's own high-water mark
(VmHWM), and the largest summed resident set seen at one sample is shown
beside it.

Usage: startup_benchmark.py APP BARE GENERATOR WORKDIR SAMPLE_README [ROUNDS [DOCUMENT...]]
DOCUMENT is one of "30 KB plain", "30 KB", "README", "2 MB" (default: all four).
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
RUN_LIMIT_SECONDS = 300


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
    """Milliseconds from process start to the first page's load-finished and to
    the page drawn and still, and the tree's peak memory (sum of high-water
    marks, largest summed RSS) in MB."""
    start = time.monotonic_ns() // 1000
    process = subprocess.Popen(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    sampler = TreeSampler(process.pid)
    sampler.start()
    # A program that never reports (or never exits) is stopped at the limit.
    limit = threading.Timer(RUN_LIMIT_SECONDS, process.kill)
    limit.start()
    reported = {}
    for line in process.stdout:
        event, _, clock = line.partition(" ")
        if event in ("first-page-loaded", "first-page-still"):
            reported[event] = int(clock)
        if event == "first-page-still":
            break
    process.wait()
    limit.cancel()
    sampler.stop()
    if len(reported) != 2:
        raise RuntimeError(f"{command[0]} never reported its first page still (exit status {process.returncode})")
    return ((reported["first-page-loaded"] - start) / 1000.0,
            (reported["first-page-still"] - start) / 1000.0,
            sum(sampler.high_water.values()) / 1024.0,
            sampler.peak_resident_sum / 1024.0)


def without_code_math_and_diagrams(markdown):
    """The text less its fenced blocks (code and diagrams) and its math."""
    kept, fenced = [], False
    for line in markdown.splitlines(keepends=True):
        if line.startswith("```"):
            fenced = not fenced
            continue
        if not fenced:
            kept.append(line.replace("$", ""))
    return "".join(kept)


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    app, bare, generator, workdir, readme = (Path(argument).resolve() for argument in sys.argv[1:6])
    rounds = int(sys.argv[6]) if len(sys.argv) > 6 else 7
    inputs = workdir / "inputs"
    if not (inputs / "document.md").exists():
        subprocess.run([sys.executable, str(generator), str(inputs)], check=True)
    document = (inputs / "document.md").read_text(encoding="utf-8")
    # The first 30 KB, cut at a block boundary, beside the whole document so its images resolve.
    cut = document.encode("utf-8")[: 30 * 1024].decode("utf-8", errors="ignore")
    slice_30 = document[: cut.rfind("\n\n") + 1]
    (inputs / "startup-30KB.md").write_text(slice_30, encoding="utf-8")
    plain = without_code_math_and_diagrams(document)
    cut = plain.encode("utf-8")[: 30 * 1024].decode("utf-8", errors="ignore")
    (inputs / "startup-30KB-plain.md").write_text(plain[: cut.rfind("\n\n") + 1], encoding="utf-8")
    cases = {"30 KB plain": inputs / "startup-30KB-plain.md", "30 KB": inputs / "startup-30KB.md",
             "README": readme, "2 MB": inputs / "document.md"}
    chosen = sys.argv[7:] or list(cases)
    if any(name not in cases for name in chosen):
        sys.exit(__doc__)
    cases = {name: cases[name] for name in chosen}
    sides = ("program", "bare view", "bare static")
    commands = {}
    for number, (name, path) in enumerate(cases.items()):
        page, static = inputs / f"startup-page-{number}.html", inputs / f"startup-page-{number}.static.html"
        subprocess.run([str(bare), "--write-page", str(path), str(page)], check=True)
        subprocess.run([str(bare), "--write-page", str(path), str(static), "--static"], check=True)
        commands[name] = {"program": [str(app), str(path)],
                          "bare view": [str(bare), str(page), str(path.parent)],
                          "bare static": [str(bare), str(static), str(path.parent)]}

    home = Path(tempfile.mkdtemp(prefix="tolm-startup-"))
    # A user past the first-launch sheet, which would hold the document back.
    settings = home / "config" / "tolm-markdown" / "app.tolmmarkdown.json"
    settings.parent.mkdir(parents=True)
    settings.write_text('{"hasCompletedOnboarding": {"flag": true}}', encoding="utf-8")
    environment = dict(os.environ, XDG_CONFIG_HOME=str(home / "config"), XDG_CACHE_HOME=str(home / "cache"),
                       XDG_DATA_HOME=str(home / "data"), TOLM_MARKDOWN_STARTUP_PROBE="1")
    results = {(name, side): [] for name in cases for side in sides}
    loads = []
    try:
        # One untimed run of each fills the settings, font and page caches.
        for command in commands[next(iter(cases))].values():
            run_once(command, environment)
        for round_number in range(rounds):
            loads.append(os.getloadavg()[0])
            for name in cases:
                # Each side leads in turn.
                order = sides[round_number % 3:] + sides[:round_number % 3]
                for side in order:
                    results[(name, side)].append(run_once(commands[name][side], environment))
                    loaded, still = results[(name, side)][-1][:2]
                    print(f"round {round_number + 1} {name} {side}: loaded {loaded:.0f} ms, still {still:.0f} ms",
                          flush=True)
    finally:
        shutil.rmtree(home, ignore_errors=True)

    def median(name, side, index):
        return statistics.median(result[index] for result in results[(name, side)])

    print(f"\nMedians of {rounds} rounds (load average at each round's start: "
          f"{', '.join(f'{load:.1f}' for load in loads)})\n")
    print("| document | program | reference | ratio |")
    print("|---|---|---|---|")
    for name in cases:
        program, reference = median(name, "program", 1), median(name, "bare static", 1)
        print(f"| {name}, start to page drawn and still (reference: static page) | {program:.0f} ms | "
              f"{reference:.0f} ms | {program / reference:.2f} |")
    # The page's own libraries in a bare window: the floor the engine sets for
    # a page that has to compile and run them before it holds still.
    for name in cases:
        program, reference = median(name, "program", 1), median(name, "bare view", 1)
        print(f"| {name}, start to page drawn and still (reference: same page and scripts) | {program:.0f} ms | "
              f"{reference:.0f} ms | {program / reference:.2f} |")
    for name in cases:
        program, reference = median(name, "program", 0), median(name, "bare view", 0)
        print(f"| {name}, start to first page loaded (reference: same page and scripts) | {program:.0f} ms | "
              f"{reference:.0f} ms | {program / reference:.2f} |")
    for name in cases:
        for index, label in ((2, "peak memory (sum of VmHWM)"), (3, "largest summed RSS")):
            program, reference = median(name, "program", index), median(name, "bare view", index)
            print(f"| {name}, {label} (reference: same page and scripts) | {program:.0f} MB | {reference:.0f} MB | "
                  f"{program / reference:.2f} |")


if __name__ == "__main__":
    main()
