// SPDX-License-Identifier: GPL-3.0-or-later
// glimmerdex-fit's pictures under faults: photographs larger than any screen, too little
// memory, no second thread, damaged images, FIFOs and files it may not read.
#include "formats/calculator/calc_vars_file.h"
#include "formats/calculator/pic_var.h"
#include "tests/cli/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using gdx::cli::test::Entries;
using gdx::cli::test::FileBytes;
using gdx::cli::test::RunTool;
using gdx::cli::test::ToolRun;
using gdx::cli::test::ToolSetting;
using gdx::cli::test::WriteFile;

namespace {

constexpr int kNotHere = 77;

// A photograph's worth of pixels: a dark left half, noise on the right.
QImage Photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int v = x < w / 2 ? 20 : 128 + (x * 31 + y * 17) % 120;
            line[x] = qRgb(v, v, v);
        }
    }
    return image;
}

ToolSetting LimitMemory(rlim_t bytes)
{
    ToolSetting setting;
    setting.prepare = [bytes] {
        const rlimit limit {bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
    };
    return setting;
}

// An ordinary user (root may start threads beyond the limit) with a single process.
void OneThreadAsNobody()
{
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(kNotHere);
    const rlimit one {1, 1};
    ::setrlimit(RLIMIT_NPROC, &one);
}

void AsNobody()
{
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(kNotHere);
}

// A folder the ordinary user reaches, holding a copy of the tool and its module (the build
// may lie in a private folder).
struct OpenFolder {
    OpenFolder()
    {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        for (const QString& file : {QStringLiteral(GLIMMERDEX_FIT), QStringLiteral(GLIMMERDEX_FIT_EXTRAS)}) {
            const QString copy = dir.filePath(QFileInfo(file).fileName());
            QFile::copy(file, copy);
            ::chmod(QFile::encodeName(copy).constData(), 0755);
        }
    }
    QString Tool() const { return dir.filePath(QStringLiteral("glimmerdex-fit")); }
    QTemporaryDir dir;
};

gdx::fmt::MonoPicture OnlyPicture(const QString& file)
{
    const auto read = gdx::fmt::ReadCalcVarsFile(file);
    EXPECT_EQ(read.vars.size(), 1u) << read.error.Message().toStdString();
    if (read.vars.empty())
        return {};
    return gdx::fmt::ParsePicVarData(read.vars[0].data).picture;
}

}  // namespace

