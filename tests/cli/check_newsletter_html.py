#!/usr/bin/env python3
"""Parses newsletter pages with html5lib and lists every parse error that the pages do not carry
on purpose. Exit 0: nothing else; 1: other errors (listed); 77: html5lib is missing."""

import collections
import sys

try:
    import html5lib
except ImportError:
    sys.exit(77)


def accepted(code, before, line):
    """The complaints the page mark-up carries on purpose, by html5lib's code and the text
    just before the place it names."""
    if code == "expected-doctype-but-got-start-tag":
        return True  # the pages start with <HTML>, no doctype
    if code == "unexpected-character-after-attribute-value":
        return before.endswith('BGCOLOR="#5AB5FE"')  # the bet box headers: no space before class
    if code == "unexpected-end-tag-treated-as":
        return "</BR>" in line  # the line after the bet tables
    if code == "unexpected-end-tag":
        # The type cells of the race view open a <font> that the cell text never closes, so
        # the paragraph's end tag comes too early.
        return before.endswith("</B></P>")
    return False


def main(paths):
    failed = False
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        lines = data.decode("cp932").split("\r\n")
        parser = html5lib.HTMLParser(strict=False)
        parser.parse(data, transport_encoding="shift_jis")
        seen = collections.Counter()
        for (row, col), code, names in parser.errors:
            line = lines[row - 1] if 0 < row <= len(lines) else ""
            before = line[:col]
            seen[code] += 1
            if not accepted(code, before, line):
                failed = True
                print(f"{path}:{row}:{col}: {code} {names} ...{before[-40:]}")
        print(f"{path}: {dict(seen)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
