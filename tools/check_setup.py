#!/usr/bin/env python3
"""Checks that every program the project's scripts and tests call is installed by tools/dev.sh.

A fresh Debian machine has only its essential packages: any other program a script, a test or a
benchmark runs must come from a package that tools/dev.sh installs (its main list, or the peers'
list for bench/peers/). Prints what is missing and exits 1, or exits 0.

  python3 tools/check_setup.py [ROOT]
"""
import os
import re
import sys

# Programs that Debian's essential (or required-priority) packages give every machine.
ESSENTIAL = set('''
    awk basename bash cat chmod cp cut date dirname dpkg dpkg-query du echo env expr false find
    getconf grep head id kill ln ls mkdir mktemp mv nproc paste printf pwd readlink realpath rm
    rmdir sed seq setsid sh sleep sort stat tail tee test timeout touch tr true uname uniq wc
    xargs taskset apt-get gzip tar nice cmp diff ldd od
'''.split())

# The package each other program comes from (Debian 12).
PROVIDER = {
    'cmake': 'cmake', 'ctest': 'cmake', 'ninja': 'ninja-build', 'g++': 'g++', 'cc': 'gcc',
    'gcc': 'gcc', 'pkg-config': 'pkg-config', 'python3': 'python3', 'Xvfb': 'xvfb',
    'xvfb-run': 'xvfb', 'xauth': 'xauth', 'rsvg-convert': 'librsvg2-bin', 'xdotool': 'xdotool',
    'clang++-16': 'clang-16', 'clang-16': 'clang-16', 'love': 'love', 'ld.lld': 'lld',
    'uptime': 'procps', 'ps': 'procps', 'pgrep': 'procps', 'pkill': 'procps', 'free': 'procps',
    'git': 'git', 'import': 'imagemagick', 'convert': 'imagemagick', 'sox': 'sox',
}
# g++ brings gcc (cc) with it.
IMPLIED = {'g++': {'gcc'}}

BASH_WORDS = set('''
    if then else elif fi for while until do done case esac in function select time
    break continue return exit export local declare readonly set shift trap wait read cd
    source eval exec command type unset shopt pushd popd printf echo true false test let
    alias builtin hash getopts umask ulimit mapfile readarray jobs disown
'''.split())


def package_lists(root):
    text = open(os.path.join(root, 'tools', 'dev.sh')).read()
    lists = {}
    for name in ('packages', 'peer_packages'):
        m = re.search(r'^%s=\(([^)]*)\)' % name, text, re.M)
        lists[name] = set(m.group(1).split()) if m else set()
    # Packages the fuzz command adds to its own install ("packages+=(...)").
    for m in re.finditer(r'packages\+=\(([^)$]*)\)', text):
        lists['packages'] |= set(m.group(1).split())
    for pkg in list(lists['packages']):
        lists['packages'] |= IMPLIED.get(pkg, set())
    return lists


PREFIX = re.compile(r'^(?:(?:then|do|else|elif|if|while|until|!|exec|time|\{|\()\s+|'
                    r'[A-Za-z_][A-Za-z0-9_]*=\S*\s+|'
                    r'env\s+(?:-\S+\s+)*|'
                    r"(?:taskset|nice|timeout|setsid|xvfb-run)\s+(?:-s\s+[A-Z]+\s+|-\S+\s+)*(?:[\d.,-]+\s+|''\s+)?)")


def command_words(line):
    """The program names at the head of each command of one shell line."""
    # Innermost command substitutions first: each is a command line of its own.
    words = []
    while True:
        m = re.search(r'\$\(([^()]*)\)', line)
        if not m:
            break
        if not m.group(0).startswith('$(('):
            words += command_words(m.group(1))
        line = line[:m.start()] + "''" + line[m.end():]
    line = re.sub(r'\$\{[^}]*\}', "''", line)
    line = re.sub(r'"[^"]*"', "''", line)
    line = re.sub(r'\(\(.*?\)\)', "''", line)                 # arithmetic
    if re.match(r'^\s*[A-Za-z_][A-Za-z0-9_]*\+?=\(', line):
        return words                                      # an array
    line = re.sub(r'^\s*[^\s()]+(\s*\|\s*[^\s()]+)*\)', '', line)   # a case pattern
    for part in re.split(r'&&|\|\||[;&|]', line):
        part = part.strip()
        while True:
            m = PREFIX.match(part)
            if not m:
                break
            part = part[m.end():]
        m = re.match(r'([A-Za-z][A-Za-z0-9_.+-]*)(\s|$)', part)
        if m:
            words.append(m.group(1))
    return words


