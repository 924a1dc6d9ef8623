#pragma once

#include "registers/LogFormat.h"

#include <QString>
#include <functional>

// The window's settings in the settings file: the refresh and log periods,
// the log format and Verify Writes. A value that cannot be used is reported
// and its default holds. No widget: it only reads and writes the file.
class WindowSettings
{
public:
    // `report` hears each problem with the file or a value, a line for the status bar.
    WindowSettings(const QString &folder, std::function<void(const QString &)> report);

    QString fileName() const;
    QString filePath() const;

    // Read first, as the program always did: the Write Delay key, written
    // with its default when missing, and whether the file can be read at all.
    void readFile();
    qint16 refreshIntervalMs();
    qint16 logIntervalMs();
    LogFormat::Kind logFormat();
    // Off unless the user turned it on: the key is written only then.
    bool verifyWrites() const;

    // Each false when the choice could not be saved.
    bool saveLogFormat(LogFormat::Kind kind);
    bool saveVerifyWrites(bool on);

private:
    qint16 readPeriod(const QString &key, const QString &defaultText);

    QString m_folder;
    std::function<void(const QString &)> m_report;
};
