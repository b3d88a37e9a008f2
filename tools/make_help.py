#!/usr/bin/env python3
"""Writes the game's manuals from their sources in docs/help/.

    docs/help/game.txt       -> data/help2.rtf  ("How to play Zentak")
    docs/help/reference.txt  -> data/help.rtf   ("Vorkin A.I. Command Language")
    docs/help/hold.txt       -> data/hold.txt   (shown when the help is closed)

Source format (UTF-8, one file per manual):

    @title Text              the manual's title, at the very top
    # Topic title            a topic; the viewers' topic lists jump here
    ## Heading               a heading inside a topic
    text lines               a paragraph (lines are joined up to a blank line)
    - item                   a list item (indented lines continue it)
    1. item                  a numbered item
    ```vorkin                a program example: shown as code, and run by the
    ...                      tests in a small battle (tests/help)
    ```
    ```text                  code or a table shown as written, not run
    ...
    ```
    Inside text: `code`, **bold**, *italic*.

The output is deterministic (no dates). Each topic title must first occur in
its manual at its own heading, because a viewer jumps to the first match.
Standard library only.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "docs", "help")
DATA = os.path.join(ROOT, "data")

HEADER = (
    "{\\rtf1\\ansi\\ansicpg1252\\deff0"
    "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}}"
    "{\\colortbl;\\red0\\green0\\blue128;\\red0\\green96\\blue0;\\red128\\green0\\blue0;\\red64\\green64\\blue64;}"
    "\\viewkind4\\uc1\n"
)
BODY = "\\pard\\sa120\\f0\\fs20 "


def escape(text):
    """RTF text: 7-bit, Windows-1252 bytes as \\'hh, others as \\uN."""
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == "\t":
            out.append("\\tab ")
        elif ord(ch) < 128:
            out.append(ch)
        else:
            try:
                b = ch.encode("cp1252")
                out.append("\\'%02x" % b[0])
            except UnicodeEncodeError:
                code = ord(ch)
                if code > 0xFFFF:
                    code = 0xFFFD
                out.append("\\u%d?" % (code if code < 32768 else code - 65536))
    return "".join(out)


INLINE = re.compile(r"(`[^`]+`|\*\*[^*]+\*\*|\*[^*\s][^*]*\*)")
ACCEL = re.compile(r"&&|&(?=\w)")


def caption(text):
    """Captions are written with their keyboard marks ("&Print"); the reader
    sees them as the buttons show them ("Print", "&&" as "&")."""
    return ACCEL.sub(lambda m: "&" if m.group(0) == "&&" else "", text)


def inline(text):
    """Text with `code`, **bold** and *italic* spans."""
    text = caption(text)
    out = []
    for part in INLINE.split(text):
        if not part:
            continue
        if part.startswith("`") and part.endswith("`") and len(part) > 1:
            out.append("{\\f1\\cf2 " + escape(part[1:-1]) + "}")
        elif part.startswith("**") and part.endswith("**") and len(part) > 4:
            out.append("{\\b " + escape(part[2:-2]) + "}")
        elif part.startswith("*") and part.endswith("*") and len(part) > 2:
            out.append("{\\i " + escape(part[1:-1]) + "}")
        else:
            out.append(escape(part))
    return "".join(out)


def plain(text):
    """The text a viewer shows for a span of source text."""
    return INLINE.sub(lambda m: m.group(0).strip("`*"), caption(text))


