// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <string>
#include <string_view>

// Byte-level shortcuts for long plain texts, so that ASCII prose never goes through QString.
namespace gdx::cli {

using ByteTable = std::array<bool, 256>;

// ASCII bytes (controls among them) that are the same character in UTF-8 and as calculator codes, both
// ways. Taken from the character set itself, so the shortcuts cannot drift from it.
const ByteTable& AsciiSameAsCode();

// The UTF-8 form of every code; plain[c] when it is the byte c itself.
struct Utf8Forms {
    std::array<std::string, 256> form;
    ByteTable plain {};
    // Printable ASCII, CR and LF are all their own UTF-8: then only the other bytes need a
    // look of their own, which lets long runs be passed over sixteen bytes at a time.
    bool printablePlain = false;
    // Each form again in eight bytes, zeros behind it, to be copied whole: a code is at most
    // two UTF-16 units, so its form is at most six bytes.
    std::array<std::array<char, 8>, 256> padded {};
};
const Utf8Forms& CodeUtf8();

// Where the run of codes from `from` that are their own UTF-8 ends.
std::size_t PlainUtf8Run(std::string_view codes, std::size_t from);

// Writes the UTF-8 of `codes` (the plain Unicode forms, CR and LF kept) into `out` from
// `length` on, growing it when short, and moves `length` behind it. The string's size is
// its room, kept from call to call so that its memory is fresh only once.
void AppendUtf8(std::string_view codes, std::string& out, std::size_t& length);

// Plain ASCII text: only bytes of AsciiSameAsCode(), CR and LF. Decoding it as UTF-8 only
// turns each line end into CR LF, which AsciiToCodes does piece by piece.
class PlainAscii {
public:
    PlainAscii();
    bool Holds(std::string_view bytes) const;
    // True when every printable ASCII byte is accepted: then whatever PrintableOrLineEnds()
    // accepts, Holds() accepts too.
    bool AcceptsEveryPrintable() const { return printable_; }

private:
    bool BytesAccepted(std::string_view part) const;

    ByteTable accepted_;
    bool printable_ = true;
};

// True when every byte is printable ASCII (0x20 to 0x7E), CR or LF. Sixteen bytes at a
// time where the processor allows: quick enough to run on each stretch of an input while
// it is still in the cache from being read.
bool PrintableOrLineEnds(std::string_view bytes);

// The line ends of plain text, where CR LF, a lone CR and a lone LF each end a line.
std::size_t CountLineEnds(std::string_view bytes);

// The codes of plain ASCII text: CR LF, a lone CR and a lone LF each become CR LF.
void AsciiToCodes(std::string_view bytes, std::string& codes);

}  // namespace gdx::cli