// A 48-megapixel photograph (8000 x 6000) is decoded at an eighth of its size: under a
// memory limit its full size alone (183 MiB) would pass.
TEST(PictureFaults, APhoneCameraPhotoFitsInLittleMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    QTemporaryDir dir;
    {
        const QImage photo = Photo(8000, 6000);
        ASSERT_TRUE(photo.save(dir.filePath("cam.jpg"), "jpg", 80));
        ASSERT_TRUE(photo.save(dir.filePath("cam.png"), "png", 1));
    }
    const ToolRun run =
        RunTool({"--to", "9xi", "-o", "cam.9xi", "cam.jpg"}, {}, dir.path(), LimitMemory(160 << 20));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    const auto picture = OnlyPicture(dir.filePath("cam.9xi"));
    ASSERT_EQ(QSize(picture.width, picture.height), QSize(171, 128));
    EXPECT_TRUE(picture.IsDark(10, 64));
    EXPECT_TRUE(picture.IsDark(84, 127));
    EXPECT_FALSE(picture.IsDark(170, 0));  // the right half: light noise, averaged

    // A PNG is decoded whole: within the budget, but not within this memory, which is said.
    const ToolRun png =
        RunTool({"--to", "9xi", "-o", "png.9xi", "cam.png"}, {}, dir.path(), LimitMemory(160 << 20));
    EXPECT_EQ(png.exitCode, 1);
    EXPECT_EQ(png.err,
        "glimmerdex-fit: Cannot read cam.png: out of memory while decoding the image "
        "(8000 x 6000 pixels).\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("png.9xi")));
}

// Larger than the decoding budget: refused with its size, quickly and in one line.
TEST(PictureFaults, AnImageBeyondTheBudgetIsTooLarge)
{
    QTemporaryDir dir;
    QImage huge(10000, 7000, QImage::Format_Mono);  // 9 MB to make, 268 MiB to decode
    ASSERT_FALSE(huge.isNull());
    huge.fill(1);
    ASSERT_TRUE(huge.save(dir.filePath("huge.png")));
    const ToolRun run = RunTool({"--to", "89i", "-o", "huge.89i", "huge.png"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
        "glimmerdex-fit: Cannot read huge.png: the image is too large (10000 x 7000 "
        "pixels; at most 67 megapixels can be read).\n");
    EXPECT_EQ(Entries(dir.path()), QStringList {"huge.png"});
}

// A PNG whose text chunk claims 2 GB: refused in a few hundred MB and well under a second.
TEST(PictureFaults, ABadChunkLengthCostsNothing)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    QTemporaryDir dir;
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::white);
    ASSERT_TRUE(small.save(dir.filePath("bad.png")));
    QByteArray png = FileBytes(dir.filePath("bad.png"));
    png.insert(33, QByteArray("\x7F\xFF\xFF\x00tEXtComment", 15) + QByteArray(100, 'x'));
    WriteFile(dir.filePath("bad.png"), png);
    QElapsedTimer timer;
    timer.start();
    const ToolRun run =
        RunTool({"--to", "89i", "-o", "bad.89i", "bad.png"}, {}, dir.path(), LimitMemory(300 << 20));
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
        "glimmerdex-fit: Cannot read bad.png: the image is damaged (a chunk is "
        "longer than the rest of the file).\n");
}

// Qt scales and converts large images on its thread pool and waited for ever for a thread
// that could not start; the conversion now runs on the calling thread.
TEST(PictureFaults, NoSecondThread)
{
    OpenFolder open;
    const QDir dir(open.dir.path());
    ASSERT_TRUE(Photo(3000, 2000).save(dir.filePath("big.jpg")));
    ASSERT_TRUE(Photo(900, 700).convertToFormat(QImage::Format_ARGB32).save(dir.filePath("mid.png")));
    // 16 bits a sample: reduced from another format than the decoders' usual 32-bit colour.
    ASSERT_TRUE(Photo(700, 900).convertToFormat(QImage::Format_Grayscale16).save(dir.filePath("deep.png")));
    WriteFile(dir.filePath("book.txt"), "_PIC big\r\n_PIC mid\r\n_PIC deep\r\n");
    for (const char* file : {"big.jpg", "mid.png", "deep.png", "book.txt"})
        ::chmod(QFile::encodeName(dir.filePath(file)).constData(), 0644);
    const QStringList arguments = {"--to", "89g", "-o", "/dev/stdout", "book.txt"};
    const ToolRun normal = RunTool(arguments, {}, dir.path());
    ASSERT_EQ(normal.exitCode, 0) << normal.err.toStdString();
    const ToolRun oneThread =
        RunTool(arguments, {}, dir.path(), {open.Tool(), {"ASAN_OPTIONS=detect_leaks=0"}, OneThreadAsNobody});
    if (oneThread.exitCode == kNotHere || oneThread.exitCode == 126)
        GTEST_SKIP() << "cannot run the tool as an ordinary user here";
    EXPECT_EQ(oneThread.exitCode, 0) << oneThread.err.toStdString();
    EXPECT_EQ(oneThread.out, normal.out);
}

