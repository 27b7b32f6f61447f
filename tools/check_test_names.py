#!/usr/bin/env python3
"""Checks that every line CTest prints for a test result fits in 120 columns.

CTest pads every name to the longest one, so a single long name widens every result line of
the run; a line wider than the terminal wraps and the column of results becomes unreadable.

Usage: check_test_names.py CTEST_COMMAND BUILD_DIR
"""
import json
import subprocess
import sys

WIDTH = 120
# What CTest prints after the padded name: a space and at least three dots, then the result and
# its time: "   Passed    0.69 sec", "***Failed  123.45 sec", "***Timeout 1234.56 sec" (a test runs
# a whole GoogleTest suite, which may take longer than 1,000 s on a slow machine), and for a
# disabled test "***Not Run (Disabled)   0.00 sec".
AFTER_NAME = 4 + len("***Timeout 1234.56 sec")
AFTER_DISABLED = 4 + len("***Not Run (Disabled)   0.00 sec")


def main():
    ctest, build = sys.argv[1], sys.argv[2]
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, capture_output=True, text=True, check=True)
    tests = json.loads(listing.stdout).get("tests", [])
    names = [t["name"] for t in tests]
    if not names:
        print("no tests listed by ctest in", build)
        return 1
    any_disabled = any(p.get("name") == "DISABLED" and p.get("value") for t in tests for p in t.get("properties", []))
    count = len(str(len(names)))
    before_name = len(f"{'9' * count}/{'9' * count} Test #{'9' * count}: ")
    # CTest pads every name to the longest: a disabled test's wider result widens every line.
    room = WIDTH - before_name - (AFTER_DISABLED if any_disabled else AFTER_NAME)
    long_names = [n for n in names if len(n) > room]
    for n in sorted(long_names, key=len, reverse=True):
        print(f"{len(n)} > {room}: {n}")
    if long_names:
        print(f"{len(long_names)} test names make CTest's result lines wider than {WIDTH} columns")
        return 1
    print(f"{len(names)} names, the longest {max(map(len, names))} of {room} columns")
    return 0

if __name__ == "__main__":
    sys.exit(main())
