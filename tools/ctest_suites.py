#!/usr/bin/env python3
"""Writes the CTest tests of one GoogleTest program: one CTest test per GoogleTest suite (or part).

A sanitized test program's start and exit cost half a CPU-second or more (the sanitizers register,
and at exit scan for leaks, tens of megabytes of per-check records): one process per suite pays
that once for all the suite's tests instead of once per test. The suite's output names every test
that failed (GoogleTest's "[  FAILED  ]" lines and its closing list); each test keeps a time bound
of its own (tests/TestMain.cpp, VELMORA_TEST_TIMEOUT).

Disabled tests (a name, or a suite name, beginning with DISABLED_) are listed as one disabled CTest
test per disabled test name, its parameterised instances together ("Suite.DISABLED_Name"), so that
CTest names them under "The following tests did not run" and their command runs them by hand.

Run as soon as the program is linked (velmora_tests in cmake/Velmora.cmake), and by CTest when it
reads the tests and finds the list older than the program or this script. The program is listed on
its own, without the EXECUTOR (an X server for window tests), which its tests run under.

Usage: ctest_suites.py OUT WORKDIR LABEL TIMEOUT COST BATCH DISCOVERY_TIMEOUT ENV -- [EXECUTOR...] PROGRAM
  BATCH: the most tests one CTest test runs (a larger suite runs in parts, "Suite:1/3"...; with
  BATCH 1, a test each).
  ENV is a ';'-separated list of NAME=VALUE entries.
"""
import os
import subprocess
import sys


def listing_file(tests_file):
    """Where the listing behind a tests file is kept."""
    return tests_file[:-len(".cmake")] + ".list" if tests_file.endswith(".cmake") else tests_file + ".list"


def bracket(text):
    """A CMake bracket argument holding text as it is."""
    level = 0
    while f"]{'=' * level}]" in text:
        level += 1
    return f"[{'=' * level}[{text}]{'=' * level}]"


def disabled(suite, test):
    def off(name):
        return name.startswith("DISABLED_") or "/DISABLED_" in name
    return off(suite) or off(test)


def suites_of(listing):
    """[(suite, [test, ...])] in the program's order, from --gtest_list_tests output."""
    suites = []
    for line in listing.splitlines():
        text = line.split("  #", 1)[0].rstrip()
        if not text:
            continue
        if not line.startswith(" ") and text.endswith(".") and " " not in text:
            suites.append((text[:-1], []))
        elif line.startswith("  ") and suites and " " not in text.strip():
            suites[-1][1].append(text.strip())
    return suites


def main():
    args = sys.argv[1:]
    split = args.index("--")
    out, workdir, label, timeout, cost, batch, discovery_timeout, env = args[:split]
    command = args[split + 1:]
    timeout, cost, batch = int(timeout), int(cost), int(batch)
    # Listed in the tests' own environment (the leak checker's suppressions among it).
    environment = dict(os.environ)
    environment.update(entry.split("=", 1) for entry in env.split(";") if "=" in entry)
    lister = [command[-1], "--gtest_list_tests"]
    try:
        listed = subprocess.run(lister, cwd=workdir, capture_output=True, text=True, env=environment,
                                timeout=int(discovery_timeout))
    except subprocess.TimeoutExpired:
        sys.exit(f"{' '.join(lister)} took longer than {discovery_timeout} s")
    if listed.returncode != 0:
        sys.exit(f"{' '.join(lister)} failed ({listed.returncode}):\n{listed.stdout}{listed.stderr}")
    lines = []

    def add(name, arguments, properties):
        lines.append(f"add_test({bracket(name)} {' '.join(bracket(a) for a in command + arguments)})")
        lines.append(f"set_tests_properties({bracket(name)} PROPERTIES WORKING_DIRECTORY {bracket(workdir)} "
                     f"LABELS {bracket(label)} {properties})")

    for suite, tests in suites_of(listed.stdout):
        enabled = [t for t in tests if not disabled(suite, t)]
        # A suite of more than BATCH tests runs in parts of near-equal size, so that a suite of many long
        # tests (a test per board of the game) does not end a parallel run alone.
        parts = -(-len(enabled) // batch)
        for i in range(parts):
            part = enabled[len(enabled) * i // parts:len(enabled) * (i + 1) // parts]
            name = suite if parts == 1 else f"{suite}:{i + 1}/{parts}"
            selected = f"{suite}.*" if parts == 1 else ":".join(f"{suite}.{t}" for t in part)
            # Each test is bounded by the program's TIMEOUT, and so are the program's start and end:
            # CTest's own bound on the whole process only acts if that bound fails. Among the tests of a
            # program, the larger parts start first.
            add(name, [f"--gtest_filter={selected}"],
                f"TIMEOUT {timeout * (len(part) + 2)} COST {cost + len(part)} "
                f"ENVIRONMENT {bracket(env + ';VELMORA_TEST_TIMEOUT=' + str(timeout))}")
        stems = []
        for t in tests:
            stem = t.split("/", 1)[0]
            if disabled(suite, t) and stem not in stems:
                stems.append(stem)
        for stem in stems:
            add(f"{suite}.{stem}", ["--gtest_also_run_disabled_tests", f"--gtest_filter={suite}.{stem}:{suite}.{stem}/*"],
                f"DISABLED TRUE ENVIRONMENT {bracket(env)}")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    # The listing beside the tests, for tools/check_suites.py.
    with open(listing_file(out), "w") as f:
        f.write(listed.stdout)


if __name__ == "__main__":
    main()
