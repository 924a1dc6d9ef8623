/*
 * Writes results to one text stream and errors to another, and answers the adapter's
 * MessageService calls on the terminal. error() flushes pending results first, so an error appears
 * after the output that came before it.
 */
#include "cli/Console.h"

#include "common/SafeFiles.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

Console::Console()
    : m_out(stdout)
    , m_err(stderr)
{
}

Console::Console(QIODevice &out, QIODevice &err)
    : m_out(&out)
    , m_err(&err)
{
}

bool Console::flushResults()
{
    m_out.flush();
    return m_out.status() == QTextStream::Ok;
}

void Console::error(const QString &text)
{
    m_out.flush();
    QString line = text;
    // Newlines become spaces, so each error stays a single line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_err << "mz510x: " << line << '\n';
    m_err.flush();
}

void Console::outputLost(const QString &text)
{
    error(text);
    m_lostOutput = true;
}

void Console::message(QWidget *, const QString &text, const QString &, Icon)
{
    error(text);
}

bool Console::confirm(QWidget *, const QString &text, const QString &)
{
    if (m_answerYes) {
        m_err << text << " [y/N] yes (--yes)\n";
        m_err.flush();
        return true;
    }
    // With no terminal on either standard input or standard error, the answer is no and nothing is
    // asked.
    if (!isatty(STDIN_FILENO) || !isatty(STDERR_FILENO))
        return false;
    m_err << text << " [y/N] ";
    m_err.flush();
    // The log holds Ctrl+C back for its samples: the wait for the answer
    // looks for it, and a Ctrl+C is no.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        // Waits in 50 ms steps so that a pending stop ends the question as a no; EINTR only
        // repeats the wait.
        const int ready = ::poll(&input, 1, 50);
        if (ready > 0)
            break;
        if ((ready < 0 && errno != EINTR) || SafeFiles::stopPending()) {
            m_err << '\n';
            return false;
        }
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return false;
    const QByteArray answer = in.readLine().trimmed().toLower();
    return answer == "y" || answer == "yes";
}
