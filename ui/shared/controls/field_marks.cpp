// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/controls/field_marks.h"

#include "formats/charset/charset.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStyle>

namespace gdx::ui {
namespace {

// Keeps a warning action at the end of a line edit in step with its text. Each change of the text
// runs UpdateFlag, which converts it to the calculator's codes and shows the action while some
// characters stay unmapped.
constexpr qsizetype NamedCharacters = 16;

void UpdateFlag(QAction* flag, const QString& text)
{
    const fmt::Unmapped unmapped = fmt::UnicodeToCodes(text).unmapped;
    flag->setVisible(!unmapped.empty());
    if (unmapped.empty())
        return;
    const QString tip =
        QCoreApplication::translate("Form1", "Not in the calculator's set, Insert puts \"?\" for: %1")
            .arg(fmt::NameReplaced(unmapped, NamedCharacters));
    flag->setToolTip(tip);
    flag->setText(tip);
}

}  // namespace

void FlagCharactersOutsideTheSet(QLineEdit* field)
{
    QAction* flag = field->addAction(
        field->style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    flag->setObjectName(field->objectName() + QStringLiteral("OutsideTheSet"));
    flag->setVisible(false);
    // With the flag as context object the connection ends when the flag is destroyed, so the
    // lambda cannot run on a dead pointer.
    QObject::connect(
        field, &QLineEdit::textChanged, flag, [flag](const QString& text) { UpdateFlag(flag, text); });
}

}  // namespace gdx::ui
