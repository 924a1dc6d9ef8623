#pragma once

#include <QString>

// The settings file that the window reads and writes and whose adapter
// settings the shell reads too.
namespace SettingsFile {
inline constexpr const char *Name = "mz510xEV.ini";

// The settings file in `folder`.
QString path(const QString &folder);
// The folder of a user's settings: $XDG_CONFIG_HOME/mz510x (usually
// ~/.config/mz510x), unless the window is installed portable.
QString userFolder();
} // namespace SettingsFile
