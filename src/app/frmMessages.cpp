/*
 * Keeps a time-stamped history of messages. Lines go first into a string list and, once the window
 * is first shown, into a read-only text view that showEvent builds. append folds a repeat of the
 * same text into the last line with a count, and text() reads whichever store is in use.
 * RecordedMessageService wraps another MessageService and records each message and each confirm
 * answer here.
 */
#include "app/frmMessages.h"

#include "common/Clock.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
// A long session must not eat the memory: the oldest lines go first.
constexpr int MaximumLines = 10000;
} // namespace

frmMessages::frmMessages(Clock &clock, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("frmMessages"));
    setWindowTitle(QStringLiteral("Messages"));
    resize(720, 300);
}

void frmMessages::buildView()
{
    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("txtMessages"));
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The view drops its oldest blocks past MaximumLines, the same cap the waiting list keeps.
    m_view->setMaximumBlockCount(MaximumLines);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    if (!m_waiting.isEmpty())
        m_view->setPlainText(m_waiting.join(QLatin1Char('\n')));
    // From here on, every line goes to the view only.
    m_waiting.clear();
}

void frmMessages::showEvent(QShowEvent *event)
{
    if (!m_view)
        buildView();
    QWidget::showEvent(event);
}

void frmMessages::append(const QString &text)
{
    QString line = m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss  ")) + text;
    // Newlines are flattened so that one message is one block, because a repeat replaces only the
    // last block.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A message that a timed service repeats every period takes one line,
    // with the time of its last repeat and the count.
    const bool repeat = text == m_lastText;
    if (repeat) {
        // For example, the same text a third time in a row raises m_repeats from 2 to 3 and ends
        // the line with " (3 times)". The first line of that text carries no count.
        line += QStringLiteral(" (%1 times)").arg(++m_repeats);
    } else {
        m_lastText = text;
        m_repeats = 1;
    }
    if (!m_view) {
        // The line for the previous repeat is the list's last one, and it is replaced.
        if (repeat && !m_waiting.isEmpty())
            m_waiting.removeLast();
        m_waiting.append(line);
        if (m_waiting.size() > MaximumLines)
            m_waiting.removeFirst();
        return;
    }
    if (repeat) {
        QTextCursor cursor(m_view->document()->lastBlock());
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.removeSelectedText();
    }
    m_view->appendPlainText(line);
}

QString frmMessages::text() const
{
    return m_view ? m_view->toPlainText() : m_waiting.join(QLatin1Char('\n'));
}

RecordedMessageService::RecordedMessageService(MessageService &inner, frmMessages &history)
    : m_inner(inner)
    , m_history(history)
{
}

void RecordedMessageService::message(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    m_history.append(text);
    m_inner.message(parent, text, title, icon);
}

bool RecordedMessageService::confirm(QWidget *parent, const QString &text, const QString &title)
{
    const bool yes = m_inner.confirm(parent, text, title);
    // Recorded only after the answer is known, with Yes or No appended.
    m_history.append(text + (yes ? QStringLiteral(" Yes") : QStringLiteral(" No")));
    return yes;
}
