/*
 * Builds the settings file's path in a folder, and the user's folder under the generic config
 * location.
 */
#include "registers/SettingsFile.h"

#include <QDir>
#include <QStandardPaths>

QString SettingsFile::path(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(Name));
}

QString SettingsFile::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mz510x");
}
