// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pipeline/book_output.h"

#include "cli/pipeline/fit_extras.h"
#include "formats/book/book_file.h"
#include "formats/calculator/calc_vars_file.h"
#include "formats/calculator/pic_var.h"

#include <QCoreApplication>
#include <QDir>

namespace gdx::cli {

namespace {

// Builds the calculator files that can hold pictures, and words the refusal that points to them.
// GroupBytes hands its bytes back for the caller to write, while RunPicture passes its own to the
// sink; both load pictures through ExtrasOf with the settings made here and leave failures in the
// report. A picture box with a side of zero or less counts as none and gives way to the model's
// screen size.
fmt::PictureSettings Settings(const FitOptions& options, fmt::CalcModel model)
{
    fmt::PictureSettings settings;
    settings.model = model;
    settings.box = options.pictureBox.isEmpty() ? fmt::ScreenSize(model) : options.pictureBox;
    settings.dither = options.dither;
    return settings;
}

// The view points into `bytes`, so a sink that keeps the data must copy it before it returns.
bool Send(const QByteArray& bytes, const ByteSink& sink, FitReport& report)
{
    if (sink(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return true;
    report.error = OutputNotWritten();
    return false;
}

}  // namespace

fmt::Failure TooLargeForOneVariable(std::size_t bytes, bool atLeast, OutputFormat to)
{
    // "At least" is for a caller that gave up before the whole text was fitted and so knows only a
    // lower bound, as Output::MayHold does.
    const QString size = atLeast ? QCoreApplication::translate("FitTool", "at least %1 bytes").arg(bytes)
                                 : QCoreApplication::translate("FitTool", "%1 bytes").arg(bytes);
    // Each arg() fills the lowest-numbered marker left, so size, limit and format must be given in
    // this order.
    return fmt::Failure::Because(fmt::Failure::Kind::TooLarge,
        QCoreApplication::translate("FitTool",
            "the text is too large for a calculator text "
            "variable: %1, the limit is %2 bytes; --to %3 "
            "writes it as several text variables")
            .arg(size)
            .arg(fmt::kMaxTextVarSize)
            .arg(to == OutputFormat::Calc9x ? QStringLiteral("9xg") : QStringLiteral("89g")));
}

QByteArray GroupBytes(const std::string& codes, const FitOptions& options, FitReport& report,
    const std::vector<fmt::NamedImage>& images)
{
    fmt::CalcModel model = fmt::CalcModel::TI89;
    // The result can be ignored because `model` already holds TI89, which stays for a format
    // without a calculator.
    CalcModelOf(options.to, model);
    fmt::Book book =
        fmt::MakeBook(codes, options.varName, options.folder, options.pictureFolder, Settings(options, model),
            ExtrasOf(options).loadPicture, ExtrasOf(options).pictureFromImageData, images);
    // Taken over before the error is looked at, so the report has the variables and notes of a
    // failed book too.
    report.textVars = book.file.textVars;
    report.notes << book.file.cutNotes;
    if (book.file.error.Failed()) {
        // A line of the text is named after the input, as the other messages about its lines are.
        (book.file.errorAtLine ? report.inputError : report.error) = book.file.error;
        // The reason may be in `inputError` alone. Output::Finish tests only `error`, but its Send
        // passes over empty bytes, so nothing reaches the sink then either.
        return {};
    }
    for (const fmt::BookPicture& picture : book.pictures)
        report.pictures.push_back({picture.name, QDir::toNativeSeparators(picture.source),
            fmt::PicVarSize(picture.picture.width, picture.picture.height)});
    // The bytes are a member of a local, which a plain return would copy.
    return std::move(book.file.bytes);
}

// The sink is called only once the picture has been loaded and its file built; a failure before
// that returns with `report.error` set and nothing written.
FitReport RunPicture(
    std::string_view input, const QString& inputPath, const FitOptions& options, const ByteSink& sink)
{
    FitReport report;
    fmt::CalcModel model = fmt::CalcModel::TI89;
    CalcModelOf(options.to, model);
    const bool standardInput = inputPath == u"-";
    const QString shown =
        standardInput ? QStringLiteral("standard input") : QDir::toNativeSeparators(inputPath);
    // libtifiles reads only named files, so a calculator picture comes from its file.
    const fmt::PictureResult loaded = !standardInput && fmt::IsCalcPictureFile(inputPath)
        ? ExtrasOf(options).loadPicture(inputPath, Settings(options, model))
        : ExtrasOf(options).pictureFromImageData(input, Settings(options, model));
    if (loaded.error.Failed()) {
        report.error = loaded.error.At(fmt::Failure::Action::Read, shown);
        return report;
    }
    const fmt::CalcVarsBytes file = fmt::BuildCalcVarsFile(
        model, {{options.varName, fmt::kPicVarType, fmt::PicVarData(loaded.picture)}}, options.folder);
    if (file.error.Failed()) {
        report.error = file.error;
        return report;
    }
    // Noted before the write, so the picture stays in the report even when the sink refuses the
    // bytes. Send records that refusal itself, which is why its result is not used.
    report.pictures.push_back(
        {options.varName, shown, fmt::PicVarSize(loaded.picture.width, loaded.picture.height)});
    Send(file.bytes, sink, report);
    return report;
}

}  // namespace gdx::cli
