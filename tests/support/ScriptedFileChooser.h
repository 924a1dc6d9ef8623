#pragma once

#include "common/SaveFileChooser.h"

#include <QList>
#include <QStringList>

// Answers the save dialogs with the paths a test queued, in order (empty,
// like a cancelled dialog, when none is left), and keeps what was asked.
class ScriptedFileChooser : public SaveFileChooser
{
public:
    struct Question
    {
        QString title;
        QString suggestedPath;
        QString filters;
    };

    QString saveFileName(QWidget *parent, const QString &title, const QString &suggestedPath,
                         const QString &filters) override;

    QStringList answers;
    QList<Question> asked;
};
