// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options/shape_options.h"

namespace gdx::cli {

namespace {

// Declares the two options that shape a plain text and turns their parsed values into a
// PlainTextShape. Both functions use the names below, so a parser must have been given the options
// from PlainTextShapeOptions before ReadPlainTextShape asks it for their values. A word outside
// the listed ones becomes a message for the caller, not a silent default.
const QString kReflow = QStringLiteral("reflow");
const QString kChapters = QStringLiteral("chapters");

}  // namespace

QList<QCommandLineOption> PlainTextShapeOptions()
{
    return {
        QCommandLineOption(kReflow,
            QStringLiteral("For plain text: join the lines of each paragraph with a space. auto (the "
                           "default): when the text was wrapped at a fixed column, and only full "
                           "lines; always: every line that the next one continues; never."),
            QStringLiteral("auto|never|always"), QStringLiteral("auto")),
        QCommandLineOption(kChapters,
            QStringLiteral("Chapters (_CHA and _TIL lines) from a book's structure (HTML, "
                           "Markdown, EPUB headings) and, in plain text, from headings such as "
                           "\"CHAPTER IV.\" or \"Part One\" standing alone between blank "
                           "lines. auto (the default; plain text only when it holds two or more "
                           "and no _CHA line of its own) or none."),
            QStringLiteral("auto|none"), QStringLiteral("auto")),
    };
}

// Words are compared exactly, so "Auto" is refused. An option that was not given yields its
// declared default, so a run with neither sets both modes to Auto, whatever `shape` held before.
QString ReadPlainTextShape(const QCommandLineParser& parser, PlainTextShape& shape)
{
    const QString reflow = parser.value(kReflow);
    if (reflow == u"auto")
        shape.reflow = ReflowMode::Auto;
    else if (reflow == u"never")
        shape.reflow = ReflowMode::Never;
    else if (reflow == u"always")
        shape.reflow = ReflowMode::Always;
    else
        return QStringLiteral("--reflow must be auto, never or always, not \"%1\"").arg(reflow);
    // Reached only with a usable --reflow: when both values are wrong, only --reflow is named, and
    // when this one is, `shape.reflow` has already been changed.
    const QString chapters = parser.value(kChapters);
    if (chapters == u"auto")
        shape.chapters = ChapterMode::Auto;
    else if (chapters == u"none")
        shape.chapters = ChapterMode::None;
    else
        return QStringLiteral("--chapters must be auto or none, not \"%1\"").arg(chapters);
    // An empty message means that both values were taken.
    return {};
}

}  // namespace gdx::cli
