#!/usr/bin/env python3
"""Checks the window's translations (translations/orbalo_*.ts).

Each file, as it is in the tree: every entry translated (no "unfinished",
"vanished" or "obsolete" mark, no empty translation), a translation keeps its
source's placeholders (%1, %@...) and a menu text keeps its one mnemonic (&).
Then a copy of each, brought up to date with the sources by lupdate: nothing
new comes in unfinished and nothing is marked vanished, so the .ts files hold
exactly the texts the sources show (cmake --build build --target
update_translations brings them up to date).
"""
import argparse
import collections
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

PLACEHOLDER = re.compile(r"%(?:\d|@|n)")


def describe(context, message):
    comment = message.find("comment")
    key = f" [{comment.text}]" if comment is not None and comment.text else ""
    return f"{context}{key}: {message.findtext('source')!r}"


def problems(path):
    found = []
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            source = message.findtext("source") or ""
            where = describe(name, message)
            kind = translation.get("type") if translation is not None else "missing"
            if kind:
                found.append(f"{where} is {kind}")
                continue
            text = translation.text or ""
            if not text.strip():
                found.append(f"{where} has an empty translation")
                continue
            if collections.Counter(PLACEHOLDER.findall(source)) != collections.Counter(PLACEHOLDER.findall(text)):
                found.append(f"{where} does not keep its placeholders: {text!r}")
            mnemonics = lambda s: len(re.findall(r"&(?!&)", s.replace("&&", "")))
            if mnemonics(source) != mnemonics(text):
                found.append(f"{where} does not keep its one mnemonic: {text!r}")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--sources", nargs="+", required=True)
    parser.add_argument("--ts", nargs="+", required=True)
    args = parser.parse_args()

    failures = []
    for ts in args.ts:
        failures += [f"{Path(ts).name}: {p}" for p in problems(ts)]
        with tempfile.TemporaryDirectory() as folder:
            copy = Path(folder) / Path(ts).name
            shutil.copyfile(ts, copy)
            run = subprocess.run([args.lupdate, "-locations", "none", "-silent", *args.sources, "-ts", str(copy)],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                failures.append(f"{Path(ts).name}: lupdate failed: {run.stderr.strip()}")
                continue
            failures += [f"{Path(ts).name} is not up to date with the sources: {p}" for p in problems(copy)
                         if " is unfinished" in p or " is vanished" in p or " is obsolete" in p]
    for f in failures:
        print(f)
    print(f"{len(args.ts)} translation file(s) checked, {len(failures)} problem(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
