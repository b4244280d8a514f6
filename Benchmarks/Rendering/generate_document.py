#!/usr/bin/env python3
"""Writes the render benchmark's inputs into OUTDIR:

  document.md   a 2,000,000-byte Markdown document of the kind people write:
                headings, paragraphs with emphasis, code and links (web,
                relative .md, anchors), lists, task lists, tables, fenced code,
                Mermaid, block quotes and alerts, inline and display math,
                images (present and missing) and footnotes with definitions
  slice.md      its first 200,000 bytes, which end on a block boundary
  images/       the small PNG files that some of the images point to

The output depends only on the seed, so every run times the same bytes.
"""

import argparse
import random
import struct
import zlib
from pathlib import Path

DOCUMENT_SIZE = 2_000_000
SLICE_SIZE = 200_000
IMAGE_COUNT = 8

WORDS = (
    "the reader opens a folder of notes and every document renders quickly while "
    "headings tables lists links images footnotes and formulas keep their shape "
    "project release build deploy server client request response cache index "
    "résumé naïve café Grüße straße 東京 データ mañana"
).split()
LANGUAGES = ["python", "cpp", "rust", "js", "bash", "json", "go", "yaml", ""]
ALERTS = ["NOTE", "TIP", "IMPORTANT", "WARNING", "CAUTION"]
HEADING_NAMES = ["Overview", "Examples", "Installation", "Usage", "Notes on design",
                 "Configuration", "Troubleshooting", "API reference"]
CODE_LINES = [
    "def render(source, root):",
    "    tree = parse(source)  # one pass",
    "    return [node.html() for node in tree if node.visible]",
    "for (auto& item : items) { total += item.size(); }",
    "let result: Vec<u8> = input.iter().map(|b| b ^ 0x20).collect();",
    'echo "build $VERSION" && make -j4 install',
    '{"name": "reader", "version": "1.2.3", "tags": ["a", "b"]}',
    "if err != nil { return fmt.Errorf(\"open %s: %w\", path, err) }",
    "const x = a < b && c > d ? '<tag>' : \"&amp;\";",
]
FORMULAS = [r"x^2 + y^2 = z^2", r"\alpha_i \le \beta_{i+1}", r"e^{i\pi} + 1 = 0",
            r"\sum_{k=1}^{n} k = \frac{n(n+1)}{2}", r"f'(x) \approx \frac{f(x+h)-f(x)}{h}"]
DISPLAY_FORMULAS = [r"\int_0^1 x^2\,dx = \frac{1}{3}",
                    r"\begin{pmatrix} a & b \\ c & d \end{pmatrix}",
                    r"P(A \mid B) = \frac{P(B \mid A)\,P(A)}{P(B)}"]


def slug(heading):
    return heading.lower().replace(" ", "-")


