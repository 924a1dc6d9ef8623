#pragma once

#include <QByteArray>
#include <QString>

// A settings file in the classic INI form, read and written the way the
// desktop's private-profile service does it: sections and keys match without
// regard to case, keys may hold spaces, values are trimmed and keep any ";"
// (comments are the caller's business). Writing a key rewrites that one line
// and leaves every other line of the file, its comments and line endings, as
// they were.
class IniFile
{
public:
    explicit IniFile(QString filePath);

    // A settings file is small; a larger one is not read, nor replaced.
    static constexpr qint64 MaximumBytes = 1024 * 1024;

    QString filePath() const { return m_filePath; }
    // Why the file cannot be read (not a regular file, too large, ...); empty
    // when it can, or when it is missing.
    QString problem() const;

    // The value, or an empty text when the file, section or key is missing.
    QString value(const QString &section, const QString &key) const;
    // Sets the key, creating the file, section or key as needed. False when the
    // file could not be read or written.
    bool setValue(const QString &section, const QString &key, const QString &value);

private:
    QString m_filePath;
};

// The start-up settings reader: the key's value through a 60-character buffer;
// a missing or empty value gives the default, which is then written back unless
// it is empty; text from the first ";" on is a comment.
QString GetIniSetting(const QString &section, const QString &key, const QString &defaultValue, const QString &filePath);
