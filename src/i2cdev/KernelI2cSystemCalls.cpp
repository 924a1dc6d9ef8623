/*
 * Carries out each system call through POSIX and Linux i2c-dev calls and turns every failure into
 * a negative errno. For a lock that another process holds, it looks the holder up in /proc/locks.
 * The SMBus word calls go through libi2c, which returns its negative errno itself. The steady
 * clock gives durations that do not jump when the system's time is set.
 */
#include "i2cdev/KernelI2cSystemCalls.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The library's header declares C functions without a C++ guard.
extern "C" {
#include <i2c/smbus.h>
}

namespace {
int result(int value)
{
    // errno is read at once, before any later library call can overwrite it.
    return value < 0 ? -errno : value;
}

// The program that holds the flock of the file open at fd, from the kernel's
// list of locks: "1: FLOCK  ADVISORY  WRITE 1234 00:05:345 0 EOF", the
// device as hexadecimal major:minor and the inode.
QString lockHolder(int fd)
{
    struct stat node;
    QFile locks(QStringLiteral("/proc/locks"));
    if (::fstat(fd, &node) != 0 || !locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The key is built the way /proc/locks writes it: major and minor as two-digit hexadecimal,
    // the inode in decimal. Major 0, minor 5 and inode 345 give 00:05:345.
    const QString file = QStringLiteral("%1:%2:%3")
                             .arg(major(node.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(node.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(node.st_ino);
    for (const QByteArray &line : locks.readAll().split('\n')) {
        // simplified collapses runs of spaces, so the fields are [0] index, [1] FLOCK, [4] process
        // ID and [5] device and inode.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK" || QString::fromLatin1(fields[5]) != file)
            continue;
        QFile name(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(fields[4])));
        // When comm cannot be read, for instance because the process has ended, the holder is
        // named generically.
        const QString program = name.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(name.readAll().trimmed())
                                                               : QStringLiteral("a program");
        return QStringLiteral("%1, process %2").arg(program, QString::fromLatin1(fields[4]));
    }
    return QString();
}
} // namespace

int KernelI2cSystemCalls::open(const QString &devicePath)
{
    return result(::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_CLOEXEC));
}

void KernelI2cSystemCalls::close(int fd)
{
    ::close(fd);
}

int KernelI2cSystemCalls::lock(int fd, QString &holder)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return 0;
    // errno is saved before lockHolder's file reads can change it.
    const int error = errno;
    if (error == EWOULDBLOCK)
        holder = lockHolder(fd);
    return -error;
}

int KernelI2cSystemCalls::functions(int fd, quint64 &functions)
{
    unsigned long bits = 0;
    // The kernel fills an unsigned long; it is copied out even on failure, when it stays 0.
    const int status = result(::ioctl(fd, I2C_FUNCS, &bits));
    functions = bits;
    return status;
}

// i2c-dev takes the timeout in units of 10 ms.
int KernelI2cSystemCalls::setTimeout(int fd, int milliseconds)
{
    // Rounds up: 25 ms gives (25 + 9) / 10 = 3 units, or 30 ms; 1 ms gives 1 unit, and 0 gives 0.
    return result(::ioctl(fd, I2C_TIMEOUT, static_cast<unsigned long>((milliseconds + 9) / 10)));
}

int KernelI2cSystemCalls::setRetries(int fd, int retries)
{
    return result(::ioctl(fd, I2C_RETRIES, static_cast<unsigned long>(retries)));
}

int KernelI2cSystemCalls::setAddress(int fd, quint8 address)
{
    // Never I2C_SLAVE_FORCE: an address that a kernel driver owns stays its own.
    return result(::ioctl(fd, I2C_SLAVE, static_cast<unsigned long>(address)));
}

int KernelI2cSystemCalls::transfer(int fd, QList<Message> &messages)
{
    // Each i2c_msg points into its Message's own buffer, so the kernel fills the read messages in
    // place; the list must not be resized during the ioctl.
    std::vector<i2c_msg> kernelMessages;
    kernelMessages.reserve(size_t(messages.size()));
    for (Message &message : messages) {
        kernelMessages.push_back({message.address, message.flags, quint16(message.data.size()),
                                  reinterpret_cast<__u8 *>(message.data.data())});
    }
    i2c_rdwr_ioctl_data request{kernelMessages.data(), __u32(kernelMessages.size())};
    // On success the ioctl returns the number of messages moved.
    return result(::ioctl(fd, I2C_RDWR, &request));
}

// libi2c hands back the kernel's negative errno itself.
int KernelI2cSystemCalls::smbusReadWord(int fd, quint8 command)
{
    return i2c_smbus_read_word_data(fd, command);
}

int KernelI2cSystemCalls::smbusWriteWord(int fd, quint8 command, quint16 word)
{
    return i2c_smbus_write_word_data(fd, command, word);
}

qint64 KernelI2cSystemCalls::milliseconds()
{
    using namespace std::chrono;
    return duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void KernelI2cSystemCalls::sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
