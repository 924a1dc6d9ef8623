/*
 * Low-level POSIX file access behind the program's reads and saves. Every open here uses O_CLOEXEC
 * and O_NOCTTY, checks with fstat what it actually reached, and reports failure as text built from
 * errno. readRegular looks at the name before opening and at the descriptor after. replaceWhole
 * writes a randomly named temporary beside the target and renames it over the target.
 * rewriteInPlace truncates the existing file and writes into it. openStream polls a FIFO until a
 * reader appears. openOwn uses an Identity taken earlier with identityOf to accept only the same
 * file again.
 */
#include "common/SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Writes all of data, through short writes; false with errno set when it cannot.
bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        // An interrupted write is retried; a write that stores nothing while data remains counts
        // as a full disk, so callers get ENOSPC rather than looping.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

QString notRegular(mode_t mode)
{
    return QStringLiteral("it is %1, not a regular file").arg(SafeFiles::kindOf(mode));
}

void pause50ms()
{
    // The polling step used by openStream while it waits for a FIFO reader.
    const timespec step{0, 50'000'000};
    ::nanosleep(&step, nullptr);
}
} // namespace

QString SafeFiles::kindOf(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG: return QStringLiteral("a regular file");
    case S_IFDIR: return QStringLiteral("a folder");
    case S_IFIFO: return QStringLiteral("a FIFO");
    case S_IFCHR: return QStringLiteral("a character device");
    case S_IFBLK: return QStringLiteral("a block device");
    case S_IFSOCK: return QStringLiteral("a socket");
    case S_IFLNK: return QStringLiteral("a symbolic link");
    default: return QStringLiteral("no file");
    }
}

