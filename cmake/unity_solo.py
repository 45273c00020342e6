#!/usr/bin/env python3
"""Prints the library sources that a unity build compiles on their own, one path a line.

A batch puts several files into one translation unit, so file-local names meet: two files of
one library that both define a helper of the same name in an anonymous namespace (or static)
either fail to compile or, with other parameters, silently call each other's overload. Every
file that defines such a name after another file of its folder has compiles alone, and so do
the files listed in ALONE (clashes of other kinds).
"""
import collections
import pathlib
import re
import sys

ALONE = set(['media/forms/pagemp3.cpp', 'media/mp3scan.cpp', 'media/picturecache.cpp', 'orders/forms/pageadr_telefon.cpp', 'parts/partstools.cpp'])

DEFINITION = re.compile(r'^(?:static\s+|inline\s+|constexpr\s+|template\s*<[^>]*>\s*)*[A-Za-z_][\w:<>,\s\*&]*?[\s\*&](\w+)\s*\(')
TYPE = re.compile(r'^(?:class|struct|enum(?:\s+class)?|using)\s+(\w+)')
VARIABLE = re.compile(r'^(?:static\s+)?(?:const\s+|constexpr\s+|inline\s+)*[\w:<>,\*&\s]+?[\s\*&](\w+)\s*(?:=|\[|\{|;)')
KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'namespace', 'class', 'struct'}


def local_names(path):
    names = set()
    anonymous = 0
    for line in path.read_text(encoding='utf-8', errors='replace').splitlines():
        if re.match(r'^namespace\s*\{', line):
            anonymous += 1
            continue
        if anonymous and re.match(r'^\}\s*//\s*namespace\s*$', line):
            anonymous -= 1
            continue
        if not line or line[0] in ' \t#/}':
            continue
        if not (anonymous or line.startswith('static ')):
            continue
        for pattern in (DEFINITION, TYPE, VARIABLE):
            m = pattern.match(line)
            if m and m.group(1) not in KEYWORDS:
                names.add(m.group(1))
    return names


def main():
    root = pathlib.Path(sys.argv[1])
    cmake = (root / 'CMakeLists.txt').read_text(encoding='utf-8')
    alone = []
    for folder in re.findall(r'^vorak_add_library\(\s*([\w/]+)', cmake, re.M):
        for sub in (folder, folder + '/forms'):
            seen = collections.defaultdict(list)
            for path in sorted((root / sub).glob('*.cpp')):
                rel = path.relative_to(root).as_posix()
                if rel in ALONE:
                    alone.append(rel)
                    continue
                for name in local_names(path):
                    seen[name].append(rel)
            for files in seen.values():
                alone.extend(files[1:])
    print('\n'.join(sorted(set(alone))))


main()
