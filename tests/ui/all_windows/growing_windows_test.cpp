// SPDX-License-Identifier: GPL-3.0-or-later
// The windows that grow, on a real X display under a window manager (growing_windows_test.sh
// starts them): each opens at its design size, which is also the least it takes, inside the
// screen's available area; growing or maximized, the text box takes the room and no control
// covers another or leaves the window.
#include "ui/main/Form1.h"
#include "ui/main/process_run.h"
#include "ui/processed/Form2.h"
#include "ui/processed/qt_fit_host.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTextEdit>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace gdx::ui::test {
namespace {

QRect Available(const QWidget& window)
{
    return window.screen()->availableGeometry();
}

// The design itself lets a caption's box reach a pixel into the field beside it, and the
// processed text's "File Size" box reach under its number.
bool DesignedToTouch(const QWidget& a, const QWidget& b)
{
    const QString pair = a.objectName() + u'/' + b.objectName();
    return pair == u"Label7/Text6" || pair == u"Label8/Text7" || pair == u"Label1/Label2";
}

// Sizes a window manager gives at a fractional scale may fall a pixel short.
bool AboutTheSame(const QSize& a, const QSize& b)
{
    return qAbs(a.width() - b.width()) <= 1 && qAbs(a.height() - b.height()) <= 1;
}

// The controls of `area` that show, each against its neighbours and the area's edges; frames
// are searched inside too. Empty when nothing overlaps or sticks out.
QString Overlaps(const QWidget& area)
{
    QString found;
    QList<QWidget*> shown;
    for (QWidget* child : area.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow() && !qobject_cast<QMenu*>(child))
            shown.append(child);
    for (int i = 0; i < shown.size(); ++i) {
        if (!area.rect().contains(shown[i]->geometry()))
            found += QStringLiteral("%1 leaves %2; ").arg(shown[i]->objectName(), area.objectName());
        for (int j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()) &&
                !DesignedToTouch(*shown[i], *shown[j]))
                found += QStringLiteral("%1 covers %2; ").arg(shown[i]->objectName(), shown[j]->objectName());
        if (qobject_cast<QGroupBox*>(shown[i]))
            found += Overlaps(*shown[i]);
    }
    return found;
}

// Waits until the window manager has given the window `size` (frame excluded).
bool SizedTo(QWidget& window, const QSize& size)
{
    return QTest::qWaitFor([&] { return AboutTheSame(window.size(), size); }, 5000);
}

class GrowingWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Form1> form1_;

    Form2* Processed()
    {
        auto* text = form1_->findChild<QTextEdit*>(QStringLiteral("Text1"));
        QString book = QStringLiteral("_PIC lamp\n");
        for (int n = 1; n <= 60; ++n)
            book += QStringLiteral("The keeper climbed the steps, line %1.\n").arg(n);
        text->setPlainText(book);
        ProcessRun(*form1_);
        Form2* form2 = CurrentForm2();
        return form2 && QTest::qWaitForWindowExposed(form2) ? form2 : nullptr;
    }

    // The window (one of the three), its text box and what it holds.
    struct Subject {
        QWidget* window;
        QWidget* text;
    };
    Subject Open(const QString& which)
    {
        auto* text1 = form1_->findChild<QWidget*>(QStringLiteral("Text1"));
        if (which == u"main")
            return {form1_.get(), text1};
        Form2* form2 = Processed();
        if (!form2)
            return {};
        if (which == u"processed")
            return {form2, form2->text2};
        form2->pictures->trigger();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"PicturesWindow" && top->isVisible()) {
                if (!QTest::qWaitForWindowExposed(top))
                    return {};
                return {top, top->findChild<QTableWidget*>(QStringLiteral("pictureList"))};
            }
        return {};
    }

