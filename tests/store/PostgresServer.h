#pragma once

// A real PostgreSQL 15 server for the store's tests: a fresh cluster in a
// temporary folder, listening on a free port of 127.0.0.1 alone and on a unix
// socket in that folder, stopped and removed when the object goes. The server
// refuses to run as root: a test run as root runs it as the unprivileged user
// that scripts/install-deps makes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

class PostgresServer
{
public:
    static constexpr const char *Bin = "/usr/lib/postgresql/15/bin";
    static constexpr const char *User = "mz510x-test";

    PostgresServer()
    {
        if (!m_dir.isValid() || !QFile::exists(QStringLiteral("%1/initdb").arg(QLatin1String(Bin)))) {
            m_error = QStringLiteral("PostgreSQL 15 is not installed (scripts/install-deps installs it)");
            return;
        }
        if (geteuid() == 0) {
            const passwd *user = getpwnam(User);
            if (!user) {
                m_error =
                    QStringLiteral("the user %1 is missing (scripts/install-deps makes it)").arg(QLatin1String(User));
                return;
            }
            m_uid = user->pw_uid;
            if (chown(QFile::encodeName(m_dir.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
                m_error = QStringLiteral("cannot give the temporary folder to %1").arg(QLatin1String(User));
                return;
            }
        }
        m_port = freePort();
        if (!tool(QStringLiteral("initdb"),
                  {QStringLiteral("-D"), dataFolder(), QStringLiteral("-U"), QStringLiteral("mz"),
                   QStringLiteral("--auth=trust"), QStringLiteral("--no-sync"), QStringLiteral("-E"),
                   QStringLiteral("UTF8")}))
            return;
        start();
    }

    ~PostgresServer()
    {
        if (m_running)
            kill();
    }

    // Empty when the server runs.
    QString error() const { return m_error; }
    int port() const { return m_port; }
    QString url() const { return QStringLiteral("postgresql://mz@127.0.0.1:%1/postgres").arg(m_port); }

    bool start()
    {
        // After a kill the old server's processes may still hold its memory
        // for a moment.
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (tool(QStringLiteral("pg_ctl"),
                     {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")),
                      QStringLiteral("-w"), QStringLiteral("-o"),
                      QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                          .arg(m_port)
                          .arg(m_dir.path()),
                      QStringLiteral("start")})) {
                m_running = true;
                m_error.clear();
                return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    // Ends the server at once, as a crash would: every connection is cut, no
    // checkpoint is written, and the next start recovers from the journal.
    // (A SIGKILL of the server would leave a process that nobody reaps in a
    // container, whose pid then blocks the restart.)
    void kill()
    {
        tool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"),
                                        QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
        m_running = false;
    }

private:
    QString dataFolder() const { return m_dir.filePath(QStringLiteral("data")); }

    static int freePort()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(fd, reinterpret_cast<sockaddr *>(&address), size);
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
        close(fd);
        return ntohs(address.sin_port);
    }

    // Runs one of the server's programs, as the server's user.
    bool tool(const QString &name, const QStringList &arguments)
    {
        QProcess process;
        const QString program = QStringLiteral("%1/%2").arg(QLatin1String(Bin), name);
        if (m_uid >= 0)
            process.start(QStringLiteral("runuser"),
                          QStringList{QStringLiteral("-u"), QLatin1String(User), QStringLiteral("--"), program} +
                              arguments);
        else
            process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            m_error = QStringLiteral("%1 failed: %2").arg(name, QString::fromLocal8Bit(process.readAllStandardError()));
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    int m_port = 0;
    int m_uid = -1;
    bool m_running = false;
    QString m_error = QStringLiteral("not started");
};
