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
import time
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


def wide_table(rows):
    # A head of N columns, its delimiter row and `rows` rows of N cells each.
    def make(size):
        columns = max(1, size // (2 * (rows + 2)))
        row = "|" + "a|" * columns + "\n"
        return row + "|" + "-|" * columns + "\n" + row * rows
    return make


def narrow_head_wide_rows(size):
    # One column in the head, then 16 rows of N cells: the cells past the
    # head's are dropped, but the parser still splits each row.
    columns = max(1, (size - 8) // 32)
    return "|a|\n|-|\n" + ("|" + "a|" * columns + "\n") * 16


def real_columns(size):
    # 500 columns of words, as many rows as fit.
    head = "|" + "|".join(f" c{i} " for i in range(500)) + "|\n"
    delimiter = "|" + "---|" * 500 + "\n"
    row = "|" + "|".join(" word " for _ in range(500)) + "|\n"
    return up_to(size, itertools.chain([head, delimiter], itertools.repeat(row)))


def footnote_definitions(size):
    return up_to(size, (f"x[^f{i}]\n\n[^f{i}]: n\n\n" for i in itertools.count()))


CASES = {
    # cmark's own pathological patterns
    "nested brackets": nest("[", "a", "]"),
    "unclosed link openers": repeat("[a"),
    "link closers, no openers": repeat("a]"),
    "unclosed links": repeat("[a](b"),
    "pattern ![[]()": repeat("![[]()"),
    "links beside emphasis": repeat("[a](b) **d** "),
    "links among inline kinds": repeat("[a](b) <x> `c` **d** $e$ [^1] "),
    "paragraphs at inline bounds": repeat("**d** " * 500 + "[a](b) " * 1000 + "\n\n"),
    "emphasis line starts, links": lambda size: "*a\n" * ((size - 7000) // 3) + "[a](b) " * 1000,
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
    "wide table, 15 rows": wide_table(15),
    "wide table head only": wide_table(0),
    "narrow head, wide rows": narrow_head_wide_rows,
    "500 real columns": real_columns,
    "bracket run": repeat("["),
    "emphasis openers *a": repeat("*a"),
    "CR line breaks": repeat("a\r"),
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
    # the same, one per list item: paragraphs under the inline bounds
    "distinct local images, listed": lambda size: up_to(size, (f"- ![a](img/x{i}.png)\n" for i in itertools.count())),
    "distinct document links, listed": lambda size: up_to(size, (f"- [a](d/doc{i}.md)\n" for i in itertools.count())),
    "one long line": repeat("a"),
    "NUL bytes": repeat("a\0"),
}


def limit_memory(megabytes):
    def apply():
        limit = megabytes * 1024 * 1024
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    return apply


def render(driver, file, cmark, timeout, memory):
    """(seconds, output bytes, peak resident MB) or an error text."""
    command = [str(driver)] + (["--cmark"] if cmark else []) + [str(file)]
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(command, stdout=out, stderr=err, preexec_fn=limit_memory(memory))
        # wait4 gives this child's own peak memory; polled so the time limit holds.
        deadline = time.monotonic() + timeout
        while True:
            pid, status, usage = os.wait4(process.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                process.kill()
                os.wait4(process.pid, 0)
                process.returncode = -9
                return f">{timeout:g} s"
            time.sleep(0.005)
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        stdout, stderr = out.read().decode(), err.read().decode(errors="replace")
    if process.returncode != 0:
        reason = f"signal {-process.returncode}" if process.returncode < 0 else f"exit {process.returncode}"
        if "bad_alloc" in stderr or "out of memory" in stderr.lower():
            reason = "out of memory"
        return reason
    seconds, size = stdout.split()
    return float(seconds), int(size), usage.ru_maxrss / 1024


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
    parser.add_argument("--check", action="store_true",
                        help="exit with 1 when a render fails, runs out of time or memory, or passes --max-mb")
    parser.add_argument("--max-mb", type=float, default=float("inf"), help="peak resident memory allowed with --check")
    args = parser.parse_args()

    if not os.access(args.driver, os.X_OK):
        sys.exit(f"{args.driver} is missing: build the target tolm_render_file first")
    sizes = sorted(min(int(s), SIZE_LIMIT) for s in args.sizes.split(","))
    renderers = {"both": [("cmark", True), ("ours", False)], "cmark": [("cmark", True)],
                 "ours": [("ours", False)]}[args.renderers]

    header = f"{'case':<30} {'size':>10}"
    for name, _ in renderers:
        header += f" {name + ' time':>12} {name + ' peak':>11} {name + ' output':>13}"
    print(header)
    print("-" * len(header))
    problems = []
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
                        row += f" {'skipped':>12} {'':>11} {'':>13}"
                        continue
                    result = render(args.driver, file, cmark, args.timeout, args.memory)
                    if isinstance(result, str):
                        failed.add(name)
                        row += f" {result:>12} {'':>11} {'':>13}"
                        problems.append(f"{case} at {human(len(data))}: {result}")
                    else:
                        row += f" {result[0] * 1000:>9.1f} ms {result[2]:>8.0f} MB {human(result[1]):>13}"
                        if result[2] > args.max_mb:
                            problems.append(f"{case} at {human(len(data))}: peak {result[2]:.0f} MB")
                print(row, flush=True)

    if args.check and problems:
        print("\n".join(["Failed:"] + problems))
        sys.exit(1)


if __name__ == "__main__":
    main()