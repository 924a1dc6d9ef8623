/*
 * Key filter for a text field: a zero from the Miscellaneous filter means refused, and returning
 * true swallows the key press.
 */
#include "widgets/FieldKeyFilter.h"

#include <utility>

#include <QKeyEvent>

FieldKeyFilter::FieldKeyFilter(Filter filter, QObject *parent, std::function<void()> onEnter)
    : QObject(parent)
    , m_filter(filter)
    , m_onEnter(std::move(onEnter))
{
}

bool FieldKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & Qt::ControlModifier)
        return false;
    // Backspace and Enter carry no usable text, so they reach the filter as '\b' and '\r'.
    if (key->key() == Qt::Key_Backspace)
        return m_filter('\b') == 0;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (!m_onEnter)
            return m_filter('\r') == 0;
        m_onEnter();
        return true;
    }
    const QString text = key->text();
    // Tab, DEL and presses that type no single character go to the field unfiltered.
    if (text.size() != 1 || text.front() == QLatin1Char('\t') || text.front().unicode() == 0x7F)
        return false;
    return m_filter(text.front().unicode()) == 0;
}
