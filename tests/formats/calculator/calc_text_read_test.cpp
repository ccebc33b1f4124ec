// SPDX-License-Identifier: GPL-3.0-or-later
// Calculator files read back as text: what the export writes comes back unchanged, and
// damaged or foreign files are refused with the reason, never a crash.
#include "formats/calculator/calc_text_read.h"

#include "formats/book/book_file.h"
#include "formats/calculator/calc_file.h"
#include "formats/calculator/calc_vars_file.h"
#include "formats/calculator/pic_var.h"
#include "formats/documents/document_readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gdx::fmt::CalcText;
using gdx::fmt::CalcVar;
using gdx::fmt::ReadCalcText;
using Kind = gdx::fmt::Failure::Kind;
using Model = gdx::fmt::CalcModel;
using namespace std::string_literals;

namespace {

// Type bytes of the variables put into the test groups. Only `kText` variables come back as texts;
// the other two are there to be passed over or named in a refusal.
constexpr std::uint8_t kText = 0x0B, kPic = 0x10, kProgram = 0x12;
const Model kModels[] = {Model::TI89, Model::TI92Plus};

// Borrows the bytes without copying and takes their size from the array, so zeros inside are kept.
// Several tests pass a temporary, which lives only to the end of that statement; a result that is
// used afterwards must not point into it.
std::string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

// Builds a file with one text variable through the real writer. EXPECT is used because ASSERT
// cannot stand in a function that returns a value: a failed build is reported and the test goes on
// with whatever bytes came back.
QByteArray SingleFile(std::string_view codes, Model model, const QString& name = QStringLiteral("book"))
{
    const gdx::fmt::CalcFileBytes file = gdx::fmt::BuildCalcFile(codes, model, name);
    EXPECT_FALSE(file.error.Failed()) << file.error.Message().toStdString();
    return file.bytes;
}

// Packs variables into a group file without shaping their data, so a test can hand in a malformed
// text and still get a file that is otherwise well formed.
QByteArray VarsFile(const std::vector<CalcVar>& vars, Model model = Model::TI89)
{
    const gdx::fmt::CalcVarsBytes file = gdx::fmt::BuildCalcVarsFile(model, vars);
    EXPECT_FALSE(file.error.Failed()) << file.error.Message().toStdString();
    return file.bytes;
}

// A TEXT variable's data as a calculator file holds it: the 2-byte length, then `body`.
std::string WithLength(const std::string& body)
{
    return std::string {char(body.size() >> 8), char(body.size() & 0xFF)} + body;
}

// Every calculator code but the line ends, in lines of 16, an empty line among them.
std::string EveryCode()
{
    std::string text;
    // Starts at 1, so code 0 is not part of this text.
    for (int code = 1; code <= 255; ++code) {
        if (code == '\r' || code == '\n')
            continue;
        text += char(code);
        // Breaks come after codes 16, 32 and so on up to 240; at 128 a second one follows and
        // makes the empty line. Code 255 gets none, so the text ends without a line end. The first
        // line is two codes short, as CR and LF are left out.
        if (code % 16 == 0)
            text += "\r\n";
        if (code == 128)
            text += "\r\n";
    }
    return text;
}

// A blank 8 by 8 picture with its diagonal dark. The tests need valid picture data to stand beside
// the texts and do not look at the pixels.
gdx::fmt::MonoPicture Square()
{
    gdx::fmt::MonoPicture p = gdx::fmt::MonoPicture::Blank(8, 8);
    for (int i = 0; i < 8; ++i)
        p.SetDark(i, i);
    return p;
}

}  // namespace

// The texts cover the edges of the round trip: nothing at all, one line with and without a closing
// break, a lone break, and the largest size. The "\xB5" literal ends before the "A" because a hex
// escape would take that letter as another digit.
TEST(CalcTextRead, ASingleTextComesBackAsItWasWritten)
{
    // clang-format off
    const std::string texts[] = {
        "", "ab", "ab\r\n", "\r\n", "_CHA\r\n_TIL The start\r\n\r\n\r\nafter two empty lines\r\n",
        "\xB5"
        "A \xB0 \x80\x81\x82 \xE0\xE9 \xFF\r\nsecond line",            // micro, degree, Greek, accents
        EveryCode(), std::string(gdx::fmt::kMaxTextVarSize - 5, 'x'),  // the largest one-line text
    };
    // clang-format on
    for (Model model : kModels)
        for (const std::string& text : texts) {
            const gdx::fmt::CalcTextRead read = ReadCalcText(View(SingleFile(text, model)));
            ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
            EXPECT_EQ(read.model, model);
            ASSERT_EQ(read.texts.size(), 1u);
            EXPECT_EQ(read.texts[0].codes, text) << "text of " << text.size() << " codes";
            // No folder was passed to the writer, so the variable lands in "main".
            EXPECT_EQ(read.texts[0].FullName(), u"main\\book");
        }
}

