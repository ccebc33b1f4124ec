// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/frmAbout.h"

#include "ui/shared/files/app_state.h"
#include "ui/shared/layout/twips_layout.h"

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

const QString AboutDescriptionText =
    QStringLiteral("For use with Glimmerdex version 2.1 (or higher).\r\n\r\n"
                   "Use this program to accelerate creation of your Glimmerdex Text Files. Once typed-up, "
                   "click PROCESS, copy the text to the clipboard and paste it into a data file in "
                   "'GraphLink (c) TI'");

const QString AboutDisclaimerText =
    QStringLiteral("Do not use the Processed text files with Glimmerdex 2.0. New features won't work with "
                   "the older version. When Distributing Glimmerdex Text Files, be sure to mention what "
                   "Glimmerdex version to be used for reading.");

namespace {

// The box opens with its client area at this place on the screen, in twips; it is not centred.
constexpr int kLeftTwips = 2340;
constexpr int kTopTwips = 1935;

// The etched separator in twips: a grey line with a light one under it, the light one
// painted last and slightly shorter at the left.
struct SeparatorLine {
    int left, top, width, height;
    QPalette::ColorRole role;
};
const std::array<SeparatorLine, 2> Line1 = {{
    {105, 2145, 5535, 30, QPalette::Light},  // Line1(0): 2 pixels
    {90, 2130, 5550, 15, QPalette::Dark},    // Line1(1): 1 pixel
}};

// Labels hold plain text; a CR LF pair is one line break on screen.
QString ForLabel(const QString& text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The texts are long for the box: they wrap and stand at the top of their place.
void SetWrapped(QLabel* label)
{
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The box that the About menu shows again instead of loading a second one.
frmAbout* LoadedAbout(QWidget& owner)
{
    for (frmAbout* box : owner.findChildren<frmAbout*>(Qt::FindDirectChildrenOnly))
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

frmAbout::frmAbout(QWidget& owner)
    : QDialog(&owner,
          Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      sysInfo_(LocalSysInfoPlatform(this))
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    TwipsLayout layout(WindowFont());
    layout.FixSize(this, 5730, 3555);
    CreateControls(layout);
    // Laid out for the texts the About menu puts in.
    SetTexts();
    layout.Fit();
    for (std::size_t i = 0; i < Line1.size(); ++i) {
        const SeparatorLine& line = Line1[i];
        linePixels_[i] = layout.Rect(line.left, line.top, line.width, line.height);
    }
    const QPoint screenOrigin = owner.screen()->geometry().topLeft();
    // The place on the screen stays where it is designed, whatever the font; the size is
    // the layout's.
    const QPoint place(qRound(kLeftTwips / 15.0), qRound(kTopTwips / 15.0));
    setGeometry(QRect(screenOrigin + place, size()));

    // What loading the box sets; the About menu then puts ProgramTitle in the title.
    setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(ApplicationTitle));
    // The title's name is one run-together word to a speech engine.
    setAccessibleName(QStringLiteral("About Glimmerdex Information Sizer"));
    lblTitle->setText(QString::fromLatin1(ApplicationTitle));
    cmdOK->setFocus();
}

void frmAbout::CreateControls(TwipsLayout& layout)
{
    setFont(layout.Font());
    picIcon = layout.Make<QLabel>(this, "picIcon", 240, 240, 480, 480);
    picIcon->setPixmap(ProgramIcon().pixmap(32, 32));
    picIcon->setAccessibleName(QStringLiteral("Program icon"));

    // The two paragraphs are long for the box: everything takes the windows' small type,
    // the title in bold on one line.
    lblTitle = layout.Label(this, "lblTitle", QString(), 1050, 210, 4500, 330);
    QFont titleFont = layout.Font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);

    lblDescription = layout.Label(this, "lblDescription", QString(), 1050, 600, 4500, 1440);
    SetWrapped(lblDescription);
    lblDisclaimer = layout.Label(this, "lblDisclaimer", AboutDisclaimerText, 180, 2250, 4050, 1230);
    SetWrapped(lblDisclaimer);

    cmdOK = layout.Button(this, "cmdOK", QStringLiteral("OK"), 4380, 2340, 1170, 375);
    cmdOK->setDefault(true);
    cmdSysInfo = layout.Button(this, "cmdSysInfo", QStringLiteral("&System Info..."), 4380, 2850, 1170, 375);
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
    emit Unloaded();
}

void frmAbout::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // The palette's colours: a dark desktop gets a separator that is etched, not bright.
    for (std::size_t index : {1u, 0u})
        painter.fillRect(linePixels_[index], palette().color(Line1[index].role));
}

frmAbout* ShowAbout(QWidget& owner)
{
    frmAbout* box = LoadedAbout(owner);
    if (box == nullptr)
        box = new frmAbout(owner);
    box->SetTexts();
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

}  // namespace gdx::ui
