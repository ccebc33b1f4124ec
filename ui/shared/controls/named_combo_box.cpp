// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shared/controls/named_combo_box.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace gdx::ui {

namespace {

// Qt's own interface for a drop-down, less its Linux naming: the list it opens as its one
// child, "show menu" to open it.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        // Only the value is answered here; the name comes from QAccessibleWidget, which uses the
        // accessible name.
        if (t == QAccessible::Value)
            return Box()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compares the objects behind the interfaces, and gives -1 for null or for a widget that
        // is not the list, matching child(), where 0 is the one valid index.
        return child && child->object() == Box()->view() ? 0 : -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Box()->view()->isVisible();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList {showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            Box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // The cast holds because the constructor takes nothing but a QComboBox.
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

// Qt asks with the class names of an object from the most derived upwards, so a subclass of
// QComboBox can get here under its base's name. A null answer leaves the object to Qt's other
// factories, which is how boxes without an accessible name keep Qt's own interface.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    auto* box = qobject_cast<QComboBox*>(object);
    if (className != u"QComboBox" || !box || box->accessibleName().isEmpty())
        return nullptr;
    return new NamedComboBox(box);
}

}  // namespace

void NameComboBoxesByTheirAccessibleName()
{
    // The static's initialiser runs once, so repeated calls do not install the factory again; the
    // comma gives the void call a value to store.
    static const bool installed = (QAccessible::installFactory(Factory), true);
    Q_UNUSED(installed);
}

}  // namespace gdx::ui
