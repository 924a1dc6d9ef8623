#pragma once

#include <QByteArray>
#include <QIODeviceBase>
#include <QString>
#include <QtGlobal>
#include <optional>

class Clock;
class QFile;
class QFileDevice;

// Small shared routines: hexadecimal text, key filters, the start-up wait and
// whole-file writing.
namespace Miscellaneous {
inline constexpr int KeyBackspace = 8;
inline constexpr int KeyEnter = 13;

// Upper-case hexadecimal, at least two digits ("0A", "FF"; 256 gives "100").
QString ToHex2(int value);
// Up to two hexadecimal digits of either case: their value, 0 for an empty
// text, or -1 for anything else.
qint16 ParseHexText(const QString &text);
// Text that the user typed, pasted or put into a file, quoted for a message:
// cut to its first QuoteLength characters with "..." after them, and with
// control characters shown as "?", so that a pasted megabyte or binary junk
// does not flood the status bar.
inline constexpr int QuoteLength = 40;
QString Quoted(const QString &text);
// A key code unchanged when it may enter a hexadecimal or decimal field, else 0.
int FilterHexKey(int key);
int FilterDigitKey(int key);

// A period typed or set in seconds as milliseconds, rounded half to even; nothing
// when the text is not a number or the result falls outside 0 to maxMilliseconds.
std::optional<int> SecondsToMilliseconds(const QString &text, int maxMilliseconds);

// Waits the given seconds while window events keep running; ends early when
// the clock passes midnight. Sleeps in the event loop instead of spinning.
void WaitSeconds(double seconds, Clock &clock);
// Why the write just made to file did not get through: the file's error, or
// for a short write, which is no error to QFile, what the system said of the
// write that followed it. Call it before anything else can change errno.
QString WriteError(const QFileDevice &file);

// Writes data to an open file and flushes it: an empty text when all of it
// reached the file, else why not (a full disk).
QString WriteWhole(QFileDevice &file, const QByteArray &data);
// Opens a file (its name set) to append to it, unbuffered, so that every write
// is one system call and nothing of a failed one waits in a buffer; a terminal,
// a pipe or another device (/dev/stderr), which has no end to seek to, is
// opened to be written to as it is (a FIFO that nobody reads yet is waited
// for, until SIGINT or SIGTERM is pending). A file that standard output or standard
// error already writes (the shell's "> FILE" with /dev/stdout named) is
// written through that stream, so that neither covers the other's lines. A
// missing file is made new, never through a link to nothing at its name.
// Extra flags (Text) are added. An empty text once open, else why not.
QString OpenToAppend(QFile &file, QIODeviceBase::OpenMode extra = {});
// Appends data to an open file: an empty text when all of it got there, else
// why not, and whatever part of it got there is cut off again, so that the
// file never ends in a cut line (a pipe or a terminal cannot be cut). Open the
// file unbuffered, or a part that a failed write left in QFile's buffer goes
// out with the next data.
QString AppendWhole(QFile &file, const QByteArray &data);
} // namespace Miscellaneous
