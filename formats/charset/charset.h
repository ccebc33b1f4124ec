// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QSet>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gdx::fmt {

// Characters that had to become "?" on the way in, and those that took a readable stand-in
// ("oe" for the oe ligature, "c" for c with caron), for telling the user.
struct Unmapped {
    QString chars;          // each distinct character once, in the order first seen
    std::size_t count = 0;  // how many were replaced in all
    QString standIns;       // each distinct character that took a stand-in, once
    std::size_t standInCount = 0;
    std::vector<std::size_t> at;  // where each "?" put for one stands in the codes, in order
    std::vector<char32_t> what;   // the character each of those "?" stands for
    bool empty() const { return count == 0; }
};

// Gathers the replaced characters over several pieces of text into one report.
class UnmappedTally {
public:
    explicit UnmappedTally(Unmapped& out);
    // A character that became the "?" at offset `at` of the codes.
    void Add(char32_t ch, std::size_t at);
    void AddStandIn(char16_t ch);
    // The report of codes that were appended at offset `shift` of these.
    void Add(const Unmapped& more, std::size_t shift);
    // The codes from `from` to the end (`length` of them) were appended `times` more.
    void Repeat(std::size_t from, std::size_t length, std::size_t times);

private:
    static void Note(QSet<char32_t>& seen, QString& chars, char32_t ch);
    Unmapped& out_;
    QSet<char32_t> seen_;
    QSet<char32_t> seenStandIns_;
};

// The replaced characters for a message, at most `max` of them with the rest counted:
// "☃中" or "☃中 and 12 more".
QString NameReplaced(const Unmapped& unmapped, qsizetype max);

// What took a stand-in, for a message, at most `max` with the rest counted:
// "œ became oe, € became EUR and 12 more".
QString NameStandIns(const Unmapped& unmapped, qsizetype max);

struct Incoming {
    std::string codes;  // calculator codes, lines ending in CR LF
    Unmapped unmapped;
};

// The Unicode form of one calculator code (one or two UTF-16 units, or a letter plus a
// combining mark). Code 0 gives U+0000.
QString CodeToUnicode(std::uint8_t code);

// The plain Unicode of a code sequence, for the clipboard and UTF-8 output: every code as
// its Unicode form, CR and LF kept as they are.
QString CodesToUnicode(std::string_view codes);

// The editor's display form: a CR LF pair becomes '\n'; invisible control codes (a lone CR,
// a lone LF, and the other codes whose Unicode form cannot be seen) become visible stand-ins.
QString CodesToDisplay(std::string_view codes);

// The editor's positions (in CodesToDisplay's form) of code offsets given in ascending order,
// worked out in one pass over the codes up to the last of them.
std::vector<qsizetype> DisplayPositions(std::string_view codes, const std::vector<std::size_t>& offsets);

// Any incoming Unicode text (typed, pasted, dropped, a UTF-8 file, or the editor's own
// display text): composed to NFC, every character of the set to its code, the display
// stand-ins back to their codes, common typographic characters to plain equivalents,
// invisible formatting characters (soft hyphen, zero-width space...) to nothing, the other
// C0 controls and DEL to the code of the same number, CR LF / LF / CR / U+2028 / U+2029 to
// CR LF, a character with a readable stand-in to that (reported), anything else to "?"
// (reported).
Incoming UnicodeToCodes(QStringView text);

// The same, appending to `codes` and reporting to `unmapped`, for readers that convert a
// long text piece by piece (each piece must end where no character can combine across).
void AppendUnicodeAsCodes(QStringView text, std::string& codes, UnmappedTally& unmapped);

// Whether `c` becomes the same codes wherever it stands between ASCII characters and
// others of its kind: it combines with nothing, NFC leaves it alone and it is no line end.
// Then AloneCodes gives the codes AppendUnicodeAsCodes appends for it where they start at
// offset `at` (which a "?" for it is reported at).
bool StandsAlone(char16_t c);
std::string_view AloneCodes(char16_t c, std::size_t at, UnmappedTally& unmapped);

}  // namespace gdx::fmt
