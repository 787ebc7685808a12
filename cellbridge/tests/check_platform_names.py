#!/usr/bin/env python3
"""Fails when a module source names something the real platform lacks.

The module is built against our stand-in platform, but replacing platform/ by
the real SDKs must be the whole port. So its sources (tests excluded) may use
only the names the host SDK, MFC, COM, Win32 and standard C++ have. Each hit
is printed as file:line: what was found.

usage: check_platform_names.py MODULE_DIR PLATFORM_DIR
"""
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".cpp", ".h", ".hpp", ".inl", ".rc"}

# Namespaces of the real platform; every other namespace the stand-in declares
# is its own.
REAL_NAMESPACES = {"std", "Acad", "AcDb", "AcRx", "Adesk", "AcGe", "AcEd", "AcAp", "AcadApp", "AcDbAssoc"}

POSIX_HEADERS = r"unistd|dlfcn|pthread|fcntl|dirent|strings|libgen|pwd|grp|termios|poll|glob|fnmatch|wordexp|iconv|langinfo|spawn|syslog|sys/[\w/]+|netinet/\w+|arpa/\w+"
POSIX_CALLS = (r"dlopen|dlsym|dlclose|dlerror|getcwd|chdir|realpath|readlink|symlink|unlink|lstat|stat|mkdir|rmdir|"
               r"fork|execl|execlp|execle|execv|execvp|execvpe|popen|pclose|pipe|dup2?|mkstemp|mkdtemp|usleep|sleep|"
               r"nanosleep|getpid|getuid|geteuid|setenv|unsetenv|strdup|strndup|wcsdup|strcasecmp|strncasecmp|"
               r"wcscasecmp|wcsncasecmp|strtok_r|localtime_r|gmtime_r|isatty|fileno|access|open|read|write|close")

FIXED_RULES = [
    (re.compile(r'#\s*include\s*[<"]sim/'), "a stand-in header (sim/)"),
    (re.compile(r"__attribute__|__builtin_\w+|__GNUC__|__clang__|#\s*pragma\s+GCC"), "a compiler extension of GCC"),
    (re.compile(r"\b__declspec\s*\(\s*dllexport"), "an export by attribute (exports belong in the module definition file)"),
    (re.compile(r"#\s*include\s*<(?:%s)\.h>" % POSIX_HEADERS), "a POSIX header"),
    (re.compile(r"(?<![\w.>:])(?:::)?(?:%s)\s*\(" % POSIX_CALLS), "a POSIX call"),
    (re.compile(r"std::filesystem|#\s*include\s*<filesystem>"), "std::filesystem (the module handles Windows paths)"),
]


def strip_comments_and_strings(text):
    """Blanks comments and string/char literals, keeping line breaks and
    #include targets, so that prose and messages are not taken for code."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i)); i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j])); i = j
        elif c in "\"'":
            line_start = text.rfind("\n", 0, i) + 1
            if re.match(r"\s*#\s*include\s*$", text[line_start:i]):
                j = text.find(c, i + 1)
                out.append(text[i:j + 1]); i = j + 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + (c if j < n else "")); i = j + 1
        else:
            out.append(c); i += 1
    return "".join(out)


def declared_namespaces(root):
    names = set()
    for path in root.rglob("*"):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            code = strip_comments_and_strings(path.read_text(errors="replace"))
            for m in re.finditer(r"\bnamespace\s+([A-Za-z_]\w*)\s*(?:::\s*[A-Za-z_]\w*\s*)*[{=]", code):
                names.add(m.group(1))
    return names


def module_sources(module_dir):
    for path in sorted(module_dir.rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file() and "tests" not in path.relative_to(module_dir).parts:
            yield path


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    module_dir, platform_dir = Path(argv[1]), Path(argv[2])
    own = declared_namespaces(module_dir)
    foreign = sorted(declared_namespaces(platform_dir) - REAL_NAMESPACES - own)
    rules = list(FIXED_RULES)
    if foreign:
        rules.append((re.compile(r"\b(?:%s)::" % "|".join(map(re.escape, foreign))), "a namespace of the stand-in platform"))
    hits = 0
    for path in module_sources(module_dir):
        code = strip_comments_and_strings(path.read_text(errors="replace"))
        for number, line in enumerate(code.splitlines(), 1):
            for pattern, what in rules:
                m = pattern.search(line)
                if m:
                    print(f"{path}:{number}: {what}: {m.group(0).strip()}")
                    hits += 1
    if hits:
        print(f"{hits} name(s) the real platform lacks", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