class Manual:
    def __init__(self, path):
        self.path = path
        self.title = ""
        self.blocks = []  # (kind, payload)
        self.topics = []
        self.examples = []
        self.parse()

    def parse(self):
        with open(self.path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        para = []
        kind = None
        code = None
        code_kind = None

        def flush():
            nonlocal para, kind
            if para:
                self.blocks.append((kind or "p", " ".join(s.strip() for s in para)))
            para = []
            kind = None

        for n, line in enumerate(lines, 1):
            if code is not None:
                if line.strip() == "```":
                    self.blocks.append((code_kind, code))
                    if code_kind == "vorkin":
                        self.examples.append("\n".join(code))
                    code = None
                else:
                    code.append(line.rstrip())
                continue
            if line.startswith("```"):
                flush()
                code_kind = line[3:].strip() or "text"
                if code_kind not in ("vorkin", "text"):
                    sys.exit("%s:%d: unknown block kind %r" % (self.path, n, code_kind))
                code = []
                continue
            if line.startswith("@title "):
                flush()
                self.title = line[7:].strip()
                continue
            if line.startswith("## "):
                flush()
                self.blocks.append(("h2", line[3:].strip()))
                continue
            if line.startswith("# "):
                flush()
                self.blocks.append(("h1", line[2:].strip()))
                self.topics.append(line[2:].strip())
                continue
            if not line.strip():
                flush()
                continue
            if line.startswith("- "):
                flush()
                kind = "li"
                para = [line[2:]]
                continue
            number = re.match(r"(\d+)\. ", line)
            if number:
                flush()
                kind = "ol"
                para = [line]
                continue
            if line.startswith("  ") and kind in ("li", "ol"):
                para.append(line)
                continue
            para.append(line)
        flush()
        if code is not None:
            sys.exit("%s: a code block is not closed" % self.path)

    def plain_text(self):
        """Approximately what the viewer shows, for the first-match check."""
        parts = [self.title]
        for kind, payload in self.blocks:
            if kind in ("vorkin", "text"):
                parts.extend(payload)
            else:
                parts.append(plain(payload))
        return "\n".join(parts)

    def check_topics(self):
        text = self.plain_text()
        for t in self.topics:
            first = text.find(t)
            own = text.find("\n" + t + "\n")
            if own < 0 or first != own + 1:
                sys.exit("%s: the topic %r occurs before its heading" % (self.path, t))

    def rtf(self):
        out = [HEADER]
        if self.title:
            out.append("\\pard\\qc\\sa240\\b\\fs34\\cf1 " + escape(self.title) + "\\b0\\fs20\\cf0\\par\n")
        for kind, payload in self.blocks:
            if kind == "h1":
                out.append("\\pard\\sb360\\sa120\\b\\fs28\\cf1 " + escape(payload) + "\\b0\\fs20\\cf0\\par\n")
            elif kind == "h2":
                out.append("\\pard\\sb200\\sa80\\b\\fs22\\cf3 " + escape(payload) + "\\b0\\fs20\\cf0\\par\n")
            elif kind == "p":
                out.append(BODY + inline(payload) + "\\par\n")
            elif kind == "ol":
                number, text = payload.split(" ", 1)
                out.append("\\pard\\li567\\fi-283\\sa60\\f0\\fs20 " + number + "\\tab " + inline(text) + "\\par\n")
            elif kind == "li":
                out.append("\\pard\\li567\\fi-283\\sa60\\f0\\fs20 \\'95\\tab " + inline(payload) + "\\par\n")
            else:
                colour = "\\cf2" if kind == "vorkin" else "\\cf4"
                if kind == "vorkin":
                    out.append("\\pard\\li360\\sb60\\i\\fs18\\cf4 Example:\\i0\\cf0\\par\n")
                for i, line in enumerate(payload):
                    after = "\\sa120" if i == len(payload) - 1 else "\\sa0"
                    out.append("\\pard\\li567" + after + "{\\f1\\fs18" + colour + " " + escape(line) + "}\\par\n")
        out.append("}\n")
        return "".join(out)


def write(path, text):
    data = text.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp1252")
    with open(path, "wb") as f:
        f.write(data)


def build(data=DATA):
    for src, dst in (("game.txt", "help2.rtf"), ("reference.txt", "help.rtf")):
        m = Manual(os.path.join(SRC, src))
        m.check_topics()
        write(os.path.join(data, dst), m.rtf())
        print("%s: %d topics, %d examples" % (dst, len(m.topics), len(m.examples)))
    with open(os.path.join(SRC, "hold.txt"), encoding="utf-8") as f:
        write(os.path.join(data, "hold.txt"), f.read())
    print("hold.txt")


def main():
    build()


if __name__ == "__main__":
    main()
