#pragma once

#include <QString>

class QWidget;

// The file dialogs of the window. Like the message boxes they come through a
// service, so that tests can answer them: a modal dialog would never return on
// the offscreen platform.
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    // The file chosen, or an empty text when the user cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &filter) = 0;
    // The same for a file to write, the dialog starting at suggestedPath (may be empty).
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &suggestedPath,
                                 const QString &filter) = 0;
};

class QtFileDialogs : public FileDialogService
{
public:
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &suggestedPath,
                         const QString &filter) override;
};
