// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the tests that run the built tool: files written and read back, what a folder holds,
// and the tool run with given arguments and input.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace gdx::cli::test {

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Everything in `dir`, hidden files (a temporary file left behind) among them.
inline QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Lines of prose, `bytes` long.
inline QByteArray Prose(qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes + 64);
    while (text.size() < bytes)
        text += "The keeper climbed the stairs of the lighthouse every evening.\n";
    text.truncate(bytes);
    return text;
}

struct ToolRun {
    int exitCode = -1;
    QByteArray out, err;
};

// What RunTool may change about the run: another copy of the tool, variables added to the
// environment.
struct ToolSetting {
    QString program = QStringLiteral(GLIMMERDEX_FIT);
    QStringList environment;        // NAME=VALUE
    std::function<void()> prepare;  // called in the child just before the tool starts
};

// Runs the built tool in `folder` (the test's own when empty) with `input` on its standard
// input; a tool that does not start, hangs or dies by a signal gives exit code -1.
inline ToolRun RunTool(const QStringList& arguments, const QByteArray& input = {}, const QString& folder = {},
    const ToolSetting& setting = {})
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (!setting.environment.isEmpty())
        process.setEnvironment(QProcess::systemEnvironment() + setting.environment);
    if (setting.prepare)
        process.setChildProcessModifier(setting.prepare);
    process.start(setting.program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

}  // namespace gdx::cli::test
