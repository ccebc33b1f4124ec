// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Form1.h"
#include "ui/app_state.h"
#include "ui/frmAbout.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(gdx::ui::ApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION_STRING));
    QApplication::setWindowIcon(gdx::ui::ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quorvane.GlimmerdexEditor"));
    gdx::ui::Form1 form1;
    // The main window's end ends the program, whatever other windows are left.
    QObject::connect(&form1, &gdx::ui::Form1::Unloaded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form1.show();
    return app.exec();
}
