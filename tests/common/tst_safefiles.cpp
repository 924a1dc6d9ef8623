// Files in a folder that others may write to: created, never followed; read
// only when regular; saved through a rename; a FIFO never holds the program.
#include "common/SafeFiles.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Creates or truncates the file and writes the whole content. A failed open records the failure
// and returns from this helper only, so the calling test goes on and fails on its own comparisons.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// An unopenable file reads as the marker "<missing>", so a comparison can tell an absent file from
// an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

class tst_SafeFiles : public QObject
{
    Q_OBJECT

private slots:
    void readRegular_data();
    void readRegular();
    void createNewNeverFollowsALink();
    void replaceWhole_data();
    void replaceWhole();
    void replaceWholeKeepsTheModeAndReplacesALink();
    void fifoWithoutReaderEndsOnAPendingStop();
};

void tst_SafeFiles::readRegular_data()
{
    // "what" chooses what is put at the path before the read. Every row reads with a limit of 8
    // bytes.
    QTest::addColumn<QString>("what");
    // True refuses a file longer than the limit with an error; false returns only its first bytes
    // up to the limit.
    QTest::addColumn<bool>("wholeOnly");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");
    QTest::newRow("regular") << "small" << true << QByteArray("12345") << "";
    // The 9-byte file "123456789", read with wholeOnly false, comes back as its first 8 bytes,
    // "12345678", with no error.
    QTest::newRow("longer, cut") << "large" << false << QByteArray("12345678") << "";
    QTest::newRow("longer, refused") << "large" << true << QByteArray()
                                     << "it is larger than 8 bytes, more than such a file may hold";
    QTest::newRow("FIFO") << "fifo" << true << QByteArray() << "it is a FIFO, not a regular file";
    // The link itself is not what gets refused: the error names the character device it leads to.
    QTest::newRow("link to /dev/zero") << "zero" << false << QByteArray()
                                       << "it is a character device, not a regular file";
    QTest::newRow("folder") << "folder" << true << QByteArray() << "it is a folder, not a regular file";
    // A missing path gives the system's text for ENOENT and also sets read.missing, which no other
    // row does.
    QTest::newRow("missing") << "missing" << true << QByteArray() << "No such file or directory";
}

