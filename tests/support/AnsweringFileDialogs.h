#pragma once

#include "common/FileDialogService.h"

#include <QStringList>

// File dialogs that answer with a preset file (empty: cancelled) and record
// their captions.
class AnsweringFileDialogs : public FileDialogService
{
public:
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &filter) override;

    QString answer;
    QStringList captions;
};
