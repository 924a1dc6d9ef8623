/*
 * Reads and writes the window's keys in the "system" section of the settings file, which lies in
 * the folder given to the constructor. Every getter reads the file again when called, so no value
 * is cached. A bad value is passed to `report` together with the default that replaces it.
 */
#include "app/WindowSettings.h"

#include "common/IniFile.h"
#include "common/Miscellaneous.h"
#include "registers/SettingsFile.h"

#include <limits>

namespace {
const QString Section = QStringLiteral("system");
const QString LogFormatKey = QStringLiteral("Log Format");
const QString VerifyWritesKey = QStringLiteral("Verify Writes");
} // namespace

WindowSettings::WindowSettings(const QString &folder, std::function<void(const QString &)> report)
    : m_folder(folder)
    , m_report(std::move(report))
{
}

QString WindowSettings::fileName() const
{
    // Only the name; filePath() joins it with the folder.
    return QLatin1String(SettingsFile::Name);
}

QString WindowSettings::filePath() const
{
    return SettingsFile::path(m_folder);
}

void WindowSettings::readFile()
{
    GetIniSetting(Section, QStringLiteral("Write Delay"), QStringLiteral("0.07"), filePath());
    // The problem is read after GetIniSetting, so it also reflects an attempt to write the missing
    // key.
    if (const QString problem = IniFile(filePath()).problem(); !problem.isEmpty())
        m_report(QStringLiteral("Settings file %1 not read: %2; the defaults hold and nothing is written to it.")
                     .arg(filePath(), problem));
}

qint16 WindowSettings::refreshIntervalMs()
{
    return readPeriod(QStringLiteral("Refresh Time"), QStringLiteral("1"));
}

qint16 WindowSettings::logIntervalMs()
{
    return readPeriod(QStringLiteral("Log Time"), QStringLiteral("5"));
}

qint16 WindowSettings::readPeriod(const QString &key, const QString &defaultText)
{
    // 32767 ms, the most a qint16 holds: the reason a period cannot exceed 32.767 s.
    constexpr int Limit = std::numeric_limits<qint16>::max();
    const QString text = GetIniSetting(Section, key, defaultText, filePath());
    // For example, "1" gives 1000 ms, while "40" (40000 ms) is past Limit and falls through to the
    // report.
    if (const auto value = Miscellaneous::SecondsToMilliseconds(text, Limit))
        return qint16(*value);
    m_report(QStringLiteral("\"%1\" = %2 in %3 is not a period of 0 to 32.767 seconds; using %4 s.")
                 .arg(key, Miscellaneous::Quoted(text), filePath(), defaultText));
    // The default is always a valid period, so dereferencing the conversion result holds.
    return qint16(*Miscellaneous::SecondsToMilliseconds(defaultText, Limit));
}

LogFormat::Kind WindowSettings::logFormat()
{
    const QString classic = LogFormat::nameOf(LogFormat::Kind::Classic);
    const QString text = GetIniSetting(Section, LogFormatKey, classic, filePath());
    // A missing key reads as "classic" and needs no report; only an unknown name is reported.
    const auto kind = LogFormat::kindNamed(text);
    if (!kind) {
        m_report(QStringLiteral("\"%1\" = \"%2\" in %3 is neither classic nor csv; using %4.")
                     .arg(LogFormatKey, text, filePath(), classic));
    }
    return kind.value_or(LogFormat::Kind::Classic);
}

bool WindowSettings::verifyWrites() const
{
    // Read through IniFile, not GetIniSetting, so a missing key is not written out; any text other
    // than "1" (after trimming) means off.
    return IniFile(filePath()).value(Section, VerifyWritesKey).trimmed() == QLatin1String("1");
}

bool WindowSettings::saveLogFormat(LogFormat::Kind kind)
{
    return IniFile(filePath()).setValue(Section, LogFormatKey, LogFormat::nameOf(kind));
}

bool WindowSettings::saveVerifyWrites(bool on)
{
    return IniFile(filePath()).setValue(Section, VerifyWritesKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}
