#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""osv-report's workbooks read back by a real reader (Debian's python3-openpyxl):
the gradebook of a small class against a folder of variant keys, and the
sheets of one document, cell by cell.

    gradebook_test.py OSV_REPORT SOURCE_DIR SCRATCH_DIR

Exits 77 (skipped) when python3-openpyxl is not installed."""

import csv
import io
import os
import shutil
import subprocess
import sys

try:
    import openpyxl
except ImportError:
    print("python3-openpyxl is not installed")
    sys.exit(77)

osv_report, source, scratch = sys.argv[1:4]
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(os.path.join(scratch, "class"))
example = os.path.join(source, "examples", "romashka-january.осв")
env = dict(os.environ, LC_ALL="C.UTF-8")
failures = []


def check(what, got, want):
    if got != want:
        failures.append("%s: %r, expected %r" % (what, got, want))


def run(*args):
    return subprocess.run([osv_report] + list(args), cwd=scratch, env=env, capture_output=True)


def lines_of(path):
    with open(os.path.join(scratch, path), "rb") as f:
        return f.read().decode("cp1251").split("\r\n")


def write(path, lines):
    with open(os.path.join(scratch, path), "wb") as f:
        f.write("\r\n".join(lines).encode("cp1251"))


made = run("--variants", "3", "--seed", "11", "--output", "keys", example)
check("variants made", made.returncode, 0)
shutil.copyfile(os.path.join(scratch, "keys", "вариант-02-ключ.осв"), os.path.join(scratch, "class", "s1.осв"))
# The second student books the managers' wages (operation 5, its second row) to 20 instead of 26.
key1 = lines_of("keys/вариант-01-ключ.осв")
wages = next(i for i, line in enumerate(key1) if line.startswith("5|Начислена заработная плата управленческому"))
slipped = list(key1)
slipped[wages] = slipped[wages].replace("|26|70", "|20|70")
write("class/s2.осв", slipped)
write("class/s3.осв", ["not a document"])

book = run("--answer", "keys", "--check", "--output", "book.xlsx", "class/s1.осв", "class/s2.осв", "class/s3.осв")
check("gradebook status (a file unreadable)", book.returncode, 3)
check("nothing on standard output", book.stdout, b"")
wb = openpyxl.load_workbook(os.path.join(scratch, "book.xlsx"))
check("sheets", wb.sheetnames, ["Оценки", "1. s1", "2. s2", "Ключ вариант-01", "Ключ вариант-02"])
grades = [list(row) for row in wb["Оценки"].iter_rows(values_only=True)]
check("grades", grades, [
    ["Файл", "Вариант", "Оценка, %", "Верно", "Проверка", "Ключ", "Ошибок"],
    ["class/s1.осв", "вариант-02", 100, "40 из 40", "сходится", "совпадает", 0],
    ["class/s2.осв", "вариант-01", 97, "39 из 40", "сходится", "расходится", 1],
    ["class/s3.осв", None, None, None, "не прочитан: Извините, этот файл не соответствует программе!", None, None],
])

# The student's sheet: the key's operations beside theirs, the wrong cell marked.
sheet = wb["2. s2"]
journal = [l.split("|") for l in key1[key1.index("[Журнал]") + 1:] if l]
header = next(r for r in range(1, 10) if sheet.cell(r, 1).value == "№")
check("headings", [sheet.cell(header, c).value for c in range(1, 11)],
      ["№", "Содержание", "Сумма", "Дебет", "Кредит", "№", "Сумма", "Дебет", "Кредит", "Отметка"])
red = "FFFFC7CE"
for i, fields in enumerate(journal):
    r = header + 1 + i
    number, content, amount = int(fields[0]), fields[1], float(fields[2].replace(",", "."))
    check("key number %d" % i, sheet.cell(r, 1).value, number)
    check("key content %d" % i, sheet.cell(r, 2).value, content)
    check("key amount %d" % i, sheet.cell(r, 3).value, amount)
    check("their amount %d" % i, sheet.cell(r, 7).value, amount)
    wrong = i == wages - key1.index("[Журнал]") - 1
    check("their debit %d" % i, sheet.cell(r, 8).value, "20" if wrong else sheet.cell(r, 4).value)
    check("debit marked %d" % i, sheet.cell(r, 8).fill.fgColor.rgb == red, wrong)
    check("mark %d" % i, sheet.cell(r, 10).value, "неверно: дебет 20, в ответе 26" if wrong else "верно")
check("the supplier named", sheet.cell(header + 1, 4).value, "60 «ООО \"Лесторг\"»")

key_sheet = [list(row) for row in wb["Ключ вариант-01"].iter_rows(values_only=True)]
check("key's first operation", key_sheet[4][:5],
      [1, journal[0][1], float(journal[0][2].replace(",", ".")), "60 «ООО \"Лесторг\"»", "51"])

# One document's sheets: the same cells as its CSV, the amounts as numbers.
single = run("--output", "sheets.xlsx", example)
check("sheets status", single.returncode, 0)
wb = openpyxl.load_workbook(os.path.join(scratch, "sheets.xlsx"))
check("document sheets", wb.sheetnames, ["Счета", "Объекты 60", "Объекты 62"])
for name, args in [("Счета", []), ("Объекты 62", ["--objects", "62"])]:
    rows = list(csv.reader(io.StringIO(run("--format", "csv", *args, example).stdout.decode("utf-8-sig")), delimiter=";"))
    ws = wb[name]
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            got = ws.cell(r + 2, c + 1).value
            want = text if r == 0 or c == 0 else (float(text) if text else None)
            check("%s %d,%d" % (name, r, c), got, want)
    check(name + " totals bold", ws.cell(len(rows) + 1, 2).font.b, True)
    if name == "Счета":
        check("the check panel", ws.cell(len(rows) + 3, 1).value, "Проверка:")

for failure in failures[:20]:
    print(failure)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
