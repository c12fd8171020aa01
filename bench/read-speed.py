#!/usr/bin/env python3
"""Reading a large CSV, whole processes side by side: tarvo-cli against R and pandas.

Times `tarvo-cli stats FILE d` on a million-row, four-column CSV (59 MB, as
R and pandas write doubles: up to 13 significant digits) against a whole
Rscript reading it with data.table::fread and printing mean and sd of the
same column, and against Debian's Python reading it with pandas.read_csv and
printing the same. The million-row fit of three terms is timed against R's
lm on the same file. Each pair of runs is taken one right after the other,
in an order that alternates, so that a change in the machine's load falls
on both alike; the ratio printed is the median of the pairs' ratios. R
(with data.table) and pandas are left out where they are not installed.

    bench/read-speed.py --cli build/src/cli/tarvo-cli [--runs 15] [--python /usr/bin/python3]
"""
import argparse
import importlib.util
import os
import random
import shutil
import subprocess
import tempfile

# The paired runs of bench/whole-process.py.
_spec = importlib.util.spec_from_file_location(
    "whole_process", os.path.join(os.path.dirname(os.path.abspath(__file__)), "whole-process.py"))
_whole = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_whole)
paired = _whole.paired

ROWS = 1_000_000

FREAD_SCRIPT = r"""
suppressMessages(library(data.table))
args <- commandArgs(trailingOnly = TRUE)
d <- fread(args[1])
x <- d[[args[2]]]
cat(format(mean(x), digits = 9), format(sd(x), digits = 9), "\n")
"""

LM_SCRIPT = r"""
suppressMessages(library(data.table))
args <- commandArgs(trailingOnly = TRUE)
t <- fread(args[1])
print(summary(lm(d ~ a + b + c, data = t)), digits = 9)
"""

PANDAS_SCRIPT = r"""
import sys
import pandas as pd
d = pd.read_csv(sys.argv[1])
x = d[sys.argv[2]]
print("%.9g %.9g" % (x.mean(), x.std()))
"""


def write_table(path):
    """The million-row table, the same on every run of the script."""
    rng = random.Random(1000000)
    with open(path, "w", newline="") as f:
        f.write("a,b,c,d\n")
        lines = []
        for _ in range(ROWS):
            a = rng.gauss(50, 10)
            b = rng.uniform(0, 100)
            c = rng.expovariate(1 / 3)
            d = 2 * a + 0.5 * b - 1.5 * c + rng.gauss(0, 1)
            lines.append("%.13g,%.13g,%.13g,%.13g\n" % (a, b, c, d))
        f.write("".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True, help="the tarvo-cli to time")
    parser.add_argument("--runs", type=int, default=15, help="pairs of runs per comparison")
    parser.add_argument("--python", default="/usr/bin/python3", help="a Python with pandas")
    a = parser.parse_args()
    cli = os.path.abspath(a.cli)

    with tempfile.TemporaryDirectory() as work:
        table = os.path.join(work, "million.csv")
        write_table(table)
        stats = [cli, "stats", table, "d"]
        fit = [cli, "fit", table, "--model", "d ~ a + b + c"]
        rows = []
        rscript = shutil.which("Rscript")
        if rscript and subprocess.run([rscript, "-e", "library(data.table)"], capture_output=True).returncode == 0:
            for name, script_text, ours, goal in (("stats d (1e6 x 4 CSV)", FREAD_SCRIPT, stats, 0.5),
                                                  ("fit 3 terms (1e6 rows)", LM_SCRIPT, fit, None)):
                script = os.path.join(work, "r%d.R" % len(rows))
                with open(script, "w") as f:
                    f.write(script_text)
                rows.append((name, "R fread", goal, paired(ours, [rscript, "--vanilla", script, table, "d"],
                                                           work, a.runs)))
        if subprocess.run([a.python, "-c", "import pandas"], capture_output=True).returncode == 0:
            script = os.path.join(work, "read.py")
            with open(script, "w") as f:
                f.write(PANDAS_SCRIPT)
            rows.append(("stats d (1e6 x 4 CSV)", "pandas", None,
                         paired(stats, [a.python, script, table, "d"], work, a.runs)))

    _whole.print_rows(rows, 26, 8, "neither R with data.table nor pandas is installed: nothing to compare")


if __name__ == "__main__":
    main()
