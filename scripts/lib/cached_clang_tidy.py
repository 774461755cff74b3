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

usage: cached_clang_tidy.py BUILD_DIR SOURCE...
Prints the findings and exits 1 when clang-tidy found something.
"""

import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys

TIDY = "clang-tidy-14"


def cache_folder():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    folder = os.path.join(base, "terrafold", "clang-tidy")
    os.makedirs(folder, exist_ok=True)
    return folder


def compile_commands(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as listing:
        return {os.path.realpath(entry["file"]): entry for entry in json.load(listing)}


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
    build_dir, sources = sys.argv[1], sys.argv[2:]
    root = os.path.realpath(os.getcwd())
    with open(".clang-tidy", "rb") as config:
        version = subprocess.run([TIDY, "--version"], capture_output=True, check=False).stdout
        salt = config.read() + version
    commands = compile_commands(build_dir)
    passes = cache_folder()
    workers = os.cpu_count() or 1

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
