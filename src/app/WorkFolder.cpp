/*
 * Works out the settings folder and the work folder from, in order, the command line, the settings
 * file's key, a portable install and the user's data folder. Only a named folder can fail; the
 * error string then explains why and the work folder is left empty. sessionPlaces() supplies the
 * default places that resolve() chooses from.
 */
#include "app/WorkFolder.h"

#include "common/IniFile.h"
#include "registers/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// A folder the user named, made when missing; empty, with the reason, when
// it cannot be used.
QString namedFolder(const QString &folder, const QString &source, QString &error)
{
    // `source` is appended to the message so that the user can see where the name came from: empty
    // for the command line, the key and file for the settings.
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        error = QStringLiteral("the work folder %1%2 is not a folder").arg(folder, source);
        return QString();
    }
    // mkpath also succeeds for a folder that already exists.
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("the work folder %1%2 cannot be made").arg(folder, source);
        return QString();
    }
    return info.absoluteFilePath();
}
} // namespace

WorkFolder::Folders WorkFolder::resolve(const QString &requested, const Places &places, QString &error)
{
    // A settings file beside the program makes the install portable, and that file is the one
    // read.
    const bool portable = QFileInfo(SettingsFile::path(places.programFolder)).isFile();
    Folders folders;
    folders.settings = portable ? QFileInfo(places.programFolder).absoluteFilePath() : places.configFolder;
    if (!requested.isEmpty()) {
        folders.work = namedFolder(requested, QString(), error);
        return folders;
    }
    const QString settingsFile = SettingsFile::path(folders.settings);
    // Text from a ";" on is a comment, as in the other keys.
    const QString named = IniFile(settingsFile)
                              .value(QStringLiteral("system"), QLatin1String(SettingKey))
                              .section(QLatin1Char(';'), 0, 0)
                              .trimmed();
    if (!named.isEmpty()) {
        folders.work =
            namedFolder(QDir(folders.settings).absoluteFilePath(named),
                        QStringLiteral(" (\"%1\" in %2)").arg(QLatin1String(SettingKey), settingsFile), error);
        return folders;
    }
    if (portable) {
        folders.work = folders.settings;
        return folders;
    }
    // The result of mkpath is not checked here; the user's data folder is used either way.
    QDir().mkpath(places.userDataFolder);
    folders.work = places.userDataFolder;
    return folders;
}

WorkFolder::Places WorkFolder::sessionPlaces(const QString &programFolder)
{
    // GenericDataLocation is the user's data folder, under which the program keeps its own
    // "mz510x" subfolder.
    return {programFolder, SettingsFile::userFolder(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/mz510x")};
}
