// The snapshot parser: whatever the file holds, it gives a snapshot or a
// reason naming a line, never both; a snapshot taken writes out as text that
// parses back to the same part and words; and the same text saved by an editor
// in UTF-16 (either byte order, with its mark) parses the same.
#include "FuzzCheck.h"
#include "registers/RegisterSnapshot.h"

#include <QStringEncoder>

#include <cstddef>
#include <cstdint>

namespace {
QByteArray utf16(const QByteArray &utf8, QStringConverter::Encoding encoding)
{
    QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
    return encode(QString::fromUtf8(utf8));
}

bool same(const RegisterSnapshot &a, const RegisterSnapshot &b)
{
    return a.partIndex == b.partIndex && a.words == b.words;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const auto snapshot = RegisterSnapshot::parse(content, error);
    FUZZ_CHECK(snapshot.has_value() == error.isEmpty());
    if (!snapshot) {
        FUZZ_CHECK(error.startsWith(QStringLiteral("line ")) || error == QStringLiteral("not a text file"));
        return 0;
    }
    QString again;
    const auto reparsed = RegisterSnapshot::parse(snapshot->toText(), again);
    FUZZ_CHECK(reparsed && same(*reparsed, *snapshot));
    // Valid UTF-8 only: an editor's UTF-16 holds what the UTF-8 text decodes to.
    if (QString::fromUtf8(content).toUtf8() == content && !content.startsWith("\xEF\xBB\xBF")) {
        for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
            const auto wide = RegisterSnapshot::parse(utf16(content, encoding), again);
            FUZZ_CHECK(wide && same(*wide, *snapshot));
        }
    }
    return 0;
}
