/*
 * Shows the real dialogs through QFileDialog's static functions; the open dialog gets an empty
 * starting directory, the save dialog the suggested path.
 */
#include "widgets/FileDialogService.h"

#include <QFileDialog>

QString QtFileDialogs::openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString QtFileDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &suggestedPath,
                                    const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter);
}
