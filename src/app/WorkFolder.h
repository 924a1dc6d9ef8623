#pragma once

#include <QString>

// Where the settings file and the log and input files live. The work folder
// is the folder given on the command line, else the folder that the settings
// file's "Work Folder" names, else the program's own folder when a settings
// file lies there (a portable install, whose settings file is then the one
// read), else the user's data folder for the program.
namespace WorkFolder {
inline constexpr const char *SettingKey = "Work Folder";

struct Folders
{
    QString settings; // the settings file's folder
    QString work;
};

struct Places
{
    QString programFolder;  // the executable's
    QString configFolder;   // the settings' unless the install is portable
    QString userDataFolder; // the work folder's unless one is named
};

// A folder named on the command line or in the settings is made when missing;
// when it cannot be made or is not a folder, the work folder is empty and
// error says why. A relative folder in the settings is taken from the settings
// file's folder.
Folders resolve(const QString &requested, const Places &places, QString &error);
// The places of a user's session: $XDG_CONFIG_HOME/mz510x (usually
// ~/.config/mz510x) and $XDG_DATA_HOME/mz510x (usually ~/.local/share/mz510x).
Places sessionPlaces(const QString &programFolder);
} // namespace WorkFolder
