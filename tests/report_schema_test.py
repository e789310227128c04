#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""osv-report's JSON against its published schema, on the bundled example and
a generated exercise, one file and a class: every object must validate, and
every amount must stand with exactly two decimals.

    report_schema_test.py OSV_REPORT SOURCE_DIR SCRATCH_DIR

Exits 77 (skipped) when python3-jsonschema is not installed."""

import json
import os
import re
import shutil
import subprocess
import sys

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed")
    sys.exit(77)

osv_report, source, scratch = sys.argv[1:4]
os.makedirs(scratch, exist_ok=True)
schema = json.load(open(os.path.join(source, "packaging", "osv-report.schema.json"), encoding="utf-8"))
validator = jsonschema.Draft202012Validator(schema)
validator.check_schema(schema)

example = os.path.join(source, "examples", "romashka-january.осв")
generated = os.path.join(scratch, "generated.осв")
subprocess.run([sys.executable, os.path.join(source, "bench", "gen_document.py"), "300", generated], check=True)
# The example with mistakes a student makes, so that --check finds some.
mistaken = os.path.join(scratch, "mistaken.осв")
with open(example, "rb") as f:
    text = f.read().decode("cp1251")
for before, after in [("|3600,00|68|19", "|3600,00|12|19"), ("|60000,00|51|62 5", "|60000,00|51|62 7"),
                      ("5|Начислена заработная плата рабочим", "50|Начислена заработная плата рабочим")]:
    text = text.replace(before, after)
with open(mistaken, "wb") as f:
    f.write(text.encode("cp1251"))
foreign = os.path.join(scratch, "foreign.осв")
with open(foreign, "wb") as f:
    f.write(b"not a document\r\n")

# Keys of two variants: each file finds its own.
scratch_keys = os.path.join(scratch, "keys")
os.makedirs(scratch_keys, exist_ok=True)
shutil.copyfile(example, os.path.join(scratch_keys, "a-ключ.осв"))
shutil.copyfile(generated, os.path.join(scratch_keys, "b-ключ.осв"))

TWO_DECIMALS = re.compile(r"-?[0-9]+\.[0-9]{2}")
failures = []


def number(text):
    if not TWO_DECIMALS.fullmatch(text):
        raise ValueError("amount not written with two decimals: " + text)
    return float(text)


RUNS = [
    ("one file", [example]),
    ("checked", ["--check", example]),
    ("checked with findings", ["--check", mistaken]),
    ("objects of 62", ["--objects", "62", example]),
    ("plain", ["--plain", generated]),
    ("a class", [example, generated, foreign]),
    ("a class checked", ["--check", example, generated, mistaken, foreign]),
    ("against a key", ["--check", "--answer", example, example, generated, foreign]),
    ("against a folder of keys", ["--answer", scratch_keys, example, generated]),
]
for name, args in RUNS:
    run = subprocess.run([osv_report, "--format", "json"] + args, capture_output=True)
    lines = run.stdout.decode("utf-8").splitlines()
    if not lines:
        failures.append("%s: no output (%s)" % (name, run.stderr.decode("utf-8", "replace")))
    for line in lines:
        try:
            value = json.loads(line, parse_float=number)
        except ValueError as error:
            failures.append("%s: %s" % (name, error))
            continue
        for error in validator.iter_errors(value):
            failures.append("%s: %s at %s" % (name, error.message, "/".join(str(p) for p in error.absolute_path)))

for failure in failures[:20]:
    print(failure)
print("%d runs, %d failures" % (len(RUNS), len(failures)))
sys.exit(1 if failures else 0)
