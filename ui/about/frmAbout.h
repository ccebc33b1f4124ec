// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/about/sys_info.h"

#include <QDialog>
#include <QIcon>
#include <QRect>
#include <QString>
#include <array>

class QLabel;
class QPushButton;

namespace gdx::ui {

class TwipsLayout;
class frmAbout;

// The About menu: loads the About box over `owner` when it is not loaded, sets its texts
// and shows it.
frmAbout* ShowAbout(QWidget& owner);

// The program's icon: the About box shows it, and it serves as the window icon.
QIcon ProgramIcon();

// The texts the About box shows below its title.
extern const QString AboutDescriptionText;  // two paragraphs, parted by two CR LF pairs
extern const QString AboutDisclaimerText;

// The About box. It lives from the About menu until OK, Escape or its close box unloads it.
class frmAbout final : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget& owner);

    // What the About menu sets each time it shows the box.
    void SetTexts();

    // Lets a test give System Info another registry, starter and message box.
    void SetSysInfoPlatform(SysInfoPlatform platform);

    bool IsUnloading() const { return unloading_; }

public slots:
    void reject() override;  // Escape presses OK

signals:
    // However the box is unloaded; the main window then gives the editor the focus back.
    void Unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls(TwipsLayout& layout);
    void cmdOK_Click();
    void cmdSysInfo_Click();

    SysInfoPlatform sysInfo_;
    bool unloading_ = false;
    std::array<QRect, 2> linePixels_;  // the separator's two lines, as laid out
    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
};

}  // namespace gdx::ui
