/*
 * Records each open or save question and answers from one queue of paths in order, giving an empty
 * string when the queue is empty.
 */
#include "support/ScriptedFileDialogs.h"

QString ScriptedFileDialogs::openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    // Open questions share the save queue and log, with an empty suggested path.
    return saveFileName(parent, caption, QString(), filter);
}

QString ScriptedFileDialogs::saveFileName(QWidget *, const QString &caption, const QString &suggestedPath,
                                          const QString &filter)
{
    asked.append({caption, suggestedPath, filter});
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

// Captions come back in the order the questions were asked.
QStringList ScriptedFileDialogs::captions() const
{
    QStringList result;
    for (const Question &question : asked)
        result << question.caption;
    return result;
}
