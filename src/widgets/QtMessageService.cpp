/*
 * Shows MessageService messages and yes/no questions as modal QMessageBox dialogs that run until
 * the user closes them.
 */
#include "widgets/QtMessageService.h"

#include <QMessageBox>

void QtMessageService::message(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    // Indexed by int(icon), so icon must be one of the first four Icon values, taken in this
    // order.
    static constexpr QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information, QMessageBox::Warning,
                                                  QMessageBox::Critical};
    QMessageBox box(icons[int(icon)], title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtMessageService::confirm(QWidget *parent, const QString &text, const QString &title)
{
    // No is preselected, and only a Yes answer returns true.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}
