// The settings file: GetIniSetting over our line-preserving INI editor.
#include "common/IniFile.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {
// Gives "<missing>" for a file that cannot be opened, so an absent file compares unlike an empty
// one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed open fails the test but returns from this helper only.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
} // namespace

class tst_Settings : public QObject
{
    Q_OBJECT

private slots:
    void getIniSetting_data();
    void getIniSetting();
    void valueIsCutToTheBuffer();
    void unwritableFolderKeepsTheDefault();
    void fullDiskLeavesTheFileAsItWas();
    void fileThatIsNotReadIsNotReplaced_data();
    void fileThatIsNotReadIsNotReplaced();
};

void tst_Settings::getIniSetting_data()
{
    QTest::addColumn<QByteArray>("before"); // "<missing>": no file
    // The key is looked up in section "system". The rows show that case may differ in key and
    // section names, as in "log time" and "[SYSTEM]".
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    // The exact bytes of the file after the call, so every rewrite is checked byte for byte, line
    // endings included.
    QTest::addColumn<QString>("result");
    QTest::addColumn<QByteArray>("after");

    // Without a file, a new one is made holding only the section and the key with its default.
    QTest::newRow("no file: created with the default") << QByteArray("<missing>") << "Write Delay"
                                                       << "0.07"
                                                       << "0.07" << QByteArray("[system]\nWrite Delay=0.07\n");
    QTest::newRow("comment after ;") << QByteArray("[system]\nRefresh Time=2 ; seconds\n") << "Refresh Time"
                                     << "1"
                                     << "2" << QByteArray("[system]\nRefresh Time=2 ; seconds\n");
    // The value is cut at ";" and trimmed, so "  7   " comes back as "7". "Log Time " still
    // matches the key asked as "log time".
    QTest::newRow("spaces before ; are trimmed") << QByteArray("[system]\nLog Time =  7   ;x\n") << "log time"
                                                 << "5"
                                                 << "7" << QByteArray("[system]\nLog Time =  7   ;x\n");
    // Without a ";" only the outer spaces go: " 0 07 " comes back as "0 07", and the file is not
    // touched.
    QTest::newRow("value without ; as returned, inner spaces kept")
        << QByteArray("[SYSTEM]\nWrite Delay = 0 07 \n") << "Write Delay"
        << "0.07"
        << "0 07" << QByteArray("[SYSTEM]\nWrite Delay = 0 07 \n");
    // A value that starts with ";" reads as empty. It is returned as "" rather than replaced by
    // the default, and the file stays as it was.
    QTest::newRow("value starting with ; is empty, nothing written")
        << QByteArray("[system]\nRefresh Time=;off\n") << "Refresh Time"
        << "1"
        << "" << QByteArray("[system]\nRefresh Time=;off\n");
    // An empty value takes the default "5" in its own line. The comment line and the [other]
    // section's Log Time=9 stay byte for byte.
    QTest::newRow("empty value rewritten, other lines untouched")
        << QByteArray("; bench 3\n[system]\nWrite Delay=0.07\nLog Time=\n\n[other]\nLog Time=9\n") << "Log Time"
        << "5"
        << "5" << QByteArray("; bench 3\n[system]\nWrite Delay=0.07\nLog Time=5\n\n[other]\nLog Time=9\n");
    // The new key goes before the blank line that ends [system] and takes the file's CRLF ending.
    QTest::newRow("missing key added at the end of its section, CRLF kept")
        << QByteArray("[system]\r\nWrite Delay=0.07\r\n\r\n[other]\r\nx=1\r\n") << "Log Time"
        << "5"
        << "5" << QByteArray("[system]\r\nWrite Delay=0.07\r\nLog Time=5\r\n\r\n[other]\r\nx=1\r\n");
    // The unterminated "x=1" first gets a "\n", and then the new section with its key follows.
    QTest::newRow("missing section appended after a last line without ending")
        << QByteArray("[other]\nx=1") << "Refresh Time"
        << "1"
        << "1" << QByteArray("[other]\nx=1\n[system]\nRefresh Time=1\n");
    // A key behind ";" is only a comment. The key is added as a new line after it, and the default
    // is returned.
    QTest::newRow("commented-out key does not count")
        << QByteArray("[system]\n;Refresh Time=9\n") << "Refresh Time"
        << "1"
        << "1" << QByteArray("[system]\n;Refresh Time=9\nRefresh Time=1\n");
    QTest::newRow("CR-only line ends: read, nothing appended")
        << QByteArray("[system]\rWrite Delay=0.07\rLog Time=7\r") << "Log Time"
        << "5"
        << "7" << QByteArray("[system]\rWrite Delay=0.07\rLog Time=7\r");
    // In a file ending its lines in CR, the new key is inserted with a CR after the last key line
    // of [system]. The unterminated last line "x=1" stays without an ending.
    QTest::newRow("CR-only line ends: missing key added with a CR, the last line untouched")
        << QByteArray("[system]\rWrite Delay=0.07\r\r[other]\rx=1") << "Refresh Time"
        << "1"
        << "1" << QByteArray("[system]\rWrite Delay=0.07\rRefresh Time=1\r\r[other]\rx=1");
    // The rewritten line keeps its own "\n" ending, although the lines before end in CRLF and in
    // CR.
    QTest::newRow("mixed line ends kept byte for byte")
        << QByteArray("[system]\r\nLog Time=3\rRefresh Time=\n") << "Refresh Time"
        << "1"
        << "1" << QByteArray("[system]\r\nLog Time=3\rRefresh Time=1\n");
    // An empty default returns "" and adds nothing to the file, not even the key.
    QTest::newRow("empty default is never written") << QByteArray("[system]\n") << "I2C Address"
                                                    << ""
                                                    << "" << QByteArray("[system]\n");
}

