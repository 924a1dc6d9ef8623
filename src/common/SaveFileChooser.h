#pragma once

#include <QString>

class QWidget;

// The dialog that asks where to save a file. The program asks through this,
// so that tests can answer instead of blocking on a modal dialog.
class SaveFileChooser
{
public:
    virtual ~SaveFileChooser() = default;
    // The file chosen, starting from suggestedPath; empty when the user cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &suggestedPath,
                                 const QString &filters) = 0;
};

class QtSaveFileChooser : public SaveFileChooser
{
public:
    QString saveFileName(QWidget *parent, const QString &title, const QString &suggestedPath,
                         const QString &filters) override;
};
