// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's pictures of the three windows. It opens the editor's main window,
// writes a short book into it the way a user does (typing, the Insert buttons, the palette),
// presses PROCESS, opens the About box, and saves each window as a PNG file.
// Run it on a real X server (tools/screenshots.sh starts Xvfb) so that fonts and widget
// style are the ones a user sees.
#include "ui/main/Form1.h"
#include "ui/shared/files/app_state.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const QString& what)
{
    std::fprintf(stderr, "glimmerdex-screenshots: %s\n", qPrintable(what));
    std::exit(1);
}

// The controls are found by the names the windows give them; a renamed control stops the
// run here instead of producing a picture of the wrong state.
template <class T>
T* Control(QWidget* window, const char* name)
{
    auto* control = window->findChild<T*>(QString::fromLatin1(name));
    if (!control)
        Fail(QStringLiteral("no control named %1 in %2").arg(QLatin1String(name), window->objectName()));
    return control;
}

QWidget* VisibleWindow(const QString& title)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == title)
            return window;
    Fail(QStringLiteral("no open window titled \"%1\"").arg(title));
}

void Click(QWidget* window, const char* name)
{
    QTest::mouseClick(Control<QAbstractButton>(window, name), Qt::LeftButton);
}

void Type(QWidget* window, const char* name, const QString& text)
{
    QTest::keyClicks(Control<QWidget>(window, name), text);
}

void NewLine(QWidget* window)
{
    QTest::keyClick(Control<QWidget>(window, "Text1"), Qt::Key_Return);
}

void ClickPaletteCharacter(gdx::ui::Form1& form1, QChar character)
{
    for (QAbstractButton* button : form1.findChildren<QAbstractButton*>())
        if (button->objectName().startsWith(QLatin1String("Command5")) && button->text() == character) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    Fail(QStringLiteral("no palette button shows U+%1").arg(character.unicode(), 4, 16, QLatin1Char('0')));
}

// A chapter opening long enough that PROCESS has lines to break on the TI-89 screen.
void WriteSampleBook(gdx::ui::Form1& form1)
{
    Type(&form1, "Text6", QStringLiteral("The Lighthouse"));
    Click(&form1, "Command2");
    NewLine(&form1);
    Type(&form1, "Text1",
        QStringLiteral("The keeper climbed the hundred steps every evening, and every evening the lamp "
                       "answered the sea with the same slow light."));
    Type(&form1, "Text7", QStringLiteral("lamp"));
    Click(&form1, "Command3");
    NewLine(&form1);  // at the end of the text the command gets no line break behind it
    Type(&form1, "Text1", QStringLiteral("Its beam turned through 360"));
    ClickPaletteCharacter(form1, QChar(0x00B0));  // from the palette, as an author would
    Type(&form1, "Text1", QStringLiteral(" every minute."));
    Click(&form1, "Command4");
}

void WaitUntilShown(QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window))
        Fail(QStringLiteral("window \"%1\" never appeared").arg(window->windowTitle()));
}

void Save(QWidget* window, const QDir& folder, const char* file)
{
    WaitUntilShown(window);
    QApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(file));
    if (!window->grab().save(path))
        Fail(QStringLiteral("cannot write %1").arg(path));
    std::printf("%s\n", qPrintable(path));
}

void OpenAbout(gdx::ui::Form1& form1)
{
    for (QAction* action : form1.menuBar()->actions())
        if (action->text() == QStringLiteral("&About")) {
            action->trigger();
            return;
        }
    Fail(QStringLiteral("no &About menu"));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(gdx::ui::ApplicationTitle));
    if (argc != 2) {
        std::fprintf(stderr, "usage: glimmerdex-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        Fail(QStringLiteral("cannot create %1").arg(folder.path()));

    gdx::ui::Form1 form1;
    form1.show();
    WaitUntilShown(&form1);
    WriteSampleBook(form1);
    Save(&form1, folder, "main-window.png");

    Click(&form1, "Command1");  // PROCESS runs to the end before the click returns
    Save(VisibleWindow(QStringLiteral("Processed Text")), folder, "processed-text.png");

    OpenAbout(form1);
    Save(VisibleWindow(QStringLiteral("About ") + QString::fromLatin1(gdx::ui::ApplicationTitle)), folder,
        "about-box.png");
    return 0;
}
