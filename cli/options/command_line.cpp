// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options/command_line.h"

#include "cli/pipeline/book_output.h"
#include "cli/options/shape_options.h"
#include "formats/calculator/calc_file.h"
#include "formats/documents/text_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <limits>

namespace gdx::cli {

namespace {

// Turns the argument list into a CommandLine: input and output names, fit options, and possibly a
// usage error or a text to print instead of working. ParseCommandLine registers the options of one
// Options object, lets Qt split the arguments, answers help and version, and hands the same object
// to ReadValues to look the values up. ReadValues stores the output format and the input name
// before it calls ReadPictureValues, which depends on both. These two readers return an empty
// string for success and otherwise the message for the user, so the first problem found ends the
// reading.
struct Options {
    // The last argument is the default: parser.value() returns "ti89" when the option is absent,
    // so ReadValues parses it like a given value.
    QCommandLineOption target {QStringLiteral("target"),
        QStringLiteral("Screen width: ti89 (160 pixels, the default), ti92p "
                       "(240 pixels) or a number of pixels."),
        QStringLiteral("ti89|ti92p|PIXELS"), QStringLiteral("ti89")};
    QCommandLineOption noWrap {QStringLiteral("no-wrap"),
        QStringLiteral("Break in front of the overflowing character instead "
                       "of in front of the overflowing word.")};
    QCommandLineOption from {QStringLiteral("from"),
        QStringLiteral("Input format: auto (the default: told by the content: "
                       "RTF, HTML, an .odt or .docx document, an EPUB book, a "
                       "calculator file, Markdown by the name .md or .markdown, "
                       "else UTF-8 when valid, else raw calculator codes), rtf, "
                       "html, markdown, utf8, ti (raw calculator codes) or calc "
                       "(a text variable of a TI-89 or TI-92 Plus file: .89t, "
                       ".9xt, .89g, .9xg)."),
        QStringLiteral("auto|rtf|html|markdown|utf8|ti|calc"), QStringLiteral("auto")};
    QCommandLineOption inputVar {QStringLiteral("input-var"),
        QStringLiteral("For a calculator file as input: the text variable to "
                       "read, as NAME or FOLDER\\NAME (default: the first "
                       "text variable in the file)."),
        QStringLiteral("NAME")};
    QCommandLineOption to {QStringLiteral("to"),
        QStringLiteral("Output format: utf8 (the default), ti (raw calculator "
                       "codes), rtf, 89t (TI-89 text variable), 9xt (TI-92 Plus "
                       "text variable), 89g or 9xg (group file: the text, in "
                       "several variables when it needs them, and its pictures), "
                       "89i or 9xi (the input is an image: one picture)."),
        QStringLiteral("utf8|ti|rtf|89t|9xt|89g|9xg|89i|9xi"), QStringLiteral("utf8")};
    // The default "-" is the same spelling a user gives for standard output, so later code tests
    // for one value only.
    QCommandLineOption output {{QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write to FILE instead of standard output."), QStringLiteral("FILE"),
        QStringLiteral("-")};
    // Has no default here because the fallback depends on the output name; ReadValues uses isSet()
    // to tell whether a name was given.
    QCommandLineOption name {QStringLiteral("name"),
        QStringLiteral("Variable name for calculator files (default: the "
                       "output file's base name made valid, else \"text\"); "
                       "in a group, the text's variables are named from it."),
        QStringLiteral("NAME")};
    QCommandLineOption folder {QStringLiteral("folder"),
        QStringLiteral("Calculator folder for calculator files (default: main)."), QStringLiteral("NAME"),
        QStringLiteral("main")};
    QCommandLineOption pictures {QStringLiteral("pictures"),
        QStringLiteral("For 89g and 9xg: the folder holding the pictures the "
                       "text names (\"_PIC name\" lines) as NAME.png, .jpg, "
                       ".jpeg, .gif, .bmp, .pbm, .pgm, .ppm, .89i or .9xi "
                       "(default: the input file's folder)."),
        QStringLiteral("DIR")};
    QCommandLineOption pictureSize {QStringLiteral("picture-size"),
        QStringLiteral("For 89g, 9xg, 89i and 9xi: the largest picture, "
                       "at most the screen (160x100 on the TI-89, 240x128 "
                       "on the TI-92 Plus, the default)."),
        QStringLiteral("WxH")};
    QCommandLineOption dither {QStringLiteral("dither"),
        QStringLiteral("For 89g, 9xg, 89i and 9xi: how grey becomes black or "
                       "white: auto (the default: threshold for line art, "
                       "diffuse for photographs), threshold, diffuse "
                       "(Floyd-Steinberg) or thin-lines (keeps the thin "
                       "lines of a drawing made smaller). A picture with "
                       "its own NAME.gdxpic beside it keeps its own."),
        QStringLiteral("auto|threshold|diffuse|thin-lines"), QStringLiteral("auto")};
    QCommandLineOption stats {QStringLiteral("stats"),
        QStringLiteral("Print the file size and the number of inserted line "
                       "breaks on standard error.")};
};

// Accepts the two model names or a decimal number, and leaves `width` untouched when it returns
// false.
bool ParseTarget(const QString& value, std::int32_t& width)
{
    if (value == u"ti89") {
        width = 160;
        return true;
    }
    if (value == u"ti92p") {
        width = 240;
        return true;
    }
    bool ok = false;
    const qlonglong pixels = value.toLongLong(&ok);
    // The number is read as 64 bits and then checked, so the cast below cannot cut it: 2147483647
    // passes, while 2147483648, 0 and -5 are refused.
    if (!ok || pixels < 1 || pixels > std::numeric_limits<std::int32_t>::max())
        return false;
    width = static_cast<std::int32_t>(pixels);
    return true;
}

bool ParseFrom(const QString& value, fmt::InputFormat& from)
{
    // clang-format off
    static const std::pair<const char16_t*, fmt::InputFormat> names[] = {
        {u"auto", fmt::InputFormat::Auto}, {u"rtf", fmt::InputFormat::Rtf},
        {u"html", fmt::InputFormat::Html}, {u"markdown", fmt::InputFormat::Markdown},
        {u"utf8", fmt::InputFormat::Utf8}, {u"ti", fmt::InputFormat::Ti},
        {u"calc", fmt::InputFormat::Calc}};
    // Names match exactly, case included, so "RTF" is refused; `from` is written only on a match.
    // A format added to the table also has to be added to the option's help and to the message in
    // ReadValues.
    for (const auto& [name, format] : names)
        if (value == name) {
            from = format;
            return true;
        }
    return false;
}

bool ParseTo(const QString& value, OutputFormat& to)
{
    // clang-format off
    static const std::pair<const char16_t*, OutputFormat> names[] = {
        {u"utf8", OutputFormat::Utf8}, {u"ti", OutputFormat::Ti}, {u"rtf", OutputFormat::Rtf},
        {u"89t", OutputFormat::Calc89}, {u"9xt", OutputFormat::Calc9x},
        {u"89g", OutputFormat::Group89}, {u"9xg", OutputFormat::Group9x},
        {u"89i", OutputFormat::Pic89},   {u"9xi", OutputFormat::Pic9x}};
    // The same exact lookup as in ParseFrom: "89g" gives Group89, "89G" nothing, and `to` then
    // keeps its value.
    for (const auto& [name, format] : names)
        if (value == name) {
            to = format;
            return true;
        }
    return false;
}

bool IsCalcFile(OutputFormat to)
{
    fmt::CalcModel model;
    // Only the answer whether CalcModelOf finds a model for this format counts here; the model
    // itself is thrown away.
    return CalcModelOf(to, model);
}

// Splits at a lower-case "x" and needs exactly two whole numbers. `size` may be written even when
// the result is false ("80xa" leaves 80 by 0), so callers must not use it after a refusal.
bool ParsePictureSize(const QString& value, QSize& size)
{
    const QStringList parts = value.split(u'x');
    bool okWidth = false, okHeight = false;
    // With one part or three, such as "80" or "80x50x2", this is skipped and both flags stay
    // false, which refuses the value.
    if (parts.size() == 2)
        size = QSize(parts[0].toInt(&okWidth), parts[1].toInt(&okHeight));
    // QSize::isEmpty() is true when either side is zero or negative, so "0x50" and "-8x50" fail
    // although both are numbers.
    return okWidth && okHeight && !size.isEmpty();
}

// The options that make pictures, read when the output holds pictures.
QString ReadPictureValues(const QCommandLineParser& parser, const Options& o, CommandLine& cl)
{
    FitOptions& options = cl.options;
    const bool group = IsGroup(options.to);
    if (!group && !IsPicture(options.to)) {
        // Picture options on a text format are refused rather than silently ignored. isSet() is
        // needed for this, since --dither has a default value and would otherwise look as if it
        // were in use.
        if (parser.isSet(o.pictures) || parser.isSet(o.pictureSize) || parser.isSet(o.dither))
            return QStringLiteral("--pictures, --picture-size and --dither apply only to --to 89g, 9xg, 89i and 9xi");
        return {};
    }
    // clang-format on
    // clang-format on
    if (parser.isSet(o.pictures) && !group)
        return QStringLiteral("--pictures applies only to --to 89g and --to 9xg");
    // A folder that was given wins; standard input has no folder, so the current one serves;
    // otherwise it is the input's own: "books/a.txt" gives "books", and a bare "a.txt" gives ".".
    options.pictureFolder = parser.isSet(o.pictures) ? parser.value(o.pictures)
        : cl.input == u"-"                           ? QStringLiteral(".")
                                                     : QFileInfo(cl.input).path();
    if (!fmt::ParseDither(parser.value(o.dither), options.dither))
        return QStringLiteral("--dither must be auto, threshold, diffuse or thin-lines, not \"%1\"")
            .arg(parser.value(o.dither));
    // Without the option pictureBox is left as it was, and the checks against the screen below are
    // not needed.
    if (!parser.isSet(o.pictureSize))
        return {};
    fmt::CalcModel model = fmt::CalcModel::TI89;
    CalcModelOf(options.to, model);
    // The limit follows the output format and not --target, so a narrower text width does not
    // shrink the pictures allowed.
    const QSize screen = fmt::ScreenSize(model);
    if (!ParsePictureSize(parser.value(o.pictureSize), options.pictureBox))
        return QStringLiteral("--picture-size must be WIDTHxHEIGHT in pixels, such as 80x50, not \"%1\"")
            .arg(parser.value(o.pictureSize));
    // Each side is checked by itself: on a 160x100 screen, 100x120 is refused for its height
    // although it covers fewer pixels than the screen.
    if (options.pictureBox.width() > screen.width() || options.pictureBox.height() > screen.height())
        return QStringLiteral("--picture-size %1 is larger than the %2 screen (%3x%4)")
            .arg(parser.value(o.pictureSize),
                model == fmt::CalcModel::TI89 ? QStringLiteral("TI-89") : QStringLiteral("TI-92 Plus"))
            .arg(screen.width())
            .arg(screen.height());
    return {};
}

// Everything after the parser has accepted the options: their values.
QString ReadValues(const QCommandLineParser& parser, const Options& o, CommandLine& cl)
{
    if (!ParseTarget(parser.value(o.target), cl.options.targetWidth))
        return QStringLiteral("--target must be ti89, ti92p or a positive whole number of pixels, "
                              "not \"%1\"")
            .arg(parser.value(o.target));
    if (!ParseFrom(parser.value(o.from), cl.options.from))
        return QStringLiteral("--from must be auto, rtf, html, markdown, utf8, ti or calc, not \"%1\"")
            .arg(parser.value(o.from));
    if (parser.isSet(o.inputVar)) {
        cl.options.inputVar = parser.value(o.inputVar);
        // Needs `from` parsed already. Auto is let through because the content may still turn out
        // to be a calculator file, which is not known until the input is read.
        if (cl.options.from != fmt::InputFormat::Auto && cl.options.from != fmt::InputFormat::Calc)
            return QStringLiteral(
                "--input-var applies only to a calculator file as input (--from auto or calc)");
        // An empty value can be given on purpose, as in --input-var=, and is refused here so that
        // it does not pass for an option left out.
        if (cl.options.inputVar.isEmpty())
            return QStringLiteral("--input-var needs the name of a text variable");
    }
    if (const QString error = ReadPlainTextShape(parser, cl.options.shape); !error.isEmpty())
        return error;
    // Has to follow ReadPlainTextShape, which is handed the shape this value is copied from.
    cl.options.chapters = cl.options.shape.chapters;  // one setting for books and plain text alike
    // Must come before ReadPictureValues and IsCalcFile below, which both decide by this format.
    if (!ParseTo(parser.value(o.to), cl.options.to))
        return QStringLiteral("--to must be utf8, ti, rtf, 89t, 9xt, 89g, 9xg, 89i or 9xi, not \"%1\"")
            .arg(parser.value(o.to));
    cl.options.wordWrap = !parser.isSet(o.noWrap);
    cl.stats = parser.isSet(o.stats);
    cl.output = parser.value(o.output);
    if (cl.output.isEmpty())
        return QStringLiteral("--output needs a file name (or - for standard output)");

    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() > 1)
        return QStringLiteral("one input file at most, not %1").arg(inputs.size());
    // No argument and "-" become the same value here, so the rest of the program has one spelling
    // of standard input to test.
    cl.input = inputs.isEmpty() ? QStringLiteral("-") : inputs.front();
    if (cl.input.isEmpty())
        return QStringLiteral("the input file name is empty (use - for standard input)");
    // Judged by the name alone, before the input is opened.
    cl.options.markdownByName = fmt::IsMarkdownName(cl.input);
    // Empty for standard input, which has no folder of its own. Otherwise the path is absolute, so
    // it does not depend on how the input was spelled.
    cl.options.bookFolder = cl.input == u"-" ? QString() : QFileInfo(cl.input).absolutePath();

