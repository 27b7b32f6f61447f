#!/usr/bin/env python3
"""Checks that CTest runs every GoogleTest test exactly once.

CTest runs a GoogleTest suite, or a part of one, per process (tools/ctest_suites.py): a test that
no CTest test's filter selects would never run, and one that two select would run twice. For each
program, the listing kept beside its CTest tests (PROGRAM_suites.list) is compared with the filters
of the CTest tests that start it: every enabled test must be selected by exactly one enabled CTest
test, every disabled test by exactly one disabled CTest test.

Usage: check_suites.py CTEST_COMMAND BUILD_DIR
"""
import fnmatch
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ctest_suites import disabled, suites_of  # noqa: E402


def selects(gtest_filter, name):
    """GoogleTest's filter: positive patterns, then after '-' the negative ones, each ':'-separated."""
    positive, _, negative = gtest_filter.partition("-")
    def any_of(patterns):
        return any(fnmatch.fnmatchcase(name, p) for p in patterns.split(":") if p)
    return any_of(positive or "*") and not any_of(negative)


def main():
    ctest, build = sys.argv[1], sys.argv[2]
    shown = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, capture_output=True, text=True, check=True)
    runs = {}  # listing file -> [(ctest name, filter, disabled)]
    for test in json.loads(shown.stdout).get("tests", []):
        command = test.get("command", [])
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        filters = [a[len("--gtest_filter="):] for a in command if a.startswith("--gtest_filter=")]
        if not filters:
            continue
        # The test program is the last word before its options (window tests
        # start it through an X server's wrapper).
        program = [a for a in command if not a.startswith("--")][-1]
        listing = os.path.join(props.get("WORKING_DIRECTORY", ""), os.path.basename(program) + "_suites.list")
        runs.setdefault(listing, []).append((test["name"], filters[-1], bool(props.get("DISABLED"))))
    faults = 0
    tests = 0
    for listing, entries in sorted(runs.items()):
        if not os.path.exists(listing):
            print(f"no listing {listing}")
            faults += 1
            continue
        for suite, names in suites_of(open(listing).read()):
            for t in names:
                full = f"{suite}.{t}"
                off = disabled(suite, t)
                by = [n for n, f, d in entries if d == off and selects(f, full)]
                tests += 1
                if len(by) != 1:
                    faults += 1
                    print(f"{full} ({'disabled' if off else 'enabled'}) is run by {len(by)} CTest tests: {by}")
    if faults:
        print(f"{faults} tests not run exactly once")
        return 1
    print(f"{tests} GoogleTest tests of {len(runs)} programs, each run by one CTest test")
    return 0


if __name__ == "__main__":
    sys.exit(main())
