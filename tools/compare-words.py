#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares the words glimmerdex-fit reads from documents with the words LibreOffice reads.

For each document under CORPUS (any depth, .docx, .odt and .rtf), LibreOffice's text is
LO_DIR/<format>/<name>.txt, made beforehand with

    soffice --headless --convert-to "txt:Text (encoded):UTF8" --outdir LO_DIR/docx CORPUS/docx/*.docx

and ours is what `glimmerdex-fit --from auto --target 1000000000 --chapters none -o - FILE`
prints: the text read, on lines too wide to be broken. LibreOffice's text goes through the
same program as UTF-8 (--from utf8 --reflow never), so that both meet the calculator's
character set alike: a character it lacks is '?' in both, a typographic quote or dash the
plain one it stands for. Both are cut into words at white space; a file counts as equal when
the two lists of words are the same. Files LibreOffice could not open are left out; where
LibreOffice's words are none, or only the first of ours (its text leaves out notes, text boxes
and equations), the file is counted apart.

    tools/compare-words.py --fit build/cli/glimmerdex-fit --lo /work/corpus/lo /work/corpus
"""
import argparse
import collections
import concurrent.futures
import pathlib
import subprocess
import sys
import unicodedata

FORMATS = ("docx", "odt", "rtf")


def words(text):
    # LibreOffice writes no-break and other spaces as they are; the calculator has a plain space.
    text = unicodedata.normalize("NFC", text).replace("\ufeff", "")
    # A picture of the document is a "_PIC name" line of ours and nothing in LibreOffice's text.
    lines = (line for line in text.splitlines() if not line.startswith("_PIC "))
    return " ".join(lines).split()


def same_word(ours, theirs):
    if ours == theirs:
        return True
    if len(ours) != len(theirs) or "?" not in ours:
        return False
    return all(a == b or a == "?" for a, b in zip(ours, theirs))


def same_words(ours, theirs):
    return len(ours) == len(theirs) and all(same_word(a, b) for a, b in zip(ours, theirs))


def first_difference(ours, theirs, context=6):
    at = 0
    while at < min(len(ours), len(theirs)) and same_word(ours[at], theirs[at]):
        at += 1
    start = max(0, at - 2)
    return (at, " ".join(ours[start:at + context]), " ".join(theirs[start:at + context]))


# No screen is this wide: the text comes out with the line breaks it has, and no others.
WIDE = ["--target", "1000000000", "--chapters", "none", "--to", "utf8", "-o", "-"]


def read_ours(fit, path, timeout, source="auto"):
    extra = ["--reflow", "never"] if source == "utf8" else []
    try:
        run = subprocess.run([fit, "--from", source] + extra + WIDE + [str(path)],
                             capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "timeout", ""
    if run.returncode < 0 or run.returncode > 2:
        return "crash %d" % run.returncode, run.stderr.decode("utf-8", "replace")
    if run.returncode != 0:
        return "refused", run.stderr.decode("utf-8", "replace").strip()
    return "ok", run.stdout.decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--fit", required=True, help="the glimmerdex-fit program")
    parser.add_argument("--lo", required=True, help="LibreOffice's texts, one folder per format")
    parser.add_argument("--show", type=int, default=0, help="show the first difference of this many files")
    parser.add_argument("--list", help="write every file's outcome to this file")
    parser.add_argument("--timeout", type=float, default=20.0, help="seconds one file may take")
    parser.add_argument("corpus", help="the folder of documents")
    args = parser.parse_args()

    files = sorted(p for p in pathlib.Path(args.corpus).rglob("*")
                   if p.is_file() and p.suffix.lower().lstrip(".") in FORMATS)
    lo = pathlib.Path(args.lo)
    tally = collections.defaultdict(collections.Counter)
    outcomes = []

    def compare(path):
        fmt = path.suffix.lower().lstrip(".")
        oracle = lo / fmt / (path.stem + ".txt")
        if not oracle.exists():
            return path, fmt, "no oracle", ""
        status, ours = read_ours(args.fit, path, args.timeout)
        if status != "ok":
            return path, fmt, status, ours[:200]
        status, lo_text = read_ours(args.fit, oracle, args.timeout, "utf8")
        if status != "ok":
            lo_text = oracle.read_text("utf-8", "replace")
        mine, theirs = words(ours), words(lo_text)
        if same_words(mine, theirs):
            return path, fmt, "equal", ""
        if sorted(mine) == sorted(theirs):
            return path, fmt, "reordered", ""
        # LibreOffice's text export leaves out what is not in the body's paragraphs: notes
        # (which ours gives after the text), text boxes, equations.
        if not theirs:
            return path, fmt, "lo-empty", ""
        if len(mine) > len(theirs) and same_words(mine[:len(theirs)], theirs):
            return path, fmt, "lo-prefix", "ours goes on: " + " ".join(mine[len(theirs):len(theirs) + 8])
        at, a, b = first_difference(mine, theirs)
        return path, fmt, "differ", "word %d of %d/%d\n    ours: %s\n    LO:   %s" % (at, len(mine), len(theirs), a, b)

    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for path, fmt, status, detail in pool.map(compare, files):
            tally[fmt][status.split()[0]] += 1
            outcomes.append((path, fmt, status, detail))

    print("%-5s %6s %6s %9s %9s %9s %7s %8s %6s %8s %8s" % ("", "files", "equal", "reordered", "LO empty", "LO short",
                                                       "differ", "refused", "crash", "equal %", "of fair"))
    total = collections.Counter()
    for fmt in FORMATS + ("all",):
        t = total if fmt == "all" else tally[fmt]
        if fmt != "all":
            total.update(t)
        compared = sum(v for k, v in t.items() if k != "no")
        share = 100.0 * t["equal"] / compared if compared else 0.0
        fair = compared - t["lo-empty"] - t["lo-prefix"]
        fair_share = 100.0 * t["equal"] / fair if fair else 0.0
        print("%-5s %6d %6d %9d %9d %9d %7d %8d %6d %7.1f%% %7.1f%%" % (
            fmt, compared, t["equal"], t["reordered"], t["lo-empty"], t["lo-prefix"], t["differ"], t["refused"],
            t["crash"] + t["timeout"], share, fair_share))
    if args.list:
        with open(args.list, "w", encoding="utf-8") as out:
            for path, fmt, status, detail in outcomes:
                out.write("%s\t%s\n" % (status, path))
                if detail:
                    out.write("    %s\n" % detail)
    shown = 0
    for path, fmt, status, detail in outcomes:
        if status in ("equal", "no oracle", "reordered", "lo-empty", "lo-prefix") or shown >= args.show:
            continue
        shown += 1
        print("\n%s: %s\n    %s" % (status, path.name, detail))
    return 0


if __name__ == "__main__":
    sys.exit(main())
