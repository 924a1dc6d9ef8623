/*
 * Thin wrappers over the Linux i2c-dev interface: open and close, ioctls for functionality,
 * timeout, retries, address and combined transfers. It also wraps the libi2c SMBus word calls, a
 * steady clock and a sleep. On failure each wrapper returns a negative errno, otherwise the call's
 * own non-negative result, so callers test for < 0 and negate it to get the error.
 */
#include "adapter/KernelI2cSystemCalls.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

// The library's header declares C functions without a C++ guard.
extern "C" {
#include <i2c/smbus.h>
}

namespace {
// errno is read straight after the failed call, before anything else can change it. For example,
// open failing with EACCES gives -EACCES.
int result(int value)
{
    return value < 0 ? -errno : value;
}
} // namespace

int KernelI2cSystemCalls::open(const QString &devicePath)
{
    // O_CLOEXEC keeps the descriptor from passing into a program started by exec.
    return result(::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_CLOEXEC));
}

void KernelI2cSystemCalls::close(int fd)
{
    ::close(fd);
}

int KernelI2cSystemCalls::functions(int fd, quint64 &functions)
{
    unsigned long bits = 0;
    const int status = result(::ioctl(fd, I2C_FUNCS, &bits));
    // bits starts at 0, so a failed ioctl that leaves it untouched hands back no functions.
    functions = bits;
    return status;
}

// i2c-dev takes the timeout in units of 10 ms.
int KernelI2cSystemCalls::setTimeout(int fd, int milliseconds)
{
    // Rounded up: 25 ms gives (25 + 9) / 10 = 3 units, that is 30 ms, and 0 stays 0.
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
    std::vector<i2c_msg> kernelMessages;
    kernelMessages.reserve(size_t(messages.size()));
    for (Message &message : messages) {
        // Each i2c_msg points into message.data, so read replies land directly in the callers'
        // QByteArrays. Those buffers must not be resized until the ioctl returns.
        kernelMessages.push_back({message.address, message.flags, quint16(message.data.size()),
                                  reinterpret_cast<__u8 *>(message.data.data())});
    }
    i2c_rdwr_ioctl_data request{kernelMessages.data(), __u32(kernelMessages.size())};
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
    // A steady clock, so measured intervals do not jump when the wall clock is changed.
    return duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void KernelI2cSystemCalls::sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
