#!/usr/bin/env python3
"""Lists the engine's public entries that take a number, read from its headers
by a C++ parser (libclang), one per line:

    <entry>\t<header>

where <entry> is the qualified name with its parameter types as the header
spells them ("velmora::Region::setLocation(double, double)"), or, for a
public data member, "velmora::Point::x [field double]". A number is any
arithmetic type but bool and the character types, or the engine's Value
(which carries a number as an Int, a Float or text), by value or reference.

Walked: every header of the engine's folders under src/ (the game's
behaviours in src/scripts/ and the platform stand-in in src/platform/ are
not the engine), every public function, static function, constructor and
non-const data member of every public class (nested ones too), and free
functions of the engine's namespaces (not anonymous or detail ones).

usage: number_entries.py SRC_DIR OUTPUT
"""
import glob
import os
import sys

# Debian's bindings (python3-clang-14) sit beside the system's Python; the
# interpreter that runs this may be another one.
sys.path.append('/usr/lib/python3/dist-packages')
import clang.cindex as ci  # noqa: E402

ENGINE_FOLDERS = ['engine', 'io', 'models', 'physics', 'behavior', 'utils', 'graphics', 'input']


def find_libclang():
    for pattern in ('/usr/lib/llvm-*/lib/libclang.so.1', '/usr/lib/llvm-*/lib/libclang-*.so.1',
                    '/usr/lib/x86_64-linux-gnu/libclang-*.so.1'):
        found = sorted(glob.glob(pattern))
        if found:
            return found[-1]
    return None


K = ci.TypeKind
NUMBER_KINDS = {K.SHORT, K.USHORT, K.INT, K.UINT, K.LONG, K.ULONG, K.LONGLONG, K.ULONGLONG, K.FLOAT, K.DOUBLE,
                K.LONGDOUBLE, K.SCHAR, K.UCHAR}


def is_number(t):
    c = t.get_canonical()
    if c.kind in (K.LVALUEREFERENCE, K.RVALUEREFERENCE):
        c = c.get_pointee().get_canonical()
    if c.kind in NUMBER_KINDS:
        return True
    return c.kind == K.RECORD and c.spelling.replace('const ', '').strip() == 'velmora::Value'


def qualified(cursor):
    parts = []
    c = cursor
    while c is not None and c.kind != ci.CursorKind.TRANSLATION_UNIT:
        if c.spelling:
            parts.append(c.spelling)
        c = c.semantic_parent
    return '::'.join(reversed(parts))


def hidden(cursor):
    return cursor.access_specifier in (ci.AccessSpecifier.PRIVATE, ci.AccessSpecifier.PROTECTED)


FUNCTIONS = (ci.CursorKind.CXX_METHOD, ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CONSTRUCTOR,
             ci.CursorKind.FUNCTION_TEMPLATE)
SCOPES = (ci.CursorKind.NAMESPACE, ci.CursorKind.CLASS_DECL, ci.CursorKind.STRUCT_DECL, ci.CursorKind.CLASS_TEMPLATE)


def main():
    src, output = sys.argv[1], sys.argv[2]
    src = os.path.realpath(src)
    library = find_libclang()
    if not library:
        sys.exit('number_entries.py: no libclang found (Debian package python3-clang-14)')
    ci.Config.set_library_file(library)
    headers = sorted(h for folder in ENGINE_FOLDERS for h in glob.glob(f'{src}/{folder}/**/*.h', recursive=True))
    text = '\n'.join(f'#include "{h}"' for h in headers)
    index = ci.Index.create()
    args = ['-x', 'c++', '-std=c++20', f'-I{src}', '-I/usr/include/SDL2']
    tu = index.parse('engine-headers.cpp', args=args, unsaved_files=[('engine-headers.cpp', text)],
                     options=ci.TranslationUnit.PARSE_SKIP_FUNCTION_BODIES)
    # A header the parser cannot read would hide its entries: that fails the
    # listing instead of shortening it. (clang 14 lacks std::source_location
    # of GCC's library; the declarations that use it are still read.)
    errors = [d for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error
              and 'source_location' not in d.spelling]
    if errors:
        sys.exit('number_entries.py: the headers do not parse:\n' + '\n'.join(str(d) for d in errors[:20]))
    entries = {}

    def walk(node):
        for c in node.get_children():
            f = c.location.file
            if not f or not os.path.realpath(f.name).startswith(src + '/'):
                continue
            header = os.path.relpath(os.path.realpath(f.name), src)
            if header.split('/')[0] not in ENGINE_FOLDERS:
                continue
            if c.kind in SCOPES:
                if c.kind == ci.CursorKind.NAMESPACE and (not c.spelling or c.spelling == 'detail'):
                    continue
                if c.kind != ci.CursorKind.NAMESPACE and hidden(c):
                    continue
                walk(c)
            elif c.kind in FUNCTIONS:
                if hidden(c) or c.spelling.startswith('operator'):
                    continue
                if any(is_number(a.type) for a in c.get_arguments()):
                    params = ', '.join(a.type.spelling for a in c.get_arguments())
                    entries[f'{qualified(c.semantic_parent)}::{c.spelling}({params})'] = header
            elif c.kind == ci.CursorKind.FIELD_DECL or (c.kind == ci.CursorKind.VAR_DECL and
                                                        c.semantic_parent.kind != ci.CursorKind.NAMESPACE):
                if hidden(c) or c.type.is_const_qualified() or not is_number(c.type):
                    continue
                entries[f'{qualified(c)} [field {c.type.spelling}]'] = header

    walk(tu.cursor)
    if len(entries) < 100:
        sys.exit(f'number_entries.py: only {len(entries)} entries read: the parse went wrong')
    tmp = output + '.tmp'
    with open(tmp, 'w') as out:
        for entry in sorted(entries):
            out.write(f'{entry}\t{entries[entry]}\n')
    os.replace(tmp, output)


if __name__ == '__main__':
    main()
