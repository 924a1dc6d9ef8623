#pragma once

#include "common/MessageService.h"

// The message boxes of the desktop.
class QtMessageService : public MessageService
{
public:
    void message(QWidget *parent, const QString &text, const QString &title, Icon icon) override;
    bool confirm(QWidget *parent, const QString &text, const QString &title) override;
};
