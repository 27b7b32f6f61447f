#!/usr/bin/env python3
"""Finds the files of a target that cannot share a unity batch, for cmake/unity-clashes.txt.

Each unity batch of the named targets (all when none is named) is compiled for its syntax only, with
the build's own flags (from BUILD_DIR/compile_commands.json), two at a time. For every error the
batch file that it comes from is found (the error's file, or the batch file that included the
header it is in); the other batch files its notes point to ("previously defined here", the
candidates of an ambiguous name) are its partners. A file with an error whose notes point to no other batch file (a file-local
name that hides a header's) and no partner is kept out of every batch. The new pairs are printed in the form of
cmake/unity-clashes.txt; with --write they are added to it. Configure again and repeat until it
finds none.

Usage: unity_clashes.py BUILD_DIR [--write] [TARGET...]
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLASHES = os.path.join(ROOT, "cmake", "unity-clashes.txt")


def batches(build, wanted):
    """[(target, directory, command, batch file, [its files])] for the unity batches of the targets."""
    found = []
    for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
        source = entry["file"]
        match = re.search(r"CMakeFiles/([^/]+)\.dir/Unity/", source)
        if not match or (wanted and match.group(1) not in wanted):
            continue
        files = [m.group(1) for m in re.finditer(r'^#include "(.*)"$', open(source).read(), re.M)]
        words = shlex.split(entry["command"])
        keep = []
        skip = False
        for w in words:
            if skip:
                skip = False
                continue
            if w in ("-o", "-MF", "-MT", "-c"):
                skip = True
                continue
            if w in ("-MD", "-MMD") or w.endswith("ccache"):
                continue
            keep.append(w)
        found.append((match.group(1), entry["directory"], keep + ["-fsyntax-only", "-fmax-errors=0", source],
                      source, files))
    return found


def pairs_of(batch):
    """The clashing pairs of one batch, as sorted tuples of paths from the project's root."""
    _, directory, command, unity, files = batch
    result = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    found = set()
    chain = []
    current = None
    partners = set()

    def close():
        if current is None:
            return
        path = os.path.relpath(current, ROOT)
        others = partners - {current}
        for other in others:
            found.add(tuple(sorted((path, os.path.relpath(other, ROOT)))))
        # An error whose notes name no other file of the batch (a file-local name that hides a
        # header's, or an error that follows from an earlier one): the file compiles alone, unless an
        # earlier error already paired it.
        if not others and not any(path in pair for pair in found):
            found.add((path,))

    for line in result.stderr.splitlines():
        include = re.match(r"\s*(?:In file included from|from) ([^:]+):\d+[:,]", line)
        if include:
            chain.append(include.group(1))
            continue
        message = re.match(r"([^:\s][^:]*):\d+:\d+: (error|note|warning): ", line)
        if not message:
            continue
        path, kind = message.groups()
        if kind == "error":
            close()
            sources = [p for p in chain if p in files] + ([path] if path in files else [])
            current = path if path in files else (sources[-1] if sources else None)
            partners = set()
        elif kind == "note" and path in files:
            partners.add(path)
        chain = []
    close()
    if result.returncode != 0 and not found:
        print(f"{unity}: errors that name no file of the batch:\n{result.stderr}", file=sys.stderr)
    return found


def main():
    args = sys.argv[1:]
    write = "--write" in args
    args = [a for a in args if a != "--write"]
    build, wanted = args[0], set(args[1:])
    known = set()
    for line in open(CLASHES):
        words = line.split()
        if words and not line.startswith("#"):
            known.add(tuple(sorted(words)))
    new = set()
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        for found in pool.map(pairs_of, batches(build, wanted)):
            new |= found - known
    for pair in sorted(new):
        print(" ".join(pair))
    if write and new:
        with open(CLASHES, "a") as f:
            f.writelines(" ".join(pair) + "\n" for pair in sorted(new))
    return 1 if new else 0


if __name__ == "__main__":
    sys.exit(main())
