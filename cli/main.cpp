// glimmerdex-fit: lays out a text file for the calculator screen in batch.
#include "cli/command_line.h"
#include "cli/fit_pipeline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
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

bool ReadAll(std::FILE* stream, std::string& bytes)
{
    char block[1 << 16];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0)
        bytes.append(block, got);
    return !std::ferror(stream);
}

// The whole input. A regular file is mapped rather than read: its bytes stay in the page
// cache and are held once, however large.
class Input {
public:
    QString Open(const QString& path)
    {
        if (path == u"-")
            return ReadAll(stdin, buffer_) ? QString() : QStringLiteral("cannot read standard input");
        file_.setFileName(path);
        if (!file_.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read %1: %2").arg(Describe(path), file_.errorString());
        if (!file_.isSequential() && file_.size() > 0) {
            if (const uchar* mapped = file_.map(0, file_.size())) {
                view_ = std::string_view(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(file_.size()));
                return {};
            }
        }
        const QByteArray all = file_.readAll();  // a pipe, a device, or a file that cannot be mapped
        if (file_.error() != QFileDevice::NoError)
            return QStringLiteral("cannot read %1: %2").arg(Describe(path), file_.errorString());
        buffer_.assign(all.constData(), static_cast<std::size_t>(all.size()));
        return {};
    }

    std::string_view Bytes() const { return view_.data() ? view_ : std::string_view(buffer_); }

private:
    QFile file_;
    std::string buffer_;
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