class Writer:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.footnote = 0

    def words(self, low, high):
        return " ".join(self.rng.choice(WORDS) for _ in range(self.rng.randint(low, high)))

    def inline(self):
        """One sentence with a few inline constructs."""
        r = self.rng

        def few():
            return self.words(1, 3)

        constructs = [
            lambda: f"*{few()}*",
            lambda: f"**{few()}**",
            lambda: f"_{few()}_ and ***{self.words(1, 2)}***",
            lambda: f"~~{few()}~~",
            lambda: f"`{r.choice(CODE_LINES)[:24].strip()}`",
            lambda: f"[{few()}](https://example.org/{r.choice(WORDS)}?q={r.randint(1, 99)}&lang=en)",
            lambda: f"[{few()}](chapter-{r.randint(1, 40)}.md#{slug(r.choice(HEADING_NAMES))})",
            lambda: f"[{few()}](#{slug(r.choice(HEADING_NAMES))})",
            lambda: f"<https://example.com/{r.randint(1, 999)}>",
            lambda: f"${r.choice(FORMULAS)}$",
            lambda: f"<kbd>{few()}</kbd>",
        ]
        parts = [self.words(3, 9).capitalize()]
        for _ in range(r.randint(1, 4)):
            parts.append(r.choice(constructs)())
            parts.append(self.words(1, 6))
        return " ".join(parts) + "."

    def paragraph(self, notes):
        text = " ".join(self.inline() for _ in range(self.rng.randint(2, 5)))
        if self.rng.random() < 0.35:
            self.footnote += 1
            label = f"n{self.footnote}"
            text += f"[^{label}]"
            notes.append(f"[^{label}]: {self.inline()}")
        return text

    def list_block(self):
        r = self.rng
        lines = []
        ordered = r.random() < 0.3
        for i in range(r.randint(3, 7)):
            marker = f"{i + 1}." if ordered else "-"
            lines.append(f"{marker} {self.inline()}")
            if r.random() < 0.3:
                indent = " " * (len(marker) + 1)
                for _ in range(r.randint(1, 3)):
                    lines.append(f"{indent}- {self.inline()}")
        return "\n".join(lines)

    def task_list(self):
        return "\n".join(f"- [{self.rng.choice(' x')}] {self.inline()}"
                         for _ in range(self.rng.randint(2, 6)))

    def table(self):
        r = self.rng
        columns = r.randint(2, 5)
        head = "| " + " | ".join(self.words(1, 2).title() for _ in range(columns)) + " |"
        rule = "|" + "|".join(r.choice([" --- ", ":--- ", " ---:", ":---:"]) for _ in range(columns)) + "|"
        rows = []
        for _ in range(r.randint(3, 10)):
            cells = []
            for _ in range(columns):
                cell = r.choice([self.words(1, 4), str(r.randint(0, 10_000)),
                                 f"`{r.choice(WORDS)}`", f"**{r.choice(WORDS)}**",
                                 f"[{r.choice(WORDS)}](notes/{r.choice(WORDS)}.md)"])
                cells.append(cell)
            rows.append("| " + " | ".join(cells) + " |")
        return "\n".join([head, rule] + rows)

    def code(self):
        r = self.rng
        language = r.choice(LANGUAGES)
        body = "\n".join(r.choice(CODE_LINES) for _ in range(r.randint(3, 14)))
        return f"```{language}\n{body}\n```"

    def mermaid(self):
        steps = [self.rng.choice(WORDS) for _ in range(4)]
        edges = "\n".join(f"    {a}{i}[{a}] --> {b}{i + 1}[{b}]" for i, (a, b) in enumerate(zip(steps, steps[1:])))
        return f"```mermaid\ngraph TD\n{edges}\n```"

    def quote(self):
        return "\n".join(f"> {self.inline()}" for _ in range(self.rng.randint(1, 3)))

    def alert(self):
        return f"> [!{self.rng.choice(ALERTS)}]\n> {self.inline()}\n> {self.inline()}"

    def display_math(self):
        return f"$$\n{self.rng.choice(DISPLAY_FORMULAS)}\n$$"

    def image(self):
        r = self.rng
        alt = self.words(1, 3)
        kind = r.randrange(4)
        if kind == 0:
            return f"![{alt}](images/missing-{r.randint(1, 50)}.png)"
        if kind == 1:
            return f"![{alt}](https://example.org/pictures/{r.randint(1, 50)}.jpg)"
        return f"![{alt}](images/figure-{r.randint(1, IMAGE_COUNT)}.png \"{alt}\")"

    def html(self):
        return f"<div class=\"note\">\n<p>{self.words(3, 8)}</p>\n</div>"

    def section_blocks(self):
        """One section: a heading, a mix of blocks, then its footnote definitions."""
        r = self.rng
        level = r.choice([1, 2, 2, 2, 3, 3, 4])
        title = r.choice(HEADING_NAMES) if r.random() < 0.3 else self.words(2, 5).title()
        blocks = [f"{'#' * level} {title}"]
        notes = []
        makers = [self.list_block, self.task_list, self.table, self.code, self.quote, self.alert,
                  self.display_math, self.image, self.mermaid, self.html]
        weights = [6, 3, 4, 5, 3, 2, 2, 3, 1, 1]
        for _ in range(r.randint(3, 8)):
            if r.random() < 0.45:
                blocks.append(self.paragraph(notes))
            else:
                blocks.append(r.choices(makers, weights)[0]())
        blocks.extend(notes)
        return blocks


def filler(size):
    """A paragraph of exactly `size` bytes, lines of 70 included, ending in a blank line."""
    if size < 3:
        return "\n" * size
    line = "filler " * 9 + "text\n"
    text = (line * (size // len(line) + 1))[: size - 3].rstrip().ljust(size - 3, ".")
    return text + ".\n\n"


def build_document(seed):
    writer = Writer(seed)
    out = ["---\ntitle: Field notes\nauthor: Benchmark\n---\n\n"]
    length = len(out[0].encode())
    for limit in (SLICE_SIZE, DOCUMENT_SIZE):
        while True:
            block = "\n\n".join(writer.section_blocks()) + "\n\n"
            size = len(block.encode())
            if length + size > limit:
                break
            out.append(block)
            length += size
        # Pad to the exact size so that the slice ends on a block boundary.
        out.append(filler(limit - length))
        length = limit
    data = "".join(out).encode()
    assert len(data) == DOCUMENT_SIZE
    return data


def png(r, g, b):
    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    pixels = zlib.compress(bytes([0, r, g, b]))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("outdir", type=Path)
    parser.add_argument("--seed", type=int, default=20261216)
    args = parser.parse_args()

    data = build_document(args.seed)
    args.outdir.mkdir(parents=True, exist_ok=True)
    (args.outdir / "document.md").write_bytes(data)
    (args.outdir / "slice.md").write_bytes(data[:SLICE_SIZE])
    images = args.outdir / "images"
    images.mkdir(exist_ok=True)
    for i in range(1, IMAGE_COUNT + 1):
        (images / f"figure-{i}.png").write_bytes(png(30 * i, 255 - 30 * i, 128))


if __name__ == "__main__":
    main()
