#!/usr/bin/env python3
"""Whole processes, side by side: tarvo-cli against R and gnuplot.

Times, as a user's script meets them, the full analysis of a 6553 x 10 table
(the fit of nine terms with the equation, ANOVA, residual and interval
reports written) against R doing the same with lm, the nonlinear fit of a
four-parameter logistic to 10 000 rows against R's nlsLM (minpack.lm) with
its summary, and a 32 767-point scatter
page with its trend line written as a 576 x 384 PNG against gnuplot's
pngcairo (points and the trend line of its `stats`). Each pair of runs is
taken one right after the other, in an order that alternates, so that a
change in the machine's load falls on both alike; the ratio printed is the
median of the pairs' ratios. R and gnuplot are left out where they are not
installed. With --baseline, another tarvo-cli (an older build) is timed
against this one on the same commands, and `tarvo-cli --help` too.

    bench/whole-process.py --cli build/src/cli/tarvo-cli [--runs 40] [--baseline OLD]
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROWS, TERMS = 6553, 9
POINTS = 32767
MODEL = "Y ~ " + " + ".join(f"X{k}" for k in range(1, TERMS + 1))

R_SCRIPT = r"""
args <- commandArgs(trailingOnly = TRUE)
d <- read.table(args[1], header = TRUE)
fit <- lm(Y ~ ., data = d)
s <- summary(fit)
h <- hatvalues(fit)
ci <- predict(fit, interval = "confidence", level = 0.95)
pi <- suppressWarnings(predict(fit, interval = "prediction", level = 0.95))
out <- file(args[2], "w")
writeLines(capture.output(print(s, digits = 8), print(anova(fit), digits = 8)), out)
write.table(cbind(seq_len(nrow(d)), d$Y, fitted(fit), sqrt(h) * s$sigma, resid(fit), rstandard(fit)),
            out, quote = FALSE, row.names = FALSE, col.names = FALSE)
write.table(cbind(ci, pi[, 2:3]), out, quote = FALSE, row.names = FALSE, col.names = FALSE)
close(out)
"""

NLS_MODEL = "y = d + (a - d)/(1 + (x/c)^b)"
NLS_START = "a=100,d=0,c=1,b=-1"
NLS_R_SCRIPT = r"""
suppressMessages(library(minpack.lm))
args <- commandArgs(trailingOnly = TRUE)
d <- read.table(args[1], header = TRUE)
fit <- nlsLM(y ~ dd + (a - dd)/(1 + (x/c)^b), d, start = c(a = 100, dd = 0, c = 1, b = -1))
out <- file(args[2], "w")
writeLines(capture.output(print(summary(fit), digits = 8)), out)
close(out)
"""

GNUPLOT_SCRIPT = """
set terminal pngcairo size 576,384
set output '{out}'
stats '{data}' using 1:2 skip 1 nooutput
plot '{data}' using 1:2 skip 1 with points pt 5 ps 0.4 lc rgb 'blue' notitle, \\
     STATS_slope*x + STATS_intercept with lines lc rgb 'red' notitle
"""


def write_tables(folder):
    """The two data files, the same on every run of the script."""
    rng = random.Random(6553)
    table = os.path.join(folder, "table.txt")
    with open(table, "w", newline="") as f:
        f.write("Y" + "".join(f"  X{k}" for k in range(1, TERMS + 1)) + "\r\n")
        for _ in range(ROWS):
            x = [50 + 20 * rng.gauss(0, 1) if k % 3 == 0 else rng.uniform(0, 10) for k in range(TERMS)]
            y = 3.2 + rng.gauss(0, 1.5) + sum((k + 1) * 0.37 * v for k, v in enumerate(x))
            f.write("%.10g" % y + "".join("  %.10g" % v for v in x) + "\r\n")
    logistic = os.path.join(folder, "logistic.txt")
    with open(logistic, "w", newline="") as f:
        f.write("x y\r\n")
        for i in range(10000):
            x = 10 ** (-2 + 4 * i / 9999)
            f.write("%.10g %.10g\r\n" % (x, 5 + 90 / (1 + (x / 1.3) ** -1.2) + rng.gauss(0, 1.5)))
    scatter = os.path.join(folder, "scatter.txt")
    with open(scatter, "w", newline="") as f:
        f.write("X  Y\r\n")
        for _ in range(POINTS):
            x = rng.uniform(0, 100)
            f.write("%.6g  %.6g\r\n" % (x, 2.5 * x + 10 + rng.gauss(0, 15)))
    return table, logistic, scatter


def timed(command, cwd):
    """Seconds the whole process took; fails the script when it fails."""
    start = time.perf_counter()
    p = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if p.returncode != 0:
        sys.exit(f"{command[0]} failed ({p.returncode}): {p.stderr.decode(errors='replace')}")
    return elapsed


def paired(ours, theirs, cwd, runs):
    """Median times of both and the median of the pairs' ratios ours/theirs."""
    for command in (ours, theirs):  # the first run of each warms the caches
        timed(command, cwd)
    a, b, ratios = [], [], []
    for i in range(runs):
        if i % 2 == 0:
            ta, tb = timed(ours, cwd), timed(theirs, cwd)
        else:
            tb, ta = timed(theirs, cwd), timed(ours, cwd)
        a.append(ta)
        b.append(tb)
        ratios.append(ta / tb)
    return statistics.median(a), statistics.median(b), statistics.median(ratios)