def unquoted(text):
    """TEXT without comments and with quoted words emptied; a command substitution inside double
    quotes is kept (it runs a command), and so are the lines."""
    out = []
    i, n = 0, len(text)
    def substitution(i):
        # From just after "$(" to the matching ")", skipping quoted text; returns (inner, end).
        depth, j = 1, i
        while j < n and depth:
            c = text[j]
            if c == '\\':
                j += 2
                continue
            if c == "'":
                j = text.find("'", j + 1) + 1 or n
                continue
            if c == '(':
                depth += 1
            elif c == ')':
                depth -= 1
            j += 1
        return text[i:j - 1], j
    while i < n:
        c = text[i]
        if c == '\\':
            out.append(text[i:i + 2])
            i += 2
        elif c == '#' and (i == 0 or text[i - 1] in ' \t\n;'):
            while i < n and text[i] != '\n':
                i += 1
        elif c == "'":
            j = text.find("'", i + 1)
            j = n if j < 0 else j
            out.append("''" + '\n' * text.count('\n', i, j))
            i = j + 1
        elif c == '"':
            out.append("''")
            i += 1
            while i < n and text[i] != '"':
                if text[i] == '\\':
                    i += 2
                elif text.startswith('$(', i) and not text.startswith('$((', i):
                    inner, i = substitution(i + 2)
                    out.append(' $(' + unquoted(inner).replace('\n', ' ') + ') ')
                else:
                    if text[i] == '\n':
                        out.append('\n')
                    i += 1
            i += 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def commands_of(path):
    text = open(path, encoding='utf-8').read()
    functions = set(re.findall(r'^\s*([A-Za-z_][A-Za-z0-9_]*)\s*\(\)\s*\{', text, re.M))
    found = set()
    for m in re.finditer(r'command -v\s+([A-Za-z][A-Za-z0-9_.+-]*)', text):
        found.add(m.group(1))
    text = unquoted(text)
    heredoc = None
    in_array = False
    for line in text.split('\n'):
        if heredoc:
            if line.strip() == heredoc:
                heredoc = None
            continue
        if in_array:
            in_array = ')' not in line
            continue
        if re.match(r'^\s*[A-Za-z_][A-Za-z0-9_]*\+?=\([^)]*$', line):
            in_array = True
            continue
        m = re.search(r"<<-?\s*'?([A-Za-z_]+)'?", line)
        if m:
            heredoc = m.group(1)
        for word in command_words(line):
            if word not in BASH_WORDS and word not in functions:
                found.add(word)
    return found


def scripts(root):
    for folder in ('tools', 'bench', '.ci'):
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for f in files:
                p = os.path.join(dirpath, f)
                if f.endswith('.sh') or (folder == '.ci' and f == 'run'):
                    yield p


# Programs run by compiled code and by the build (not visible as shell commands).
BUILT_IN_CALLS = {
    'tools/content/SvgRenderer.cpp': {'rsvg-convert'},
    'cmake/Velmora.cmake': {'bash'},
    'tests/scripts/board/BoardLevelManagerTest.cpp': {'python3'},
    'bench/peers/run.sh': {'love'},          # started through an array of words
    'tools/check_alone.py': {'git', 'g++'},  # the compiler as the build's commands name it
}


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    lists = package_lists(root)
    problems = []
    calls = {os.path.relpath(p, root): commands_of(p) for p in scripts(root)}
    for f, progs in BUILT_IN_CALLS.items():
        if os.path.exists(os.path.join(root, f)):
            calls[f] = calls.get(f, set()) | progs
    for f, progs in sorted(calls.items()):
        # The peers' driver installs the peers' list too.
        available = lists['packages'] | (lists['peer_packages'] if f.startswith('bench/peers/') else set())
        local = {os.path.basename(p)[:-3] for p in os.listdir(os.path.join(root, os.path.dirname(f)))
                 if p.endswith('.sh')}
        for prog in sorted(progs):
            if prog in ESSENTIAL or prog in local:
                continue
            if prog not in PROVIDER:
                problems.append('%s: calls "%s", which no known package provides (add it to PROVIDER '
                                'in tools/check_setup.py with its Debian package)' % (f, prog))
            elif PROVIDER[prog] not in available:
                problems.append('%s: calls "%s" from package %s, which tools/dev.sh does not install'
                                % (f, prog, PROVIDER[prog]))
    for p in problems:
        print(p)
    print('%d scripts and sources checked, %d problems' % (len(calls), len(problems)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