private slots:
    void init()
    {
        QtFitHost::SetEventInterval(0);
        form1_ = std::make_unique<Form1>();
        form1_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form1_.get()));
    }
    void cleanup()
    {
        if (Form2* form2 = CurrentForm2())
            delete form2;
        form1_.reset();
        QtFitHost::SetEventInterval(QtFitHost::kEventIntervalMs);
    }

    void opensAtItsLeastSizeAndGrows_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("main window") << "main";
        QTest::newRow("Processed Text") << "processed";
        QTest::newRow("Pictures") << "pictures";
    }
    void opensAtItsLeastSizeAndGrows()
    {
        QFETCH(QString, which);
        const Subject s = Open(which);
        QVERIFY(s.window && s.text);
        QWidget& window = *s.window;
        const QRect available = Available(window);
        QTRY_VERIFY2(available.contains(window.frameGeometry()),
            qPrintable(QStringLiteral("%1 opens at %2,%3 %4x%5 on %6x%7")
                           .arg(which)
                           .arg(window.frameGeometry().x())
                           .arg(window.frameGeometry().y())
                           .arg(window.frameGeometry().width())
                           .arg(window.frameGeometry().height())
                           .arg(available.width())
                           .arg(available.height())));
        if (which != u"pictures") {
            // The design's size is where it starts and the least it takes.
            QTRY_VERIFY2(AboutTheSame(window.size(), window.minimumSize()),
                qPrintable(QStringLiteral("%1x%2, least %3x%4")
                               .arg(window.width())
                               .arg(window.height())
                               .arg(window.minimumWidth())
                               .arg(window.minimumHeight())));
            window.resize(window.minimumSize() - QSize(100, 100));
            QTest::qWait(200);
            QVERIFY(AboutTheSame(window.size(), window.minimumSize()));
        }
        QWidget& area = which == u"pictures" ? window : *static_cast<QMainWindow&>(window).centralWidget();
        QVERIFY2(Overlaps(area).isEmpty(), qPrintable(Overlaps(area)));
        const QSize startText = s.text->size();
        const QSize start = window.size();

        // Grown by hand, half way to the screen's edges: the text box takes all of it.
        const QSize frame = window.frameGeometry().size() - start;
        // Pictures at 144 dpi opens as wide as the screen lets it: it can only grow taller.
        const QSize room = (available.size() - frame - start).expandedTo(QSize(0, 0));
        QVERIFY2(room.height() > 20 && (room.width() > 20 || which == u"pictures"),
            "no room left to grow the window");
        const QSize grown = start + room / 2;
        window.resize(grown);
        QVERIFY(SizedTo(window, grown));
        if (which == u"pictures")  // the list shares the width with the settings beside it
            QTRY_VERIFY(s.text->width() >= startText.width() + (room.width() > 20 ? 1 : 0) &&
                s.text->height() >= startText.height() + room.height() / 2);
        else
            QTRY_VERIFY(AboutTheSame(s.text->size(), startText + window.size() - start));
        QVERIFY2(Overlaps(area).isEmpty(), qPrintable(Overlaps(area)));

        window.showMaximized();
        QTRY_VERIFY(window.windowState() & Qt::WindowMaximized);
        QTRY_VERIFY(window.width() >= grown.width() && window.height() > grown.height());
        QTRY_VERIFY(s.text->width() >= startText.width() + room.width() / 4 &&
            s.text->height() > startText.height() + room.height() / 2);
        // Maximized windows lose their borders; what is left of the frame stays on the screen
        // (once the window manager has moved it there, which may come after the new size).
        QTRY_VERIFY2(available.contains(window.geometry()),
            qPrintable(QStringLiteral("maximized at %1,%2 %3x%4")
                           .arg(window.geometry().x())
                           .arg(window.geometry().y())
                           .arg(window.width())
                           .arg(window.height())));
        QVERIFY2(Overlaps(area).isEmpty(), qPrintable(Overlaps(area)));
        if (which == u"pictures") {
            // A window of its own, which the window manager does not keep above its owner.
            QVERIFY(!window.windowHandle()->transientParent());
            QCOMPARE(window.windowType(), Qt::Window);
        }
    }

    // The main window has no room beside it on this screen: Processed Text hides as little of
    // it as it can and never PROCESS or the target choice; where the screen is tall enough
    // for both windows, not the menu either.
    void processedTextLeavesTheMainWindowInSight()
    {
        Form2* form2 = Processed();
        QVERIFY(form2);
        const QRect mainFrame = form1_->frameGeometry();
        QRect menu(form1_->menuBar()->mapToGlobal(QPoint(0, 0)), form1_->menuBar()->size());
        // The window manager places the frame once it has decorated the window: wait for it.
        QTRY_VERIFY2(form2->frameGeometry().isValid() && Available(*form2).contains(form2->frameGeometry()),
            qPrintable(QStringLiteral("frame %1,%2 %3x%4, window %5,%6 %7x%8, main frame %9,%10")
                           .arg(form2->frameGeometry().x())
                           .arg(form2->frameGeometry().y())
                           .arg(form2->frameGeometry().width())
                           .arg(form2->frameGeometry().height())
                           .arg(form2->geometry().x())
                           .arg(form2->geometry().y())
                           .arg(form2->geometry().width())
                           .arg(form2->geometry().height())
                           .arg(form1_->frameGeometry().x())
                           .arg(form1_->frameGeometry().y())));
        const QRect frame = form2->frameGeometry();
        if (Available(*form2).height() >= mainFrame.height() + frame.height())
            QVERIFY2(!frame.intersects(menu), "Processed Text covers the main window's menu");
        QVERIFY2(!frame.intersects(form1_->ProcessControlsOnScreen()), "Processed Text covers PROCESS");
        const QRect hidden = frame.intersected(mainFrame);
        const double share =
            double(hidden.width()) * hidden.height() / (mainFrame.width() * mainFrame.height());
        QVERIFY2(share < 0.4, qPrintable(QStringLiteral("hides %1 of the main window").arg(share)));
    }
};

}  // namespace
}  // namespace gdx::ui::test

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    gdx::ui::test::GrowingWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "growing_windows_test.moc"