// A long book goes into a group as several text variables split in front of chapters, with
// its pictures beside them; read back in order, the parts are the book again.
TEST(CalcTextRead, AGroupGivesEveryTextVariableInOrder)
{
    // The picture command stands before the first chapter, so the first part can be told from the
    // later ones, which must all begin with a chapter.
    std::string book = "_PIC lamp\r\n";
    for (int chapter = 1; chapter <= 40; ++chapter) {
        book += "_CHA\r\n_TIL Chapter " + std::to_string(chapter) + "\r\n";
        for (int line = 0; line < 60; ++line)
            book += "A line of the chapter with \xB0 and \x80 in it.\r\n\r\n";
    }
    // Guards the setup: 40 chapters of 60 lines at 45 codes come to 108000, more than one variable
    // can hold, so the book really has to be split.
    ASSERT_GT(book.size(), gdx::fmt::kMaxTextVarSize);
    const std::vector<gdx::fmt::BookPicture> pictures = {{QStringLiteral("lamp"), QString(), Square()}};
    for (Model model : kModels) {
        const gdx::fmt::BookFile file =
            gdx::fmt::BuildBookFile(book, model, QStringLiteral("novel"), QStringLiteral("books"), pictures);
        ASSERT_FALSE(file.error.Failed()) << file.error.Message().toStdString();
        ASSERT_GE(file.textVars.size(), 2);
        const gdx::fmt::CalcTextRead read = ReadCalcText(View(file.bytes));
        ASSERT_FALSE(read.error.Failed()) << read.error.Message().toStdString();
        // Equal counts also show that the picture in the group is not returned as a text.
        ASSERT_EQ(read.texts.size(), std::size_t(file.textVars.size()));
        std::string joined;
        for (std::size_t i = 0; i < read.texts.size(); ++i) {
            EXPECT_EQ(read.texts[i].FullName(), QStringLiteral("books\\") + file.textVars[qsizetype(i)]);
            EXPECT_TRUE(read.texts[i].codes.starts_with(i == 0 ? "_PIC lamp\r\n" : "_CHA\r\n")) << i;
            joined += read.texts[i].codes;
        }
        // The parts joined without anything between them must equal the book, so the split may
        // neither drop nor add a line end.
        EXPECT_EQ(joined, book);
    }
}

