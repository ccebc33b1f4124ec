// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the main window's controls at the places and sizes of its design.
#include "ui/main/Form1.h"

#include "core/commands/palette_codes.h"
#include "formats/charset/charset.h"
#include "ui/shared/layout/calc_font.h"
#include "ui/shared/controls/calc_text_edit.h"
#include "ui/shared/controls/eliding_status_bar.h"
#include "ui/shared/controls/field_marks.h"
#include "ui/shared/layout/edge_anchors.h"
#include "ui/shared/layout/twips_layout.h"
#include "ui/shared/layout/window_placement.h"
#include "ui/shared/controls/unicode_names.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>

#include <limits>

namespace gdx::ui {

namespace {

const char* const FontSizeTip = "change font size (doesn`t affect font within Glimmerdex!";

}  // namespace

void Form1::CreateControls()
{
    setWindowTitle(tr("Glimmerdex Information Sizer"));
    // A book needs more than ten lines: the window grows and maximizes; the design's size is
    // where it starts and the least it takes.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    // The design's places and sizes are made for captions in 8-point type; every control
    // gets it from the layout, since the style sheet below keeps a window's font from
    // reaching the controls inside the frames.
    TwipsLayout layout(WindowFont());
    setFont(layout.Font());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    layout.SmallestSize(client, 8430, 5565);
    // Frame captions sit on the frame's top line, as the design places the controls below it.
    client->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0px 2px;"
                       " background-color: palette(window); }"));
    setCentralWidget(client);

    CreateInsertFrames(layout, client);
    Text1 = layout.Make<CalcTextEdit>(client, "Text1", 0, 840, 8415, 2535);
    Text1->setToolTip(tr("Enter Text Here"));
    Text1->setAccessibleName(tr("Text"));
    Text1->setFont(CalcFont(9));
    CreateFontSizeAndTarget(layout, client);
    CreatePalette(layout, client);
    layout.Fit();
    HoldControlsAgainstEdges();
    CreateMenus();
    CreateFindActions();
    setStatusBar(new ElidingStatusBar(this));
    statusBar()->setFont(layout.Font());
    CreateLineActions();
    SetFocusOrder();
}

// The editor takes the room the window grows by; the Insert groups stay along the top, the
// font size, PROCESS, the target choice and the palette along the bottom.
void Form1::HoldControlsAgainstEdges()
{
    using E = EdgeAnchors;
    auto* anchors = new EdgeAnchors(centralWidget());
    anchors->Hold(Frame4, E::kLeft | E::kTop);
    anchors->Hold(Frame2, E::kLeft | E::kTop);
    anchors->Hold(Frame3, E::kRight | E::kTop);
    anchors->Hold(Text1, E::kLeft | E::kTop | E::kRight | E::kBottom);
    anchors->Hold(Frame6, E::kLeft | E::kBottom);
    anchors->Hold(Command1, E::kCentreX | E::kBottom);
    anchors->Hold(Frame1, E::kRight | E::kBottom);
    // The frame spans the window as the editor does; its buttons keep their places in it.
    anchors->Hold(Frame5, E::kLeft | E::kRight | E::kBottom);
}

void Form1::CreateInsertFrames(TwipsLayout& layout, QWidget* client)
{
    Frame4 = layout.Frame(client, "Frame4", tr("Page Break"), 0, 120, 1215, 615);
    Command4 = layout.Button(Frame4, "Command4", tr("Insert"), 240, 240, 735, 255);
    Command4->setToolTip(tr("Command needs to be on a new line"));
    // The three buttons all read "Insert": a screen reader needs to tell them apart.
    Command4->setAccessibleName(tr("Insert page break"));

    Frame2 = layout.Frame(client, "Frame2", tr("Insert New Chapter"), 1320, 120, 3975, 615);
    Label7 = layout.Label(Frame2, "Label7", tr("Title"), 120, 240, 495, 255);
    Text6 = layout.Make<QLineEdit>(Frame2, "Text6", 600, 240, 2415, 285);
    Text6->setMaxLength(std::numeric_limits<int>::max());
    Command2 = layout.Button(Frame2, "Command2", tr("Insert"), 3120, 240, 735, 255);
    Command2->setToolTip(tr("Commands need to be on a new line"));
    Command2->setAccessibleName(tr("Insert chapter"));
    Label7->setBuddy(Text6);
    FlagCharactersOutsideTheSet(Text6);

    Frame3 = layout.Frame(client, "Frame3", tr("Insert Picture"), 5400, 120, 3015, 615);
    Label8 = layout.Label(Frame3, "Label8", tr("Name"), 120, 240, 495, 255);
    Text7 = layout.Make<QLineEdit>(Frame3, "Text7", 720, 240, 1215, 285);
    Text7->setMaxLength(8);
    Command3 = layout.Button(Frame3, "Command3", tr("Insert"), 2040, 240, 855, 255);
    Command3->setToolTip(tr("Command needs to be on a new line"));
    Command3->setAccessibleName(tr("Insert picture"));
    Label8->setBuddy(Text7);
    FlagCharactersOutsideTheSet(Text7);
}

