// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/about/fake_registry.h"
#include "ui/shared/files/app_state.h"
#include "ui/about/sys_info.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using gdx::ui::SysInfoPlatform;
using gdx::ui::test::FakeRegistry;

namespace {

// Follows StartSysInfo through its two registry lookups, the file test, the program start and the
// message shown when it fails. RecordingPlatform stands in for the outside world and notes each
// call, so a table row can state exactly which keys were opened, which file was asked for and what
// was started. Two further tests use the real LocalSysInfoPlatform, one for its message box and
// one for its program start.
const QString kMsinfo = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kLocation = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// What the first lookup meets: no such value, a usable one, one of zero bytes, or a registry that
// throws. The table carries it as an int.
enum PathState {
    Absent,
    Present,
    ZeroSize,
    LayerThrows
};

// A platform whose registry, file test, starter and message box are all recorded.
struct RecordingPlatform {
    // Shared with the platform, so the test can still read the fake's records after the call.
    std::shared_ptr<FakeRegistry> registry = std::make_shared<FakeRegistry>();
    QStringList filesAsked;
    QStringList started;
    QStringList messages;
    bool fileThere = false;
    bool startWorks = true;

    SysInfoPlatform Platform()
    {
        // The callbacks hold a pointer to this recorder, so it must outlive the platform and must
        // not be moved meanwhile.
        return {registry,
            [this](const QString& path) {
                filesAsked << path;
                return fileThere;
            },
            [this](const QString& program) {
                // Noted before the answer, so a failed start is recorded too.
                started << program;
                return startWorks;
            },
            [this](const QString& text) { messages << text; }};
    }
};

}  // namespace

class SysInfoTest : public QObject {
    Q_OBJECT
private slots:
    void startsOrSaysUnavailable_data();
    void startsOrSaysUnavailable();
    void messageBoxHasTitleTextAndOk();
    void startsPathWithoutShellOrArguments();
};

void SysInfoTest::startsOrSaysUnavailable_data()
{
    QTest::addColumn<int>("pathState");
    QTest::addColumn<bool>("location");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("message");

    const QStringList first {kMsinfo};
    const QStringList both {kMsinfo, kLocation};
    const QStringList none;
    // The second value holds only the folder /opt/msinfo; a slash and the program's name are
    // expected to be added to it.
    const QString located = QStringLiteral("/opt/msinfo/MSINFO32.EXE");
    const QStringList at {located};

    // The first value is a full program path and is started without a file test, so nothing is
    // asked.
    QTest::newRow("first value starts its program")
        << int(Present) << true << true << true << QStringList {"/usr/bin/info"} << first << none << false;
    // The location value is there and would work, yet only the first key may be opened.
    QTest::newRow("failed start at first value: no second lookup")
        << int(Present) << true << true << false << QStringList {"/usr/bin/info"} << first << none << true;
    QTest::newRow("second value with the program in its folder")
        << int(Absent) << true << true << true << at << both << at << false;
    QTest::newRow("second value, program fails to start")
        << int(Absent) << true << true << false << at << both << at << true;
    // The file is asked for and not found, so nothing is started and the message appears.
    QTest::newRow("second value names a folder without the program")
        << int(Absent) << true << false << true << none << both << at << true;
    // The fake lists only successful opens, and the location key is not stored in this row, so
    // just the first key shows.
    QTest::newRow("neither value") << int(Absent) << false << true << true << none << first << none << true;
    // The empty value raises an error in the lookup, which must end in the message and not in a
    // try at the second key.
    QTest::newRow("zero-size first value ends the lookups")
        << int(ZeroSize) << true << true << true << none << first << none << true;
    QTest::newRow("registry layer error ends the lookups")
        << int(LayerThrows) << true << true << true << none << first << none << true;
}

void SysInfoTest::startsOrSaysUnavailable()
{
    QFETCH(int, pathState);
    QFETCH(bool, location);
    QFETCH(bool, fileThere);
    QFETCH(bool, startWorks);
    QFETCH(QStringList, started);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, asked);
    QFETCH(bool, message);

    RecordingPlatform recorder;
    recorder.fileThere = fileThere;
    recorder.startWorks = startWorks;
    FakeRegistry::Value path {1, QByteArray("/usr/bin/info\0", 14)};
    if (pathState == ZeroSize)
        path.data.clear();
    path.throwOnQuery = pathState == LayerThrows;
    // The first key exists in every case; only its value comes and goes.
    recorder.registry->Set(
        kMsinfo, pathState == Absent ? QStringLiteral("OTHER") : QStringLiteral("PATH"), path);
    if (location)
        recorder.registry->Set(kLocation, QStringLiteral("MSINFO"), {1, QByteArray("/opt/msinfo\0", 12)});

    gdx::ui::StartSysInfo(recorder.Platform());

    QCOMPARE(recorder.started, started);
    QCOMPARE(recorder.registry->openedKeys, opened);
    QCOMPARE(recorder.messages, message ? QStringList {kUnavailable} : QStringList {});
    QCOMPARE(recorder.filesAsked, asked);
    // No key may stay open, including in the rows where the lookup ends with an error.
    QCOMPARE(recorder.registry->stillOpen, 0);
}

// The real message box: the one text, an OK button only, the application title as caption.
void SysInfoTest::messageBoxHasTitleTextAndOk()
{
    QWidget owner;
    owner.show();
    QString title, text;
    QList<QAbstractButton*> buttons;
    bool seen = false;
    QTimer poll;
    // showMessage blocks until the box is closed, so the box can only be examined from a timer
    // that fires in its event loop.
    connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        // Stopped before the click, so that no later tick handles a box a second time.
        poll.stop();
        seen = true;
        // Everything is copied before the click, because the box may be gone after it. The button
        // pointers are only counted later, never followed.
        title = box->windowTitle();
        text = box->text();
        buttons = box->buttons();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    // Bound to owner, so the timer dies with this test and cannot close a window of a later one.
    QTimer::singleShot(5000, &owner, [] {  // never hang the suite on a box not found
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    gdx::ui::LocalSysInfoPlatform(&owner).showMessage(kUnavailable);
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("GlimmerdexEditor"));
    QCOMPARE(text, kUnavailable);
    QCOMPARE(buttons.size(), 1);
}

// A path read from outside is one program name: spaces and quotes are not split into
// arguments and no shell sees it.
void SysInfoTest::startsPathWithoutShellOrArguments()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString report = dir.filePath(QStringLiteral("report"));
    // A shell would split this name at the spaces and treat the part after the semicolon as a
    // second command.
    const QString program = dir.filePath(QStringLiteral("sys info \"x\" --y;true"));
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes the number of arguments it was given into the report file.
    script.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(report).toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const SysInfoPlatform platform = gdx::ui::LocalSysInfoPlatform(nullptr);
    // A program that does not exist must be reported as false, since that is what leads to the
    // message.
    QVERIFY(!platform.startProgram(dir.filePath(QStringLiteral("missing"))));
    QVERIFY(platform.startProgram(program));
    // The script may still be running, so the report is polled. Its size is tested because the
    // shell creates the file before echo writes to it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(report).size() > 0, 5000);
    QFile result(report);
    QVERIFY(result.open(QIODevice::ReadOnly));
    // Zero arguments show that the whole name was taken as the program; trimmed drops the newline
    // from echo.
    QCOMPARE(result.readAll().trimmed(), QByteArray("0"));
}

int RunSysInfoTests(int argc, char** argv)
{
    SysInfoTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sys_info_test.moc"
