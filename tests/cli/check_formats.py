#!/usr/bin/env python3
"""Checks tarvo-cli's machine-readable output against its text reports.

For every golden case (a command line and its golden standard output):

  json  runs the command again with --format json, validates the document
        against docs/tarvo-cli.schema.json, and compares every figure the
        golden text prints with the JSON value printed in the report's own
        format (the text is parsed, never regenerated); a failing command
        must give the message that ended it as "error".
  csv   runs it with --format csv (with --out-dir when it makes several
        tables), reads every table back with Python's csv module and
        compares each cell with the JSON figure it stands for, exactly.

  edges runs the cases the golden files do not show: Latin-1 names, values
        that are not finite, a constant too large, --out-dir, usage errors.

The cases come from a file of lines NAME<TAB>CODE<TAB>ARG<TAB>ARG...
"""
import argparse
import csv
import io
import json
import math
import os
import re
import subprocess
import sys
import tempfile

import jsonschema

SMALL_P = 0.0001
failures = []


def fail(case, text):
    failures.append(f"{case}: {text}")


def run(cli, args, workdir):
    result = subprocess.run([cli] + args, cwd=workdir, capture_output=True)
    return result.returncode, result.stdout, result.stderr


# --- JSON document checks -------------------------------------------------

def check_numbers(case, value, path="$"):
    """Every number reads back as the shortest text of its double, and every
    null number has its reason beside it."""
    if isinstance(value, dict):
        for key, item in value.items():
            if item is None and key != "number" and key + "_reason" not in value:
                fail(case, f"{path}.{key} is null without {key}_reason")
            if isinstance(item, list) and None in item and key + "_reason" not in value:
                fail(case, f"{path}.{key} holds null without {key}_reason")
            check_numbers(case, item, f"{path}.{key}")
    elif isinstance(value, list):
        for k, item in enumerate(value):
            check_numbers(case, item, f"{path}[{k}]")


def shortest_digits(text):
    """The significant digits of a number's text."""
    mantissa = text.lower().split("e")[0].lstrip("-").replace(".", "").lstrip("0").rstrip("0")
    return mantissa or "0"


def check_shortest(case, raw):
    """Each float in the raw JSON text has no more digits than the shortest
    text that reads back to the same double (Python's repr). Two texts of
    that length can read back to one double; either will do."""
    def parse_float(text):
        value = float(text)
        if len(shortest_digits(text)) > len(shortest_digits(repr(value))):
            fail(case, f"number {text} is not the shortest text of {repr(value)}")
        return value
    json.loads(raw, parse_float=parse_float)


# --- parsing the text reports ---------------------------------------------

TITLES = [
    "INPUT DATA", "DESCRIPTIVE STATISTICS", "REGRESSION EQUATION", "ANALYSIS OF VARIANCE",
    "CORRELATION COEFFICIENTS / PROBABILITY", "RESIDUAL LISTING", "CONFIDENCE / PREDICTION INTERVALS",
    "POINT ESTIMATE", "INFLUENCE DIAGNOSTICS",
]


def sections(text):
    """(title, lines) for each report of a golden output."""
    result = []
    for line in text.split("\r\n"):
        title = next((t for t in TITLES if line.startswith(t)), None)
        if title and (line == title or line.startswith(title + " AT THE")):
            result.append((title, [line]))
        elif result:
            result[-1][1].append(line)
    return result


def tokens(lines):
    """Whitespace tokens, "< .0001" kept as one and brackets and commas cut off."""
    out = []
    for line in lines:
        for token in line.replace("< .0001", "<.0001").split():
            token = token.strip("[],")
            if token:
                out.append(token)
    return out


# A number as printf's %g writes it; numbers wider than their field run
# into each other, so they are found by their shape, not by blanks.
NUMBER = re.compile(r"-?(?:\d+\.?\d*|\.\d+)(?:e[+-]\d+)?|-?inf|-?nan")


def numbers_in(lines):
    out = []
    for line in lines:
        out += NUMBER.findall(line)
    return out


def is_number(token):
    try:
        float(token)
        return True
    except ValueError:
        return token in ("inf", "-inf", "nan", "-nan")


class Comparer:
    def __init__(self, case):
        self.case = case

    def figure(self, printed, value, fmt, what, small=None):
        """`printed` must be what `fmt` makes of `value`; "<.0001" stands for
        any value below 0.0001 (and `small` names the text the report uses)."""
        if printed == "<.0001":
            if value is None or not value < SMALL_P:
                fail(self.case, f"{what}: text prints < .0001, JSON has {value}")
            return
        if value is None:
            if printed.lstrip("-") not in ("inf", "nan"):
                fail(self.case, f"{what}: text prints {printed}, JSON has null")
            return
        expected = (fmt % value).strip()
        if expected != printed:
            fail(self.case, f"{what}: text prints {printed}, JSON {value!r} prints {expected}")

    def text(self, printed, value, what):
        if printed != value:
            fail(self.case, f"{what}: text has {printed!r}, JSON {value!r}")


