#!/usr/bin/env python3
"""Counts the instructions of one render of each benchmark document under
callgrind, for cmark-gfm's parse + HTML and for renderMarkdown, and prints them
with their count per byte: the figures the render benchmark prints from the
processor's counter where the machine offers one. Whole process, so start-up
and reading the file are included on both sides (about 3 M).

Usage: count_instructions.py --driver BUILD/bin/tolm_render_file INPUT_DIR
"""

import argparse
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path


def instructions(driver, file, cmark):
    command = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", str(driver)]
    command += (["--cmark"] if cmark else []) + [str(file)]
    done = subprocess.run(command, capture_output=True, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", done.stderr).group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--driver", type=Path, required=True)
    parser.add_argument("inputs", type=Path)
    args = parser.parse_args()
    files = [("200KB", args.inputs / "slice.md"), ("2MB", args.inputs / "document.md")]
    jobs = [(file, cmark) for _, file in files for cmark in (True, False)]
    # Two at a time: callgrind is slow, and the machine is shared.
    with ThreadPoolExecutor(max_workers=2) as pool:
        counts = list(pool.map(lambda job: instructions(args.driver, *job), jobs))
    print(f"{'input':<8} {'cmark-gfm M':>12} {'per byte':>9} {'ours M':>10} {'per byte':>9} {'ours/cmark':>11}")
    for index, (label, file) in enumerate(files):
        size = file.stat().st_size
        cmark, ours = counts[2 * index], counts[2 * index + 1]
        print(f"{label:<8} {cmark / 1e6:>12.1f} {cmark / size:>9.1f} {ours / 1e6:>10.1f} {ours / size:>9.1f} "
              f"{ours / cmark:>11.3f}")
    print("Goals: ours/cmark <= 1.3; ours per byte flat from 200KB to 2MB.")


if __name__ == "__main__":
    sys.exit(main())
