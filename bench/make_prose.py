#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes SIZE bytes of generated ASCII prose to standard output, the same for the same starting number:
common English words, sentences of 5 to 20 words, paragraphs of 2 to 8 sentences separated
by blank lines, LF line ends. Usage: make_prose.py [--book] SIZE [START] [--wrap COLUMNS] > prose.txt
(SIZE may end in K or M). --book: UTF-8 as real books have it, the same prose with one of
"“Indeed,” she said — ", "l’été", "café" or "naïve" put in front of a word every 200 to 400 bytes.
With --wrap, each paragraph is wrapped at COLUMNS as the public-domain libraries wrap their
books, and a "CHAPTER N." heading stands in front of every 50th paragraph."""
import random
import sys

WORDS = """the of and to in is you that it he was for on are as with his they at be this have
from or one had by word but not what all were we when your can said there use an each which
she do how their if will up other about out many then them these so some her would make like
him into time has look two more write go see number no way could people my than first water
been call who oil its now find long down day did get come made may part over new sound take
only little work know place year live me back give most very after thing our just name good
sentence man think say great where help through much before line right too mean old any same
tell boy follow came want show also around form three small set put end does another well
large must big even such because turn here why ask went men read need land different home us
move try kind hand picture again change off play spell air away animal house point page letter
mother answer found study still learn should world high every near add food between own below
country plant last school father keep tree never start city earth eye light thought head under
story saw left few while along might close something seem next hard open example begin life
always those both paper together got group often run important until children side feet car
mile night walk white sea began grow took river four carry state once book hear stop without
second later miss idea enough eat face watch far really almost let above girl sometimes
mountain cut young talk soon list song being leave family""".split()


def paragraph(rnd):
    sentences = []
    for _ in range(rnd.randint(2, 8)):
        words = rnd.choices(WORDS, k=rnd.randint(5, 20))
        words[0] = words[0].capitalize()
        sentences.append(" ".join(words) + rnd.choice(".....?!"))
    return " ".join(sentences)


BOOK_WORDS = ["\u201cIndeed,\u201d she said \u2014 ", "l\u2019\u00e9t\u00e9 ", "caf\u00e9 ", "na\u00efve "]


def book(data, rnd):
    """The prose with a phrase beyond ASCII in front of a word every 200 to 400 bytes."""
    out, at = [], 0
    while at < len(data):
        cut = data.find(" ", at + rnd.randint(200, 400))
        if cut < 0:
            break
        out.append(data[at:cut + 1])
        out.append(rnd.choice(BOOK_WORDS))
        at = cut + 1
    out.append(data[at:])
    return "".join(out)


def wrapped(paragraph_text, columns):
    lines, line = [], ""
    for word in paragraph_text.split(" "):
        if line and len(line) + 1 + len(word) > columns:
            lines.append(line)
            line = word
        else:
            line = line + " " + word if line else word
    lines.append(line)
    return "\n".join(lines)


def main():
    args = [a for a in sys.argv[1:] if a != "--book"]
    columns = 0
    if "--wrap" in args:
        at = args.index("--wrap")
        columns = int(args[at + 1])
        del args[at:at + 2]
    text = args[0].upper()
    scale = {"K": 1 << 10, "M": 1 << 20}.get(text[-1:], 1)
    size = int(text.rstrip("KM")) * scale
    rnd = random.Random(int(args[1]) if len(args) > 1 else 1)
    out, written = [], 0
    count = 0
    while written < size:
        piece = paragraph(rnd)
        if columns:
            piece = wrapped(piece, columns)
            if count % 50 == 0:
                piece = "CHAPTER %d.\n\n" % (count // 50 + 1) + piece
        count += 1
        piece += "\n\n"
        out.append(piece)
        written += len(piece)
    data = "".join(out)
    if "--book" in sys.argv[1:]:
        data = book(data, rnd).encode("utf-8")[:size]
        # Cut behind the last whole character.
        sys.stdout.buffer.write(data.decode("utf-8", "ignore").encode("utf-8"))
        return
    sys.stdout.write(data[:size])


if __name__ == "__main__":
    main()