void Form1::CreateFontSizeAndTarget(TwipsLayout& layout, QWidget* client)
{
    const QString sizeTip = tr(FontSizeTip);
    Frame6 = layout.Frame(client, "Frame6", tr("Text Size (9)"), 0, 3480, 1575, 615);
    Frame6->setToolTip(sizeTip);
    QFont buttonFont;
    buttonFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    buttonFont.setPointSize(12);
    Command7 = layout.Button(Frame6, "Command7", QStringLiteral("-"), 120, 240, 615, 255);
    Command6 = layout.Button(Frame6, "Command6", QStringLiteral("+"), 840, 240, 615, 255);
    // The captions are signs that speech engines read as nothing or as "plus".
    Command7->setAccessibleName(tr("Smaller text"));
    Command6->setAccessibleName(tr("Larger text"));
    for (QPushButton* button : {Command7, Command6}) {
        button->setFont(buttonFont);
        button->setToolTip(sizeTip);
    }

    Command1 = layout.Button(client, "Command1", tr("PROCESS"), 3248, 3600, 1935, 375);
    Command1->setToolTip(tr("Click here to Process Text"));

    Frame1 = layout.Frame(client, "Frame1", tr("Target Calculator"), 6120, 3480, 2295, 615);
    Frame1->setToolTip(tr("changes line sizes visible on the TI calculator"));
    Option1 = layout.Option(Frame1, "Option1", tr("TI-89"), 240, 240, 735, 255);
    Option1->setChecked(true);
    Option2 = layout.Option(Frame1, "Option2", tr("TI-92+"), 1200, 240, 855, 255);
}

// Three rows of 23, 23 and 18 buttons; their captions are set when the window loads.
void Form1::CreatePalette(TwipsLayout& layout, QWidget* client)
{
    Frame5 = layout.Frame(client, "Frame5", tr("Special Characters"), 0, 4200, 8415, 1335);
    const QFont font = CalcFont(9.75);
    for (int i = 0; i < int(Command5.size()); ++i) {
        const int row = i < 23 ? 0 : i < 46 ? 1 : 2;
        const int column = i - row * 23;
        auto* button =
            layout.Button(Frame5, "Command5", QString(), 120 + column * 360, 240 + row * 360, 255, 255);
        button->setProperty("Index", i);
        button->setFont(font);
        // The design's buttons are 17 pixels square: the glyph needs all of it.
        button->setStyleSheet(QStringLiteral("padding: 0px;"));
        // A bare glyph means nothing to a speech engine; its Unicode name does.
        const QString name = CharacterName(fmt::CodeToUnicode(SpecialCharCodes[std::size_t(i)]));
        button->setAccessibleName(name);
        button->setToolTip(name);
        Command5[std::size_t(i)] = button;
    }
}

void Form1::CreateMenus()
{
    file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("file"));
    load = file->addAction(tr("&Open Text"));
    load->setObjectName(QStringLiteral("load"));
    load->setShortcut(QKeySequence::Open);
    save = file->addAction(tr("&Save Text"));
    save->setObjectName(QStringLiteral("save"));
    save->setShortcut(QKeySequence::Save);
    quit = file->addAction(tr("&Quit"));
    quit->setObjectName(QStringLiteral("quit"));
    quit->setShortcut(QKeySequence::Quit);

    settings = menuBar()->addMenu(tr("&Settings"));
    settings->setObjectName(QStringLiteral("settings"));
    wrap = settings->addAction(tr("&Word Wrap"));
    wrap->setObjectName(QStringLiteral("wrap"));
    wrap->setCheckable(true);
    wrap->setChecked(true);

    about = menuBar()->addAction(tr("&About"));
    about->setObjectName(QStringLiteral("about"));
}

// Not in the menu bar: Ctrl+F and Ctrl+H anywhere in the window, and the editor's context menu.
void Form1::CreateFindActions()
{
    findText = new QAction(tr("&Find..."), this);
    findText->setObjectName(QStringLiteral("findText"));
    findText->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    replaceText = new QAction(tr("R&eplace..."), this);
    replaceText->setObjectName(QStringLiteral("replaceText"));
    replaceText->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    addActions({findText, replaceText});
    Text1->SetContextActions({findText, replaceText});
}

void Form1::SetFocusOrder()
{
    std::vector<QWidget*> order = {Option1, Option2, Command1, Text6, Command2, Text7, Command3, Command4};
    order.insert(order.end(), Command5.begin(), Command5.end());
    order.insert(order.end(), {Command6, Command7, Text1});
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    Option1->setFocus();
}

// Centred at the design's size, on the screen's available area even where that is smaller.
void Form1::PlaceOnScreen()
{
    QWidget* client = centralWidget();
    resize(minimumSizeHint());
    const QScreen* where = screen();
    if (!where)
        return;
    const QRect available = where->availableGeometry();
    // Not yet shown, the window has no frame: the title bar and borders a window manager
    // usually adds.
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QMargins frame(4, title + 4, 4, 4);
    const QSize fits = SizeOnScreen(size(), frame, available);
    if (fits.height() < height()) {
        // The editor gives up the height the screen lacks. Not the width: the palette's
        // buttons need all of it.
        client->setMinimumHeight(client->minimumHeight() - (height() - fits.height()));
        resize(width(), fits.height());
    }
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), available));
}

}  // namespace gdx::ui
