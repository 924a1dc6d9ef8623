// Where log and input files go: the folder given with --work-dir, made when
// missing, or told as unusable; else the program's folder or the user's.
#include "app/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class tst_WorkFolder : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
};

void tst_WorkFolder::resolve_data()
{
    QTest::addColumn<QString>("requested"); // under the test's folder; "" none
    QTest::addColumn<QString>("result");    // under the test's folder; "" none
    QTest::addColumn<QString>("error");     // {folder}: the test's folder

    QTest::newRow("none: the program's folder") << ""
                                                << "program"
                                                << "";
    QTest::newRow("a folder") << "program"
                              << "program"
                              << "";
    QTest::newRow("a missing folder is made") << "new/deeper"
                                              << "new/deeper"
                                              << "";
    QTest::newRow("a file") << "file.txt"
                            << ""
                            << "the work folder {folder}/file.txt is not a folder";
    QTest::newRow("a folder under a file") << "file.txt/sub"
                                           << ""
                                           << "the work folder {folder}/file.txt/sub cannot be made";
}

void tst_WorkFolder::resolve()
{
    QFETCH(QString, requested);
    QFETCH(QString, result);
    QFETCH(QString, error);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath("program"));
    QFile file(folder.filePath("file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QString said;
    const QString resolved = WorkFolder::resolve(requested.isEmpty() ? QString() : folder.filePath(requested),
                                                 folder.filePath("program"), folder.filePath("user"), said);
    QCOMPARE(resolved, result.isEmpty() ? QString() : folder.filePath(result));
    QCOMPARE(said, QString(error).replace("{folder}", folder.path()));
    if (!result.isEmpty())
        QVERIFY(QFileInfo(resolved).isDir());
}

QTEST_GUILESS_MAIN(tst_WorkFolder)
#include "tst_workfolder.moc"
