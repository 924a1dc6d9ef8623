#include "common/Miscellaneous.h"

#include "common/Clock.h"
#include "common/SafeFiles.h"

#include <QEventLoop>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString Miscellaneous::ToHex2(int value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString Miscellaneous::WriteError(const QFileDevice &file)
{
    return file.error() == QFileDevice::NoError ? qt_error_string(errno) : file.errorString();
}

QString Miscellaneous::WriteWhole(QFileDevice &file, const QByteArray &data)
{
    if (file.write(data) != data.size())
        return WriteError(file);
    // A flush that fails may have written a part of what it held, which is no
    // error to QFile: the system said why at the write after it.
    return file.flush() ? QString() : qt_error_string(errno);
}

namespace {
// The standard stream (1 or 2) that already writes the regular file at
// `path`, or -1: the shell's "> FILE" with /dev/stdout named, or FILE named
// again.
int standardStreamWriting(const QString &path)
{
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) != 0 || !S_ISREG(target.st_mode))
        return -1;
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open;
        if (::fstat(stream, &open) == 0 && open.st_dev == target.st_dev && open.st_ino == target.st_ino)
            return stream;
    }
    return -1;
}
} // namespace

QString Miscellaneous::OpenToAppend(QFile &file, QIODeviceBase::OpenMode extra)
{
    // A file that a standard stream writes is written through that stream's
    // own open file, at the one position both move on: opened apart, each
    // would write at its own and cover what the other wrote.
    if (const int stream = standardStreamWriting(file.fileName()); stream >= 0) {
        const int shared = ::fcntl(stream, F_DUPFD_CLOEXEC, 0);
        if (shared >= 0 && file.open(shared, QIODeviceBase::WriteOnly | QIODeviceBase::Unbuffered | extra,
                                     QFileDevice::AutoCloseHandle))
            return QString();
        if (shared >= 0)
            ::close(shared);
    }
    const QFileInfo target(file.fileName());
    if (!target.exists()) {
        // Made new, never through a link to nothing planted at the name.
        QString why;
        const int fd = SafeFiles::createNew(file.fileName(), why);
        if (fd < 0)
            return target.isSymLink() ? QStringLiteral("a symbolic link to nothing stands at its name") : why;
        if (file.open(fd, QIODeviceBase::WriteOnly | QIODeviceBase::Unbuffered | extra, QFileDevice::AutoCloseHandle))
            return QString();
        ::close(fd);
        return file.errorString();
    }
    if (target.isFile())
        return file.open(QIODeviceBase::Append | QIODeviceBase::Unbuffered | extra) ? QString() : file.errorString();
    // A pipe or a terminal, which has no end to seek to; a FIFO is waited for
    // until a program reads it, or until Ctrl+C.
    QString why;
    const int fd = SafeFiles::openStream(file.fileName(), true, why);
    if (fd < 0)
        return why;
    if (file.open(fd, QIODeviceBase::WriteOnly | QIODeviceBase::Unbuffered | extra, QFileDevice::AutoCloseHandle))
        return QString();
    ::close(fd);
    return file.errorString();
}

QString Miscellaneous::AppendWhole(QFile &file, const QByteArray &data)
{
    const qint64 before = file.isSequential() ? -1 : file.size();
    QString why = WriteWhole(file, data);
    if (!why.isEmpty() && before >= 0 && file.size() != before && !file.resize(before))
        why += QStringLiteral("; a part of it could not be cut off again: ") + file.errorString();
    return why;
}

QString Miscellaneous::Quoted(const QString &text)
{
    QString shown = text.left(QuoteLength);
    for (QChar &c : shown) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    if (text.size() > QuoteLength)
        shown += QStringLiteral("...");
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

qint16 Miscellaneous::ParseHexText(const QString &text)
{
    if (text.size() > 2)
        return -1;
    bool ok = true;
    const int value = text.isEmpty() ? 0 : text.toInt(&ok, 16);
    // toInt would also take a sign or a blank, which are not hexadecimal digits
    const bool digitsOnly = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() != KeyBackspace && FilterHexKey(c.unicode()) != 0;
    });
    return ok && digitsOnly ? qint16(value) : qint16(-1);
}

int Miscellaneous::FilterHexKey(int key)
{
    const bool hex = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f');
    return hex || key == KeyBackspace ? key : 0;
}

int Miscellaneous::FilterDigitKey(int key)
{
    return (key >= '0' && key <= '9') || key == KeyBackspace ? key : 0;
}

std::optional<int> Miscellaneous::SecondsToMilliseconds(const QString &text, int maxMilliseconds)
{
    bool ok = false;
    const double seconds = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        return std::nullopt;
    const double milliseconds = std::nearbyint(seconds * 1000.0); // ties go to the even neighbour
    if (milliseconds < 0.0 || milliseconds > maxMilliseconds)
        return std::nullopt;
    return int(milliseconds);
}

void Miscellaneous::WaitSeconds(double seconds, Clock &clock)
{
    const double start = clock.secondsSinceMidnight();
    for (;;) {
        const double now = clock.secondsSinceMidnight();
        if (now >= start + seconds)
            return;
        if (clock.secondsSinceMidnight() < start)
            return; // midnight has passed
        const int sliceMs = std::clamp(int(std::ceil((start + seconds - now) * 1000.0)), 1, 20);
        QEventLoop loop;
        QTimer::singleShot(sliceMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
