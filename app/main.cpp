// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/Form1.h"
#include "ui/shared/app_state.h"
#include "ui/about/frmAbout.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(gdx::ui::ApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_STRING));
    QApplication::setWindowIcon(gdx::ui::ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quorvane.GlimmerdexEditor"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Write and lay out Glimmerdex text files."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A text or document to open at start (optional)."),
                                 QStringLiteral("[FILE]"));
    parser.process(app);
    gdx::ui::Form1 form1;
    // The main window's end ends the program, whatever other windows are left.
    QObject::connect(&form1, &gdx::ui::Form1::Unloaded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form1.show();
    // The file opens once the window is up, so that its messages have a window to stand on.
    if (const QStringList files = parser.positionalArguments(); !files.isEmpty())
        QTimer::singleShot(0, &form1, [&form1, file = files.first()] { form1.OpenFile(file); });
    return app.exec();
}
