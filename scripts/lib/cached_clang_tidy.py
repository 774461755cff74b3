#!/usr/bin/env python3
"""clang-tidy over the given sources, skipping those it has already passed.

A source is passed over when clang-tidy found nothing in it before with the
same preprocessed translation unit (the source and everything it includes,
with the clone's own folder taken out so that another clone of the same
tree shares the result), the same .clang-tidy and the same clang-tidy. The
passes are kept as empty files named by that hash in a folder outside the
clone, so a later run on the same machine, CI's among them, reuses them; a
fresh machine tidies everything. Findings are never kept: a source with
findings is tidied again next time.

usage: cached_clang_tidy.py [--mingw] BUILD_DIR SOURCE...
Prints the findings and exits 1 when clang-tidy found something.

--mingw: BUILD_DIR is the Windows build, cross-compiled with MinGW-w64's
g++. Its commands are handed to clang for Windows on x86-64 instead, with
the cross compiler's own header folders and without the flags only g++
knows; clang-tidy then reads a copy of the compile commands made so.
"""

import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
import tempfile

TIDY = "clang-tidy-14"
CLANG = "clang++-14"
MINGW_TARGET = "x86_64-w64-mingw32"
MINGW_COMPILER = MINGW_TARGET + "-g++-posix"
# MinGW's g++ takes these; clang does not know them and stops.
GCC_ONLY_FLAGS = {"-fno-keep-inline-dllexport"}


def cache_folder():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    folder = os.path.join(base, "terrafold", "clang-tidy")
    os.makedirs(folder, exist_ok=True)
    return folder


def compile_commands(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as listing:
        return json.load(listing)


def mingw_header_folders():
    """The C++ library's and the Windows headers' folders the cross compiler
    searches, in its order; not its own intrinsics, which clang has its own
    of."""
    result = subprocess.run([MINGW_COMPILER, "-xc++", "-E", "-v", "-"], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, check=True)
    lines = result.stderr.splitlines()
    start = lines.index("#include <...> search starts here:") + 1
    end = lines.index("End of search list.")
    folders = [os.path.normpath(line.strip()) for line in lines[start:end]]
    return [folder for folder in folders
            if "/c++" in folder or not folder.endswith(("/include", "/include-fixed"))
            or not folder.startswith("/usr/lib/gcc/")]


def as_clang_for_mingw(entries):
    """The Windows build's commands as clang runs them."""
    extra = ["--target=" + MINGW_TARGET]
    for folder in mingw_header_folders():
        extra += ["-isystem", folder]
    made = []
    for entry in entries:
        words = [word for word in shlex.split(entry["command"]) if word not in GCC_ONLY_FLAGS]
        made.append(dict(entry, command=shlex.join([CLANG] + extra + words[1:])))
    return made


def preprocessing_command(entry):
    """The entry's compile command, made to write the preprocessed unit to
    standard output without line markers."""
    words = shlex.split(entry["command"])
    kept = []
    skip_next = False
    for word in words:
        if skip_next:
            skip_next = False
            continue
        if word == "-o":
            skip_next = True
            continue
        if word == "-c":
            continue
        kept.append(word)
    return kept + ["-E", "-P"]


def unit_hash(entry, root, salt):
    """The hash that names a pass, or None when the unit cannot be made."""
    result = subprocess.run(preprocessing_command(entry), cwd=entry["directory"], capture_output=True, check=False)
    if result.returncode != 0:
        return None
    unit = result.stdout.replace(root.encode(), b"@ROOT@")
    return hashlib.sha256(salt + unit).hexdigest()


def tidy(source, build_dir):
    result = subprocess.run([TIDY, "-p", build_dir, "--quiet", "--warnings-as-errors=*", source],
                            capture_output=True, text=True, check=False)
    # The counts of suppressed warnings in system headers go to standard
    # error and are noise; findings go to standard output.
    return result.returncode, result.stdout


def main():
    arguments = sys.argv[1:]
    mingw = bool(arguments) and arguments[0] == "--mingw"
    if mingw:
        arguments = arguments[1:]
    build_dir, sources = arguments[0], arguments[1:]
    root = os.path.realpath(os.getcwd())
    with open(".clang-tidy", "rb") as config:
        version = subprocess.run([TIDY, "--version"], capture_output=True, check=False).stdout
        salt = config.read() + version
    entries = compile_commands(build_dir)
    if mingw:
        entries = as_clang_for_mingw(entries)
        made = tempfile.TemporaryDirectory()
        build_dir = made.name
        with open(os.path.join(build_dir, "compile_commands.json"), "w", encoding="utf-8") as listing:
            json.dump(entries, listing)
    commands = {os.path.realpath(entry["file"]): entry for entry in entries}
    passes = cache_folder()
    # As many at once as the cores this process may run on (nproc's count),
    # not every core of the machine: under taskset or a CPU quota the rest
    # would only wait their turn.
    workers = len(os.sched_getaffinity(0)) or 1

    def check(source):
        entry = commands.get(os.path.realpath(source))
        name = unit_hash(entry, root, salt) if entry else None
        if name and os.path.exists(os.path.join(passes, name)):
            return True, 0, ""
        code, findings = tidy(source, build_dir)
        if code == 0 and name:
            open(os.path.join(passes, name), "wb").close()
        return False, code, findings

    tidied = failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for source, (cached, code, findings) in zip(sources, pool.map(check, sources)):
            if not cached:
                tidied += 1
            if code != 0:
                failed += 1
                sys.stdout.write(findings or f"{source}: clang-tidy failed\n")
    print(f"clang-tidy: {tidied} of {len(sources)} sources tidied, the rest passed before unchanged", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
