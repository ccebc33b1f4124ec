// SPDX-License-Identifier: GPL-3.0-or-later
// glimmerdex-fit: lays out a text file for the calculator screen in batch.
#include "cli/command_line.h"
#include "cli/fit_pipeline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr qsizetype MaxNamedCharacters = 32;  // keeps the warning to one readable line

void Complain(const QString& message)
{
    std::fprintf(stderr, "glimmerdex-fit: %s\n", message.toLocal8Bit().constData());
}

QString Describe(const QString& path)
{
    return path == u"-" ? QStringLiteral("standard input") : QDir::toNativeSeparators(path);
}

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<char, FreeDeleter>;

// A stream of unknown length, read into one buffer that doubles as it fills. realloc
// moves a large block by remapping its pages rather than copying them, and nothing is
// cleared in advance, so a long input costs little more than the reading.
bool ReadStream(QFile& file, Buffer& buffer, std::size_t& length)
{
    std::size_t capacity = std::size_t{1} << 20;
    buffer.reset(static_cast<char*>(std::malloc(capacity)));
    length = 0;
    while (buffer) {
        if (length == capacity) {
            capacity *= 2;
            char* grown = static_cast<char*>(std::realloc(buffer.get(), capacity));
            if (!grown)
                return false;
            buffer.release();
            buffer.reset(grown);
        }
        const qint64 got = file.read(buffer.get() + length, static_cast<qint64>(capacity - length));
        if (got <= 0)
            return got == 0;
        length += static_cast<std::size_t>(got);
    }
    return false;
}

// The whole input. A regular file (standard input too) is mapped rather than read: its
// bytes stay in the page cache and are held once, however large.
class Input {
public:
    QString Open(const QString& path)
    {
        const bool standardInput = path == u"-";
        if (standardInput)
            file_.open(stdin, QIODevice::ReadOnly);
        else
            file_.setFileName(path);
        if (!standardInput && !file_.open(QIODevice::ReadOnly))
            return Failure(path);
        const qint64 start = file_.isSequential() ? 0 : file_.pos();
        if (!file_.isSequential() && file_.size() > start) {
            if (const uchar* mapped = file_.map(start, file_.size() - start)) {
                view_ = std::string_view(reinterpret_cast<const char*>(mapped),
                                         static_cast<std::size_t>(file_.size() - start));
                return {};
            }
        }
        std::size_t length = 0;
        if (!ReadStream(file_, buffer_, length))
            return Failure(path);
        view_ = std::string_view(buffer_ ? buffer_.get() : "", length);
        return {};
    }

    std::string_view Bytes() const { return view_; }

private:
    QString Failure(const QString& path) const
    {
        return QStringLiteral("cannot read %1: %2").arg(Describe(path), file_.errorString());
    }

    QFile file_;
    Buffer buffer_;
    std::string_view view_;
};

void WarnUnmapped(const gdx::fmt::Unmapped& unmapped)
{
    if (unmapped.empty())
        return;
    QString named = unmapped.chars.left(MaxNamedCharacters);
    if (unmapped.chars.size() > MaxNamedCharacters)
        named += QStringLiteral(" and %1 more").arg(unmapped.chars.size() - MaxNamedCharacters);
    std::fprintf(stderr, "glimmerdex-fit: warning: %zu character(s) with no calculator equivalent became \"?\": %s\n",
                 unmapped.count, named.toLocal8Bit().constData());
}

int Run(const gdx::cli::CommandLine& cl)
{
    Input input;
    if (const QString error = input.Open(cl.input); !error.isEmpty()) {
        Complain(error);
        return ExitFailure;
    }

    const bool toStdout = cl.output == u"-";
    QSaveFile file(cl.output);
    if (!toStdout && !file.open(QIODevice::WriteOnly)) {
        Complain(QStringLiteral("cannot write %1: %2").arg(Describe(cl.output), file.errorString()));
        return ExitFailure;
    }
    QString writeError;
    const gdx::cli::ByteSink sink = [&](std::string_view bytes) {
        if (toStdout) {
            if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size())
                return true;
            writeError = QStringLiteral("cannot write standard output");
        } else {
            if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()))
                return true;
            writeError = QStringLiteral("cannot write %1: %2").arg(Describe(cl.output), file.errorString());
        }
        return false;
    };

    const gdx::cli::FitReport report = gdx::cli::RunFit(input.Bytes(), cl.options, sink);
    QString error = writeError.isEmpty() ? report.error : writeError;
    if (error.isEmpty() && toStdout && std::fflush(stdout) != 0)
        error = QStringLiteral("cannot write standard output");
    if (error.isEmpty() && !toStdout && !file.commit())
        error = QStringLiteral("cannot write %1: %2").arg(Describe(cl.output), file.errorString());
    if (!error.isEmpty()) {
        Complain(error);  // an unfinished QSaveFile removes its temporary file: nothing is left
        return ExitFailure;
    }

    WarnUnmapped(report.unmapped);
    if (cl.stats)
        std::fprintf(stderr, "file size: %lld bytes\nmodifications: %lld\n",
                     static_cast<long long>(report.fileSize), static_cast<long long>(report.modifications));
    return ExitOk;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("glimmerdex-fit"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GLIMMERDEX_VERSION));

    const gdx::cli::CommandLine cl = gdx::cli::ParseCommandLine(app);
    if (!cl.usageError.isEmpty()) {
        Complain(cl.usageError);
        std::fprintf(stderr, "Try 'glimmerdex-fit --help' for more information.\n");
        return ExitUsage;
    }
    return Run(cl);
}
