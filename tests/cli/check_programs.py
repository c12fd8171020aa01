#!/usr/bin/env python3
"""tarvo-cli's programs: the front loads no Qt, the pages' drawing program
no Qt widgets, neither libzip before a workbook is read, and a drawing
command goes only to the drawing program installed with the front.

The front is found through its own executable; nothing on PATH, in the
current directory or beside a copy of the front is run in its place, and a
front that cannot find its drawing program says so and fails.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

FAILURES = []
TIMEOUT = 60


def fail(case, text):
    FAILURES.append(f"{case}: {text}")


def run(args, cwd, env=None):
    p = subprocess.run(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                       timeout=TIMEOUT)
    return p.returncode, p.stdout, p.stderr.decode("latin-1")


def loaded_libraries(program):
    """The shared libraries the dynamic loader maps for `program`."""
    env = dict(os.environ, LD_TRACE_LOADED_OBJECTS="1")
    code, out, err = run([program], None, env)
    if code != 0:
        fail("libraries", f"{program}: exit code {code}: {err}")
    return out.decode("latin-1")


def plant(folder, marker):
    """An executable named as the drawing program that leaves `marker`."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "tarvo-cli-draw")
    with open(path, "w") as f:
        f.write(f"#!/bin/sh\ntouch '{marker}'\n")
    os.chmod(path, 0o755)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--drawing", required=True)
    parser.add_argument("--figure", required=True)
    parser.add_argument("--fixtures", required=True)
    a = parser.parse_args()
    data = os.path.join(a.fixtures, "linear.txt")

    # Only the drawing program binds Qt, and none binds libzip (opened when
    # a workbook is read) at its start.
    front = loaded_libraries(a.cli)
    if "libQt" in front:
        fail("front", "tarvo-cli loads Qt")
    drawing = loaded_libraries(a.drawing)
    for name, libraries in (("tarvo-cli", front), ("tarvo-cli-draw", drawing)):
        if "libzip" in libraries:
            fail("start", f"{name} loads libzip at its start")
    if "libQt6Gui" not in drawing:
        fail("drawing", "tarvo-cli-draw does not load Qt's painting")
    if "libQt6Widgets" in drawing or "QCustomPlot" in drawing:
        fail("drawing", "tarvo-cli-draw loads Qt's widgets")
    if "QCustomPlot" not in loaded_libraries(a.figure):
        fail("figure", "tarvo-cli-figure does not load QCustomPlot")

    with tempfile.TemporaryDirectory() as root:
        graph = ["graph", data, "--page", "1", "--plot", "X:Y:trend", "--out"]
        direct = os.path.join(root, "direct.png")
        code, _, err = run([a.cli] + graph + [direct], root)
        if code != 0 or not os.path.isfile(direct):
            fail("direct", f"exit code {code}: {err}")

        # Through a link elsewhere the front still finds the drawing
        # program beside its real self: the same picture.
        linked = os.path.join(root, "bin", "tarvo-cli")
        os.makedirs(os.path.dirname(linked))
        os.symlink(os.path.abspath(a.cli), linked)
        via_link = os.path.join(root, "linked.png")
        code, _, err = run([linked] + graph + [via_link], root)
        if code != 0 or not os.path.isfile(via_link):
            fail("link", f"exit code {code}: {err}")
        elif open(direct, "rb").read() != open(via_link, "rb").read():
            fail("link", "the page differs from the one drawn directly")

        # A copy of the front alone: drawing programs planted in the current
        # directory, on PATH and beside the copy are never run.
        alone = os.path.join(root, "alone")
        os.makedirs(alone)
        copy = os.path.join(alone, "tarvo-cli")
        shutil.copy2(a.cli, copy)
        marker = os.path.join(root, "planted-ran")
        work = os.path.join(root, "work")
        path_dir = os.path.join(root, "path")
        for folder in (work, path_dir, alone):
            plant(folder, marker)
        env = dict(os.environ, PATH=path_dir + os.pathsep + os.environ.get("PATH", ""))
        out = os.path.join(root, "alone.png")
        code, stdout, err = run([copy] + graph + [out], work, env)
        if os.path.exists(marker):
            fail("alone", "a planted tarvo-cli-draw was run")
        if code != 1 or stdout or "could not be started" not in err or os.path.exists(out):
            fail("alone", f"exit code {code}, stdout {stdout!r}, stderr {err!r}")
        # What draws nothing still runs, and the help of a drawing command
        # needs no drawing program.
        for command in ("graph", "figure"):
            code, stdout, err = run([copy, command, "--help"], work, env)
            if code != 0 or not stdout.startswith(b"usage: tarvo-cli " + command.encode() + b" ") or err:
                fail("alone help", f"{command}: exit code {code}, stderr {err!r}")
        # Each drawing command reaches its own program.
        figure = os.path.join(root, "figure.png")
        code, _, err = run([a.cli, "figure", data, "--plot", "X:Y", "--out", figure], root)
        if code != 0 or not os.path.isfile(figure):
            fail("figure", f"exit code {code}: {err}")
        code, stdout, err = run([copy, "fit", data, "--model", "Y ~ X"], work, env)
        if code != 0 or b"REGRESSION EQUATION" not in stdout:
            fail("alone fit", f"exit code {code}, stderr {err!r}")

    for line in FAILURES:
        print("FAIL " + line)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