SafeFiles::ReadResult SafeFiles::readRegular(const QString &path, qint64 limit, bool wholeOnly)
{
    ReadResult result;
    // Looked at before it is opened: opening a device may already do something.
    struct stat before;
    // stat follows links, so a link to a regular file is read. The missing flag is set only for
    // ENOENT.
    if (::stat(encoded(path).constData(), &before) != 0) {
        result.missing = errno == ENOENT;
        result.error = qt_error_string(errno);
        return result;
    }
    if (!S_ISREG(before.st_mode)) {
        result.error = notRegular(before.st_mode);
        return result;
    }
    // O_NONBLOCK keeps a FIFO swapped in after the stat from holding the open.
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.missing = errno == ENOENT;
        result.error = qt_error_string(errno);
        return result;
    }
    struct stat opened = {};
    // Checks the file actually opened, since the name may have changed after the stat.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        result.error = notRegular(opened.st_mode); // replaced between the look and the open
        ::close(fd);
        return result;
    }
    result.modifiedMsecs = qint64(opened.st_mtim.tv_sec) * 1000 + opened.st_mtim.tv_nsec / 1'000'000;
    // With wholeOnly, one byte past the limit is read so that a longer file shows as got > limit.
    const qint64 wanted = wholeOnly ? limit + 1 : limit;
    // Starts with the reported size plus one. For example, a 100-byte file gets 101 bytes: a read
    // returns 100, then a read of 0 ends the loop without regrowing.
    result.data.resize(qsizetype(std::min<qint64>(wanted, std::max<qint64>(opened.st_size, 0) + 1)));
    qsizetype got = 0;
    for (;;) {
        if (got == result.data.size()) {
            if (got >= wanted)
                break;
            // A file that grew after fstat makes the buffer grow by doubling plus 4096, never
            // beyond wanted.
            result.data.resize(qsizetype(std::min<qint64>(wanted, qint64(got) * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, result.data.data() + got, size_t(result.data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = qt_error_string(errno);
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    result.data.truncate(got);
    if (result.error.isEmpty() && wholeOnly && got > limit)
        result.error = QStringLiteral("it is larger than %1 bytes, more than such a file may hold").arg(limit);
    // On any error the data is dropped, so callers never see part of a file.
    if (!result.error.isEmpty())
        result.data.clear();
    return result;
}

int SafeFiles::createNew(const QString &path, QString &error)
{
    // O_EXCL with O_NOFOLLOW fails on any existing name, a dangling link included. Mode 0666 is
    // reduced by the umask.
    const int fd =
        ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        error = qt_error_string(errno);
    return fd;
}

int SafeFiles::openOwn(const QString &path, const Identity &identity, QString &error)
{
    // Without blocking: a FIFO put at the name would otherwise hold the open.
    const int fd =
        ::open(encoded(path).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        // ELOOP here comes from O_NOFOLLOW meeting a link. errno is saved before the text is built
        // and restored after.
        error = why == ELOOP ? QStringLiteral("a symbolic link now stands at its name") : qt_error_string(why);
        errno = why;
        return -1;
    }
    struct stat opened = {};
    // Accepts only a regular file with the device and inode recorded earlier.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || identityOf(fd) != identity) {
        error = QStringLiteral("%1 now stands at its name, not the log file made at the start")
                    .arg(S_ISREG(opened.st_mode) ? QStringLiteral("another file") : kindOf(opened.st_mode));
        ::close(fd);
        // EEXIST tells the caller that something else stands at the name.
        errno = EEXIST;
        return -1;
    }
    return fd;
}

SafeFiles::Identity SafeFiles::identityOf(int fd)
{
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0)
        return {};
    return {opened.st_dev, opened.st_ino};
}

QString SafeFiles::replaceWhole(const QString &path, const QByteArray &data)
{
    const QFileInfo target(path);
    struct stat old;
    // lstat, not stat: only a regular file at the name itself lends its mode; a link gets the
    // umask default.
    const bool keepMode = ::lstat(encoded(path).constData(), &old) == 0 && S_ISREG(old.st_mode);
    QString temporary;
    int fd = -1;
    // Tries up to 100 random hidden names in the target's folder, so the rename stays on one file
    // system; only EEXIST leads to another try.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                    QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp");
        fd = ::open(encoded(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                    0666);
        if (fd < 0 && errno != EEXIST)
            return qt_error_string(errno);
    }
    if (fd < 0)
        return qt_error_string(EEXIST);
    // The mode first, so that the data is never readable by more than the file it replaces.
    bool ok = !keepMode || ::fchmod(fd, old.st_mode & 07777) == 0;
    // fsync before the rename, so the name never points at data that is not yet on disk.
    ok = ok && writeAll(fd, data) && ::fsync(fd) == 0;
    // close may change errno, so the write's reason is kept apart.
    const int writeError = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(encoded(temporary).constData(), encoded(path).constData()) == 0)
        return QString();
    // The reason is taken before unlink can touch errno; the temporary is then removed.
    const QString why = qt_error_string(ok ? errno : writeError);
    ::unlink(encoded(temporary).constData());
    return why;
}

QString SafeFiles::rewriteInPlace(const QString &path, const QByteArray &data)
{
    // No O_TRUNC at open, so nothing is cut before fstat confirms a regular file.
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    struct stat opened = {};
    QString why;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        why = notRegular(opened.st_mode);
    else if (::ftruncate(fd, 0) != 0 || !writeAll(fd, data) || ::fsync(fd) != 0)
        why = qt_error_string(errno);
    ::close(fd);
    return why;
}

bool SafeFiles::stopPending()
{
    sigset_t pending;
    if (::sigpending(&pending) != 0)
        return false;
    // sigismember returns 1 for a member and -1 on error, hence the explicit comparison.
    return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1;
}

int SafeFiles::openStream(const QString &path, bool waitForReader, QString &error)
{
    for (;;) {
        const int fd = ::open(encoded(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        // ENXIO: a FIFO that no program reads yet.
        if (errno != ENXIO) {
            error = qt_error_string(errno);
            return -1;
        }
        // Only a FIFO without a reader gets this far; every other open failure has already
        // returned.
        if (!waitForReader) {
            error = QStringLiteral("no program reads from the FIFO");
            return -1;
        }
        // Checked once per 50 ms step, so a pending Ctrl+C ends the wait within that time.
        if (stopPending()) {
            error = QStringLiteral("stopped while waiting for a program to read from the FIFO");
            return -1;
        }
        pause50ms();
    }
}
