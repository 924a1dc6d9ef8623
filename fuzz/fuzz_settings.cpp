// The settings editor: whatever the file holds, setting a key reads back, and
// every byte outside the one line it wrote (or the lines it added) is kept.
#include "FuzzCheck.h"
#include "common/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mz510xEV.ini"));
    const QByteArray before(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(before) == before.size());
    }
    IniFile ini(path);
    const QString value = QStringLiteral("12");
    FUZZ_CHECK(ini.setValue(QStringLiteral("system"), QStringLiteral("Log Time"), value));
    FUZZ_CHECK(ini.value(QStringLiteral("SYSTEM"), QStringLiteral("log time")) == value);

    // The bytes that changed lie within one line of the old file, or nothing
    // of it changed and lines were only added.
    const QByteArray after = readAll(path);
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const QByteArray replaced = before.mid(prefix, before.size() - prefix - suffix);
    FUZZ_CHECK(!replaced.contains('\n') && !replaced.contains('\r'));
    return 0;
}
