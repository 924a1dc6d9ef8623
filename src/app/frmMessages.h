#pragma once

#include "common/MessageService.h"

#include <QWidget>

class Clock;
class QPlainTextEdit;

// View > Messages: every message the program gave, status line or box, one
// time-stamped line each, in a window that stays open beside the main one
// and whose text can be selected and copied. The text view is built when the
// window is first shown: until then the lines wait in a list.
class frmMessages : public QWidget
{
    Q_OBJECT

public:
    frmMessages(Clock &clock, QWidget *parent);

    void append(const QString &text);
    QString text() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildView();

    Clock &m_clock;
    QPlainTextEdit *m_view = nullptr;
    QStringList m_waiting; // the lines while there is no view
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