TEST(PictureFaults, FifosAndUnreadablePicturesAreSaidSo)
{
    OpenFolder open;
    const QDir dir(open.dir.path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0666), 0);
    ASSERT_TRUE(QFile::link(dir.filePath("pipe"), dir.filePath("lamp.png")));
    QImage mark(40, 40, QImage::Format_RGB32);
    mark.fill(Qt::black);
    ASSERT_TRUE(mark.save(dir.filePath("secret.png")));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("secret.png")).constData(), 0), 0);
    WriteFile(dir.filePath("lamp.txt"), "_PIC lamp\r\n");
    WriteFile(dir.filePath("secret.txt"), "_PIC secret\r\n");
    ::chmod(QFile::encodeName(dir.filePath("lamp.txt")).constData(), 0644);
    ::chmod(QFile::encodeName(dir.filePath("secret.txt")).constData(), 0644);

    const ToolRun fifo = RunTool({"--to", "89g", "-o", "/dev/null", "lamp.txt"}, {}, dir.path());
    EXPECT_EQ(fifo.exitCode, 1);
    EXPECT_TRUE(fifo.err.endsWith("; skipped lamp.png (not a file: a FIFO, device or socket).\n"))
        << fifo.err.toStdString();
    EXPECT_EQ(fifo.err.count('\n'), 1);
    // With another file of the name, that one is taken and the FIFO named in a note.
    ASSERT_TRUE(mark.save(dir.filePath("lamp.gif"), "png"));
    const ToolRun other = RunTool({"--to", "89g", "-o", "/dev/null", "lamp.txt"}, {}, dir.path());
    EXPECT_EQ(other.exitCode, 0);
    EXPECT_EQ(other.err,
        "glimmerdex-fit: note: line 1: picture lamp taken from ./lamp.gif; skipped lamp.png "
        "(not a file: a FIFO, device or socket)\n");

    const ToolRun secret = RunTool(
        {"--to", "89g", "-o", "/dev/null", "secret.txt"}, {}, dir.path(), {open.Tool(), {}, AsNobody});
    if (secret.exitCode == kNotHere || secret.exitCode == 126)
        GTEST_SKIP() << "cannot run the tool as an ordinary user here";
    EXPECT_EQ(secret.exitCode, 1);
    EXPECT_EQ(secret.err, "glimmerdex-fit: Cannot read ./secret.png: permission denied.\n");
}

// The decoders' own lines (libjpeg's through Qt, libpng's straight to standard error) become
// the reason, in the tool's one line.
TEST(PictureFaults, DamagedImagesAreRefusedInOneLine)
{
    QTemporaryDir dir;
    const QImage photo = Photo(300, 200);
    ASSERT_TRUE(photo.save(dir.filePath("whole.jpg")));
    ASSERT_TRUE(photo.save(dir.filePath("whole.png")));
    ASSERT_TRUE(photo.save(dir.filePath("whole.bmp")));
    const QByteArray jpg = FileBytes(dir.filePath("whole.jpg")), bmp = FileBytes(dir.filePath("whole.bmp"));
    QByteArray png = FileBytes(dir.filePath("whole.png"));
    const qsizetype idat = png.indexOf("IDAT");
    ASSERT_GT(idat, 0);
    png[idat + 20] = char(png[idat + 20] ^ 0x55);
    WriteFile(dir.filePath("cut.jpg"), jpg.left(jpg.size() / 2));
    WriteFile(dir.filePath("crc.png"), png);
    WriteFile(dir.filePath("cut.bmp"), bmp.left(bmp.size() / 3));
    const struct {
        const char* file;
        QByteArray reason;  // its start
    } cases[] = {
        {"cut.jpg", "Corrupt JPEG data: premature end of data segment"},
        {"crc.png", "IDAT: "},  // libpng's words for the bad data follow
        {"cut.bmp", "the file is cut short"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool({"--to", "89i", "-o", "out.89i", c.file}, {}, dir.path());
        EXPECT_EQ(run.exitCode, 1) << c.file;
        const QByteArray says =
            "glimmerdex-fit: Cannot read " + QByteArray(c.file) + ": the image is damaged (" + c.reason;
        EXPECT_TRUE(run.err.startsWith(says) && run.err.endsWith(").\n")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("out.89i")));
}
