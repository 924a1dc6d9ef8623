/*
 * Records each message and question instead of showing one. A message notes whether its parent was
 * visible, and a question returns answer.
 */
#include "support/RecordingMessages.h"

#include <QWidget>

void RecordingMessages::message(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    shown.append({text, title, icon, parent && parent->isVisible()});
    if (whileShown)
        whileShown();
}

bool RecordingMessages::confirm(QWidget *, const QString &text, const QString &)
{
    questions.append(text);
    return answer;
}