def print_rows(rows, name_width, other_width, nothing):
    """The table of (name, other, goal, (ours, theirs, ratio)) rows, times in ms."""
    print(f"\n{'whole process':{name_width}} {'against':{other_width}} {'tarvo ms':>9} {'other ms':>9} "
          f"{'ratio':>7} {'goal':>6}")
    for name, other, goal, (ours, theirs, ratio) in rows:
        shown = f"{goal:6.2f}" if goal else "      "
        print(f"{name:{name_width}} {other:{other_width}} {ours * 1e3:9.2f} {theirs * 1e3:9.2f} {ratio:7.3f} {shown}")
    if not rows:
        print(nothing)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True, help="the tarvo-cli to time")
    parser.add_argument("--baseline", help="another tarvo-cli to time it against")
    parser.add_argument("--runs", type=int, default=40, help="pairs of runs per comparison")
    a = parser.parse_args()
    cli = os.path.abspath(a.cli)

    with tempfile.TemporaryDirectory() as work:
        table, logistic, scatter = write_tables(work)
        fit = [cli, "fit", table, "--model", MODEL, "--reports", "equation,anova,residuals,intervals"]
        page = [cli, "graph", scatter, "--page", "1", "--plot", "X:Y:trend", "--out",
                os.path.join(work, "tarvo.png")]
        rows = []
        rscript = shutil.which("Rscript")
        if rscript:
            script = os.path.join(work, "analysis.R")
            with open(script, "w") as f:
                f.write(R_SCRIPT)
            rows.append(("analysis (fit 9, 4 reports)", "R", 0.06,
                         paired(fit, [rscript, "--vanilla", script, table, os.path.join(work, "r.txt")],
                                work, a.runs)))
        minpack = rscript and subprocess.run([rscript, "-e", "library(minpack.lm)"], capture_output=True).returncode == 0
        if minpack:
            script = os.path.join(work, "nonlinear.R")
            with open(script, "w") as f:
                f.write(NLS_R_SCRIPT)
            nonlinear = [cli, "nonlinear", logistic, "--model", NLS_MODEL, "--start", NLS_START]
            rows.append(("nonlinear (logistic, 10000)", "R nlsLM", 0.10,
                         paired(nonlinear, [rscript, "--vanilla", script, logistic, os.path.join(work, "nls.txt")],
                                work, a.runs)))
        gnuplot = shutil.which("gnuplot")
        if gnuplot:
            script = os.path.join(work, "page.gp")
            with open(script, "w") as f:
                f.write(GNUPLOT_SCRIPT.format(out=os.path.join(work, "gnuplot.png"), data=scatter))
            rows.append(("page (32767 points, trend)", "gnuplot", 0.30,
                         paired(page, [gnuplot, script], work, a.runs)))
        if a.baseline:
            old = os.path.abspath(a.baseline)
            for name, command in (("--help", [cli, "--help"]), ("analysis", fit), ("page", page)):
                rows.append((name, "baseline", None,
                             paired(command, [old] + command[1:], work, a.runs)))

    print_rows(rows, 30, 9, "neither R nor gnuplot is installed, and no --baseline: nothing to compare")


if __name__ == "__main__":
    main()