    // Runs only now because it needs both the output format and the input name.
    if (const QString error = ReadPictureValues(parser, o, cl); !error.isEmpty())
        return error;
    // Text formats end here, leaving the variable name and folder unset; giving either option with
    // them is an error, not something to overlook.
    if (!IsCalcFile(cl.options.to)) {
        if (parser.isSet(o.name) || parser.isSet(o.folder))
            return QStringLiteral("--name and --folder apply only to calculator files (--to 89t, 9xt, "
                                  "89g, 9xg, 89i, 9xi)");
        return {};
    }
    // A given name is taken as it stands, while one from the output file goes through MakeVarName
    // first: for "out/my.book.89t" completeBaseName() drops only the last suffix and passes on
    // "my.book". Standard output has no name to borrow, hence "text".
    cl.options.varName = parser.isSet(o.name) ? parser.value(o.name)
        : cl.output == u"-"                   ? QStringLiteral("text")
                                              : fmt::MakeVarName(QFileInfo(cl.output).completeBaseName());
    cl.options.folder = parser.value(o.folder);
    // Checked after the choice above, so that a name typed by the user is refused with a reason
    // instead of being altered.
    if (!fmt::IsValidVarName(cl.options.varName))
        return QStringLiteral("--name ") + fmt::InvalidName(cl.options.varName).reason;
    if (!fmt::IsValidVarName(cl.options.folder))
        return QStringLiteral("--folder ") +
            fmt::InvalidName(cl.options.folder, fmt::NameKind::Folder).reason;
    return {};
}

}  // namespace

bool IsBinaryOutput(OutputFormat to)
{
    // Lists the text formats, so a format added later counts as binary until it is named here. Run
    // uses the answer to refuse writing to a terminal; raw calculator codes (Ti) are not refused.
    return to != OutputFormat::Utf8 && to != OutputFormat::Ti && to != OutputFormat::Rtf;
}

QString VersionText(const QString& version)
{
    return QStringLiteral("glimmerdex-fit (Glimmerdex Information Sizer) %1\n"
                          "Copyright (C) 2026 Quorvane\n"
                          "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(version);
}

// The list must start with the program name, as DecodeArguments delivers it, because the Qt parser
// skips the first entry. The caller must look at usageError and infoText before using the options:
// after an error they may be only partly filled in.
CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lays out a text for the Glimmerdex reader on TI-89 and TI-92 Plus "
                       "calculators: inserts a line break wherever a screen line would grow wider "
                       "than the calculator's screen."));
    // Qt's own help option would also offer --help-all, for Qt options this tool does not have.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
        QStringLiteral("Displays help on commandline options."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Displays version information."));
    parser.addOptions({help, version});
    // Has to outlive ReadValues below, which gets it by reference and asks the parser through
    // these same option objects, so that no option name is spelled twice.
    const Options o;
    parser.addOptions({o.target, o.noWrap, o.from, o.inputVar});
    parser.addOptions(PlainTextShapeOptions());
    // The help lists options in the order they are added, which is why the plain-text ones stand
    // between the input and output options.
    parser.addOptions({o.to, o.output, o.name, o.folder, o.pictures, o.pictureSize, o.dither, o.stats});
    parser.addPositionalArgument(QStringLiteral("INPUT"),
        QStringLiteral("The text to fit; standard input when absent or -."), QStringLiteral("[INPUT]"));

    CommandLine cl;
    // parse() only reports a failure, whereas process() would print and exit by itself; this way
    // main chooses the wording and the exit code.
    if (!parser.parse(arguments)) {
        cl.usageError = parser.errorText();
        return cl;
    }
    // Answered before any value is checked, so --help works beside a bad --target value; an
    // unknown option has already failed above. With both --help and --version given, help wins.
    if (parser.isSet(help)) {
        cl.infoText = parser.helpText();
        return cl;
    }
    if (parser.isSet(version)) {
        // Reads the version from the application object, so main must set it before calling this
        // function.
        cl.infoText = VersionText(QCoreApplication::applicationVersion());
        return cl;
    }
    // Stays empty when all values are accepted, which main takes as leave to run.
    cl.usageError = ReadValues(parser, o, cl);
    return cl;
}

}  // namespace gdx::cli