void tst_SafeFiles::readRegular()
{
    QFETCH(QString, what);
    QFETCH(bool, wholeOnly);
    QFETCH(QByteArray, data);
    QFETCH(QString, error);
    QTemporaryDir folder;
    const QString path = folder.filePath("input");
    if (what == "small" || what == "large")
        writeFile(path, what == "small" ? "12345" : "123456789");
    if (what == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (what == "zero")
        QVERIFY(QFile::link("/dev/zero", path));
    if (what == "folder")
        QVERIFY(QDir(folder.path()).mkdir("input"));
    const SafeFiles::ReadResult read = SafeFiles::readRegular(path, 8, wholeOnly);
    QCOMPARE(read.data, data);
    QCOMPARE(read.error, error);
    QCOMPARE(read.missing, what == "missing");
}

void tst_SafeFiles::createNewNeverFollowsALink()
{
    QTemporaryDir folder;
    const QString target = folder.filePath("target");
    const QString name = folder.filePath("log.txt");
    QVERIFY(QFile::link(target, name)); // dangling: O_CREAT alone would make the target
    QString why;
    QCOMPARE(SafeFiles::createNew(name, why), -1);
    // The refusal shows in errno as EEXIST, the code for a name that is already taken.
    QCOMPARE(errno, EEXIST);
    QVERIFY(!QFile::exists(target));
}

void tst_SafeFiles::replaceWhole_data()
{
    QTest::addColumn<qint64>("room"); // bytes a file may take; -1: no limit
    QTest::addColumn<QString>("why");
    QTest::newRow("room for all") << qint64(-1) << "";
    // FullDisk leaves room for 100 of the 1000 bytes, so the write stops partway. The expected
    // text is the system's message for EFBIG.
    QTest::newRow("full in the middle") << qint64(100) << "File too large";
    QTest::newRow("full from the start") << qint64(0) << "File too large";
}

void tst_SafeFiles::replaceWhole()
{
    QFETCH(qint64, room);
    QFETCH(QString, why);
    QTemporaryDir folder;
    const QString path = folder.filePath("saved.txt");
    writeFile(path, "earlier\n");
    const QByteArray data(1000, 'x');
    QString said;
    {
        // The optional FullDisk lives only inside these braces, so its limit is gone before the
        // file is read back and the folder listed.
        std::optional<FullDisk> full;
        if (room >= 0)
            full.emplace(room);
        said = SafeFiles::replaceWhole(path, data);
    }
    QCOMPARE(said, why);
    // A failed save must leave "earlier\n" in place, never a partly written file.
    QCOMPARE(readFile(path), why.isEmpty() ? data : QByteArray("earlier\n"));
    // QDir::Hidden also lists dot-named files, so a hidden temporary left behind would still fail
    // the comparison.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"saved.txt"}); // no temporary left
}

void tst_SafeFiles::replaceWholeKeepsTheModeAndReplacesALink()
{
    QTemporaryDir folder;
    const QString kept = folder.filePath("private.ini");
    writeFile(kept, "old\n");
    QCOMPARE(::chmod(QFile::encodeName(kept).constData(), 0600), 0);
    QCOMPARE(SafeFiles::replaceWhole(kept, "new\n"), QString());
    QCOMPARE(readFile(kept), QByteArray("new\n"));
    struct stat replaced;
    QCOMPARE(::stat(QFile::encodeName(kept).constData(), &replaced), 0);
    // Masking with 07777 drops the file-type bits and compares only the permission, setuid, setgid
    // and sticky bits.
    QCOMPARE(replaced.st_mode & 07777, mode_t(0600));

    // The link's target lives in a second folder, outside the folder whose file is replaced.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("theirs");
    writeFile(target, "theirs\n");
    const QString linked = folder.filePath("saved.txt");
    QVERIFY(QFile::link(target, linked));
    QCOMPARE(SafeFiles::replaceWhole(linked, "mine\n"), QString());
    // Saving through the link must leave the file it pointed to untouched.
    QCOMPARE(readFile(target), QByteArray("theirs\n"));
    QVERIFY(!QFileInfo(linked).isSymLink());
    QCOMPARE(readFile(linked), QByteArray("mine\n"));
}

void tst_SafeFiles::fifoWithoutReaderEndsOnAPendingStop()
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString why;
    // With false, a FIFO that no program has open for reading is refused at once with -1, rather
    // than waited on.
    QCOMPARE(SafeFiles::openStream(fifo, false, why), -1);
    QCOMPARE(why, QString("no program reads from the FIFO"));

    // As the shell tool holds Ctrl+C: blocked, so that it waits pending.
    sigset_t stop, previous;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    // SIGINT is blocked in this thread before it is raised, so it stays pending instead of running
    // its default action and ending the process.
    QCOMPARE(pthread_sigmask(SIG_BLOCK, &stop, &previous), 0);
    ::raise(SIGINT);
    // With true the call would wait for a reader. The pending SIGINT makes it give up with -1 and
    // the stop message.
    QCOMPARE(SafeFiles::openStream(fifo, true, why), -1);
    QCOMPARE(why, QString("stopped while waiting for a program to read from the FIFO"));
    int taken = 0;
    // sigwait takes the pending SIGINT off the thread. Without it, restoring the previous mask
    // would deliver the signal and end the test process.
    QCOMPARE(sigwait(&stop, &taken), 0);
    QCOMPARE(pthread_sigmask(SIG_SETMASK, &previous, nullptr), 0);
}

QTEST_MAIN(tst_SafeFiles)
#include "tst_safefiles.moc"
