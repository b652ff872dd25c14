#!/usr/bin/env python3
"""The compiler itself refuses an include the library table does not allow: a core source that
includes the level flow, quoted or in angle brackets, does not compile with core's own command
line (its staged include tree), while the same source without that line does.

Usage: layering-build-test.py BUILD_DIR
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

PROBED = "src/core/UserPrefs.cpp"
FORBIDDEN = ['#include "level/LevelManager.h"', "#include <level/LevelManager.h>"]


def core_command(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        for entry in json.load(f):
            if entry["file"].endswith(PROBED):
                return entry
    raise SystemExit(f"FAIL: no compile command for {PROBED} in {build}")


def compile_probe(entry, extra_line, folder):
    """Compiles the probed source with extra_line appended; returns (succeeded, output)."""
    with open(entry["file"], encoding="utf-8") as f:
        text = f.read()
    probe = os.path.join(folder, "Probe.cpp")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(text + "\n" + extra_line + "\n")
    words = shlex.split(entry["command"])
    kept, skip = [], False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-c"):
            skip = True
            continue
        if word == "-MD":
            continue
        kept.append(word)
    run = subprocess.run(kept + ["-fsyntax-only", probe], cwd=entry["directory"], capture_output=True, text=True)
    return run.returncode == 0, run.stdout + run.stderr


def main():
    entry = core_command(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        ok, out = compile_probe(entry, "", folder)
        if not ok:
            print(f"FAIL: {PROBED} does not compile even as it is:\n{out}", file=sys.stderr)
            return 1
        for line in FORBIDDEN:
            ok, out = compile_probe(entry, line, folder)
            if ok:
                print(f"FAIL: {PROBED} compiled with '{line}'", file=sys.stderr)
                return 1
            if "level/LevelManager.h" not in out:
                print(f"FAIL: '{line}' failed for another reason:\n{out}", file=sys.stderr)
                return 1
    print("layering: the compiler refuses the level flow in core, with quotes and angle brackets")
    return 0


if __name__ == "__main__":
    sys.exit(main())
