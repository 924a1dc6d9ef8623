/*
 * Asks through Qt's modal save dialog and returns its path, which is empty when the user cancels.
 */
#include "common/SaveFileChooser.h"

#include <QFileDialog>

QString QtSaveFileChooser::saveFileName(QWidget *parent, const QString &title, const QString &suggestedPath,
                                        const QString &filters)
{
    return QFileDialog::getSaveFileName(parent, title, suggestedPath, filters);
}
