#pragma once

#include <QString>

// Where log and input files live: the folder given on the command line, else
// the program's own folder when it is writable, else the user's data folder
// for the program (an installed program's folder is not writable).
namespace WorkFolder {
// A requested folder is made when missing; when it cannot be made or is not a
// folder, the result is empty and error says why.
QString resolve(const QString &requested, const QString &programFolder, const QString &userDataFolder, QString &error);
// The settings file's folder: $XDG_CONFIG_HOME/mz510x, usually ~/.config/mz510x.
QString settingsFolder();
// The user's data folder for the program, usually ~/.local/share/mz510x.
QString userDataFolder();
} // namespace WorkFolder