TEST(CalcTextRead, TheBatchToolAndTheEditorTakeTheChosenVariable)
{
    // The picture stands between the two texts, so picking a text must go by type as well as by
    // name.
    const QByteArray group = VarsFile({{QStringLiteral("intro"), kText, gdx::fmt::TextVarData("one")},
        {QStringLiteral("lamp"), kPic, gdx::fmt::PicVarData(Square())},
        {QStringLiteral("rest"), kText, gdx::fmt::TextVarData("two")}});
    struct Case {
        // An empty name takes the first text. A bare name is enough, and a folder may be joined
        // with either slash, but a wrong folder is refused, and so is "lamp", which exists as a
        // picture.
        const char* wanted;
        const char* codes;  // null: refused
        // clang-format off
    } cases[] = {
        {"", "one"}, {"rest", "two"}, {"main\\rest", "two"}, {"main/intro", "one"},
        {"other\\rest", nullptr}, {"lamp", nullptr},
        // The calculator takes a name in any case.
        {"Rest", "two"}, {"MAIN\\INTRO", "one"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const QString wanted = QString::fromLatin1(c.wanted);
        const gdx::fmt::LoadedText loaded =
            gdx::fmt::LoadText(View(group), gdx::fmt::InputFormat::Auto, wanted);
        if (c.codes) {
            EXPECT_FALSE(loaded.error.Failed()) << c.wanted << ": " << loaded.error.Message().toStdString();
            EXPECT_EQ(loaded.codes, c.codes) << c.wanted;
        } else {
            // `At` puts the action and the file name in front of the reason. The list in brackets
            // holds only the text variables, so "lamp" is not offered although the group contains
            // it.
            EXPECT_EQ(loaded.error.At(gdx::fmt::Failure::Action::Open, QStringLiteral("g.89g"))
                          .Message()
                          .toStdString(),
                "Cannot open g.89g: the calculator file holds no text variable " + std::string(c.wanted) +
                    " (it holds main\\intro, main\\rest).");
            EXPECT_TRUE(loaded.codes.empty()) << c.wanted;
        }
    }
    // Told by the content alone, in the editor's Open as well.
    EXPECT_EQ(gdx::fmt::OpenText(View(group)).codes, "one");
    // Naming the format instead of letting it be detected leads to the same first text.
    EXPECT_EQ(gdx::fmt::LoadText(View(group), gdx::fmt::InputFormat::Calc).codes, "one");
}

// Every way a file can be refused, each with the words the user reads.
TEST(CalcTextRead, FilesWithoutAReadableTextAreRefusedWithTheReason)
{
    const QByteArray good = SingleFile("a text\r\n", Model::TI89);
    QByteArray flipped = good;
    // One bit of the data changes while the stored checksum stays, so the two no longer agree; the
    // next case does the reverse and alters the stored sum.
    flipped[flipped.size() - 6] = char(flipped[flipped.size() - 6] ^ 0x01);  // a code of the text
    QByteArray badChecksum = good;
    badChecksum[badChecksum.size() - 1] = char(badChecksum[badChecksum.size() - 1] ^ 0x40);
    // The misshapen texts below are built from this 8-byte body and packed by the real builder, so
    // it is their shape that is refused. They have a byte more than the length says, a last byte
    // that is not E0, no zero before E0, or 2 bytes where even an empty text has 5.
    const std::string body = gdx::fmt::TextVarBody("abc");
    const std::string pic = gdx::fmt::PicVarData(Square());
    const std::string program = WithLength("\0\0\xE5\0\0\x19\xE4\xE5\x08\xDC"s);
    struct Case {
        const char* why;
        // The TI-83 Plus bytes are given with their length, 11, because the last one is a zero
        // that a plain literal would lose. The 8 MiB case must be reported by its size, not as
        // damage.
        QByteArray bytes;
        Kind kind;
        // Null leaves the wording open, but the loop still requires some message.
        const char* message;  // null: any
        // clang-format off
    } cases[] = {
        {"empty", {}, Kind::NotReadable, "Cannot open b.89t: it is not a calculator file."},
        {"plain text", "**TI8 is not a signature", Kind::NotReadable, nullptr},
        {"a TI-83 Plus program", QByteArray("**TI83F*\x1a\x0a\x00", 11) + QByteArray(60, 'x'),
         Kind::NotReadable,
         "Cannot open b.89t: it is a file for the TI-83 Plus or TI-84 Plus, not for the TI-89 or TI-92 Plus."},
        {"an application", "**TIFL**" + QByteArray(100, '\0'), Kind::NotReadable, nullptr},
        {"a changed code", flipped, Kind::Damaged, "Cannot open b.89t: the calculator file is damaged (a checksum does not match)."},
        {"a changed checksum", badChecksum, Kind::Damaged, nullptr},
        {"only the header", good.left(0x40), Kind::Damaged, nullptr},
        {"garbage behind the signature", "**TI89**" + QByteArray(200, '\xA5'), Kind::Damaged, nullptr},
        {"too large", "**TI89**" + QByteArray(8 << 20, '\0'), Kind::TooLarge, nullptr},
        {"length field too long", VarsFile({{QStringLiteral("t"), kText, WithLength(body) + "x"}}), Kind::Damaged,
         "Cannot open b.89t: the calculator file is damaged (the text variable main\\t is not shaped as a text)."},
        {"no tag", VarsFile({{QStringLiteral("t"), kText, WithLength(body.substr(0, body.size() - 1) + "x")}}),
         Kind::Damaged, nullptr},
        {"no end of the last line", VarsFile({{QStringLiteral("t"), kText, WithLength("\0\0 ab\xE0"s)}}),
         Kind::Damaged, nullptr},
        {"too short for a text", VarsFile({{QStringLiteral("t"), kText, WithLength("\0\xE0"s)}}), Kind::Damaged,
         nullptr},
        {"a picture and a program",
         VarsFile({{QStringLiteral("lamp"), kPic, pic}, {QStringLiteral("run"), kProgram, program}}), Kind::Missing,
         "Cannot open b.89t: the calculator file holds no text variable, only a picture and a program."},
        {"two pictures", VarsFile({{QStringLiteral("a"), kPic, pic}, {QStringLiteral("b"), kPic, pic}}),
         Kind::Missing, "Cannot open b.89t: the calculator file holds no text variable, only 2 pictures."},
    };
    // clang-format on
    for (const Case& c : cases) {
        const gdx::fmt::CalcTextRead read = ReadCalcText(View(c.bytes));
        // The kind is checked apart from the wording, since it separates a foreign file, a damaged
        // one and a sound one that merely holds no text.
        EXPECT_EQ(read.error.kind, c.kind) << c.why << ": " << read.error.Message().toStdString();
        EXPECT_TRUE(read.texts.empty()) << c.why;
        if (c.message)
            EXPECT_EQ(read.error.At(gdx::fmt::Failure::Action::Open, QStringLiteral("b.89t"))
                          .Message()
                          .toStdString(),
                c.message)
                << c.why;
        else
            EXPECT_FALSE(read.error.Message().isEmpty()) << c.why;
    }
}

// Whatever a file is cut to, it is refused and nothing is made up from its remains.
TEST(CalcTextRead, EveryTruncationIsRefused)
{
    for (Model model : kModels) {
        // Two texts, so that a cut inside the second leaves the first one whole; even then the
        // file must be refused and the first text not handed out.
        const QByteArray group =
            VarsFile({{QStringLiteral("one"), kText, gdx::fmt::TextVarData("first\r\n")},
                         {QStringLiteral("two"), kText, gdx::fmt::TextVarData("second")}},
                model);
        // Runs from the empty file to one byte short of the full size.
        for (qsizetype size = 0; size < group.size(); ++size) {
            const gdx::fmt::CalcTextRead read = ReadCalcText(View(group.left(size)));
            EXPECT_TRUE(read.error.Failed()) << size << " of " << group.size() << " bytes";
            EXPECT_TRUE(read.texts.empty()) << size;
        }
        // The uncut file must read well, which shows that the refusals above come from the
        // cutting.
        EXPECT_EQ(ReadCalcText(View(group)).texts.size(), 2u);
    }
}