void tst_Settings::getIniSetting()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(QString, result);
    QFETCH(QByteArray, after);

    QTemporaryDir folder;
    const QString path = folder.filePath("mz510xEV.ini");
    if (before != "<missing>")
        writeFile(path, before);
    // The rows use one section, "system", with the file at this temporary path.
    QCOMPARE(GetIniSetting("system", key, defaultValue, path), result);
    QCOMPARE(readFile(path), after);
}

void tst_Settings::valueIsCutToTheBuffer()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("mz510xEV.ini");
    // The stored value is 70 characters of '1'.
    writeFile(path, "[system]\nRefresh Time=" + QByteArray(70, '1') + "\n");
    // The 70-character value comes back cut to its first 59 characters.
    QCOMPARE(GetIniSetting("system", "Refresh Time", "1", path), QString(59, QLatin1Char('1')));
}

void tst_Settings::unwritableFolderKeepsTheDefault()
{
    QTemporaryDir folder;
    // The owner may list and enter the folder but not write to it, so the subfolder "sub" that
    // would hold the settings file cannot be made.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    const QString path = folder.filePath("sub/mz510xEV.ini");
    // The file cannot be written, yet the default still comes back.
    QCOMPARE(GetIniSetting("system", "Log Time", "5", path), QString("5"));
    // Write permission is given back before any check that could end the test, so that
    // QTemporaryDir can remove the folder.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Root passes over permission bits. There the file does get written, and the check above
    // proves nothing.
    if (QFile::exists(path))
        QSKIP("running as root: the folder stays writable");
}

void tst_Settings::fullDiskLeavesTheFileAsItWas()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("mz510xEV.ini");
    // 49 bytes with CRLF endings: 11 for the comment line, 10 for the section, 16 and 12 for the
    // two keys.
    const QByteArray before = "; bench 3\r\n[system]\r\nRefresh Time=2\r\nLog Time=5\r\n";
    writeFile(path, before);
    {
        const FullDisk full(16); // the new file would be cut in its second line
        // Adding "Log Format" would make the file grow past the 16 bytes FullDisk allows, so
        // setValue reports failure.
        QVERIFY(!IniFile(path).setValue("system", "Log Format", "csv"));
        // The missing key still yields its default "0", although storing that default fails the
        // same way.
        QCOMPARE(GetIniSetting("system", "Verify Writes", "0", path), QString("0"));
    }
    // Once the limit is gone, the 49-byte original is still there unchanged, CRLF endings
    // included.
    QCOMPARE(readFile(path), before);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"mz510xEV.ini"}); // no temporary file left
}

void tst_Settings::fileThatIsNotReadIsNotReplaced_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("problem");
    QTest::newRow("FIFO") << "fifo"
                          << "it is a FIFO, not a regular file"; // open() would block the start
    QTest::newRow("link to /dev/zero") << "zero"
                                       << "it is a character device, not a regular file";
    // The message states the limit itself, 1048576 bytes.
    QTest::newRow("larger than 1 MB") << "large"
                                      << "it is larger than 1048576 bytes, more than such a file may hold";
}

void tst_Settings::fileThatIsNotReadIsNotReplaced()
{
    QFETCH(QString, what);
    QFETCH(QString, problem);
    QTemporaryDir folder;
    const QString path = folder.filePath("mz510xEV.ini");
    // 20 bytes of "[system]\nLog Time=7\n" plus IniFile::MaximumBytes semicolons: 20 bytes over
    // the limit, although it holds a valid Log Time.
    const QByteArray large = "[system]\nLog Time=7\n" + QByteArray(IniFile::MaximumBytes, ';');
    if (what == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (what == "zero")
        QVERIFY(QFile::link("/dev/zero", path));
    if (what == "large")
        writeFile(path, large);
    // problem() names why the file is not read. The expected texts match those of
    // SafeFiles::readRegular.
    QCOMPARE(IniFile(path).problem(), problem);
    // The file is not read, so the default "5" comes back even where it holds Log Time=7, and
    // nothing is written in its place.
    QCOMPARE(GetIniSetting("system", "Log Time", "5", path), QString("5"));
    // setValue refuses as well, so none of these paths is replaced.
    QVERIFY(!IniFile(path).setValue("system", "Log Format", "csv"));
    const QFileInfo after(path);
    // The link to /dev/zero is still a symbolic link: it was not swapped for a new regular file.
    QCOMPARE(after.isSymLink(), what == "zero");
    // The oversized file is compared byte for byte with what was written.
    if (what == "large")
        QCOMPARE(readFile(path), large);
}

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
