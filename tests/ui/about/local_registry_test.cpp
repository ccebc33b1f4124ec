// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/registry.h"
#include "ui/about/sys_info.h"

#include <QTemporaryDir>
#include <QtTest>

using gdx::ui::FlagFalse;
using gdx::ui::FlagTrue;
using gdx::ui::GetKeyValue;
using gdx::ui::LocalRegistry;
using gdx::ui::RegistryRoot;

namespace {

// Puts PATH back however the test ends.
class PathOverride {
public:
    // Runs GetKeyValue on the real LocalRegistry, with PATH pointed at temporary folders so that
    // the programs installed on the machine do not matter. MakeExecutable puts small scripts there
    // under names taken from SystemInfoPrograms, and the lookup should answer with the full path
    // of the preferred one. PATH belongs to the whole process, so PathOverride saves it, sets the
    // new one and restores it when it goes out of scope, even if a check returns early.
    explicit PathOverride(const QByteArray& path) : saved_(qgetenv("PATH")) { qputenv("PATH", path); }
    ~PathOverride() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

// The script is never run here; it only has to exist and be executable. False means that the file
// could not be opened or its permissions could not be set.
bool MakeExecutable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n");
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

}  // namespace

class LocalRegistryTest : public QObject {
    Q_OBJECT
private slots:
    void answersOnlyTheSystemInfoPath_data();
    void answersOnlyTheSystemInfoPath();
    void nothingOnPathIsNoValue();
};

void LocalRegistryTest::answersOnlyTheSystemInfoPath_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("found");

    QTest::newRow("the system information path")
        << QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO") << "PATH" << true;
    QTest::newRow("names compare without case")
        << QStringLiteral("software\\microsoft\\shared tools\\msinfo") << "Path" << true;
    QTest::newRow("the tools location is not held")
        << QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location") << "MSINFO" << false;
    QTest::newRow("another value of the key")
        << QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO") << "VERSION" << false;
}

// The first program of the list found on PATH is the answer, as a full path.
void LocalRegistryTest::answersOnlyTheSystemInfoPath()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, found);

    // Both programs are in place for every row, so a row that finds nothing fails because of its
    // names and not for lack of a program.
    QTemporaryDir later, earlier;
    QVERIFY(later.isValid() && earlier.isValid());
    const auto programs = gdx::ui::SystemInfoPrograms();
    // The test needs the first two names of the list.
    QVERIFY(programs.size() >= 2);
    // The preferred program sits in the later PATH folder: list order wins, not PATH order.
    QVERIFY(MakeExecutable(earlier.filePath(QString::fromLatin1(programs[1]))));
    const QString preferred = later.filePath(QString::fromLatin1(programs[0]));
    QVERIFY(MakeExecutable(preferred));
    // Declared after the folders and so destroyed before them: PATH is restored before they are
    // deleted.
    PathOverride path((earlier.path() + QLatin1Char(':') + later.path()).toLocal8Bit());

    LocalRegistry registry;
    QString KeyVal = QStringLiteral("old");
    const auto result = GetKeyValue(registry, RegistryRoot::LocalMachine, key, value, KeyVal);
    QCOMPARE(result, found ? FlagTrue : FlagFalse);
    // A failed lookup must replace the old text with an empty one; QString compares null and empty
    // as equal.
    QCOMPARE(KeyVal, found ? preferred : QString());
}

void LocalRegistryTest::nothingOnPathIsNoValue()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // The empty folder is the whole PATH. The key and value names below are the ones that do work,
    // so only the missing program can make the lookup fail.
    PathOverride path(empty.path().toLocal8Bit());
    LocalRegistry registry;
    QString KeyVal = QStringLiteral("old");
    QCOMPARE(GetKeyValue(registry, RegistryRoot::LocalMachine,
                 QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"), KeyVal),
        FlagFalse);
    QVERIFY(KeyVal.isEmpty());
}

int RunLocalRegistryTests(int argc, char** argv)
{
    LocalRegistryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "local_registry_test.moc"
