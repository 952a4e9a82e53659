#!/usr/bin/env python3
"""Writes assets/text/credits.txt, the libraries and fonts part of the options window's credits.

Each entry is read from the Debian copyright file of the package that brings it
(/usr/share/doc/<package>/copyright, machine-readable format): the copyright lines
and licence of its main files ("Files: *") and the full text of that licence. The
version is the installed package's. Run it again after scripts/deps.sh installs
newer packages, and commit the result.

Format of the output, read by the options window (src/shop/option_credits.cpp):
    # comment lines
    @library NAME        a new entry in the libraries section
    @font NAME           a new entry in the fonts section
    any other line       the entry's text, shown line by line; an empty line ends a paragraph
"""
import os
import re
import subprocess
import sys

ENTRIES = [
    ("library", "SDL2", "libsdl2-2.0-0"),
    ("library", "SDL2_ttf", "libsdl2-ttf-2.0-0"),
    ("library", "SDL2_image", "libsdl2-image-2.0-0"),
    ("library", "SQLite", "libsqlite3-0"),
    ("library", "JSON for Modern C++ (nlohmann-json)", "nlohmann-json3-dev"),
    ("font", "Noto Sans CJK", "fonts-noto-cjk"),
]


def paragraphs(text):
    """The stanzas of a DEP-5 file as lists of (field, value lines)."""
    out, cur = [], []
    for line in text.splitlines():
        if not line.strip():
            if cur:
                out.append(cur)
            cur = []
        else:
            cur.append(line)
    if cur:
        out.append(cur)
    stanzas = []
    for p in out:
        fields = []
        for line in p:
            if line[0] in " \t" and fields:
                fields[-1][1].append(line[1:])
            elif ":" in line:
                key, value = line.split(":", 1)
                fields.append((key.strip(), [value.strip()] if value.strip() else []))
        stanzas.append(fields)
    return stanzas


def field(stanza, name):
    for key, value in stanza:
        if key.lower() == name.lower():
            return value
    return None


def licence_names(expression):
    names = expression.replace(",", " ").replace("(", " ").replace(")", " ")
    parts = []
    for word in names.replace(" and ", "|").replace(" or ", "|").split("|"):
        word = word.strip()
        if word:
            parts.append(word)
    return parts


def body_lines(lines):
    # In the copyright format a line of one dot is an empty line.
    return ["" if line.strip() == "." else line.rstrip() for line in lines]


ITEM = re.compile(r"^\s*(\d+[.)]|[-*]|\([a-z0-9]\))\s")


def reflow(lines):
    """A licence's lines were broken for a terminal: within a paragraph they are joined so the
    text flows to the panel's width; a numbered or bulleted item, and a rule of dashes, keeps a
    line of its own."""
    out, cur = [], ""
    for line in lines:
        text = line.strip()
        if not text:
            if cur:
                out.append(cur)
            cur = ""
            out.append("")
            continue
        own_line = ITEM.match(line) or set(text) <= set("-=") or text.isupper()
        if cur and not own_line and not (set(cur) <= set("-=")) and not cur.isupper():
            cur += " " + text
        else:
            if cur:
                out.append(cur)
            cur = text
    if cur:
        out.append(cur)
    # One empty line between paragraphs at most.
    squeezed = []
    for line in out:
        if line == "" and (not squeezed or squeezed[-1] == ""):
            continue
        squeezed.append(line)
    return squeezed


def entry(name, package):
    path = f"/usr/share/doc/{package}/copyright"
    with open(path, encoding="utf-8") as f:
        stanzas = paragraphs(f.read())
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True,
                             text=True, check=True).stdout.strip()
    main = next(s for s in stanzas if field(s, "Files") == ["*"])
    licence = field(main, "License")
    expression = licence[0]
    texts = {}
    for s in stanzas:
        lic = field(s, "License")
        if lic and field(s, "Files") is None and len(lic) > 1:
            texts[lic[0]] = body_lines(lic[1:])
    lines = [f"Debian package {package} {version}", "", "Copyright:"]
    lines += ["  " + c.strip() for c in field(main, "Copyright") or [] if c.strip()]
    lines += ["", f"Licence: {expression}"]
    for lic in licence_names(expression):
        text = texts.get(lic)
        if text is None and len(licence) > 1 and lic == expression:
            text = body_lines(licence[1:])
        if text:
            lines += ["", f"{lic}:", ""] + reflow(text)
    lines += ["", f"Full copyright file: {path}"]
    return lines


def main():
    out = ["# The libraries and fonts of the credits, written by tools/credits/make_credits.py from the",
           "# Debian copyright files of the packages scripts/deps.sh installs. Do not edit by hand."]
    for kind, name, package in ENTRIES:
        out.append(f"@{kind} {name}")
        out += entry(name, package)
    target = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "text", "credits.txt")
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(out).rstrip() + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
