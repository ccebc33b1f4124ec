// SPDX-License-Identifier: GPL-3.0-or-later
// glimmerdex-fit: lays out a text file for the calculator screen in batch.
#include "cli/options/arg_bytes.h"
#include "cli/pipeline/book_output.h"
#include "cli/options/command_line.h"
#include "cli/pipeline/fit_pipeline.h"
#include "cli/input/input_file.h"
#include "cli/module_extras.h"
#include "cli/pipeline/read_and_fit.h"
#include "formats/files/file_writer.h"
#include "formats/files/listed_temp_file.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr qsizetype MaxNamedCharacters = 32;  // keeps the warning to one readable line
constexpr qsizetype MaxNamedStandIns = 8;     // "x became y" takes more room

// Messages go out byte for byte as the names came in (see arg_bytes.h).
void Complain(const QString& message)
{
    std::fprintf(stderr, "glimmerdex-fit: %s\n", gdx::cli::EncodeArgument(message).constData());
}

QString Describe(const QString& path, const char* standardName)
{
    return path == u"-" ? QString::fromLatin1(standardName) : QDir::toNativeSeparators(path);
}

void WarnUnmapped(const gdx::fmt::Unmapped& unmapped)
{
    if (!unmapped.empty())
        std::fprintf(stderr,
            "glimmerdex-fit: warning: %zu character(s) with no calculator equivalent became \"?\": %s\n",
            unmapped.count,
            gdx::cli::EncodeArgument(gdx::fmt::NameReplaced(unmapped, MaxNamedCharacters)).constData());
    if (unmapped.standInCount > 0)
        std::fprintf(stderr,
            "glimmerdex-fit: warning: %zu character(s) with no calculator equivalent took a stand-in: %s\n",
            unmapped.standInCount,
            gdx::cli::EncodeArgument(gdx::fmt::NameStandIns(unmapped, MaxNamedStandIns)).constData());
}

// The reader shows a command line wider than the screen cut, and the rest of it as text.
void WarnSplitCommands(const QString& inputName, const gdx::cli::FitReport& report)
{
    for (const gdx::SplitCommand& command : report.splitCommands)
        std::fprintf(stderr,
            "glimmerdex-fit: warning: %s: line %zu is a command line wider than the screen, "
            "which the reader shows cut: %s\n",
            gdx::cli::EncodeArgument(inputName).constData(), command.lineNumber,
            gdx::cli::EncodeArgument(gdx::fmt::CodesToUnicode(command.line)).constData());
    if (const std::size_t more = report.splitCommandCount - report.splitCommands.size())
        std::fprintf(stderr, "glimmerdex-fit: warning: %s: %zu more command line(s) wider than the screen\n",
            gdx::cli::EncodeArgument(inputName).constData(), more);
}

void PrintStats(const gdx::cli::CommandLine& cl, const gdx::cli::FitReport& report)
{
    if (!gdx::cli::IsPicture(cl.options.to))
        std::fprintf(stderr, "file size: %lld bytes\nmodifications: %lld\n",
            static_cast<long long>(report.fileSize), static_cast<long long>(report.modifications));
    if (report.joinedParagraphs != 0)
        std::fprintf(stderr, "paragraphs joined: %zu\n", report.joinedParagraphs);
    if (report.chaptersMade != 0)
        std::fprintf(stderr, "chapters made: %zu\n", report.chaptersMade);
    if (gdx::cli::IsGroup(cl.options.to))
        std::fprintf(stderr, "text variables: %s\n",
            gdx::cli::EncodeArgument(report.textVars.join(QStringLiteral(", "))).constData());
    for (const gdx::cli::PictureStat& picture : report.pictures)
        std::fprintf(stderr, "picture %s: %s, %zu bytes\n", picture.name.toLatin1().constData(),
            gdx::cli::EncodeArgument(picture.source).constData(), picture.size);
}

// Which standard streams the tool was started without. Their numbers are then given to
// /dev/null, so that no file opened later takes one of them and is read or written by mistake.
struct ClosedStreams {
    bool in = false, out = false;
};

ClosedStreams ReserveStandardStreams()
{
    ClosedStreams closed;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed.in = closed.in || fd == STDIN_FILENO;
        closed.out = closed.out || fd == STDOUT_FILENO;
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    return closed;
}

// --help and --version: their text on standard output, every write checked.
int PrintInfo(const QString& text, ClosedStreams closed)
{
    using gdx::fmt::Failure;
    const QString name = QStringLiteral("standard output");
    const QByteArray bytes = text.toLocal8Bit();
    gdx::fmt::FileWriter output;
    Failure error = closed.out ? Failure::System(Failure::Action::Write, name, EBADF)
                               : output.OpenDescriptor(STDOUT_FILENO, name);
    if (!error.Failed())
        error = output.Write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!error.Failed())
        error = output.Commit();
    if (error.Failed()) {
        Complain(error.Message());
        return ExitFailure;
    }
    return ExitOk;
}

