/*
 * Wraps a ChipLink's word reads and writes of charger registers in register-named messages and
 * kept state. read and send report failures through failed. write chains send with an optional
 * read-back check, and snapshot and restore repeat those same steps over several registers. Each
 * failure sets error(). status(), sent() and readBack() keep whatever the last call that set them
 * left, so callers should read them right after the call they concern.
 */
#include "registers/RegisterTransfer.h"

#include "adapter/AdapterStatus.h"
#include "chip/RegisterBits.h"
#include "chip/RegisterValue.h"
#include "link/ChipLink.h"

RegisterTransfer::RegisterTransfer(ChipLink &link)
    : m_link(link)
{
}

bool RegisterTransfer::failed(const QString &what, const Chip::Register &reg, qint32 status)
{
    // Kept for status(); only failures set it. The attempt count is left out when the adapter is
    // unplugged.
    m_status = status;
    // An unplugged adapter gets no second attempt.
    const QString attempts = status == AdapterStatus::Unplugged
                                 ? QString()
                                 : QStringLiteral(" after %1 attempts").arg(Communication::Attempts);
    m_error = QStringLiteral("%1 %2 (%3) failed%4: %5; check the adapter, the wiring and the board's power")
                  .arg(what, QLatin1String(reg.name), RegisterValue::address(reg), attempts,
                       AdapterStatus::describe(qint16(status)));
    // Always false, so send can end in `m_sent || failed(...)`.
    return false;
}

std::optional<quint16> RegisterTransfer::read(const Chip::Register &reg)
{
    quint16 word = 0;
    // Any nonzero status is a failure; word is used only when the status is zero.
    if (const qint32 status = m_link.readChargerWord(reg.address, word)) {
        failed(QStringLiteral("reading"), reg, status);
        return std::nullopt;
    }
    return word;
}

bool RegisterTransfer::write(const Chip::Register &reg, quint16 word, bool verify)
{
    // Short-circuits: the read-back runs only when the send succeeded and verify is set; without
    // verify a sent word counts as success.
    return send(reg, word) && (!verify || readsBack(reg, word));
}

bool RegisterTransfer::send(const Chip::Register &reg, quint16 word)
{
    const qint32 status = m_link.writeChargerWord(reg.address, word);
    // Set before the failure path so sent() still reports a delivered word when the later
    // read-back check fails.
    m_sent = status == 0;
    return m_sent || failed(QStringLiteral("writing"), reg, status);
}

bool RegisterTransfer::readsBack(const Chip::Register &reg, quint16 word)
{
    const auto back = read(reg);
    // Stored even when the read fails, so readBack() then holds nothing.
    m_readBack = back;
    if (!back)
        return false;
    // Zero means every bit that RegisterBits::differing compares matches; other bits may differ
    // without failing.
    const quint16 bits = RegisterBits::differing(reg, word, *back);
    if (bits == 0)
        return true;
    m_error = QStringLiteral("%1 (%2) reads back %3 after %4 was written: bits %5 differ")
                  .arg(QLatin1String(reg.name), RegisterValue::address(reg), RegisterValue::withUnit(reg, *back),
                       RegisterValue::withUnit(reg, word),
                       RegisterBits::names(reg, bits, m_partIndex).join(QStringLiteral(", ")));
    return false;
}

std::optional<RegisterSnapshot> RegisterTransfer::snapshot(int partIndex, const QDateTime &time)
{
    RegisterSnapshot result;
    result.partIndex = partIndex;
    result.time = time;
    // Reads in Chip::registers() order; the first failed read discards the words already read and
    // returns nothing.
    for (const Chip::Register &reg : Chip::registers()) {
        const auto word = read(reg);
        if (!word)
            return std::nullopt;
        result.setWord(reg.id, *word);
    }
    return result;
}

bool RegisterTransfer::restore(const RegisterSnapshot &snapshot, bool verify, QList<const Chip::Register *> &written)
{
    for (const Chip::RegisterId id : RegisterSnapshot::RestoreOrder) {
        const Chip::Register &reg = Chip::registerOf(id);
        if (!send(reg, snapshot.word(id)))
            return false;
        // Appended after the send but before the check, so a register whose read-back mismatches
        // is still listed in written.
        written.append(&reg);
        if (verify && !readsBack(reg, snapshot.word(id)))
            return false;
    }
    return true;
}
