#!/usr/bin/env python3
"""Fails on an include under src/ that runs back up the program's layers.

The layers, lowest first (a folder may include its own room and the rooms
below it; core code never includes ui/ code, ui/ code may include core and
ui/ code of its own room and the rooms below):

    platform < app < link/transport < link/engine < link/commands
      < link/remote < tuning < settings < configfile < mainwin < main

`main` is the executable's own folder: start-up and the set of windows; it
counts as ui code.

Usage: check-includes.py [SRC_DIR]   (default: the src/ beside tools/)
       check-includes.py --self-test (shows that a wrong include fails)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

LAYERS = [
    "platform",
    "app",
    "link/transport",
    "link/engine",
    "link/commands",
    "link/remote",
    "tuning",
    "settings",
    "configfile",
    "mainwin",
    "main",
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def place(path):
    """(layer index, is ui) of a path relative to src/, or None outside the layers."""
    for index in sorted(range(len(LAYERS)), key=lambda i: -len(LAYERS[i])):
        room = LAYERS[index]
        if path.startswith(room + "/"):
            # The top composes windows: it counts as ui code.
            return index, room == "main" or path[len(room) + 1:].startswith("ui/")
    return None


def violations(src):
    found = []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            here = place(rel)
            if here is None:
                found.append((rel, "", "file outside every layer"))
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    there = place(target)
                    if there is None:
                        continue  # a header beside the file or a generated one
                    if there[0] > here[0]:
                        why = "%s is above %s" % (LAYERS[there[0]], LAYERS[here[0]])
                    elif there[1] and not here[1]:
                        why = "core code includes ui code"
                    else:
                        continue
                    found.append((rel, target, why))
    return sorted(found)


def check(src):
    status = 0
    for f, t, why in violations(src):
        print("%s: includes \"%s\": %s" % (f, t, why))
        status = 1
    return status


def self_test():
    here = os.path.dirname(os.path.abspath(__file__))
    src = os.path.join(os.path.dirname(here), "src")
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "src")
        shutil.copytree(src, copy, ignore=shutil.ignore_patterns("*.txt"))
        cases = [
            ("link/transport/TcpLink.cpp", '#include "link/engine/LinkHost.h"\n', "link/engine is above link/transport"),
            ("app/Utility.cpp", '#include "app/ui/Pictures.h"\n', "core code includes ui code"),
            ("mainwin/ui/IconIndex.h", '#include "main/Startup.h"\n', "main is above mainwin"),
        ]
        status = 0
        for rel, line, why in cases:
            path = os.path.join(copy, rel)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(line + text)
            run = subprocess.run([sys.executable, __file__, copy], capture_output=True, text=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            expected = '%s: includes "%s": %s' % (rel, line.split('"')[1], why)
            if run.returncode == 0 or expected not in run.stdout:
                print("self-test: %s was not reported as expected:\n%s" % (expected, run.stdout))
                status = 1
            else:
                print("self-test: reported: " + expected)
        clean = subprocess.run([sys.executable, __file__, copy], capture_output=True, text=True)
        if clean.returncode != 0:
            print("self-test: the untouched copy fails:\n" + clean.stdout)
            status = 1
    return status


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) > 1:
        src = sys.argv[1]
    else:
        src = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "src")
    return check(src)


if __name__ == "__main__":
    sys.exit(main())
