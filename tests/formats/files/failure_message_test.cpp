// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind of failure, reached through the public readers and writers, is said in one
// sentence: what failed, which file, why.
#include "formats/calculator/calc_file.h"
#include "formats/calculator/calc_text_read.h"
#include "formats/documents/document_readers.h"
#include "formats/files/file_writer.h"
#include "formats/pictures/picture_convert.h"
#include "formats/pictures/picture_load.h"
#include "formats/pictures/picture_source.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

using gdx::fmt::Failure;
using Action = Failure::Action;
using Kind = Failure::Kind;

namespace {

// A file that cannot be opened gives an empty string and no error, so a caller that depends on the
// content has to check for emptiness, as the test does for the truncated document.
std::string Fixture(const char* name)
{
    QFile file(QStringLiteral(FORMATS_FIXTURES "/documents/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The view borrows the array's memory and copies nothing, so the array must outlive it and stay
// unchanged while it is in use.
std::string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

// The loader sees only bytes in memory. The name is a label that At adds to the failure, which is
// why truncated.docx can be reported as story.docx.
Failure Opened(const std::string& bytes, const QString& name)
{
    return gdx::fmt::LoadText(bytes).error.At(Action::Open, name);
}

// A calculator file with one code of its text changed, so that its checksum no longer matches.
Failure ChangedCalcFile()
{
    QByteArray bytes =
        gdx::fmt::BuildCalcFile("a text\r\n", gdx::fmt::CalcModel::TI89, QStringLiteral("t")).bytes;
    // Flipping the lowest bit with XOR gives a different byte whatever was there, and the length
    // stays the same, so the size of the file gives no hint of the damage.
    bytes[bytes.size() - 6] = char(bytes[bytes.size() - 6] ^ 0x01);
    return gdx::fmt::ReadCalcText(View(bytes)).error.At(Action::Open, QStringLiteral("t.89t"));
}

Failure HugePicture()
{
    // At one bit per pixel the 70 million pixels take about 8.8 MB here, so the test itself can
    // afford to build the picture.
    QImage huge(10000, 7000, QImage::Format_Mono);  // small as PNG, far past the budget decoded
    // A new QImage holds uninitialised pixels. Filling it makes the rows alike, which is what lets
    // the PNG compress so well.
    huge.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    huge.save(&buffer, "PNG");
    return gdx::fmt::PictureFromImageData(View(png), {}).error.At(Action::Read, QStringLiteral("huge.png"));
}

}  // namespace

TEST(FailureMessage, EveryKindIsOneSentenceNamingTheFileAndTheReason)
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked.89t"));
    {
        // The file is made while it can still be opened for writing. The end of the block closes
        // it, and only then is its mode changed to read-only.
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    const std::string truncated = Fixture("truncated.docx");
    ASSERT_FALSE(truncated.empty());
    // The braces are never closed, so the nesting reaches its limit long before the reader could
    // meet the missing end.
    std::string nested = "{\\rtf1 ";
    nested += std::string(100000, '{');

    // The failures are produced while this table is filled, before the loop starts. The message is
    // only the expected beginning: some texts stop at an open bracket because a detail follows,
    // such as the exact limit, which the test leaves free.
    struct Case {
        const char* why;
        Failure failure;
        Kind kind;
        QString message;
    } cases[] = {
        {"damaged zip", Opened(truncated, QStringLiteral("story.docx")), Kind::Damaged,
            QStringLiteral("Cannot open story.docx: the document is damaged (")},
        {"password", Opened(Fixture("encrypted.odt"), QStringLiteral("secret.odt")), Kind::Password,
            QStringLiteral("Cannot open secret.odt: the document is protected by a password.")},
        {"too deeply nested", Opened(nested, QStringLiteral("deep.rtf")), Kind::TooDeep,
            QStringLiteral("Cannot open deep.rtf: the document is nested too deeply (more than ")},
        {"checksum", ChangedCalcFile(), Kind::Damaged,
            QStringLiteral("Cannot open t.89t: the calculator file is damaged (a checksum does not match).")},
        {"no space", gdx::fmt::WriteWholeFile(QStringLiteral("/dev/full"), "x"), Kind::System,
            QStringLiteral("Cannot write /dev/full: no space left on device.")},
        {"cannot make a temporary file",
            gdx::fmt::WriteWholeFile(dir.filePath(QStringLiteral("none/y.89t")), "x"), Kind::TempFile,
            QStringLiteral("Cannot write %1: cannot make a temporary file in %2: no such file or directory.")
                .arg(dir.filePath(QStringLiteral("none/y.89t")), dir.filePath(QStringLiteral("none")))},
        {"picture too large", HugePicture(), Kind::TooLarge,
            QStringLiteral("Cannot read huge.png: the image is too large (10000 x 7000 pixels; ")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.failure.kind, c.kind) << c.why << ": " << c.failure.Message().toStdString();
        const QString message = c.failure.Message();
        EXPECT_TRUE(message.startsWith(c.message)) << c.why << ": " << message.toStdString();
        // Since only the beginning was compared, the end is checked here: one full stop, not two,
        // as would happen if a reason brought its own.
        EXPECT_TRUE(message.endsWith(u'.') && !message.endsWith(QStringLiteral("..")))
            << message.toStdString();
        // A full stop followed by a space would start a second sentence. The dot in a name such as
        // story.docx has no space after it and does not count.
        EXPECT_EQ(message.count(QStringLiteral(". ")), 0)
            << c.why << ": one sentence, " << message.toStdString();
    }
    // Root writes over read-only files; anyone else is refused, and the file stays.
    if (::geteuid() != 0) {
        // The folder is still writable, so a plain rename over the file would succeed. The
        // expected EACCES therefore requires that the mode of the file itself is respected.
        const Failure denied =
            gdx::fmt::WriteCalcFile(locked, "text", gdx::fmt::CalcModel::TI89, QStringLiteral("t"));
        EXPECT_EQ(denied.kind, Kind::System);
        EXPECT_EQ(denied.errnum, EACCES);
        EXPECT_EQ(denied.Message(), QStringLiteral("Cannot write %1: permission denied.").arg(locked));
    }
}
