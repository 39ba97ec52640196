#!/usr/bin/env python3
"""The house rules a reader of the tree relies on, checked on every test run:
no header outside the store's SQLite part names SQLite, no catch block is empty or swallows its failure unlogged, no field or
index name of an area is retyped as a text outside its area's definition, no money is scaled
by a hundred outside the model's Cents, printing, the help pointer's frames and the crossing
from stored to editor line ends each have one place, and what the model says once (the age
rule's date origin, the selection file's name) is said nowhere else."""
import glob
import re
import sys

src = sys.argv[1]
failures = []


def sources(exts):
    for ext in exts:
        yield from glob.glob(f"{src}/**/*.{ext}", recursive=True)


for f in sources(["h"]):
    rel = f[len(src) + 1:]
    if rel.startswith("core/sqlite/"):
        continue
    if re.search(r"\bsqlite3\b", open(f, encoding="utf-8").read()):
        failures.append(f"{rel}: a header outside core/sqlite names sqlite3")

# The PostgreSQL client library is named by the store's server part alone, sources included.
libpq = re.compile(r"libpq-fe\.h|\bPG(?:conn|result)\b|\bpg_(?:conn|result)\b|\bPQ[a-z]\w*\(")
for f in sources(["cpp", "h"]):
    rel = f[len(src) + 1:]
    if rel.startswith("core/postgres/"):
        continue
    if libpq.search(open(f, encoding="utf-8").read()):
        failures.append(f"{rel}: names the PostgreSQL client library outside core/postgres")

empty_catch = re.compile(r"catch\s*\([^)]*\)\s*\{(\s|//[^\n]*\n|/\*.*?\*/)*\}", re.S)
for f in sources(["cpp", "h"]):
    text = open(f, encoding="utf-8").read()
    for m in empty_catch.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        failures.append(f"{f[len(src) + 1:]}:{line}: empty catch")

# A catch that goes on writes the failure to the log (LogFailure, or RunStep around the step) or
# throws; a failure swallowed in silence cannot be traced later.
catch_head = re.compile(r"catch\s*\([^)]*\)\s*\{")
handled = re.compile(r"\bthrow\b|LogFailure|RunStep|qC(?:Warning|Critical|Info|Debug)")
for f in sources(["cpp", "h"]):
    text = open(f, encoding="utf-8").read()
    for m in catch_head.finditer(text):
        depth, i = 0, m.end() - 1
        while i < len(text):
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            if depth == 0:
                break
            i += 1
        if not handled.search(text[m.end():i]):
            line = text.count("\n", 0, m.start()) + 1
            failures.append(f"{f[len(src) + 1:]}:{line}: catch neither logs nor rethrows")

# What the data means is said once, in the model: the age rule's date origin and the selection
# file's name appear nowhere else.
model_only = [(re.compile(r"1899\s*,\s*12\s*,\s*30"), "the age rule's date origin"),
              (re.compile(r'"pesquisa\.txt"'), "the selection file's name")]
for f in sources(["cpp", "h"]):
    rel = f[len(src) + 1:]
    if rel.startswith("model/"):
        continue
    for n, line in enumerate(open(f, encoding="utf-8"), 1):
        for pattern, what in model_only:
            if pattern.search(line):
                failures.append(f"{rel}:{n}: {what} outside src/model")

fields = open(f"{src}/core/fields.h", encoding="utf-8").read()
names = set(re.findall(r'VT_NAME\(\w+, "([^"]+)"\)', fields))
names |= {f"x{i}" for i in range(1, 23)} | {f"t{i}" for i in range(1, 22)}
wrapped = re.compile(r'(?:QStringLiteral|QLatin1String|QLatin1StringView)\("([^"\\]*)"\)')
store_call = re.compile(r'\b(?:text|value|setValue|setIndex|isNull|hasField|number|seek|write)\(\s*"([^"\\]*)"')
for f in sources(["cpp", "h"]):
    rel = f[len(src) + 1:]
    if rel in ("core/fields.h", "core/schema.cpp") or rel.startswith(("core/sqlite/", "reportengine/")):
        continue
    for n, line in enumerate(open(f, encoding="utf-8"), 1):
        code = line.split("//")[0]
        for m in list(wrapped.finditer(code)) + list(store_call.finditer(code)):
            if m.group(1) in names:
                failures.append(f"{rel}:{n}: field or index name \"{m.group(1)}\" written as a text")

# Money is whole cents in one value of the model; elsewhere an amount is never scaled by a
# hundred through a binary fraction, and the money areas scale nothing by a hundred at all.
double_hundred = re.compile(r"[*/]\s*(?:100\.\d*|1e2)\b|\b(?:std::)?(?:ll|l)?round\s*\([^;]*\*\s*100\b|qRound64\s*\([^;]*\*\s*100\b")
any_hundred = re.compile(r"[*/]\s*100\b")
for f in sources(["cpp", "h"]):
    rel = f[len(src) + 1:]
    if rel.startswith("model/"):
        continue
    money_area = rel.startswith(("accounts/", "texts/"))
    for n, line in enumerate(open(f, encoding="utf-8"), 1):
        code = line.split("//")[0]
        if double_hundred.search(code) or (money_area and any_hundred.search(code)):
            failures.append(f"{rel}:{n}: money scaled by a hundred outside Cents")

# One print path, one help pointer, one crossing of line ends: a screen prints through
# PrintReport, only the help pointer reads its frames, only the model turns CR LF into LF (the
# core's file writer, below the model, keeps its own).
one_place = [
    (re.compile(r"\bShowReportPreview\s*\(|\bReportTemplate::load\s*\("), ("reportengine/",),
     "a printout shown without PrintReport"),
    (re.compile(r"seta%1\.bmp"), ("widgets/helppointer.cpp", "core/install.cpp"),
     "the help pointer's frames read outside HelpPointer"),
    (re.compile(r'(?:QStringLiteral|QLatin1String)\("\\r\\n"\)\s*,\s*(?:QStringLiteral|QLatin1String)\("\\n"\)'),
     ("model/", "core/textfile.cpp"), "stored text turned into editor text outside EditorText"),
]
for f in sources(["cpp", "h"]):
    rel = f[len(src) + 1:]
    for n, line in enumerate(open(f, encoding="utf-8"), 1):
        code = line.split("//")[0]
        for pattern, allowed, what in one_place:
            if pattern.search(code) and not rel.startswith(allowed):
                failures.append(f"{rel}:{n}: {what}")

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
