// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/Form1.h"
#include "ui/shared/files/app_state.h"
#include "ui/about/frmAbout.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void SetUp(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Write and lay out Glimmerdex text files."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
        QStringLiteral("A text or document to open at start (optional)."), QStringLiteral("[FILE]"));
}

bool Set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// Whether Qt has a display to open: one named in the environment, or a platform chosen by
// the caller (QT_QPA_PLATFORM or -platform), which Qt reports itself if it fails.
bool HasDisplay(int argc, char* argv[])
{
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i][0] == '-' && argv[i][1] == '-' ? argv[i] + 1 : argv[i];
        if (std::strcmp(arg, "-platform") == 0 || std::strncmp(arg, "-platform=", 10) == 0)
            return true;
    }
    return false;
}

void NameTheProgram()
{
    QCoreApplication::setApplicationName(QString::fromLatin1(gdx::ui::ApplicationTitle));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_STRING));
}

// Without a display Qt's GUI start prints four lines and aborts. --help and --version still
// answer (help2man and packagers run them on machines without one); anything else gets one
// line that says where batch work is done.
int WithoutDisplay(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    NameTheProgram();
    QCommandLineParser parser;
    SetUp(parser);
    parser.process(app);
    std::fputs("glimmerdex-editor needs a graphical display; for batch work use glimmerdex-fit\n", stderr);
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!HasDisplay(argc, argv))
        return WithoutDisplay(argc, argv);
    QApplication app(argc, argv);
    NameTheProgram();
    QApplication::setWindowIcon(gdx::ui::ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quorvane.GlimmerdexEditor"));
    QCommandLineParser parser;
    SetUp(parser);
    parser.process(app);
    gdx::ui::Form1 form1;
    // The main window's end ends the program, whatever other windows are left.
    QObject::connect(&form1, &gdx::ui::Form1::Unloaded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form1.show();
    // The file opens once the window is up, so that its messages have a window to stand on.
    if (const QStringList files = parser.positionalArguments(); !files.isEmpty())
        QTimer::singleShot(0, &form1, [&form1, file = files.first()] { form1.OpenFile(file); });
    return app.exec();
}
