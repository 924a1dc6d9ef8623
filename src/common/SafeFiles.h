#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Opening files in a folder that others may write to (a shared work folder)
// without being turned against the user: a file the program makes is created,
// never reached through a link planted at its name; a file it reads is opened
// without blocking and read only when it is a regular file (a FIFO would hang
// the window, /dev/zero would never end); a file it saves is put in place by
// renaming a temporary of the same folder over the name.
namespace SafeFiles {
// Which file an open descriptor reaches, to know a file again by.
struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity &) const = default;
};

struct ReadResult
{
    QByteArray data;
    QString error;            // why nothing was read; empty when data holds the file
    bool missing = false;     // the name leads to nothing
    qint64 modifiedMsecs = 0; // when the file was last written, in milliseconds since 1970
};
// At most `limit` bytes of a regular file. With wholeOnly, a longer file is
// refused instead of cut.
ReadResult readRegular(const QString &path, qint64 limit, bool wholeOnly);

// A new file, created with the user's umask: the descriptor, or -1 with why
// (errno EEXIST when the name is taken by anything, a link included).
int createNew(const QString &path, QString &error);
// The file at `path` opened to append, when it is still the regular file
// `identity` (one this program made): the descriptor, or -1 with why (errno
// ENOENT when the name leads to nothing).
int openOwn(const QString &path, const Identity &identity, QString &error);
Identity identityOf(int fd);

// Puts data in place at `path` through a temporary file in the same folder
// and a rename: the name ends with all of data or what stood there before.
// The mode of a regular file replaced is kept; a link at the name is replaced,
// not followed. An empty text once done, else why not.
QString replaceWhole(const QString &path, const QByteArray &data);
// Writes data over the regular file at `path` where it stands, never through
// a link: for a file that may be written in a folder that may not. A failure
// half way leaves the file cut. An empty text once done, else why not.
QString rewriteInPlace(const QString &path, const QByteArray &data);

// Opens a device, a FIFO or a terminal for writing. With waitForReader, a
// FIFO that nobody reads yet is waited for, but only until SIGINT or SIGTERM
// is pending: a program that blocks those signals to take them later still
// ends on Ctrl+C, and the signal stays pending for it. Without, such a FIFO is
// refused at once (a window that catches the signals would wait for ever).
// The descriptor, or -1 with why.
int openStream(const QString &path, bool waitForReader, QString &error);
// Whether SIGINT or SIGTERM waits, blocked, for this thread.
bool stopPending();
// "a FIFO", "a character device", ... for what is not a regular file.
QString kindOf(mode_t mode);
} // namespace SafeFiles
