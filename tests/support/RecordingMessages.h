#pragma once

#include "common/MessageService.h"

#include <QList>
#include <QStringList>
#include <functional>

// Records every message instead of showing it, and answers questions with a
// preset answer.
class RecordingMessages : public MessageService
{
public:
    struct Shown
    {
        QString text;
        QString title;
        Icon icon;
        bool windowVisible; // whether the parent window was visible at that moment
    };

    void message(QWidget *parent, const QString &text, const QString &title, Icon icon) override;
    bool confirm(QWidget *parent, const QString &text, const QString &title) override;

    QList<Shown> shown;
    QStringList questions;
    bool answer = true;
    // Runs inside message(), while the "box" is up.
    std::function<void()> whileShown;
};