def compare_input_data(c, lines, report, document):
    names, rows = report["names"], report["rows"]
    m = len(names)
    # The names (with their continuation lines) come first; a name is always
    # followed by a blank.
    printed_names, k = [], 1
    while len(printed_names) < m and k < len(lines):
        printed_names += lines[k].split()
        k += 1
    for j, name in enumerate(names):
        c.text(printed_names[j] if j < len(printed_names) else None, name[:8], f"name {j}")
    # A value wider than its column runs into the next one, so the text is
    # read value by value: blanks and line breaks skipped, then the printed
    # value must be what the column's format makes of the JSON value.
    # Each column is as wide as its widest value (%.9g) plus 2, or its name
    # plus 1 (at most 9), and the width is also the precision; the last
    # column takes the exact size of each value.
    text = " ".join(lines[k:])
    widths = []
    for j in range(m):
        longest = max((len("%.9g" % row["values"][j]) for row in rows), default=0)
        widths.append(max(longest + 2, min(len(names[j].encode("latin-1")) + 1, 9)))
    at = 0
    for i, row in enumerate(rows):
        for j, value in enumerate(row["values"]):
            precision = len("%.9g" % value) if j == m - 1 else widths[j]
            expected = "%.*g" % (precision, value)
            while at < len(text) and text[at] == " ":
                at += 1
            if not text.startswith(expected, at):
                fail(c.case, f"row {i + 1} column {j + 1}: text prints {text[at:at + len(expected)]!r}, "
                             f"JSON {value!r} prints {expected!r}")
                return
            at += len(expected)
    if text[at:].strip():
        fail(c.case, f"INPUT DATA: the text prints more values than the JSON has: {text[at:]!r}")


def compare_descriptive(c, lines, report, document):
    numbers = [t for t in tokens(lines[1:]) if is_number(t)]
    r = report
    expected = [r["n"], r["minimum"], r["variance"], r["mean"], r["std_dev"], r["median"], r["std_dev_n"],
                r["maximum"], r["std_error_mean"], r["range"], r["sum"], r["minimum"], r["percentile_10"],
                r["first_quartile"], r["median"], r["third_quartile"], r["percentile_90"], r["maximum"]]
    for interval in r["mean_intervals"]:
        expected += [interval["lower"], interval["upper"]]
    if len(numbers) != len(expected):
        fail(c.case, f"DESCRIPTIVE STATISTICS: {len(numbers)} figures printed, {len(expected)} expected")
        return
    c.figure(numbers[0], r["n"], "%u", "n")
    for k, (printed, value) in enumerate(zip(numbers[1:], expected[1:])):
        c.figure(printed, value, "%.9g", f"figure {k + 1}")
    c.text(lines[2].split()[2] if len(lines) > 2 else None, r["variable"][:20].strip(), "variable")


def compare_equation(c, lines, report, document):
    text = "\r\n".join(lines)
    start = lines.index("The regression equation is:") + 2
    end = next(k for k, line in enumerate(lines) if line.startswith("R Square"))
    equation = [line for line in lines[start:end] if line]
    if "fitted_equation" in report:
        c.text(equation[0], report["fitted_equation"], "fitted equation")
        heading = equation.index("The linearized regression equation is:")
        equation = equation[heading + 1:]
    c.text(" ".join(line.strip() for line in equation).replace("  ", " "),
           report["linear_equation"].replace("  ", " "), "linear equation")
    r2 = lines[end].split()
    c.figure(r2[3], report["r_square"], "%.8g", "R^2")
    c.figure(r2[8], report["r"], "%.8g", "R")
    s = lines[end + 1].split()
    c.figure(s[4], report["adj_r_square"], "%.8g", "adjusted R^2")
    c.figure(s[8], report["std_error"], "%.8g", "standard error")
    table = text.index("Prob > |T|\r\n\r\n")
    rows = [line for line in text[table:].split("\r\n")[2:] if line]
    if len(rows) != len(report["coefficients"]):
        fail(c.case, f"{len(rows)} coefficient rows printed, JSON has {len(report['coefficients'])}")
    for line, coefficient in zip(rows, report["coefficients"]):
        t = line.replace("< .0001", "<.0001").split()
        what = coefficient["term"]
        c.text(" ".join(t[:-4]), coefficient["term"], "term")
        c.figure(t[-4], coefficient["estimate"], "%.9g", what + " estimate")
        c.figure(t[-3], coefficient["std_error"], "%.8g", what + " std error")
        c.figure(t[-2], coefficient["t"], "%.5g", what + " t")
        c.figure(t[-1], coefficient["p"], "%.4g", what + " p")


