#!/usr/bin/env python3
"""Runs tarvo-cli figure with --describe on the figure fixtures and holds
every description to the JSON Schema (docs/tarvo-cli.schema.json)."""
import argparse
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

CASES = [
    ["two-series.txt", "--plot", "Time:Control", "--plot", "Time:Treated", "--legend", "outside"],
    ["two-series.txt", "--plot", "Time:Control:bands", "--x", "Time", "--y", "Control", "--form", "0",
     "--residuals", "--annotate", "--title", "Growth \u2013 \u00b5m"],
    ["power-law.txt", "--plot", "Length:Mass:fit", "--yerr", "SigmaMass", "--xerr", "SigmaLength", "--logx",
     "--logy", "--model", "log(Mass) ~ log(Length)", "--size", "double"],
    ["ranges.txt", "--plot", "Fraction:Signed", "--logy", "--xlim", "0:auto"],
    ["dose-response.txt", "--plot", "Dose:Response:bands", "--logx", "--nonlinear",
     "Response = b + (t - b)/(1 + (e/Dose)^h)", "--start", "b=5,t=90,e=1,h=1"],
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--data", required=True)
    options = parser.parse_args()
    with open(options.schema, encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.Draft202012Validator(schema)
    failures = 0
    with tempfile.TemporaryDirectory() as out:
        for i, case in enumerate(CASES):
            for ext in ("png", "pdf", "svg"):
                picture = os.path.join(out, f"case{i}.{ext}")
                description = os.path.join(out, f"case{i}.{ext}.json")
                args = [options.cli, "figure", os.path.join(options.data, case[0])] + case[1:] + [
                    "--out", picture, "--describe", description]
                run = subprocess.run(args, capture_output=True, text=True)
                if run.returncode != 0:
                    print(f"case {i} ({ext}): exit {run.returncode}: {run.stderr}")
                    failures += 1
                    continue
                with open(description, encoding="utf-8") as f:
                    document = json.load(f)
                for error in validator.iter_errors(document):
                    print(f"case {i} ({ext}): {error.message} at {list(error.absolute_path)}")
                    failures += 1
    print(f"{len(CASES) * 3} descriptions, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
