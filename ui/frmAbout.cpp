// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frmAbout.h"

#include "ui/Form1.h"
#include "ui/app_state.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <array>

// Resources of a static library are linked in only when someone names them.
static void InitUiResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace gdx::ui {

const QString AboutDescriptionText = QStringLiteral(
    "For use with Glimmerdex version 2.1 (or higher).\r\n\r\n"
    "Use this program to accelerate creation of your Glimmerdex Text Files. Once typed-up, "
    "click PROCESS, copy the text to the clipboard and paste it into a data file in "
    "'GraphLink (c) TI'");

const QString AboutDisclaimerText = QStringLiteral(
    "Do not use the Processed text files with Glimmerdex 2.0. New features won't work with "
    "the older version. When Distributing Glimmerdex Text Files, be sure to mention what "
    "Glimmerdex version to be used for reading.");

namespace {

// Layout in pixels (15 twips each). The box opens at a fixed place, not centred.
const QSize kClientSize(382, 237);
const QPoint kClientOffset(156, 129);
const QRect kIconRect(16, 16, 32, 32);
const QRect kTitleRect(70, 14, 300, 22);
const QRect kDescriptionRect(70, 40, 300, 96);
const QRect kDisclaimerRect(12, 150, 270, 82);
const QRect kOkRect(292, 156, 78, 25);
const QRect kSysInfoRect(292, 190, 78, 25);
// The box is small for its two paragraphs: they use a smaller type than the title.
constexpr int kBodyPointSize = 8;

// The etched separator: a grey line with a white one under it, white painted last.
struct SeparatorLine {
    QRect pixels;
    QColor colour;
};
const std::array<SeparatorLine, 2> Line1 = {{
    {QRect(7, 143, 369, 2), QColor(255, 255, 255)},  // Line1(0): white, 2 pixels, shorter left
    {QRect(6, 142, 370, 1), QColor(128, 128, 128)},  // Line1(1): grey, 1 pixel
}};

// Labels hold plain text; a CR LF pair is one line break on screen.
QString ForLabel(const QString& text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& rect)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(rect);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        const QRect& rect)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(rect);
    return button;
}

// The box that the About menu shows again instead of loading a second one.
frmAbout* LoadedAbout(Form1& form1)
{
    for (frmAbout* box : form1.findChildren<frmAbout*>(Qt::FindDirectChildrenOnly))
        if (!box->IsUnloading())
            return box;
    return nullptr;
}

}  // namespace

QIcon ProgramIcon()
{
    static const bool loaded = (InitUiResources(), true);
    Q_UNUSED(loaded);
    return QIcon(QStringLiteral(":/glimmerdex/icons/glimmerdex.png"));
}

frmAbout::frmAbout(Form1& form1)
    : QDialog(&form1, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      form1_(form1),
      sysInfo_(LocalSysInfoPlatform(this))
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    CreateControls();

    const QPoint screenOrigin = form1.screen()->geometry().topLeft();
    setGeometry(QRect(screenOrigin + kClientOffset, kClientSize));
    setFixedSize(kClientSize);

    // What loading the box sets; the About menu then puts ProgramTitle in the title.
    setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(ApplicationTitle));
    lblTitle->setText(QString::fromLatin1(ApplicationTitle));
    cmdOK->setFocus();
}

void frmAbout::CreateControls()
{
    picIcon = MakeLabel(this, "picIcon", kIconRect);
    picIcon->setPixmap(ProgramIcon().pixmap(kIconRect.size()));

    lblTitle = MakeLabel(this, "lblTitle", kTitleRect);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);

    QFont bodyFont = font();
    bodyFont.setPointSize(kBodyPointSize);
    lblDescription = MakeLabel(this, "lblDescription", kDescriptionRect);
    lblDescription->setFont(bodyFont);
    lblDisclaimer = MakeLabel(this, "lblDisclaimer", kDisclaimerRect);
    lblDisclaimer->setFont(bodyFont);
    lblDisclaimer->setText(AboutDisclaimerText);

    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), kOkRect);
    cmdOK->setDefault(true);
    cmdSysInfo = MakeButton(this, "cmdSysInfo", QStringLiteral("&System Info..."), kSysInfoRect);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

void frmAbout::SetTexts()
{
    lblTitle->setText(ProgramTitle);
    lblDescription->setText(ForLabel(AboutDescriptionText));
}

void frmAbout::SetSysInfoPlatform(SysInfoPlatform platform)
{
    sysInfo_ = std::move(platform);
}

void frmAbout::reject()
{
    cmdOK->click();
}

void frmAbout::cmdOK_Click()
{
    close();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo(sysInfo_);
}

void frmAbout::closeEvent(QCloseEvent* event)
{
    // However the box is unloaded, the author goes back to typing in the editor.
    unloading_ = true;
    event->accept();
    form1_.FocusEditor();
}

void frmAbout::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    for (int index : {1, 0})
        painter.fillRect(Line1[index].pixels, Line1[index].colour);
}

void ShowAbout(Form1& form1)
{
    frmAbout* box = LoadedAbout(form1);
    if (box == nullptr)
        box = new frmAbout(form1);
    box->SetTexts();
    box->show();
    box->raise();
    box->activateWindow();
}

}  // namespace gdx::ui
