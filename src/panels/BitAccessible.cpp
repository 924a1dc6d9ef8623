/*
 * Gives Qt accessibility an interface for the self-drawn bit widgets through a factory installed
 * once. The factory picks BitToggle and BitCell by class name. The interface names a toggle from
 * the title of its nearest group box and its bit number, takes the value and checked state from
 * the caption or the toggle, and offers toggle and press actions only on an enabled toggle.
 */
#include "panels/BitAccessible.h"

#include "panels/BitCell.h"
#include "panels/BitToggle.h"

#include <QGroupBox>

namespace {
QAccessibleInterface *bitInterface(const QString &className, QObject *object)
{
    // A null object or a non-widget gets no interface, so Qt keeps looking in its other factories.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(BitToggle::staticMetaObject.className()) ||
        className == QLatin1String(BitCell::staticMetaObject.className()))
        return new BitAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

// "Charge Current" of the frame "Charge Current (Addr 0x14)" around a toggle;
// the frame of register 0x3F takes the part's name for it.
QString registerName(const QWidget &bit)
{
    // The nearest enclosing group box gives the name; with none, the name is empty.
    for (const QWidget *w = bit.parentWidget(); w; w = w->parentWidget()) {
        if (const auto *frame = qobject_cast<const QGroupBox *>(w))
            return frame->title().section(QStringLiteral(" ("), 0, 0);
    }
    return QString();
}
} // namespace

BitAccessible::BitAccessible(QWidget *widget)
    : QAccessibleWidget(widget, QAccessible::CheckBox)
{
}

void BitAccessible::install()
{
    // A function-local static is initialised once, so the factory is installed once however many
    // bits call install.
    static const bool installed = [] {
        QAccessible::installFactory(bitInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QString BitAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        // An accessible name set on the widget wins over the built one.
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (const auto *toggle = qobject_cast<const BitToggle *>(widget()))
            return QStringLiteral("%1 bit %2").arg(registerName(*toggle)).arg(toggle->bit()).trimmed();
        return QString();
    // Both widget kinds expose their caption as the "text" property, so one lookup serves both.
    case QAccessible::Value: return widget()->property("text").toString();
    default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State BitAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    if (const auto *toggle = qobject_cast<const BitToggle *>(widget())) {
        state.checked = toggle->isChecked();
    } else {
        // A cell has no checked state of its own, so it reads as checked exactly when its caption
        // is "1".
        state.readOnly = true;
        state.checked = widget()->property("text").toString() == QLatin1String("1");
    }
    return state;
}

QStringList BitAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // A disabled toggle lists no actions, matching doAction, which ignores them then.
    if (qobject_cast<const BitToggle *>(widget()) && widget()->isEnabled())
        names << toggleAction() << pressAction();
    return names;
}

void BitAccessible::doAction(const QString &actionName)
{
    auto *toggle = qobject_cast<BitToggle *>(widget());
    if (toggle && toggle->isEnabled() && (actionName == toggleAction() || actionName == pressAction()))
        toggle->click();
    else
        QAccessibleWidget::doAction(actionName);
}