def compare_anova(c, lines, report, document):
    c.text(lines[2][len("Dependent Variable: "):], report["dependent"], "dependent")
    rows = {line.split()[0]: line.replace("< .0001", "<.0001").split()
            for line in lines if line.split() and line.split()[0] in ("Regression", "Residual", "Total")}
    for source, key in (("Regression", "regression"), ("Residual", "residual"), ("Total", "total")):
        t = rows[source]
        figures = report[key]
        c.figure(t[1], figures["df"], "%u", source + " df")
        c.figure(t[2], figures["sum_of_squares"], "%.8g", source + " sum of squares")
        if "mean_square" in figures:
            c.figure(t[3], figures["mean_square"], "%.8g", source + " mean square")
    c.figure(rows["Regression"][4], report["f"], "%.5g", "F")
    c.figure(rows["Regression"][5], report["p"], "%.4g", "Prob > F")


def without_weights(lines):
    """The lines of a report without a weighted fit's two lines and the
    blank line after them."""
    at = next((k for k, line in enumerate(lines) if line.startswith("Weights: ")), None)
    if at is None:
        return lines
    return lines[:at] + lines[at + 3:]


def compare_correlation(c, lines, report, document):
    lines = without_weights(lines)
    terms = report["terms"]
    w = {10: 7, 9: 8, 8: 9}.get(len(terms), 10)
    header = lines[2].split()
    for k, term in enumerate(terms):
        c.text(header[k] if k < len(header) else None, term[:w - 1].strip(), f"header {k}")
    body = [line for line in lines[3:] if line]
    for k, row in enumerate(report["rows"]):
        coefficients, probabilities = body[2 * k], body[2 * k + 1]
        c.text(coefficients[:w - 1].strip(), row["term"][:w - 1].strip(), f"row label {k}")
        values = coefficients[w:].split()
        for j, printed in enumerate(values):
            c.figure(printed, row["r"][j], "%.4g", f"r[{k}][{j}]")
        for j, printed in enumerate(probabilities.split()):
            c.figure(printed, row["p"][j], "%.4f", f"p[{k}][{j}]")
        if len(values) != len(row["r"]):
            fail(c.case, f"correlation row {k}: {len(values)} cells printed, JSON has {len(row['r'])}")


def compare_weights(c, title, lines, document):
    """A weighted fit's lines under each report's title: the column, the
    rows left out, the rule and chi-square / df (and the chi-square test
    when sigma is absolute); none for an unweighted fit."""
    weighted = [line for line in lines if line.startswith(("Weights: ", "Covariance: "))]
    if "weights" not in document:
        if weighted:
            fail(c.case, f"{title}: weights lines without JSON weights")
        return
    w = document["weights"]
    if len(weighted) != 2:
        fail(c.case, f"{title}: {len(weighted)} weights lines, expected 2")
        return
    first, rule = weighted
    column = w["column"]
    given = (f"Weights: w = 1/{column}^2, {column} the sigma of Y; " if w["kind"] == "sigma"
             else f"Weights: w = {column} as given; ")
    left = w["rows_left_out"]
    c.text(first, given + f"{left} row{'' if left == 1 else 's'} of weight 0 left out", title + " weights")
    c.text(rule.startswith("Covariance: (X'WX)^-1, sigma absolute") or
           rule.startswith("Covariance: (J'WJ)^-1, sigma absolute"), w["absolute"], title + " rule")
    c.figure(rule.split(" = ")[-1], document["chi_square"] / document["chi_square_df"], "%.8g",
             title + " chi-square / df")
    test = [line for line in lines if line.startswith("Chi-Square = ")]
    if test:
        t = tokens(test)
        c.figure(t[2], document["chi_square"], "%.8g", "chi-square")
        c.figure(t[4], document["chi_square_df"], "%u", "chi-square df")
        # Only a sigma known absolutely tests the fit's goodness.
        c.text("P(> Chi-Square)" in test[0], w["absolute"], title + " chi-square test")
        if w["absolute"]:
            c.figure(t[-1], document["chi_square_p"], "%.4g", "P(chi-square)")
    elif title == "REGRESSION EQUATION":
        fail(c.case, "the weighted equation report has no chi-square")


def listing_rows(lines):
    """The rows of a listing: every line after its "Obsv" heading."""
    start = next(k for k, line in enumerate(lines) if line.startswith("Obsv"))
    return [line for line in lines[start + 1:] if line]


def compare_weighted_residuals(c, lines, report):
    rows = listing_rows(lines)
    if len(rows) != len(report):
        fail(c.case, f"{len(rows)} residual rows printed, JSON has {len(report)}")
    for line, row in zip(rows, report):
        what = f"residual row {row['obs']}"
        zero = line.endswith("weight 0")
        t = numbers_in([line[:-len("weight 0")] if zero else line])
        c.figure(t[0], row["obs"], "%d", what)
        keys = ("y", "predicted", "sd_predicted", "residual") + (() if zero else ("weighted_residual",
                                                                                "std_residual"))
        for printed, key in zip(t[1:], keys):
            c.figure(printed, row[key], "%.3g" if key == "std_residual" else "%.7g", f"{what} {key}")
        c.text(zero, row["weight"] == 0, what + " weight 0")


