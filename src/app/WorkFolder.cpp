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

QString WorkFolder::resolve(const QString &requested, const QString &programFolder, const QString &userDataFolder,
                            QString &error)
{
    if (!requested.isEmpty()) {
        const QFileInfo folder(requested);
        if (folder.exists() && !folder.isDir()) {
            error = QStringLiteral("the work folder %1 is not a folder").arg(requested);
            return QString();
        }
        if (!QDir().mkpath(requested)) {
            error = QStringLiteral("the work folder %1 cannot be made").arg(requested);
            return QString();
        }
        return folder.absoluteFilePath();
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
