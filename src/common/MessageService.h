#pragma once

#include <QString>

class QWidget;

// Modal message boxes. The program shows every message through this, so that
// tests can record them instead of blocking on a dialog.
class MessageService
{
public:
    enum class Icon { None, Information, Warning, Critical };

    virtual ~MessageService() = default;
    // A message with a single OK button; returns when the user pressed it.
    virtual void message(QWidget *parent, const QString &text, const QString &title, Icon icon = Icon::None) = 0;
    // A Yes/No question; true for Yes.
    virtual bool confirm(QWidget *parent, const QString &text, const QString &title) = 0;
};