def compare_residuals(c, lines, report, document):
    if "weights" in document:
        compare_weighted_residuals(c, lines, report)
        return
    rows = [numbers_in([line]) for line in lines[4:] if line]
    if len(rows) != len(report):
        fail(c.case, f"{len(rows)} residual rows printed, JSON has {len(report)}")
    for t, row in zip(rows, report):
        what = f"residual row {row['obs']}"
        c.figure(t[0], row["obs"], "%d", what)
        for printed, key, fmt in zip(t[1:], ("y", "predicted", "sd_predicted", "residual", "std_residual"),
                                     ("%.8g", "%.8g", "%.8g", "%.8g", "%.3g")):
            c.figure(printed, row[key], fmt, f"{what} {key}")


def compare_intervals(c, lines, report, document):
    c.text(lines[0].split()[6], "%.4g%%" % document["level"], "level")
    rows = listing_rows(lines)
    if len(rows) != 2 * len(report):
        fail(c.case, f"{len(rows) // 2} interval rows printed, JSON has {len(report)}")
    for k, row in enumerate(report):
        what = f"interval row {row['obs']}"
        ci = tokens([rows[2 * k]])
        pi = tokens([rows[2 * k + 1]])
        c.figure(ci[0], row["obs"], "%d", what)
        c.figure(ci[1], row["y"], "%.8g", what + " y")
        c.figure(ci[2], row["predicted"], "%.8g", what + " predicted")
        c.figure(ci[5], row["ci_lower"], "%.6g", what + " CI lower")
        c.figure(ci[6], row["ci_upper"], "%.6g", what + " CI upper")
        if rows[2 * k + 1].strip() == "PI: none at weight 0":
            c.text(row["pi_lower"], None, what + " PI lower at weight 0")
            continue
        c.figure(pi[2], row["pi_lower"], "%.6g", what + " PI lower")
        c.figure(pi[3], row["pi_upper"], "%.6g", what + " PI upper")


def compare_point_estimate(c, lines, report, document):
    c.text(lines[0].split()[4], "%.4g%%" % document["level"], "level")
    c.text(any(line.startswith("NOTE: ") for line in lines), report["back_transformed"], "NOTE line")
    first = lines.index("Point Estimate Independent Variables:") + 1
    for k, value in enumerate(report["values"]):
        line = lines[first + k]
        c.text(line[:10].rstrip(), value["variable"][:10], f"variable {k}")
        c.figure(line[13:].strip(), value["value"], "%.8g", value["variable"])
    predicted = next(line for line in lines if line.startswith("Predicted "))
    c.figure(predicted.split(" = ")[1], report["predicted"], "%.8g", "predicted")
    for label, key in (("Confidence Interval", "ci"), ("Prediction Interval", "pi")):
        line = next(line for line in lines if line.startswith(label))
        if line.startswith("Prediction Interval: none"):
            # A weighted fit without the new point's sigma.
            c.text(report["pi_lower"], None, "prediction interval without sigma")
            c.text("pi_lower_reason" in report, True, "reason for no prediction interval")
            continue
        t = tokens([line])
        c.figure(t[3], report[key + "_lower"], "%.6g", label + " lower")
        c.figure(t[4], report[key + "_upper"], "%.6g", label + " upper")