int Run(const gdx::cli::CommandLine& cl, ClosedStreams closed)
{
    using gdx::fmt::Failure;
    // As gzip does: a calculator file on a terminal is noise at best and a confused terminal
    // at worst, and certainly not what was meant.
    if (cl.output == u"-" && gdx::cli::IsBinaryOutput(cl.options.to) && !closed.out &&
        ::isatty(STDOUT_FILENO)) {
        Complain(QStringLiteral("calculator files are not written to a terminal; "
                                "use -o FILE or redirect standard output"));
        return ExitFailure;
    }
    gdx::cli::InputFile input;
    const QString inputName = Describe(cl.input, "standard input");
    if (cl.input == u"-" && closed.in) {
        Complain(Failure::System(Failure::Action::Read, inputName, EBADF).Message());
        return ExitFailure;
    }
    if (cl.output == u"-" && closed.out) {
        Complain(Failure::System(Failure::Action::Write, QStringLiteral("standard output"), EBADF).Message());
        return ExitFailure;
    }
    // What is read first is read before the output is opened, so that an input that cannot
    // be read is said first and leaves the output alone. A picture is read whole.
    const bool picture = gdx::cli::IsPicture(cl.options.to);
    Failure readError = input.Open(gdx::cli::EncodeArgument(cl.input), inputName);
    if (!readError.Failed())
        readError =
            picture ? input.ReadAll() : input.ReadTo(std::max(cl.options.partSize, gdx::cli::kNotTextWindow));
    if (readError.Failed()) {
        Complain(readError.Message());
        return ExitFailure;
    }
    // A program, an archive or a database is refused as the editor refuses it, before the rest
    // is read; the fitter itself would take its bytes as codes.
    const Failure refusal =
        picture ? Failure() : gdx::cli::NotTextRefusal(input.Bytes(), input.Ended(), cl.options);
    if (refusal.Failed()) {
        Complain(refusal.At(Failure::Action::Open, inputName).Message());
        return ExitFailure;
    }

    // A document written over with its text alone would be lost; a text rewritten keeps what it had.
    if (cl.output != u"-" && gdx::cli::InputIsDocument(input.Bytes(), cl.options) &&
        input.IsFile(gdx::cli::EncodeArgument(cl.output))) {
        const QString document = cl.input == u"-" ? Describe(cl.output, "standard output") : inputName;
        Complain(QStringLiteral("would overwrite the input document %1; choose another -o").arg(document));
        return ExitFailure;
    }

    // The output is opened before the work, so that a name that cannot be written is said at once.
    gdx::fmt::FileWriter output;
    const QString outputName = Describe(cl.output, "standard output");
    Failure writeError = cl.output == u"-" ? output.OpenDescriptor(STDOUT_FILENO, outputName)
                                           : output.Open(gdx::cli::EncodeArgument(cl.output), outputName);
    if (writeError.Failed()) {
        Complain(writeError.Message());
        return ExitFailure;
    }
    const gdx::cli::ByteSink sink = [&](std::string_view bytes) {
        writeError = output.Write(bytes);
        return !writeError.Failed();
    };

    // Output that can be taken back lets a text beyond ASCII come in parts (see ReadAndFit).
    gdx::cli::TakeBack takeBack;
    if (output.CanTakeBack())
        takeBack = [&] {
            writeError = output.TakeBack();
            return !writeError.Failed();
        };
    const gdx::cli::FitReport report = picture
        ? gdx::cli::RunPicture(input.Bytes(), cl.input, cl.options, sink)
        : gdx::cli::ReadAndFit(input, cl.options, sink, takeBack, readError);
    if (readError.Failed()) {
        Complain(readError.Message());
        return ExitFailure;  // the writer, left unfinished, removes its temporary file
    }
    if (report.inputError.Failed()) {
        Complain(report.inputError.AtIfUnnamed(Failure::Action::Open, inputName).Message());
        return ExitFailure;  // the writer, left unfinished, removes its temporary file
    }
    if (!writeError.Failed() && !report.error.Failed())
        writeError = output.Commit();
    if (writeError.Failed() || report.error.Failed()) {
        Complain(writeError.Failed()
                ? writeError.Message()
                : report.error.AtIfUnnamed(Failure::Action::Write, outputName).Message());
        return ExitFailure;
    }

    WarnUnmapped(report.unmapped);
    if (report.nulLine != 0)
        std::fprintf(stderr,
            "glimmerdex-fit: warning: line %zu holds a NUL character, which ends the text "
            "on the calculator\n",
            report.nulLine);
    WarnSplitCommands(inputName, report);
    for (const QString& note : report.notes)
        Complain(QStringLiteral("note: ") + note);
    if (cl.stats)
        PrintStats(cl, report);
    return ExitOk;
}

}  // namespace

int main(int argc, char* argv[])
{
    const ClosedStreams closed = ReserveStandardStreams();
    // A reader that goes away is a write error like any other, said in words.
    std::signal(SIGPIPE, SIG_IGN);
    // An interrupted run leaves the old output as it was and no temporary file beside it.
    gdx::fmt::RemoveListedFilesOnSignals();
    try {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("glimmerdex-fit"));
        QCoreApplication::setApplicationVersion(QStringLiteral(GLIMMERDEX_VERSION));

        gdx::cli::CommandLine cl = gdx::cli::ParseCommandLine(gdx::cli::DecodeArguments(argc, argv));
        cl.options.extras = &gdx::cli::ModuleExtras();
        if (!cl.usageError.isEmpty()) {
            Complain(cl.usageError);
            std::fprintf(stderr, "Try 'glimmerdex-fit --help' for more information.\n");
            return ExitUsage;
        }
        if (!cl.infoText.isEmpty())
            return PrintInfo(cl.infoText, closed);
        return Run(cl, closed);
    } catch (const std::bad_alloc&) {
        Complain(gdx::fmt::Failure::Memory().Message());
        return ExitFailure;
    }
}
