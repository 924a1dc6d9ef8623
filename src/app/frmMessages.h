#pragma once

#include "common/MessageService.h"

#include <QWidget>

class Clock;
class QPlainTextEdit;

// View > Messages: every message the program gave, status line or box, one
// time-stamped line each, in a window that stays open beside the main one
// and whose text can be selected and copied.
class frmMessages : public QWidget
{
    Q_OBJECT

public:
    frmMessages(Clock &clock, QWidget *parent);

    void append(const QString &text);
    QString text() const;

private:
    Clock &m_clock;
    QPlainTextEdit *m_view = nullptr;
    QString m_lastText;
    int m_repeats = 0;
};

// Shows the messages through another service and keeps each in the history.
class RecordedMessageService : public MessageService
{
public:
    RecordedMessageService(MessageService &inner, frmMessages &history);

    void message(QWidget *parent, const QString &text, const QString &title, Icon icon) override;
    bool confirm(QWidget *parent, const QString &text, const QString &title) override;

private:
    MessageService &m_inner;
    frmMessages &m_history;
};
