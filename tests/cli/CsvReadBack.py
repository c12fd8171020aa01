"""The CSV that 'tarvo-cli convert IN OUT.csv' writes, read back by Python's
csv module: the same fields, names whole (blanks and all), every line ended
by CR LF.

usage: CsvReadBack.py CLI FIXTURES OUTDIR"""
import csv
import os
import subprocess
import sys

cli, fixtures, outdir = sys.argv[1:4]
os.makedirs(outdir, exist_ok=True)

# A name holding a comma and one holding quotes need quoting in the output.
quoted = os.path.join(outdir, "quoted-names.txt")
with open(quoted, "wb") as f:
    f.write(b'x;"say ""hi""";"a,b"\n1;2,5;3\n4;5;6\n')

cases = [
    (os.path.join(fixtures, "spreadsheet-semicolon.csv"), [],
     [["Temperatur", "Druck bar"], ["20.5", "1.013"], ["21", "1.02"], ["22.25", "1.5"]]),
    (os.path.join(fixtures, "libreoffice-quoted.csv"), [],
     [["Run", "Dose, mg", "Response"], ["1", "0.5", "2.25"], ["2", "1", "3.5"], ["3", "2", "4"]]),
    (os.path.join(fixtures, "r-write-csv.csv"), ["--skip-missing"],
     [["height", "weight (kg)"], ["1.62", "60.5"], ["1.75", "72"], ["1.68", "65.25"]]),
    (quoted, [], [["x", 'say "hi"', "a,b"], ["1", "2.5", "3"], ["4", "5", "6"]]),
]

failed = False
for source, options, expected in cases:
    out = os.path.join(outdir, os.path.basename(source) + ".out.csv")
    run = subprocess.run([cli, "convert", source, out] + options, capture_output=True)
    if run.returncode != 0:
        print(f"{source}: exit code {run.returncode}: {run.stderr.decode()}")
        failed = True
        continue
    raw = open(out, "rb").read()
    lines = raw.split(b"\r\n")
    if lines[-1] != b"" or any(b"\n" in line or b"\r" in line for line in lines):
        print(f"{source}: lines do not all end with CR LF: {raw!r}")
        failed = True
    with open(out, newline="", encoding="latin-1") as f:
        rows = list(csv.reader(f))
    if rows != expected:
        print(f"{source}: read back {rows}, expected {expected}")
        failed = True
sys.exit(1 if failed else 0)
