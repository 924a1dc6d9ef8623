#pragma once

#include "widgets/FileDialogService.h"

#include <QList>
#include <QStringList>

// Answers the file dialogs with the paths a test queued, in order (empty, like
// a cancelled dialog, when none is left), and keeps what was asked.
class ScriptedFileDialogs : public FileDialogService
{
public:
    struct Question
    {
        QString caption;
        QString suggestedPath;
        QString filter;
    };

    QString openFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &suggestedPath,
                         const QString &filter) override;

    QStringList captions() const;

    QStringList answers;
    QList<Question> asked;
};
