#!/usr/bin/env python3
"""Checks what a module imports from the platform against each library's
export list (LIB.exports beside the library's CMakeLists.txt), as Wine keeps
one per library: one demangled name a line, '#' starts a comment.

Each name the module imports from a platform library must be in that
library's list, and each listed name must be exported by the library: a name
the module starts to use is a visible change to a list, and a list never
promises what is not there. A class's run-time data (its vtable and typeinfo,
which the compiler's options decide whether the module needs) is listed once
as "class NAME". What one build imports is a part of the list: optimised and
sanitizer builds import different inline details.

usage: check_module_imports.py [--update] MODULE NAME=LIBRARY=LIST...
With --update each list gains what the module imports now and loses what the
library no longer exports.
"""
import re
import subprocess
import sys
from pathlib import Path


def symbols(path, defined):
    flag = "--defined-only" if defined else "--undefined-only"
    out = subprocess.run(["nm", "-D", flag, "--format=posix", str(path)], check=True,
                         capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 2 and (not defined or fields[1] not in "Uw"):
            names.add(fields[0])
    return names


def demangle(names):
    names = sorted(names)
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names) + "\n", check=True,
                         capture_output=True, text=True).stdout.splitlines()
    return dict(zip(names, out))


CLASS_DATA = re.compile(r"^(?:typeinfo name for|typeinfo for|vtable for|VTT for|construction vtable for) (.*)$")


def entry(demangled):
    m = CLASS_DATA.match(demangled)
    return f"class {m.group(1)}" if m else demangled


def provided(exported_names):
    """What a library's exports let a list name: each symbol, and each class
    with run-time data or members of its own."""
    names = {entry(n) for n in exported_names}
    for n in exported_names:
        m = re.match(r"^([A-Za-z_][\w:<>, ]*?)::[~\w]", n)
        if m:
            names.add(f"class {m.group(1)}")
    return names


def read_list(path):
    if not path.exists():
        return set()
    return {line.strip() for line in path.read_text().splitlines() if line.strip() and not line.startswith("#")}


def write_list(path, name, entries):
    header = (f"# What Cellbridge.arx imports from the {name} library, one demangled name a line.\n"
              "# Checked at every build of the module: a name the module starts or stops\n"
              "# using changes this list (cmake --build --preset default --target update_module_imports).\n")
    path.write_text(header + "".join(e + "\n" for e in sorted(entries)))


def main(argv):
    update = "--update" in argv
    args = [a for a in argv[1:] if a != "--update"]
    if len(args) < 2:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    module = Path(args[0])
    imports = symbols(module, defined=False)
    failures = []
    for item in args[1:]:
        name, library, listing = item.split("=", 2)
        listing = Path(listing)
        exported = symbols(library, defined=True)
        used_names = {entry(n) for n in demangle(imports & exported).values()}
        available = provided(set(demangle(exported).values()))
        listed = read_list(listing)
        if update:
            kept = (listed & available) | used_names
            if kept or listing.exists():
                write_list(listing, name, kept)
            continue
        for e in sorted(used_names - listed):
            failures.append(f"{listing}: not listed, but {module.name} imports it from {Path(library).name}: {e}")
        for e in sorted(listed - available):
            failures.append(f"{listing}: listed, but {Path(library).name} does not export it: {e}")
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        print("When the change of use is meant, accept it with: "
              "cmake --build --preset <preset> --target update_module_imports", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
