#!/usr/bin/env python3
"""Runs hostile Markdown inputs through the renderer at growing sizes and prints
a table of case, size, render time and output size.

Each input is rendered by tolm_render_file in its own process under a time and
memory limit, by plain cmark-gfm (parse + HTML, "cmark" columns) and by our
renderMarkdown ("ours" columns). A case that runs out of time or memory at one
size is not tried at larger sizes. The sizes stop at 2,000,000 bytes, the
largest document the loader accepts.
"""

import argparse
import itertools
import math
import os
import resource
import subprocess
import sys
import tempfile
from pathlib import Path

SIZE_LIMIT = 2_000_000


def repeat(unit):
    return lambda size: unit * max(1, size // len(unit))


def nest(opening, middle, closing):
    def make(size):
        count = max(1, (size - len(middle)) // (len(opening) + len(closing)))
        return opening * count + middle + closing * count
    return make


def indented_list(size):
    # Line x is 2x spaces and "* a": the lines grow, so the depth is about sqrt(size).
    depth = int(math.isqrt(size))
    return "".join("  " * x + "* a\n" for x in range(depth))


def backtick_runs(size):
    # "e" then runs of 1, 2, 3 ... backticks, none closing another.
    count = int(math.isqrt(2 * size))
    return "".join("e" + "`" * x for x in range(1, count))


def nested_list_then_blank_lines(size):
    # One line opens N nested lists (the "x" keeps it from being a thematic
    # break); every blank line after it meets all N of them.
    count = (size - 1) // 3
    return "- " * count + "x" + "\n" * count


def table_explosion(size):
    # N columns in the head and N rows of one cell each: N * N cells once padded.
    columns = size // 6
    return "|" + "a|" * columns + "\n|" + "-|" * columns + "\n" + "a\n" * columns


def up_to(size, units):
    """Joins the texts of `units` while they fit into `size` bytes."""
    parts, length = [], 0
    for unit in units:
        if length + len(unit) > size:
            break
        parts.append(unit)
        length += len(unit)
    return "".join(parts)


def reference_collisions(size):
    # Labels whose cmark reference-map hash falls into one bucket, each
    # defined once, with a use of the first after every definition.
    def bucket_zero(label):
        h = 0
        for c in label:
            h = (ord(c) + ((h << 6) & 0xFFFFFFFF) + ((h << 16) & 0xFFFFFFFF) - h) & 0xFFFFFFFF
        return h % 16 == 0

    labels = (f"x{i}" for i in itertools.count() if bucket_zero(f"x{i}"))
    first = next(labels)
    return up_to(size, (f"[{label}]: /url\n\n[{first}]\n\n" for label in labels))


def many_references(size):
    # Definitions first, then one use of each.
    count = size // 24
    return up_to(size // 2, (f"[r{i}]: /u{i}\n" for i in range(count))) + "\n" + \
        up_to(size // 2, (f"[r{i}] " for i in range(count)))


def footnote_definitions(size):
    return up_to(size, (f"x[^f{i}]\n\n[^f{i}]: n\n\n" for i in itertools.count()))


CASES = {
    # cmark's own pathological patterns
    "nested brackets": nest("[", "a", "]"),
    "unclosed link openers": repeat("[a"),
    "link closers, no openers": repeat("a]"),
    "unclosed links": repeat("[a](b"),
    "pattern ![[]()": repeat("![[]()"),
    "nested strong emphasis": nest("*a **a ", "b", " a** a*"),
    "emphasis openers, no closers": repeat("_a "),
    "mismatched emphasis": repeat("*a_ "),
    "closers multiple of 3": lambda size: "a**b" + "c* " * ((size - 4) // 3),
    "link openers, emphasis closers": repeat("[ a_"),
    "star run": lambda size: "a" + "*" * (size - 2) + "b",
    "nested block quotes": nest("> ", "a", ""),
    "nested lists, one line": nest("- ", "a", ""),
    "nested lists, indented": indented_list,
    "backtick runs": backtick_runs,
    "unclosed <!--": lambda size: "</" + "<!--" * ((size - 2) // 4),
    "link reference collisions": reference_collisions,
    "many link references": many_references,
    '"- " x N, x, N blank lines': nested_list_then_blank_lines,
    "table explosion": table_explosion,
    # inputs that stress what our renderer adds on top of the parser
    "identical headings": repeat("# a\n"),
    "dollar run": repeat("$"),
    "inline math openers": repeat("$ a"),
    "display math paragraphs": repeat("$$\na\n$$\n\n"),
    "footnote references": lambda size: "[^1]: note\n\n" + "[^1]" * ((size - 12) // 4),
    "footnote definitions": footnote_definitions,
    "unclosed footnote markers": repeat("[^"),
    "nested alerts": nest("> ", "[!NOTE]\na", ""),
    "raw HTML tags": repeat("<b>"),
    "local images": repeat("![a](img/x.png) "),
    "distinct local images": lambda size: up_to(size, (f"![a](img/x{i}.png) " for i in itertools.count())),
    "document links": repeat("[a](doc.md#part) "),
    "distinct document links": lambda size: up_to(size, (f"[a](d/doc{i}.md) " for i in itertools.count())),
    "one long line": repeat("a"),
    "NUL bytes": repeat("a\0"),
}


def limit_memory(megabytes):
    def apply():
        limit = megabytes * 1024 * 1024
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    return apply


def render(driver, file, cmark, timeout, memory):
    """(seconds, output bytes) or an error text."""
    command = [str(driver)] + (["--cmark"] if cmark else []) + [str(file)]
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout,
                              preexec_fn=limit_memory(memory))
    except subprocess.TimeoutExpired:
        return f">{timeout:g} s"
    if done.returncode != 0:
        reason = f"signal {-done.returncode}" if done.returncode < 0 else f"exit {done.returncode}"
        if "bad_alloc" in done.stderr or "out of memory" in done.stderr.lower():
            reason = "out of memory"
        return reason
    seconds, size = done.stdout.split()
    return float(seconds), int(size)


def human(size):
    return f"{size / 1_000_000:.2f} MB" if size >= 1_000_000 else f"{size / 1000:.1f} KB"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--driver", type=Path, default=Path(__file__).resolve().parents[2] / "build/bin/tolm_render_file")
    parser.add_argument("--renderers", choices=["both", "cmark", "ours"], default="both")
    parser.add_argument("--sizes", default="2000,20000,200000,2000000", help="input sizes in bytes, comma-separated")
    parser.add_argument("--timeout", type=float, default=10, help="seconds per render")
    parser.add_argument("--memory", type=int, default=4096, help="address-space limit per render, MB")
    parser.add_argument("--cases", help="only cases whose name contains this text")
    args = parser.parse_args()

    if not os.access(args.driver, os.X_OK):
        sys.exit(f"{args.driver} is missing: build the target tolm_render_file first")
    sizes = sorted(min(int(s), SIZE_LIMIT) for s in args.sizes.split(","))
    renderers = {"both": [("cmark", True), ("ours", False)], "cmark": [("cmark", True)],
                 "ours": [("ours", False)]}[args.renderers]

    header = f"{'case':<30} {'size':>10}"
    for name, _ in renderers:
        header += f" {name + ' time':>12} {name + ' output':>13}"
    print(header)
    print("-" * len(header))
    with tempfile.TemporaryDirectory(prefix="tolm-pathological-") as folder:
        folder = Path(folder)
        # The image the "local images" case points to, so every check runs.
        (folder / "img").mkdir()
        (folder / "img/x.png").write_bytes(b"\x89PNG\r\n\x1a\n")
        for case, make in CASES.items():
            if args.cases and args.cases not in case:
                continue
            failed = set()
            for size in sizes:
                data = make(size).encode()[:SIZE_LIMIT]
                file = folder / "case.md"
                file.write_bytes(data)
                row = f"{case:<30} {human(len(data)):>10}"
                for name, cmark in renderers:
                    if name in failed:
                        row += f" {'skipped':>12} {'':>13}"
                        continue
                    result = render(args.driver, file, cmark, args.timeout, args.memory)
                    if isinstance(result, str):
                        failed.add(name)
                        row += f" {result:>12} {'':>13}"
                    else:
                        row += f" {result[0] * 1000:>9.1f} ms {human(result[1]):>13}"
                print(row, flush=True)


if __name__ == "__main__":
    main()
