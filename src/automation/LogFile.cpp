#include "automation/LogFile.h"

#include "common/Miscellaneous.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace {
// "mz5101_20240131093005_log.txt" as its copy 2: "mz5101_20240131093005_2_log.txt".
QString numbered(const QString &name, int copy)
{
    if (copy == 1)
        return name;
    const qsizetype at = name.lastIndexOf(QStringLiteral("_log"));
    return name.left(at) + QStringLiteral("_%1").arg(copy) + name.mid(at);
}
} // namespace

QString LogFile::appendTo(int fd, const QByteArray &data)
{
    QFile file;
    // Unbuffered, so that a full disk shows at the write itself and not at a
    // close that nobody checks.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return Miscellaneous::AppendWhole(file, data);
}

bool LogFile::start(const QString &folder, const QString &name, const QByteArray &header, QString &error)
{
    m_header = header;
    m_takenName.clear();
    // Far more than two programs starting in one second could take.
    constexpr int MostCopies = 100;
    for (int copy = 1; copy <= MostCopies; ++copy) {
        const QString path = QDir(folder).filePath(numbered(name, copy));
        m_path = path;
        int fd = -1;
        bool created = false;
        if (const auto made = m_made.constFind(path); made != m_made.cend()) {
            QString notOurs;
            fd = SafeFiles::openOwn(path, *made, notOurs);
        }
        if (fd < 0) {
            fd = SafeFiles::createNew(path, error);
            if (fd < 0 && errno != EEXIST)
                return false;
            created = fd >= 0;
        }
        if (fd < 0) {
            m_takenName = numbered(name, 1);
            continue;
        }
        const SafeFiles::Identity identity = SafeFiles::identityOf(fd);
        error = appendTo(fd, header);
        if (!error.isEmpty()) {
            // The file this start made holds no header: it goes again.
            if (created)
                QFile::remove(path);
            return false;
        }
        m_made.insert(path, identity);
        m_identity = identity;
        return true;
    }
    error = QStringLiteral("%1 and %2 further names after it are taken").arg(name).arg(MostCopies - 1);
    return false;
}

bool LogFile::append(const QByteArray &line, QString &error)
{
    m_remade = false;
    int fd = SafeFiles::openOwn(m_path, m_identity, error);
    QByteArray data = line;
    if (fd < 0 && errno == ENOENT) {
        fd = SafeFiles::createNew(m_path, error);
        if (fd < 0)
            return false;
        m_identity = SafeFiles::identityOf(fd);
        m_made.insert(m_path, m_identity);
        m_remade = true;
        data.prepend(m_header);
    }
    if (fd < 0)
        return false;
    error = appendTo(fd, data);
    // A file made again without its header goes again, to be made with it next time.
    if (!error.isEmpty() && m_remade)
        QFile::remove(m_path);
    return error.isEmpty();
}