def compare_influence(c, lines, report, document):
    """The table of figures, then the DFBETAS blocks; a "*" after a figure
    is its mark."""
    def cells(line):
        out = []
        for token in line[5:].replace("undefined", "nan").split():
            out.append((token.rstrip("*"), token.endswith("*")))
        return int(line[:5]), out

    obs_lines = [k for k, line in enumerate(lines) if line.startswith("Obsv")]
    first = [line for line in lines[obs_lines[0] + 1:] if line]
    rows = report["rows"]
    table = first[:len(rows)]
    for line, row in zip(table, rows):
        obs, t = cells(line)
        what = f"influence row {row['obs']}"
        c.figure(str(obs), row["obs"], "%d", what)
        marks = {"hat": "hat", "cook": "cook", "dffits": "dffits", "covratio": "covratio"}
        for (printed, marked), key in zip(t, ("hat", "std_residual", "student_residual", "cook", "dffits",
                                               "covratio")):
            c.figure(printed, row[key], "%.4g", f"{what} {key}")
            c.text(marked, row["flags"].get(marks.get(key, ""), False), f"{what} {key} mark")
    terms = report["terms"]
    blocks = obs_lines[1:]
    c.text(len(blocks), (len(terms) + 5) // 6, "DFBETAS blocks")
    for b, at in enumerate(blocks):
        heads = lines[at][5:].split()
        block = terms[6 * b:6 * b + 6]
        c.text(heads, [term[:11].strip() for term in block], f"DFBETAS block {b} terms")
        body = [line for line in lines[at + 1:] if line][:len(rows)]
        for line, row in zip(body, rows):
            obs, t = cells(line)
            for j, (printed, marked) in enumerate(t):
                k = 6 * b + j
                c.figure(printed, row["dfbetas"][k], "%.4g", f"influence row {row['obs']} dfbetas {k}")
                c.text(marked, row["flags"]["dfbetas"][k], f"influence row {row['obs']} dfbetas {k} mark")
    cut = report["cutoffs"]
    if cut is not None:
        rule = next(line for line in lines if line.startswith("  |DFBETAS| > 1"))
        t = re.findall(r"> ([^ ,]+)", rule)
        c.figure(t[1], cut["dffits"], "%.4g", "DFFITS cut-off")
        c.figure(t[2], cut["covratio"], "%.4g", "COVRATIO cut-off")
        cook = next(line for line in lines if line.startswith("  Cook's distance"))
        c.text(cook.split("F(")[1].split(")")[0], "%d, %d" % tuple(cut["cook_f_df"]), "Cook's F")
        c.figure(cook.split(" > ")[-1], cut["hat"], "%.4g", "leverage cut-off")


REPORT_KEYS = {
    "INPUT DATA": "input_data", "DESCRIPTIVE STATISTICS": "descriptive", "REGRESSION EQUATION": "equation",
    "ANALYSIS OF VARIANCE": "anova", "CORRELATION COEFFICIENTS / PROBABILITY": "correlation",
    "RESIDUAL LISTING": "residuals", "CONFIDENCE / PREDICTION INTERVALS": "intervals",
    "POINT ESTIMATE": "point_estimate", "INFLUENCE DIAGNOSTICS": "influence",
}


COMPARE = {
    "input_data": compare_input_data, "descriptive": compare_descriptive, "equation": compare_equation,
    "anova": compare_anova, "correlation": compare_correlation, "residuals": compare_residuals,
    "intervals": compare_intervals, "point_estimate": compare_point_estimate, "influence": compare_influence,
}


def compare_reports(case, golden, document):
    c = Comparer(case)
    found = sections(golden)
    for title, lines in found:
        key = REPORT_KEYS[title]
        if key not in document:
            fail(case, f"the text has {title}, the JSON has no {key}")
            continue
        try:
            COMPARE[key](c, lines, document[key], document)
            if key not in ("input_data", "descriptive"):
                compare_weights(c, title, lines, document)
        except (IndexError, KeyError, ValueError, StopIteration) as error:
            fail(case, f"{title}: the text and the JSON do not line up ({error!r})")
    keys = {REPORT_KEYS[title] for title, _ in found}
    for key in REPORT_KEYS.values():
        if key in document and key not in keys:
            fail(case, f"the JSON has {key}, the text has no such report")


def stderr_lines(err):
    return err.decode("latin-1").rstrip("\n")


def check_json_case(options, validator, name, code, args):
    out_code, out, err = run(options.cli, args + ["--format", "json"], options.workdir)
    if out_code != code:
        fail(name, f"exit code {out_code} with --format json, {code} as text")
        return
    if code == 2:
        if out:
            fail(name, "a usage error writes JSON")
        return
    raw = out.decode("utf-8")
    document = json.loads(raw)
    for error in validator.iter_errors(document):
        fail(name, f"schema: {error.message} at {list(error.absolute_path)}")
    check_numbers(name, document)
    check_shortest(name, raw)
    if code == 1:
        # The message that ended the command is the last one on standard error.
        error = document.get("error")
        if not error or not stderr_lines(err).endswith(error["text"]):
            fail(name, f"error {error} is not the last message of {stderr_lines(err)!r}")
        return
    if "error" in document:
        fail(name, "a command that succeeded has an error")
    with open(os.path.join(options.golden, name + ".out"), encoding="latin-1", newline="") as f:
        golden = f.read()
    compare_reports(name, golden, document)


# The golden documents of the nonlinear fits, which write JSON of their own:
# each must hold to the schema as the golden test holds it to its bytes.
GOLDEN_DOCUMENTS = [
    "nonlinear-misra1a-json",      # nonlinear --format json
    "nonlinear-puromycin-at-json", # with --at: the point estimate and se_fit
    "simple-growth-compare-json",  # simple --compare --format json
    "simple-growth-refine-json",   # simple --form N --refine --format json
    "simple-logform-refine-json",  # the same where the linearized fit failed
    "nonlinear-weighted-json",     # a weighted fit with its influence
    "simple-weighted-compare-json",  # every form weighted
]


def check_golden_document(options, validator, name):
    with open(os.path.join(options.golden, name + ".out"), encoding="utf-8") as f:
        raw = f.read()
    document = json.loads(raw)
    for error in validator.iter_errors(document):
        fail(name, f"schema: {error.message[:200]} at {list(error.absolute_path)}")
    check_numbers(name, document)
    check_shortest(name, raw)


# --- CSV ------------------------------------------------------------------

def csv_number(text):
    return None if text in ("inf", "-inf", "nan") else float(text)


def same(case, what, cell, value):
    """A CSV cell and the JSON figure it stands for: the same double."""
    if value is None:
        if cell not in ("inf", "-inf", "nan"):
            fail(case, f"{what}: CSV has {cell!r}, JSON null")
        return
    if csv_number(cell) != value:
        fail(case, f"{what}: CSV has {cell!r}, JSON {value!r}")


def expected_tables(document):
    """table name -> (header, rows) as the JSON figures give them."""
    tables = {}
    if "input_data" in document:
        d = document["input_data"]
        tables["input_data"] = (d["names"], [row["values"] for row in d["rows"]])
    if "descriptive" in document:
        d = document["descriptive"]
        keys = ["n", "minimum", "maximum", "range", "mean", "median", "variance", "std_dev", "std_dev_n",
                "std_error_mean", "sum", "percentile_10", "first_quartile", "third_quartile", "percentile_90"]
        header = ["variable"] + keys
        row = [d["variable"]] + [d[k] for k in keys]
        for interval in d["mean_intervals"]:
            level = "%g" % interval["level"]
            header += [f"ci{level}_lower", f"ci{level}_upper"]
            row += [interval["lower"], interval["upper"]]
        tables["descriptive"] = (header, [row])
    if "equation" in document:
        keys = ["term", "estimate", "std_error", "t", "p"]
        tables["coefficients"] = (keys, [[c[k] for k in keys] for c in document["equation"]["coefficients"]])
    if "anova" in document:
        a = document["anova"]
        tables["anova"] = (["source", "df", "sum_of_squares", "mean_square", "f", "p"], [
            ["Regression", a["regression"]["df"], a["regression"]["sum_of_squares"],
             a["regression"]["mean_square"], a["f"], a["p"]],
            ["Residual", a["residual"]["df"], a["residual"]["sum_of_squares"], a["residual"]["mean_square"],
             "", ""],
            ["Total", a["total"]["df"], a["total"]["sum_of_squares"], "", "", ""]])
    if "correlation" in document:
        r = document["correlation"]
        p = len(r["terms"])
        rows = []
        for statistic in ("r", "p"):
            for row in r["rows"]:
                rows.append([statistic, row["term"]] + row[statistic] + [""] * (p - len(row[statistic])))
        tables["correlation"] = (["statistic", "term"] + r["terms"], rows)
    weighted = "weights" in document
    # The response's column is headed with the scale it holds, which the
    # left side of the model names: log(y), sqrt(y), 1/y or y.
    left = document.get("response", document.get("model", "").split("~")[0]).strip()
    scale = next((label for prefix, label in (("log(", "log(y)"), ("sqrt(", "sqrt(y)"), ("1/", "1/y"))
                  if left.startswith(prefix)), "y")
    residual_columns = ["obs", "y", "predicted", "sd_predicted", "residual", "std_residual"]
    for key, columns in (("residuals", residual_columns + (["weight", "weighted_residual"] if weighted else [])),
                         ("intervals", ["obs", "y", "predicted", "ci_lower", "ci_upper", "pi_lower",
                                        "pi_upper"])):
        if key in document:
            # A row of weight 0 has its figures of the fit empty.
            tables[key] = ([scale if c == "y" else c for c in columns], [["" if row.get(k) is None and k + "_reason" in row and
                                      row[k + "_reason"].startswith("weight 0") else row[k] for k in columns]
                                     for row in document[key]])
    if "influence" in document:
        d = document["influence"]
        figures = ["hat", "std_residual", "student_residual", "cook", "dffits", "covratio"]
        header = (["obs"] + figures + ["dfbetas_" + t for t in d["terms"]] +
                  ["flag_hat", "flag_cook", "flag_dffits", "flag_covratio"] +
                  ["flag_dfbetas_" + t for t in d["terms"]] + ["influential"])
        text = {True: "true", False: "false"}
        rows = []
        for row in d["rows"]:
            flags = row["flags"]
            rows.append([row["obs"]] + [row[k] for k in figures] + row["dfbetas"] +
                        [text[flags[k]] for k in ("hat", "cook", "dffits", "covratio")] +
                        [text[b] for b in flags["dfbetas"]] + [text[row["influential"]]])
        tables["influence"] = (header, rows)
    if "point_estimate" in document:
        e = document["point_estimate"]
        keys = ["predicted", "ci_lower", "ci_upper", "pi_lower", "pi_upper"]
        # A weighted fit without the new point's sigma leaves its prediction
        # interval's cells empty.
        none = e.get("pi_lower") is None and "weighted" in e.get("pi_lower_reason", "")
        tables["point_estimate"] = ([v["variable"] for v in e["values"]] + keys,
                                    [[v["value"] for v in e["values"]] +
                                     ["" if none and k.startswith("pi_") else e[k] for k in keys]])
    return tables


def compare_table(case, name, text, header, rows):
    if "\r\n" not in text or text.replace("\r\n", "").count("\n") or not text.endswith("\r\n"):
        fail(case, f"{name}.csv: lines must end with CR LF")
    read = list(csv.reader(io.StringIO(text, newline="")))
    if not read or read[0] != header:
        fail(case, f"{name}.csv: header {read[0] if read else None}, expected {header}")
        return
    if len(read) - 1 != len(rows):
        fail(case, f"{name}.csv: {len(read) - 1} rows, expected {len(rows)}")
    for i, (cells, values) in enumerate(zip(read[1:], rows)):
        if len(cells) != len(values):
            fail(case, f"{name}.csv row {i + 1}: {len(cells)} cells, expected {len(values)}")
            continue
        for j, (cell, value) in enumerate(zip(cells, values)):
            what = f"{name}.csv row {i + 1} column {header[j]}"
            if isinstance(value, str):
                if cell != value:
                    fail(case, f"{what}: {cell!r}, expected {value!r}")
            else:
                same(case, what, cell, value)


def check_csv_case(options, name, code, args):
    if code != 0:
        return
    out_code, out, err = run(options.cli, args + ["--format", "json"], options.workdir)
    document = json.loads(out.decode("utf-8"))
    tables = expected_tables(document)
    with tempfile.TemporaryDirectory() as folder:
        extra = ["--format", "csv"] + (["--out-dir", folder] if len(tables) > 1 else [])
        out_code, out, err = run(options.cli, args + extra, options.workdir)
        if out_code != 0:
            fail(name, f"--format csv: exit code {out_code}: {stderr_lines(err)}")
            return
        if len(tables) == 1:
            (table, (header, rows)), = tables.items()
            compare_table(name, table, out.decode("utf-8"), header, rows)
            return
        if out:
            fail(name, "--format csv with --out-dir writes to standard output")
        written = sorted(os.listdir(folder))
        if written != sorted(t + ".csv" for t in tables):
            fail(name, f"--out-dir holds {written}, expected {sorted(tables)}")
        for table, (header, rows) in tables.items():
            path = os.path.join(folder, table + ".csv")
            if os.path.exists(path):
                with open(path, encoding="utf-8", newline="") as f:
                    compare_table(name, table, f.read(), header, rows)


# --- cases the golden files do not show -----------------------------------

def find(document, *path):
    for key in path:
        document = document[key]
    return document


def expect(case, what, got, wanted):
    if got != wanted:
        fail(case, f"{what}: {got!r}, expected {wanted!r}")


def edge_cases(options, validator):
    latin1_model = "Gr\xf6\xdfe ~ L\xe4nge".encode("latin-1")

    def json_of(name, args, code=0):
        out_code, out, err = run(options.cli, args + ["--format", "json"], options.workdir)
        expect(name, "exit code", out_code, code)
        document = json.loads(out.decode("utf-8"))
        for error in validator.iter_errors(document):
            fail(name, f"schema: {error.message} at {list(error.absolute_path)}")
        check_numbers(name, document)
        return document

    # Names are the file's bytes read as Latin-1, in UTF-8; so are CSV headers.
    name = "latin1-names"
    d = json_of(name, ["fit", "latin1.txt", "--model", latin1_model, "--reports", "equation,correlation"])
    expect(name, "model", d.get("model"), "Gr\u00f6\u00dfe ~ L\u00e4nge")
    expect(name, "dependent", d.get("dependent"), "Gr\u00f6\u00dfe")
    expect(name, "term", find(d, "equation", "coefficients", 1, "term"), "L\u00e4nge")
    expect(name, "correlation terms", find(d, "correlation", "terms"), ["Gr\u00f6\u00dfe", "L\u00e4nge"])
    out_code, out, err = run(options.cli, ["data", "latin1.txt", "--format", "csv"], options.workdir)
    expect(name, "CSV header", next(csv.reader(io.StringIO(out.decode("utf-8")))),
           ["L\u00e4nge", "Gr\u00f6\u00dfe"])

    # UTF-8 names with blanks are carried exactly, a repeated one made unique.
    name = "utf8-names"
    d = json_of(name, ["fit", "../import/utf8-names.csv", "--model", "`Druck (bar)` ~ `T (\u00b0C)`".encode("utf-8"),
                       "--reports", "equation,correlation"])
    expect(name, "model", d.get("model"), "`Druck (bar)` ~ `T (\u00b0C)`")
    expect(name, "term", find(d, "equation", "coefficients", 1, "term"), "T (\u00b0C)")
    out_code, out, err = run(options.cli, ["data", "../import/utf8-names.csv", "--format", "csv"], options.workdir)
    expect(name, "CSV header", next(csv.reader(io.StringIO(out.decode("utf-8")))),
           ["T (\u00b0C)", "Druck (bar)", "T (\u00b0C)_2"])

    # An exact fit: t, F and the standardized residuals are not finite.
    name = "exact-fit"
    d = json_of(name, ["fit", "exact.txt", "--model", "Y ~ X", "--reports", "equation,anova,residuals"])
    expect(name, "t", find(d, "equation", "coefficients", 1, "t"), None)
    expect(name, "t reason", find(d, "equation", "coefficients", 1, "t_reason"), "infinite: the standard error is 0")
    expect(name, "F reason", find(d, "anova", "f_reason"), "infinite: the residual mean square is 0")
    expect(name, "std residual reason", find(d, "residuals", 0, "std_residual_reason"),
           "not a number: the standard error is 0")
    out_code, out, err = run(options.cli, ["fit", "exact.txt", "--model", "Y ~ X", "--reports", "equation",
                                           "--format", "csv"], options.workdir)
    expect(name, "CSV t", list(csv.reader(io.StringIO(out.decode("utf-8"))))[2][3], "inf")

    # e^a too large: the report prints the linear equation; a is null, b known.
    name = "constant-too-large"
    d = json_of(name, ["simple", "bigconst.txt", "--x", "X", "--y", "Y", "--form", "1", "--reports", "equation"])
    expect(name, "a", find(d, "equation", "constants", "a"), None)
    expect(name, "a reason", find(d, "equation", "constants", "a_reason"),
           "infinite: Equation constant is too large to calculate!")
    expect(name, "b", find(d, "equation", "constants", "b"), find(d, "equation", "coefficients", 1, "estimate"))
    expect(name, "fitted equation", "fitted_equation" in d["equation"], False)
    expect(name, "message", [m["number"] for m in d["messages"]], [32805])

    # Usage errors write nothing on standard output.
    fit = ["fit", "linear.txt", "--model", "Y ~ X"]
    for name, args in (("csv-two-tables", fit + ["--reports", "equation,anova", "--format", "csv"]),
                       ("out-dir-without-csv", fit + ["--format", "json", "--out-dir", "."]),
                       ("unknown-format", fit + ["--format", "xml"])):
        out_code, out, err = run(options.cli, args, options.workdir)
        expect(name, "exit code", out_code, 2)
        expect(name, "standard output", out, b"")

    # The NIST sets with every report: the documents the accuracy test reads.
    nist = os.path.join(options.workdir, "..", "nist", "linear")
    with open(os.path.join(nist, "certified.json"), encoding="utf-8") as f:
        sets = json.load(f)["datasets"]
    for set_name, data_set in sets.items():
        columns = dict(zip(data_set["nist_columns"], data_set["columns"]))
        terms = [columns[t.split("^")[0]] + ("^" + t.split("^")[1] if "^" in t else "") for t in data_set["terms"]]
        if not data_set["intercept"] or len(terms) > 9:
            continue
        json_of("nist-" + set_name, ["fit", os.path.join(nist, data_set["data_file"]), "--model",
                                     columns["y"] + " ~ " + " + ".join(terms), "--reports",
                                     "equation,anova,correlation,residuals,intervals"])

    # --out-dir writes only the tables' own names, replacing older files.
    with tempfile.TemporaryDirectory() as folder:
        name = "out-dir"
        with open(os.path.join(folder, "anova.csv"), "w") as f:
            f.write("old")
        out_code, out, err = run(options.cli, fit + ["--reports", "anova,residuals", "--format", "csv",
                                                     "--out-dir", folder], options.workdir)
        expect(name, "exit code", out_code, 0)
        expect(name, "files", sorted(os.listdir(folder)), ["anova.csv", "residuals.csv"])
        with open(os.path.join(folder, "anova.csv"), encoding="utf-8", newline="") as f:
            expect(name, "anova.csv", next(csv.reader(f))[0], "source")
        name = "out-dir-missing"
        out_code, out, err = run(options.cli, fit + ["--reports", "anova,residuals", "--format", "csv",
                                                     "--out-dir", os.path.join(folder, "none")], options.workdir)
        expect(name, "exit code", out_code, 1)
        expect(name, "message", stderr_lines(err).startswith("Could not write the table to "), True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["json", "csv", "edges"])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--workdir", required=True)
    parser.add_argument("--golden", required=True)
    parser.add_argument("--cases", required=True)
    options = parser.parse_args()
    with open(options.schema, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    with open(options.cases, encoding="utf-8") as f:
        cases = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    # The commands whose reports these formats write; the nonlinear fits
    # (nonlinear, simple --compare and --refine) have JSON of their own,
    # checked by their golden cases.
    cases = [case for case in cases if case[2] in ("data", "stats", "simple", "fit", "estimate")
             and not {"--compare", "--refine", "--format"} & set(case[3:])]
    if options.mode == "edges":
        edge_cases(options, validator)
    if options.mode == "json":
        for name in GOLDEN_DOCUMENTS:
            check_golden_document(options, validator, name)
    for name, code, *args in cases:
        if options.mode == "json":
            check_json_case(options, validator, name, int(code), args)
        elif options.mode == "csv":
            check_csv_case(options, name, int(code), args)
    for failure in failures:
        print(failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
