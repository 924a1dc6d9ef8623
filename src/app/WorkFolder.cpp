#include "app/WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
bool canWriteIn(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".mz510x-write-probe-XXXXXX")));
    return probe.open();
}
} // namespace

QString WorkFolder::resolve(const QString &requested, const QString &programFolder, const QString &userDataFolder)
{
    if (!requested.isEmpty()) {
        QDir().mkpath(requested);
        return QFileInfo(requested).absoluteFilePath();
    }
    if (canWriteIn(programFolder))
        return QFileInfo(programFolder).absoluteFilePath();
    QDir().mkpath(userDataFolder);
    return userDataFolder;
}

QString WorkFolder::settingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mz510x");
}

QString WorkFolder::userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/mz510x");
}
