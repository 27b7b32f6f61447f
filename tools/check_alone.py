#!/usr/bin/env python3
"""Checks that the source files of a build compile on their own, not only inside a unity batch.

A unity batch compiles several files as one: a file that uses a type whose header only another
file of its batch includes compiles there, and fails in every build that compiles it alone (the
benchmarks' build, a plain CMake build, an editor's). This reads the build's compile_commands.json,
takes the files of each unity batch, and compiles each alone for its syntax with its batch's
options (code generation and the sanitizers left out: they cannot make a file compile or not).
Files the build compiles alone already are left to the build.

Whether a file compiles alone depends only on its own text and the headers it includes. So by
default only the files that differ from a base commit, or include a header that does, are checked
(each file takes 2 to 9 CPU-seconds, and there are some 600): the files a change could break,
given that every file compiled alone at the base. The base is where the branch left main, or, on
main itself, the commit before the last one (its first parent: a merge's own changes). `--since
all` checks every file; `--since REF` the changes since REF (the environment variable
VELMORA_ALONE_SINCE gives the default, for the test command). Without git history to compare
with, every file is checked.

Prints each file that does not compile alone with the compiler's first errors and exits 1, or
exits 0.

  python3 tools/check_alone.py BUILD_DIR [--since auto|all|REF] [--jobs N] [PATH_PART...]
"""
import argparse
import concurrent.futures
import json
import os
import re
import resource
import shlex
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
UNITY = re.compile(r'/Unity/unity_[^/]*\.cxx$')
BATCH_MEMBER = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# Options that only concern code generation, debug information or dependency files.
DROP_PREFIXES = ('-O', '-g', '-fsanitize', '-fno-sanitize', '-fno-omit-frame-pointer', '-fasynchronous')
DROP_WITH_VALUE = {'-o', '-MF', '-MT', '-MQ'}
DROP = {'-c', '-MD', '-MMD'}


def batch_members(entry):
    """The project files a unity batch's compile command compiles, or None for a file compiled alone."""
    path = os.path.join(entry['directory'], entry['file'])
    if not UNITY.search(path):
        return None
    members = []
    with open(path) as batch:
        for line in batch:
            m = BATCH_MEMBER.match(line)
            if m:
                members.append(os.path.realpath(os.path.join(os.path.dirname(path), m.group(1))))
    return members


def options_of(entry):
    """The command's compiler and its options, without its input, output and code generation."""
    args = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
    batch = os.path.realpath(os.path.join(entry['directory'], entry['file']))
    kept, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
        elif a in DROP_WITH_VALUE:
            skip = True
        elif a in DROP or a.startswith(DROP_PREFIXES):
            continue
        elif os.path.realpath(os.path.join(entry['directory'], a)) == batch:
            continue
        else:
            kept.append(a)
    return args[0], kept


def include_closure(path, folders, cache):
    """The project files a file includes, directly or through other project files."""
    seen, stack = set(), [path]
    while stack:
        current = stack.pop()
        if current not in cache:
            with open(current, errors='replace') as f:
                names = QUOTED_INCLUDE.findall(f.read())
            found = []
            for name in names:
                for base in [os.path.dirname(current)] + folders:
                    candidate = os.path.realpath(os.path.join(base, name))
                    if os.path.isfile(candidate):
                        found.append(candidate)
                        break
            cache[current] = found
        for included in cache[current]:
            if included not in seen and included.startswith(ROOT + os.sep):
                seen.add(included)
                stack.append(included)
    return seen


def git(*args):
    try:
        result = subprocess.run(['git', '-C', ROOT] + list(args), capture_output=True, text=True)
    except OSError:
        return None
    return result.stdout.strip() if result.returncode == 0 else None


def changed_files(since):
    """The files that differ from the base commit (the working tree's too), or None for all files."""
    if since == 'all':
        return None, 'every file'
    if git('rev-parse', 'HEAD') is None:
        return None, 'every file: git cannot read the history here (`git -C %s status` says why)' % ROOT
    if since == 'auto':
        base = None
        for main in ('main', 'origin/main'):
            point = git('merge-base', 'HEAD', main)
            if point and point != git('rev-parse', 'HEAD'):
                base = point
                break
        if base is None:
            base = git('rev-parse', '--verify', '--quiet', 'HEAD^1')
        if base is None:
            return None, 'every file (no commit to compare with)'
    else:
        base = git('rev-parse', '--verify', '--quiet', since + '^{commit}')
        if base is None:
            raise SystemExit('check_alone: no commit named %s' % since)
    changed = git('diff', '--name-only', base)
    untracked = git('ls-files', '--others', '--exclude-standard')
    if changed is None or untracked is None:
        return None, 'every file (git could not compare with %s)' % base[:9]
    names = [n for n in (changed + '\n' + untracked).splitlines() if n]
    return {os.path.realpath(os.path.join(ROOT, n)) for n in names}, 'the changes since %s' % base[:9]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('build')
    parser.add_argument('parts', nargs='*', help='check only the files whose path contains one of these')
    parser.add_argument('--since', default=os.environ.get('VELMORA_ALONE_SINCE', 'auto'), help='auto (default), all, or a commit')
    parser.add_argument('--jobs', type=int, default=os.cpu_count())
    args = parser.parse_intermixed_args()

    build = os.path.realpath(args.build)
    with open(os.path.join(build, 'compile_commands.json')) as f:
        entries = json.load(f)
    changed, scope = changed_files(args.since)
    cache, checks, batched = {}, {}, 0
    for entry in entries:
        members = batch_members(entry)
        if not members:
            continue
        compiler, options = options_of(entry)
        folders = [o[2:] for o in options if o.startswith('-I')]
        for path in members:
            # Files the build writes (embedded data) are the build's own.
            if not path.startswith(ROOT + os.sep) or path.startswith(build + os.sep):
                continue
            batched += 1
            if args.parts and not any(p in path for p in args.parts):
                continue
            if changed is not None and path not in changed and not (include_closure(path, folders, cache) & changed):
                continue
            checks[path] = (compiler, options)

    def check(path):
        compiler, options = checks[path]
        result = subprocess.run([compiler] + options + ['-fsyntax-only', path], capture_output=True, text=True)
        return path, result.returncode, result.stderr

    started = time.monotonic()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for path, code, errors in pool.map(check, sorted(checks)):
            if code != 0:
                failed.append(path)
                shown = '\n'.join(errors.splitlines()[:30])
                print('%s does not compile alone:\n%s\n' % (os.path.relpath(path, ROOT), shown))
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    print('%d of the %d files compiled in unity batches checked alone (%s) in %.0f s, %.0f CPU-seconds: %d failed'
          % (len(checks), batched, scope, time.monotonic() - started, used.ru_utime + used.ru_stime, len(failed)))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
