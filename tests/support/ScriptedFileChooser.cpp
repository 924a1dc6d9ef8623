/*
 * Records each save question and answers with the next queued path, or an empty string once none
 * remain.
 */
#include "support/ScriptedFileChooser.h"

QString ScriptedFileChooser::saveFileName(QWidget *, const QString &title, const QString &suggestedPath,
                                          const QString &filters)
{
    asked.append({title, suggestedPath, filters});
    return answers.isEmpty() ? QString() : answers.takeFirst();
}
