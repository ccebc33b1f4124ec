// SPDX-License-Identifier: GPL-3.0-or-later
// Each picture's settings kept beside it: written and read back, and a sidecar that is too
// large, garbage or out of range refused with a reason rather than trusted.
#include "formats/pictures/picture_sidecar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace gdx::fmt;

namespace {

// Runs the sidecar functions on files in a temporary folder, with this screen as the largest size
// a picture may have. Settings go through WriteSidecar and come back through ReadSidecar, while
// bad content is given to ParseSidecar directly and then saved and read as a file. A read ends in
// one of three ways: with a choice, with an error, or with neither when there is no sidecar.
const QSize Screen(160, 100);

TEST(PictureSidecar, WrittenAndReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const PictureChoice& choice : {PictureChoice {QSize(80, 60), Dither::ThinLines},
             PictureChoice {QSize(160, 100), Dither::Diffuse}}) {
        // Comparing the message with an empty string makes a failed write print its reason. Both
        // rounds use the same name, so the second also has to replace an existing sidecar.
        ASSERT_EQ(WriteSidecar(dir.path(), QStringLiteral("lamp"), choice).Message(), QString());
        const SidecarRead read = ReadSidecar(dir.path(), QStringLiteral("lamp"), Screen);
        ASSERT_TRUE(read.choice) << read.error.Message().toStdString();
        EXPECT_EQ(read.choice->box, choice.box);
        EXPECT_EQ(read.choice->dither, choice.dither);
    }
    // A picture without a sidecar is normal, so no choice comes back and no error either.
    const SidecarRead none = ReadSidecar(dir.path(), QStringLiteral("other"), Screen);
    EXPECT_FALSE(none.choice);
    EXPECT_FALSE(none.error.Failed());
}

TEST(PictureSidecar, HostileContentRefused)
{
    struct Case {
        const char* name;
        QByteArray content;
        Failure::Kind kind = Failure::Kind::Damaged;
    };
    // "huge" begins with three valid lines, so its size alone is the reason to refuse it.
    // "garbage" needs its explicit length because it starts with a zero byte. The overflowing
    // number has 20 digits, more than 64 bits can hold, and 161 is one past the screen's width.
    const Case cases[] = {
        {"huge", QByteArray("width=80\nheight=60\ndither=auto\n") + QByteArray(1 << 20, '#'),
            Failure::Kind::TooLarge},
        {"garbage", QByteArray("\x00\xff\xfe garbage\n\x01", 14)},
        {"not a number", "width=eighty\nheight=60\ndither=auto\n"},
        {"wider than the screen", "width=161\nheight=60\ndither=auto\n"},
        {"no size", "dither=auto\n"},
        {"negative", "width=-5\nheight=60\ndither=auto\n"},
        {"overflowing number", "width=99999999999999999999\nheight=60\ndither=auto\n"},
        {"unknown dithering", "width=80\nheight=60\ndither=sharp\n"},
        {"unknown key", "width=80\nheight=60\ndither=auto\ncolour=red\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        // The same bytes are tried twice, first in the parser alone and then from a file, and both
        // must give the same kind of error. Only the file read can name the file in its message.
        const SidecarRead parsed = ParseSidecar(c.content, Screen);
        EXPECT_FALSE(parsed.choice) << c.name;
        EXPECT_EQ(parsed.error.kind, c.kind) << c.name;
        EXPECT_FALSE(parsed.error.reason.isEmpty()) << c.name;
        QFile file(SidecarPath(dir.path(), QStringLiteral("pic")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        const SidecarRead read = ReadSidecar(dir.path(), QStringLiteral("pic"), Screen);
        EXPECT_FALSE(read.choice) << c.name;
        EXPECT_EQ(read.error.kind, c.kind) << c.name;
        EXPECT_TRUE(read.error.Message().contains(QStringLiteral("pic.gdxpic")))
            << c.name << ": " << read.error.Message().toStdString();
    }
}

// A FIFO of the sidecar's name is passed over, neither read nor written: opening it would
// wait for ever.
TEST(PictureSidecar, FifoNotOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(SidecarPath(dir.path(), QStringLiteral("pic")));
    // The owner may read and write it, so the refusals below come from the kind of file and not
    // from its permissions.
    ASSERT_EQ(mkfifo(path.constData(), 0600), 0);
    const SidecarRead read = ReadSidecar(dir.path(), QStringLiteral("pic"), Screen);
    EXPECT_FALSE(read.choice);
    // Unlike a missing sidecar, one that exists but cannot be used is reported as an error.
    EXPECT_EQ(read.error.kind, Failure::Kind::NotReadable);
    EXPECT_TRUE(read.error.Message().contains(QStringLiteral("not a plain file")))
        << read.error.Message().toStdString();
    const QString written =
        WriteSidecar(dir.path(), QStringLiteral("pic"), {QSize(8, 8), Dither::Auto}).Message();
    EXPECT_TRUE(written.contains(QStringLiteral("not a plain file"))) << written.toStdString();
}

}  // namespace
