#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a realistic, balanced .осв exercise with a given number of journal
rows, and the same postings as a ledger(1) journal.

    gen_document.py ROWS OUT.осв [--ledger OUT.ledger] [--seed N]

The document: an opening balance that balances, suppliers under 60,
customers under 62 and accountable persons under 71 in the remainders, and a
journal of typical operations (one to three rows per entry number), every
posting to 60, 62 and 71 naming its object by its row of the remainders.

The ledger journal holds one opening transaction with the balance (the
objects as sub-accounts "Счет:60:<name>") and one transaction per journal row,
dated within 2024, so that `ledger balance` gives the closing balance of every
account and object.

bench/engine_bench.cpp builds the very same document in C++ (same generator,
same random numbers); keep the two in step.
"""

import argparse
import datetime
import sys

MASK = (1 << 64) - 1


class SplitMix64:
    """A tiny generator that C++ can repeat bit for bit."""

    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def uniform(self, lo, hi):
        return lo + self.next() % (hi - lo + 1)

    def money(self, lo_roubles, hi_roubles):
        """An amount in kopecks."""
        return self.uniform(lo_roubles * 100, hi_roubles * 100)


SUPPLIER_FORMS = ["ООО", "АО", "ЗАО", "ООО"]
SUPPLIER_WORDS = ["Лесторг", "Металлснаб", "Стройресурс", "Техносервис", "Полимер", "Энергосбыт", "Бумпром",
                  "Агроснаб"]
CUSTOMER_FORMS = ["ЗАО", "ООО", "АО", "ООО"]
CUSTOMER_WORDS = ["Уют", "Мебель-Сервис", "Интерьер", "Домострой", "Комфорт", "Мастер", "Гарант", "Восток"]
PERSON_NAMES = ["Иванов И. И.", "Петрова А. С.", "Сидоров П. К.", "Кузнецова Е. В.", "Смирнов А. В.",
                "Попов Д. Н."]

# Operation kinds, each repeated by its weight.
KINDS = [0, 0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]


def supplier_name(i):
    return '%s "%s-%d"' % (SUPPLIER_FORMS[i % 4], SUPPLIER_WORDS[i % 8], i)


def customer_name(i):
    return '%s "%s-%d"' % (CUSTOMER_FORMS[i % 4], CUSTOMER_WORDS[i % 8], i)


def person_name(i):
    return "%s, таб. № %d" % (PERSON_NAMES[i % 6], i)


def money_text(kopecks):
    """Money text of the document: comma, two decimals, empty for zero."""
    if kopecks == 0:
        return ""
    sign = "-" if kopecks < 0 else ""
    k = abs(kopecks)
    return "%s%d,%02d" % (sign, k // 100, k % 100)


def ledger_amount(kopecks):
    sign = "-" if kopecks < 0 else ""
    k = abs(kopecks)
    return "%s%d.%02d" % (sign, k // 100, k % 100)


def generate(rows, seed):
    """The document as (balance, remainders, journal) rows of field lists,
    the remainders as (account, name, debit, credit) in kopecks."""
    rng = SplitMix64(seed)
    suppliers = max(3, rows // 250)
    customers = max(3, rows // 250)
    persons = max(2, rows // 2000)
    scale = max(1, rows // 1000)

    remainders = []  # (account, name, debit kopecks, credit kopecks)
    for i in range(1, suppliers + 1):
        amount = rng.money(5000, 200000)
        # Every eighth supplier has been paid in advance.
        remainders.append((60, supplier_name(i), amount, 0) if i % 8 == 0 else (60, supplier_name(i), 0, amount))
    for i in range(1, customers + 1):
        amount = rng.money(5000, 250000)
        # Every eighth customer has paid in advance.
        remainders.append((62, customer_name(i), 0, amount) if i % 8 == 0 else (62, customer_name(i), amount, 0))
    for i in range(1, persons + 1):
        remainders.append((71, person_name(i), rng.money(1000, 20000), 0))

    def remainder_sum(account, column):
        return sum(r[column] for r in remainders if r[0] == account)

    balance = []  # (side, account, kopecks)
    balance.append(("Дебет", 1, rng.money(300000, 900000) * scale))
    balance.append(("Кредит", 2, rng.money(50000, 250000) * scale))
    balance.append(("Дебет", 10, rng.money(50000, 200000) * scale))
    balance.append(("Дебет", 43, rng.money(20000, 100000) * scale))
    balance.append(("Дебет", 50, rng.money(1000, 20000)))
    balance.append(("Дебет", 51, rng.money(100000, 500000) * scale))
    for account in (60, 62, 71):
        for side, column in (("Дебет", 2), ("Кредит", 3)):
            total = remainder_sum(account, column)
            if total:
                balance.append((side, account, total))
    balance.append(("Кредит", 68, rng.money(10000, 50000) * scale))
    balance.append(("Кредит", 70, rng.money(20000, 80000) * scale))
    balance.append(("Кредит", 80, 10000 * 100))
    debit = sum(b[2] for b in balance if b[0] == "Дебет")
    credit = sum(b[2] for b in balance if b[0] == "Кредит")
    # Retained earnings or uncovered loss closes the balance.
    if debit > credit:
        balance.append(("Кредит", 84, debit - credit))
    elif credit > debit:
        balance.append(("Дебет", 84, credit - debit))

    supplier_row = lambda i: i
    customer_row = lambda i: suppliers + i
    person_row = lambda i: suppliers + customers + i

    journal = []  # (number, content, kopecks, debit ref, credit ref)
    number = 0
    while len(journal) < rows:
        number += 1
        kind = KINDS[rng.uniform(0, len(KINDS) - 1)]
        entry = []
        if kind == 0:
            s = rng.uniform(1, suppliers)
            a = rng.money(1000, 300000)
            ref = "60 %d" % supplier_row(s)
            entry.append(("Поступили материалы от " + supplier_name(s), a, "10", ref))
            entry.append(("НДС по материалам от " + supplier_name(s), a // 5, "19", ref))
        elif kind == 1:
            s = rng.uniform(1, suppliers)
            entry.append(("Оплачено поставщику " + supplier_name(s), rng.money(1000, 360000),
                          "60 %d" % supplier_row(s), "51"))
        elif kind == 2:
            c = rng.uniform(1, customers)
            a = rng.money(2000, 600000)
            entry.append(("Отгружена продукция " + customer_name(c), a, "62 %d" % customer_row(c), "90"))
            entry.append(("Начислен НДС с выручки", a // 6, "90", "68"))
            entry.append(("Списана себестоимость отгруженной продукции", a * 6 // 10, "90", "43"))
        elif kind == 3:
            c = rng.uniform(1, customers)
            entry.append(("Поступила оплата от " + customer_name(c), rng.money(2000, 600000), "51",
                          "62 %d" % customer_row(c)))
        elif kind == 4:
            a1 = rng.money(20000, 300000)
            a2 = rng.money(10000, 150000)
            entry.append(("Начислена заработная плата рабочим", a1, "20", "70"))
            entry.append(("Начислена заработная плата управленческому персоналу", a2, "26", "70"))
            entry.append(("Начислены страховые взносы", (a1 + a2) * 3 // 10, "20", "69"))
        elif kind == 5:
            a = rng.money(10000, 300000)
            entry.append(("Получены наличные в кассу с расчетного счета", a, "50", "51"))
            entry.append(("Выплачена заработная плата из кассы", a, "70", "50"))
        elif kind == 6:
            p = rng.uniform(1, persons)
            entry.append(("Выдано под отчет " + person_name(p), rng.money(500, 30000), "71 %d" % person_row(p), "50"))
        elif kind == 7:
            p = rng.uniform(1, persons)
            entry.append(("Авансовый отчет " + person_name(p), rng.money(500, 30000), "26", "71 %d" % person_row(p)))
        elif kind == 8:
            entry.append(("Отпущены материалы в основное производство", rng.money(5000, 400000), "20", "10"))
        elif kind == 9:
            entry.append(("Начислена амортизация основных средств", rng.money(1000, 50000), "26", "02"))
        elif kind == 10:
            entry.append(("Списаны общехозяйственные расходы на основное производство", rng.money(5000, 200000),
                          "20", "26"))
        elif kind == 11:
            entry.append(("Выпущена готовая продукция", rng.money(10000, 500000), "43", "20"))
        elif kind == 12:
            entry.append(("Перечислен НДС в бюджет", rng.money(5000, 200000), "68", "51"))
        else:
            entry.append(("Принят к вычету НДС по материалам", rng.money(1000, 60000), "68", "19"))
        for content, amount, debit_ref, credit_ref in entry[:rows - len(journal)]:
            journal.append((number, content, amount, debit_ref, credit_ref))
    return balance, remainders, journal


def document_lines(balance, remainders, journal):
    lines = ["[Баланс]"]
    lines += ["%s|%02d|%s" % (side, account, money_text(k)) for side, account, k in balance]
    lines.append("[Остатки]")
    lines += ["%02d|%s|%s|%s" % (a, name, money_text(d), money_text(c)) for a, name, d, c in remainders]
    lines.append("[Журнал]")
    lines += ["%d|%s|%s|%s|%s" % (n, content, money_text(k), d, c) for n, content, k, d, c in journal]
    return lines


def ledger_text(balance, remainders, journal):
    with_objects = {r[0] for r in remainders}

    def account(ref):
        parts = ref.split(" ")
        name = "Счет:%02d" % int(parts[0])
        if len(parts) > 1:
            name += ":" + remainders[int(parts[1]) - 1][1]
        return name

    def posting(name, kopecks):
        return "    %s  %s\n" % (name, ledger_amount(kopecks))

    out = ["2024/01/01 * Остатки на начало периода\n"]
    for side, a, k in balance:
        if a not in with_objects:  # those come object by object below
            out.append(posting("Счет:%02d" % a, k if side == "Дебет" else -k))
    for a, name, d, c in remainders:
        out.append(posting("Счет:%02d:%s" % (a, name), d - c))
    out.append("\n")
    start = datetime.date(2024, 1, 1)
    for i, (n, content, k, d, c) in enumerate(journal):
        day = start + datetime.timedelta(days=i * 366 // len(journal))
        out.append("%s * (%d) %s\n" % (day.strftime("%Y/%m/%d"), n, content))
        out.append(posting(account(d), k))
        out.append(posting(account(c), -k))
        out.append("\n")
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("rows", type=int, help="journal rows")
    parser.add_argument("output", help="the .осв file to write")
    parser.add_argument("--ledger", help="also write the postings as a ledger journal here")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.rows < 1:
        parser.error("ROWS must be at least 1")
    balance, remainders, journal = generate(args.rows, args.seed)
    text = "".join(line + "\r\n" for line in document_lines(balance, remainders, journal))
    with open(args.output, "wb") as f:
        f.write(text.encode("cp1251"))
    if args.ledger:
        with open(args.ledger, "w", encoding="utf-8") as f:
            f.write(ledger_text(balance, remainders, journal))
    return 0


if __name__ == "__main__":
    sys.exit(main())
