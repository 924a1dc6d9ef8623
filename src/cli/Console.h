#pragma once

#include "common/MessageService.h"

#include <QTextStream>

// Where mz510x speaks: results on standard output, each error as one line on
// standard error, and a yes/no question on the terminal when one is attached.
class Console : public MessageService
{
public:
    Console();
    // Into other devices than the standard streams (tests).
    Console(QIODevice &out, QIODevice &err);

    QTextStream &out() { return m_out; }
    // Writes out what is left of the results; false when they could not all
    // be written (a full disk, a closed output).
    bool flushResults();
    // "mz510x: <what failed>; <what to do>" on one line.
    void error(const QString &text);
    // The error, and the exit code given, for a command to end with.
    int fail(int exit, const QString &text)
    {
        error(text);
        return exit;
    }
    // The same, for an output file that did not get all it should hold (the
    // bus trace on a full disk): the run then ends with Exit::Failed.
    void outputLost(const QString &text);
    bool lostOutput() const { return m_lostOutput; }

    // Adapter messages go to standard error.
    void message(QWidget *parent, const QString &text, const QString &title, Icon icon) override;
    // Asks on the terminal; without one (a script, a pipe) the answer is no,
    // unless the user answered yes beforehand (-y): then the question and the
    // answer are still printed.
    bool confirm(QWidget *parent, const QString &text, const QString &title) override;
    void answerYes() { m_answerYes = true; }

private:
    QTextStream m_out;
    QTextStream m_err;
    bool m_lostOutput = false;
    bool m_answerYes = false;
};
