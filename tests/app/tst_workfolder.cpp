// Where the settings and the log and input files go: the folder given with
// --work-dir, else the "Work Folder" setting, else the program's folder when
// a settings file lies there (and the settings are read from it), else the
// user's data folder; a folder named that cannot be used is told.
#include "app/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// WorkFolder::resolve is given the --work-dir path (or a null string), three candidate places (the
// program folder, the config folder and the user's data folder) and a string it fills with any
// error. It returns the settings folder and the work folder. Each row builds a fresh temporary
// tree with program and config made, a plain file.txt to stand where a folder is wanted, and, if
// the row asks, an mz510xEV.ini holding a Work Folder line. The test then compares the error text,
// both folders, and that any work folder returned now exists as a directory.
class tst_WorkFolder : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
};

void tst_WorkFolder::resolve_data()
{
    QTest::addColumn<QString>("requested");    // --work-dir under the test's folder; "" none
    QTest::addColumn<QString>("settingsFile"); // where mz510xEV.ini lies: "program", "config" or ""
    QTest::addColumn<QString>("setting");      // its Work Folder line; "" none
    QTest::addColumn<QString>("settings");     // the settings folder, under the test's folder
    QTest::addColumn<QString>("work");         // the work folder, under the test's folder; "" none
    QTest::addColumn<QString>("error");        // {folder}: the test's folder

    // With no request, no settings file and no setting, settings come from config and user/data is
    // created as the work folder.
    QTest::newRow("nothing: the user's data folder, made") << ""
                                                           << ""
                                                           << ""
                                                           << "config"
                                                           << "user/data"
                                                           << "";
    QTest::newRow("settings in the user's folder only") << ""
                                                        << "config"
                                                        << ""
                                                        << "config"
                                                        << "user/data"
                                                        << "";
    // A settings file beside the program makes both the settings folder and the work folder the
    // program folder.
    QTest::newRow("settings beside the program: portable") << ""
                                                           << "program"
                                                           << ""
                                                           << "program"
                                                           << "program"
                                                           << "";
    QTest::newRow("--work-dir") << "mine"
                                << ""
                                << ""
                                << "config"
                                << "mine"
                                << "";
    // The request decides the work folder, but the settings are still read from the program
    // folder, where the file lies.
    QTest::newRow("--work-dir over a portable install") << "mine"
                                                        << "program"
                                                        << ""
                                                        << "program"
                                                        << "mine"
                                                        << "";
    QTest::newRow("--work-dir over the setting") << "mine"
                                                 << "config"
                                                 << "{folder}/set"
                                                 << "config"
                                                 << "mine"
                                                 << "";
    // Missing folders are created along the whole path, the intermediate new one included.
    QTest::newRow("--work-dir missing is made") << "new/deeper"
                                                << ""
                                                << ""
                                                << "config"
                                                << "new/deeper"
                                                << "";
    // A path naming a file gives an error and no work folder; the settings folder is still
    // resolved.
    QTest::newRow("--work-dir a file") << "file.txt"
                                       << ""
                                       << ""
                                       << "config"
                                       << ""
                                       << "the work folder {folder}/file.txt is not a folder";
    QTest::newRow("--work-dir under a file") << "file.txt/sub"
                                             << ""
                                             << ""
                                             << "config"
                                             << ""
                                             << "the work folder {folder}/file.txt/sub cannot be made";
    // Only "{folder}/set" is used, as the expected work folder set shows: the text from the " ;"
    // on is not part of the path.
    QTest::newRow("the setting") << ""
                                 << "config"
                                 << "{folder}/set ; my logs"
                                 << "config"
                                 << "set"
                                 << "";
    // A relative setting is taken from the folder of the settings file: logs in
    // program/mz510xEV.ini gives program/logs.
    QTest::newRow("the setting, relative to the settings file") << ""
                                                                << "program"
                                                                << "logs"
                                                                << "program"
                                                                << "program/logs"
                                                                << "";
    // An error caused by the setting names the settings file it came from, unlike an error caused
    // by --work-dir.
    QTest::newRow("the setting a file")
        << ""
        << "config"
        << "{folder}/file.txt"
        << "config"
        << ""
        << "the work folder {folder}/file.txt (\"Work Folder\" in {folder}/config/mz510xEV.ini) is not a folder";
}

void tst_WorkFolder::resolve()
{
    QFETCH(QString, requested);
    QFETCH(QString, settingsFile);
    QFETCH(QString, setting);
    QFETCH(QString, settings);
    QFETCH(QString, work);
    QFETCH(QString, error);
    // The temporary folder and everything made under it are removed when the test ends.
    QTemporaryDir folder;
    const QString root = folder.path();
    for (const char *sub : {"program", "config"})
        QVERIFY(QDir(root).mkpath(sub));
    QFile file(folder.filePath("file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    if (!settingsFile.isEmpty()) {
        QFile ini(folder.filePath(settingsFile + "/mz510xEV.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The Work Folder line is written under the same [system] group as Log Time, with CRLF
        // line ends.
        ini.write("[system]\r\nLog Time=5\r\n");
        if (!setting.isEmpty())
            ini.write("Work Folder=" + QString(setting).replace("{folder}", root).toUtf8() + "\r\n");
    }

    QString said;
    const WorkFolder::Places places{folder.filePath("program"), folder.filePath("config"),
                                    folder.filePath("user/data")};
    const WorkFolder::Folders result =
        WorkFolder::resolve(requested.isEmpty() ? QString() : folder.filePath(requested), places, said);
    QCOMPARE(said, QString(error).replace("{folder}", root));
    QCOMPARE(result.settings, folder.filePath(settings));
    // When an error was told, the work folder returned is empty.
    QCOMPARE(result.work, work.isEmpty() ? QString() : folder.filePath(work));
    if (!work.isEmpty())
        QVERIFY(QFileInfo(result.work).isDir());
}

QTEST_GUILESS_MAIN(tst_WorkFolder)
#include "tst_workfolder.moc"
