// The extension _mz510x: the charger for Python scripts, on the same register
// logic as the window and the shell. The register logic's headers are
// included here alone.

// Python's headers first: they name a member "slots", which Qt defines away.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "ChargerConnection.h"
#include "Version.h"
#include "adapter/AdapterStatus.h"
#include "chip/PartTable.h"
#include "chip/RegisterBits.h"
#include "chip/RegisterValue.h"
#include "chip/Word.h"
#include "common/Miscellaneous.h"
#include "i2cdev/SysfsI2cBuses.h"
#include "registers/LogLine.h"
#include "registers/RegisterSnapshot.h"
#include "registers/RegisterTransfer.h"
#include "samples/CsvFormat.h"
#include "session/AdapterFactory.h"

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <mutex>
#include <thread>
#include <type_traits>

namespace py = pybind11;

namespace {
// Decodes the UTF-8 of a Python str, as pybind11 hands it over.
QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// Encodes as UTF-8 for Python.
std::string ss(const QString &text)
{
    return text.toStdString();
}

// A file's path, as a str or any path-like object (pathlib.Path).
QString pathOf(const py::handle &path)
{
    // os.fspath accepts a str or an os.PathLike and raises TypeError for anything else.
    return qs(py::str(py::module_::import("os").attr("fspath")(path)));
}

// The exception types, made once when the module is imported.
struct Errors
{
    // Each type is filled in by the module's init through newError, before any class defined here
    // can raise.
    PyObject *error = nullptr;
    PyObject *busError = nullptr;
    PyObject *unplugged = nullptr;
    PyObject *verifyError = nullptr;
    PyObject *fileFormatError = nullptr;
    PyObject *rangeWarning = nullptr;
};
Errors errors;

// Raises an exception of type with message and attributes.
[[noreturn]] void raise(PyObject *type, const QString &message, const py::dict &attributes = py::dict())
{
    // The type is called with the message as its one argument, so str(exception) is the message.
    py::object exception = py::reinterpret_borrow<py::object>(type)(ss(message));
    // Attributes are set on the instance, such as .register and .status, for an except clause to
    // read.
    for (const auto &[name, value] : attributes)
        py::setattr(exception, name, value);
    // The exception is set as the current Python error, and error_already_set carries it back
    // through pybind11 to the caller.
    PyErr_SetObject(type, exception.ptr());
    throw py::error_already_set();
}

[[noreturn]] void raiseValueError(const QString &message)
{
    raise(PyExc_ValueError, message);
}

// Takes a register key or an address; an unknown name raises ValueError that lists every key.
const Chip::Register &registerNamed(const std::string &name)
{
    if (const Chip::Register *reg = Chip::registerNamed(qs(name)))
        return *reg;
    QStringList keys;
    for (const Chip::Register &reg : Chip::registers())
        keys << QLatin1String(reg.key);
    raiseValueError(QStringLiteral("unknown register '%1'; use one of %2, or one of their addresses (0x14)")
                        .arg(qs(name), keys.join(QStringLiteral(", "))));
}

// A value as the script gives it: a number in the register's unit (the word
// itself for the hexadecimal registers), or text as the window's field and
// the shell take it ("F902", "2048", "0x800").
quint16 wordOf(const Chip::Register &reg, const py::handle &value)
{
    // A str goes through the same parser as typed text, and its reason is passed on with the note
    // that nothing was sent.
    if (py::isinstance<py::str>(value)) {
        QString error;
        if (const auto word = RegisterValue::parse(reg, qs(value.cast<std::string>()), error))
            return *word;
        raiseValueError(error + QStringLiteral("; nothing was written"));
    }
    // bool is a subclass of int in Python, so True and False are refused explicitly rather than
    // taken as 1 and 0.
    if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value)) {
        raise(PyExc_TypeError,
              QStringLiteral("%1 takes a whole number or its text, not %2")
                  .arg(QLatin1String(reg.key), qs(py::str(py::type::handle_of(value).attr("__name__")))));
    }
    const long long number = value.cast<long long>();
    // Range check on the raw word: 70000 for a register in mA gives "... takes 0 to 65535 mA, not
    // 70000". Registers shown in hex get no unit in the message.
    if (number < 0 || number > 0xFFFF) {
        raiseValueError(
            QStringLiteral("%1 takes 0 to 65535%2, not %3; nothing was written")
                .arg(QLatin1String(reg.key), reg.hex ? QString() : QStringLiteral(" ") + QLatin1String(reg.unit))
                .arg(number));
    }
    return quint16(number);
}

int partIndexNamed(const std::string &name)
{
    // An unknown part raises ValueError that lists every part name.
    if (const auto index = PartTable::indexOf(qs(name)))
        return *index;
    QStringList names;
    for (const PartTable::Part &part : PartTable::parts())
        names << QLatin1String(part.name);
    raiseValueError(QStringLiteral("unknown part '%1'; use one of %2").arg(qs(name), names.join(QStringLiteral(", "))));
}

QString partName(int index)
{
    // The index is not checked here; callers pass one from PartTable or a snapshot.
    return QLatin1String(PartTable::parts()[std::size_t(index)].name);
}

py::object awareTime(const QDateTime &time)
{
    const py::module_ datetime = py::module_::import("datetime");
    // The QDateTime's own UTC offset in seconds becomes a fixed timezone, so 3600 gives UTC+01:00
    // whatever the machine's zone.
    const py::object zone =
        datetime.attr("timezone")(datetime.attr("timedelta")(py::arg("seconds") = time.offsetFromUtc()));
    // Milliseconds are kept as the fraction of the timestamp's seconds.
    return datetime.attr("datetime").attr("fromtimestamp")(double(time.toMSecsSinceEpoch()) / 1000.0, zone);
}

QString escaped(const QString &text)
{
    // Names and warnings go into HTML through this, so "<" and "&" show as text.
    return text.toHtmlEscaped();
}

// What a register holds: the word and what it means.
struct Reading
{
    // Points into the table that registerNamed searches.
    const Chip::Register *reg;
    quint16 word;
    // The part that names the bits of the Charge Option.
    int partIndex;

    // Hex registers have no unit, so None; the others give their unit, such as 'mA'.
    py::object unit() const { return reg->hex ? py::none() : py::object(py::str(reg->unit)); }
    std::vector<std::string> bits() const
    {
        std::vector<std::string> names;
        // Bit names for this word as the part names them.
        for (const QString &name : RegisterBits::names(*reg, word, partIndex))
            names.push_back(ss(name));
        return names;
    }
    py::object warning() const
    {
        // The range warning for this word, or None when there is none.
        const auto text = RegisterValue::warning(*reg, word);
        return text ? py::object(py::str(ss(*text))) : py::none();
    }
    std::string repr() const
    {
        return ss(QStringLiteral("<Reading %1 (%2) = %3>")
                      .arg(QLatin1String(reg->key), RegisterValue::address(*reg), RegisterValue::withUnit(*reg, word)));
    }
    // A table of the sixteen bits under the register's name and value.
    std::string html() const
    {
        QString cells;
        QString names;
        // From bit 15 down to bit 0, so the table reads left to right like the hex word.
        for (int bit = 15; bit >= 0; --bit) {
            // A set bit is shown green and a clear one red.
            const bool set = (word >> bit) & 1;
            // A bit the chip does not keep is greyed, but only in a writable register; a read-only
            // register keeps all its colours.
            const bool kept = (reg->keptBits >> bit) & 1;
            cells += QStringLiteral("<td style=\"text-align:center;background:%1%2\">%3</td>")
                         .arg(set ? QStringLiteral("#b6e3b6") : QStringLiteral("#f2b8b8"),
                              kept || !Chip::isWritable(*reg) ? QString() : QStringLiteral(";color:#888"))
                         .arg(int(set));
            // The second row shows the bit number, with the bit's name as its hover title.
            names += QStringLiteral("<td style=\"font-size:smaller\" title=\"%1\">%2</td>")
                         .arg(escaped(RegisterBits::name(*reg, bit, partIndex)))
                         .arg(bit);
        }
        const auto warning = RegisterValue::warning(*reg, word);
        // The caption joins the name, the address, the value with its unit and, when there is one,
        // the warning in red.
        return ss(
            QStringLiteral("<table><caption>%1 (%2) = %3%4</caption><tr>%5</tr><tr>%6</tr></table>")
                .arg(escaped(QLatin1String(reg->name)), RegisterValue::address(*reg),
                     RegisterValue::withUnit(*reg, word),
                     warning ? QStringLiteral(" <b style=\"color:#c00\">%1</b>").arg(escaped(*warning)) : QString(),
                     names, cells));
    }
};

// A snapshot of the six registers, as the window and the shell save it.
struct Snapshot
{
    // The parsed or taken snapshot; every method here works on this copy.
    RegisterSnapshot data;

    // Any failure to load, whether reading or parsing, raises FileFormatError with
    // RegisterSnapshot's reason.
    static Snapshot load(const py::handle &path)
    {
        QString error;
        const auto snapshot = RegisterSnapshot::load(pathOf(path), error);
        if (!snapshot)
            raise(errors.fileFormatError, error);
        return {*snapshot};
    }
    static Snapshot parse(const py::bytes &content)
    {
        QString error;
        // std::string keeps any NUL bytes of the Python bytes, so the parser sees the content
        // whole.
        const auto snapshot = RegisterSnapshot::parse(QByteArray::fromStdString(std::string(content)), error);
        if (!snapshot)
            raise(errors.fileFormatError, error);
        return {*snapshot};
    }
    void save(const py::handle &path) const
    {
        QString error;
        // A failed save raises plain Error, not FileFormatError.
        if (!data.save(pathOf(path), error))
            raise(errors.error, error);
    }
    // Unknown names raise ValueError from registerNamed.
    int word(const std::string &name) const { return data.word(registerNamed(name).id); }
    void setWord(const std::string &name, const py::handle &value)
    {
        const Chip::Register &reg = registerNamed(name);
        // The value is checked by wordOf before the snapshot changes, so a bad value leaves the
        // word as it was.
        data.setWord(reg.id, wordOf(reg, value));
    }
    py::dict words() const
    {
        py::dict result;
        // A Python dict keeps insertion order, so the keys follow the register table.
        for (const Chip::Register &reg : Chip::registers())
            result[reg.key] = data.word(reg.id);
        return result;
    }
    // One line per register that differs, its bits by name.
    std::vector<std::string> diff(const Snapshot &other, const std::string &name, const std::string &otherName) const
    {
        std::vector<std::string> lines;
        // Bits are named as this snapshot's part names them, even when other was taken from
        // another part.
        for (const RegisterDifference &difference : compareSnapshots(data, other.data))
            lines.push_back(ss(difference.describe(data.partIndex, qs(name), qs(otherName))));
        return lines;
    }
    std::string repr() const
    {
        QStringList fields;
        for (const Chip::Register &reg : Chip::registers())
            fields << QStringLiteral("%1=%2").arg(QLatin1String(reg.key), RegisterValue::text(reg, data.word(reg.id)));
        // Words are shown as RegisterValue writes them, so each can be typed back as a value.
        return ss(QStringLiteral("<Snapshot %1 %2: %3>")
                      .arg(partName(data.partIndex), data.time.toString(Qt::ISODate), fields.join(QLatin1Char(' '))));
    }
    std::string html() const
    {
        QString rows;
        for (const Chip::Register &reg : Chip::registers()) {
            const auto warning = RegisterValue::warning(reg, data.word(reg.id));
            // One row per register: name, address, hex word, value with unit, and any warning.
            rows +=
                QStringLiteral("<tr><td>%1</td><td>%2</td><td>0x%3</td><td>%4</td><td>%5</td></tr>")
                    .arg(escaped(QLatin1String(reg.name)), RegisterValue::address(reg), Word::hexOf(data.word(reg.id)),
                         RegisterValue::withUnit(reg, data.word(reg.id)), escaped(warning.value_or(QString())));
        }
        return ss(QStringLiteral("<table><caption>Snapshot of %1, %2</caption><tr><th>Register</th><th>Address</th>"
                                 "<th>Word</th><th>Value</th><th>Warning</th></tr>%3</table>")
                      .arg(partName(data.partIndex), data.time.toString(Qt::ISODate), rows));
    }
};

// The registers that the log samples, in the log's order: the samples' channels.
constexpr const auto &LoggedRegisters = LogLine::Registers;
// The loops over ChannelCount index LogLine::Registers, so both must have the same length.
static_assert(std::size(LogLine::Registers) == Samples::ChannelCount);

// One sample of the log: the four charger registers, None where a read failed.
struct Sample
{
    qint64 number;
    QDateTime time;
    double elapsed;
    Samples::Reading reading;

    // None stands for a channel whose read failed.
    py::object word(Samples::Channel channel) const
    {
        return reading.has(channel) ? py::object(py::int_(reading.words[channel])) : py::none();
    }
    py::object get(const std::string &name) const
    {
        const Chip::Register &reg = registerNamed(name);
        // Searches the logged registers for the one named; a register the log does not sample
        // raises KeyError, as a missing key of a mapping does.
        for (int c = 0; c < Samples::ChannelCount; ++c) {
            if (LoggedRegisters[c] == reg.id)
                return word(Samples::Channel(c));
        }
        raise(PyExc_KeyError, QStringLiteral("the log samples charge-option, charge-current, charge-voltage and "
                                             "input-current, not %1")
                                  .arg(QLatin1String(reg.key)));
    }
    py::dict words() const
    {
        py::dict result;
        // Keyed by register key in the log's order, with None for failed reads.
        for (int c = 0; c < Samples::ChannelCount; ++c)
            result[Chip::registerOf(LoggedRegisters[c]).key] = word(Samples::Channel(c));
        return result;
    }
    QString field(int c) const
    {
        // The text "None" for a failed read, in the same form as repr.
        return reading.has(Samples::Channel(c))
                   ? RegisterValue::text(Chip::registerOf(LoggedRegisters[c]), reading.words[c])
                   : QStringLiteral("None");
    }
    std::string repr() const
    {
        QStringList fields;
        for (int c = 0; c < Samples::ChannelCount; ++c)
            fields << QStringLiteral("%1=%2").arg(QLatin1String(Chip::registerOf(LoggedRegisters[c]).key), field(c));
        // Elapsed seconds are rounded to whole milliseconds before formatting, as in the CSV row.
        return ss(QStringLiteral("<Sample %1 at %2 (%3 s): %4>")
                      .arg(number)
                      .arg(CsvFormat::isoTime(time), CsvFormat::seconds(qRound64(elapsed * 1000.0)),
                           fields.join(QLatin1Char(' '))));
    }
    std::string html() const
    {
        QString head;
        QString cells;
        for (int c = 0; c < Samples::ChannelCount; ++c) {
            const Chip::Register &reg = Chip::registerOf(LoggedRegisters[c]);
            head += QStringLiteral("<th>%1</th>").arg(escaped(QLatin1String(reg.name)));
            cells += QStringLiteral("<td>%1</td>").arg(field(c));
        }
        // A table with a header row and one row of values.
        return ss(QStringLiteral("<table><tr><th>Sample</th><th>Time</th><th>Elapsed (s)</th>%1</tr><tr><td>%2</td>"
                                 "<td>%3</td><td>%4</td>%5</tr></table>")
                      .arg(head)
                      .arg(number)
                      .arg(CsvFormat::isoTime(time), CsvFormat::seconds(qRound64(elapsed * 1000.0)), cells));
    }
};

class Log;

// An open charger: the adapter, the bus trace and the link, and the register
// transfers of the window and the shell over them. Every call that goes to
// the bus lets other Python threads run meanwhile; calls from several threads
// take turns.
class Charger
{
public:
    // adapter, trace and part may each be None: default adapter option, no trace, and the part
    // taken from the simulation or else index 0.
    Charger(const py::object &adapter, const py::object &trace, const py::object &part, bool allowNonUsb)
    {
        // The bus trace's flush timer wants an event dispatcher in this thread.
        if (!QCoreApplication::instance()) {
            // Static storage: QCoreApplication keeps references to argc and argv for as long as it
            // lives.
            static int argc = 1;
            static char name[] = "mz510x";
            static char *argv[] = {name, nullptr};
            new QCoreApplication(argc, argv); // lives as long as the process
        }
        QString error;
        ChargerConnection::Request request;
        // None keeps the default AdapterOption; any text goes through the same parser as the
        // command line, and a bad one raises ValueError.
        if (!adapter.is_none()) {
            const auto option = AdapterOption::parse(qs(adapter.cast<std::string>()), error);
            if (!option)
                raiseValueError(error);
            request.adapter = *option;
        }
        if (!trace.is_none())
            request.tracePath = pathOf(trace);
        request.allowNonUsb = allowNonUsb;
        // The part names the Charge Option bits: the simulated part by default, else the first.
        if (!part.is_none())
            m_partIndex = partIndexNamed(part.cast<std::string>());
        else if (request.adapter.simulation)
            m_partIndex = PartTable::indexOf(request.adapter.simulation->part).value_or(0);
        {
            // Opening can wait on the bus, so other Python threads run meanwhile; nothing it calls
            // back touches Python, since the messages only go to the notes.
            py::gil_scoped_release release;
            m_connection = ChargerConnection::open(request, error);
        }
        // Every reason from ChargerConnection::open, such as an unwritable trace or no adapter,
        // raises mz510x.Error.
        if (!m_connection)
            raise(errors.error, error);
        // The transfer works on the connection's link, so close resets it before the connection.
        m_transfer.emplace(m_connection->link());
        const py::module_ warnings = py::module_::import("warnings");
        // Said where the script called mz510x.open().
        for (const QString &note : m_connection->notes())
            warnings.attr("warn")(ss(note), py::reinterpret_borrow<py::object>(PyExc_UserWarning), 2);
    }

    void close()
    {
        // The GIL is released before the lock is taken, so other Python threads run while this
        // waits for a bus call to end.
        py::gil_scoped_release release;
        std::lock_guard lock(m_mutex);
        // The transfer goes first, since it refers to the link that the connection owns.
        m_transfer.reset();
        // Destroying the connection closes an opened device and flushes the trace.
        m_connection.reset();
    }

    bool closed() const { return !m_connection; }
    std::string partName() const { return ss(::partName(m_partIndex)); }
    std::string adapterName() const
    {
        // A closed chip raises Error here.
        ensureOpen();
        const ChipLink &link = m_connection->link();
        // When the link has no current adapter name, the last one it had is given.
        return ss(link.adapterName().isEmpty() ? link.lastAdapterName() : link.adapterName());
    }
    std::string state() const
    {
        // A closed Charger reports "closed" without asking the link.
        if (!m_connection)
            return "closed";
        switch (m_connection->link().state()) {
        case ChipLink::State::Closed: return "closed";
        case ChipLink::State::Open: return "open";
        case ChipLink::State::NotAnswering: return "not answering";
        case ChipLink::State::Unplugged: return "unplugged";
        }
        // Reached only for a state value outside the enum's cases.
        return "closed";
    }
    py::object tracePath() const
    {
        // None both when the chip is closed and when no trace was named.
        return m_connection && m_connection->trace() ? py::object(py::str(ss(m_connection->trace()->fileName())))
                                                     : py::none();
    }
    // Follows the adapter going and coming back while a log waits; call
    // without the GIL.
    void followPlug()
    {
        // Takes turns with bus calls, so plug events are never handled in the middle of a
        // transfer.
        std::lock_guard lock(m_mutex);
        if (m_connection)
            m_connection->followPlug();
    }
    // Says as warnings what following the plug found since the last call.
    void warnPlugEvents()
    {
        // Events are taken under the lock without the GIL; the warnings are raised afterwards with
        // the GIL, since warnings.warn is Python.
        QStringList events;
        {
            py::gil_scoped_release release;
            std::lock_guard lock(m_mutex);
            if (m_connection)
                events = m_connection->takeEvents();
        }
        for (const QString &event : std::as_const(events)) {
            py::module_::import("warnings")
                .attr("warn")(ss(event), py::reinterpret_borrow<py::object>(PyExc_RuntimeWarning), 2);
        }
    }
    // Writes the bus trace's lines gathered so far.
    void flushTrace()
    {
        // Takes the lock with the GIL held; onBus releases its lock before taking the GIL back.
        std::lock_guard lock(m_mutex);
        if (m_connection && m_connection->trace())
            m_connection->trace()->flush();
    }

    Reading read(const std::string &name)
    {
        // The name is resolved first, so an unknown register raises ValueError without using the
        // bus.
        const Chip::Register &reg = registerNamed(name);
        Failure failure;
        const auto word = onBus([&] { return m_transfer->read(reg); }, failure);
        // An empty result raises BusError, or Unplugged when the adapter has gone.
        if (!word)
            raiseBusError(&reg, failure);
        return {&reg, *word, m_partIndex};
    }

    py::object write(const std::string &name, const py::handle &value, bool verify)
    {
        const Chip::Register &reg = registerNamed(name);
        // A read-only register is refused before its value is looked at.
        if (!Chip::isWritable(reg))
            raiseValueError(QStringLiteral("%1 is read-only; nothing was written").arg(QLatin1String(reg.key)));
        // The value is checked before anything is sent, so a bad one raises with the bus
        // untouched.
        const quint16 word = wordOf(reg, value);
        Failure failure;
        const bool written = onBus(
            [&] {
                // Set on every write, since restore leaves the transfer on the snapshot's part.
                m_transfer->setPartIndex(m_partIndex);
                return m_transfer->write(reg, word, verify);
            },
            failure);
        // The range warning is raised only once the write has reached the chip; an out-of-range
        // value is still written.
        if (failure.sent)
            warnAboutRange(reg, word);
        if (!written) {
            // A write that was sent but read back wrong raises VerifyError with the transfer's
            // text; any other failure raises BusError or Unplugged.
            if (failure.sent && failure.readBack)
                raiseVerifyError(reg, word, *failure.readBack, failure.text);
            raiseBusError(&reg, failure);
        }
        // Without verify there is no read-back to return.
        if (!verify)
            return py::none();
        // The chip keeps only some bits: a value outside them is not what it now holds.
        const quint16 held = *failure.readBack;
        // The transfer may accept a read-back that differs from the word; this also raises
        // VerifyError, with its own text naming the bits the chip keeps.
        if (held != word) {
            raiseVerifyError(reg, word, held,
                             QStringLiteral("%1 holds %2, not the %3 written: the chip keeps only bits %4")
                                 .arg(QLatin1String(reg.key), RegisterValue::withUnit(reg, held),
                                      RegisterValue::withUnit(reg, word), RegisterBits::ranges(reg.keptBits)));
        }
        // The Reading holds the word read back, which equals the word written at this point.
        return py::cast(Reading{&reg, held, m_partIndex});
    }

    Snapshot snapshot()
    {
        // The time is taken before the bus call, outside the lock.
        const QDateTime now = QDateTime::currentDateTime();
        Failure failure;
        const auto snapshot = onBus([&] { return m_transfer->snapshot(m_partIndex, now); }, failure);
        // A snapshot covers every register, so the BusError's .register is None.
        if (!snapshot)
            raiseBusError(nullptr, failure);
        return {*snapshot};
    }

    std::vector<std::string> restore(const Snapshot &snapshot, bool verify, bool force)
    {
        // Another part's Charge Option bits mean other things.
        if (snapshot.data.partIndex != m_partIndex && !force) {
            // Refused before the bus is touched, naming both parts and both ways out.
            raiseValueError(QStringLiteral("the snapshot was saved from part %1, not %2, the board's part; nothing "
                                           "was written. Open the chip with part=\"%1\", or restore it all the same "
                                           "with force=True")
                                .arg(::partName(snapshot.data.partIndex), ::partName(m_partIndex)));
        }
        // Filled by restore with each register it sent, in RestoreOrder.
        QList<const Chip::Register *> written;
        Failure failure;
        const bool restored = onBus(
            [&] {
                // The snapshot's part names its Charge Option bits; write sets the board's part
                // back on its next call.
                m_transfer->setPartIndex(snapshot.data.partIndex);
                return m_transfer->restore(snapshot.data, verify, written);
            },
            failure);
        // When nothing of the failing register was sent, it is the next in RestoreOrder: with two
        // registers written, RestoreOrder[2]. Otherwise it is the last one written, whose
        // read-back differed or failed.
        if (!restored) {
            // The register that failed: the last one sent when its read-back did, else the next.
            if (!failure.sent)
                raiseBusError(&Chip::registerOf(RegisterSnapshot::RestoreOrder[std::size_t(written.size())]), failure);
            const Chip::Register &reg = *written.last();
            // The word reported as written is the snapshot's word for that register.
            if (failure.readBack)
                raiseVerifyError(reg, snapshot.data.word(reg.id), *failure.readBack, failure.text);
            raiseBusError(&reg, failure);
        }
        std::vector<std::string> keys;
        // The keys come back in the order they were written.
        for (const Chip::Register *reg : std::as_const(written))
            keys.push_back(reg->key);
        return keys;
    }

    // The four charger registers, each read or failed.
    Samples::Reading sample()
    {
        Failure failure;
        // Each channel is read separately, and a failed read marks only that channel, so the call
        // itself never raises for a bus error; it raises Error only when the chip is closed.
        return onBus(
            [&] {
                Samples::Reading reading;
                for (int c = 0; c < Samples::ChannelCount; ++c) {
                    if (const auto word = m_transfer->read(Chip::registerOf(LoggedRegisters[c])))
                        reading.set(Samples::Channel(c), *word);
                    else
                        reading.fail(Samples::Channel(c));
                }
                return reading;
            },
            failure);
    }

    // The same transfer n times in C++, for the benchmark: seconds taken.
    double timeTransfers(const std::string &name, const std::string &what, int count)
    {
        // Any value of what other than "read" writes the word 2048 without verify; results and
        // errors are ignored, and the time is measured inside the lock, so the GIL and Python
        // overhead are left out.
        const Chip::Register &reg = registerNamed(name);
        Failure failure;
        return onBus(
            [&] {
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < count; ++i) {
                    if (what == "read")
                        (void)m_transfer->read(reg);
                    else
                        (void)m_transfer->write(reg, 2048, false);
                }
                // Seconds as a double, on the steady clock.
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            },
            failure);
    }

    void ensureOpen() const
    {
        // Raised by every method that needs the connection once close has run.
        if (!m_connection)
            raise(errors.error, QStringLiteral("the chip is closed; open it again with mz510x.open()"));
    }

private:
    // What a call on the bus left for its exception, taken while the bus was its own.
    struct Failure
    {
        // The transfer's reason for the failure.
        QString text;
        bool sent = false; // the last write went through
        // What the transfer read back after a write, if it read anything.
        std::optional<quint16> readBack;
        // The adapter's status, or AdapterStatus::Unplugged when the adapter is gone.
        qint16 status = 0;
        // Chooses Unplugged over BusError.
        bool unplugged = false;
    };

    // Runs work on the bus: without the GIL, in turn with other threads, and
    // the bus trace written when it is done, so that no line waits for a later
    // call (the script may sleep, or end by a signal, in between).
    template<typename Work>
    std::invoke_result_t<Work &> onBus(Work work, Failure &failure)
    {
        // Stays empty when the chip was closed before the lock was taken.
        std::optional<std::invoke_result_t<Work &>> result;
        {
            py::gil_scoped_release release;
            // Taken after the GIL is released, so a thread waiting here never blocks Python; the
            // lock is released before the GIL is taken back.
            std::lock_guard lock(m_mutex);
            if (m_connection) {
                result = work();
                const bool unplugged = m_connection->link().isUnplugged();
                // Read while the lock is still held, so another thread's call cannot overwrite the
                // transfer's state first; an unplugged adapter replaces the status.
                failure = {m_transfer->error(), m_transfer->sent(), m_transfer->readBack(),
                           qint16(unplugged ? AdapterStatus::Unplugged : m_transfer->status()), unplugged};
                // Flushed after every call, so the trace on disk is never behind the bus.
                if (BusTrace *trace = m_connection->trace())
                    trace->flush();
            }
        }
        if (!result)
            ensureOpen(); // closed by another thread meanwhile
        // Reached only with a result, since ensureOpen raises when there is none.
        return std::move(*result);
    }

    [[noreturn]] void raiseBusError(const Chip::Register *reg, const Failure &failure)
    {
        py::dict attributes;
        // None for a failure without a single register, such as a snapshot.
        attributes["register"] = reg ? py::object(py::str(reg->key)) : py::none();
        attributes["status"] = failure.status;
        attributes["description"] = ss(AdapterStatus::describe(failure.status));
        // Unplugged is a subclass of BusError, so except BusError catches both.
        raise(failure.unplugged ? errors.unplugged : errors.busError, failure.text, attributes);
    }

    [[noreturn]] void raiseVerifyError(const Chip::Register &reg, quint16 written, quint16 held, const QString &text)
    {
        py::dict attributes;
        attributes["register"] = reg.key;
        attributes["written"] = written;
        attributes["read_back"] = held;
        std::vector<std::string> bits;
        // The bits that differ are the XOR of the two words: 0x0800 written and 0x0000 held gives
        // 0x0800, bit 11 alone, named as the board's part names it.
        for (const QString &bit : RegisterBits::names(reg, quint16(written ^ held), m_partIndex))
            bits.push_back(ss(bit));
        attributes["bits"] = bits;
        raise(errors.verifyError, text, attributes);
    }

    void warnAboutRange(const Chip::Register &reg, quint16 word)
    {
        // Only when RegisterValue has a warning for the word; RangeWarning derives from
        // UserWarning, so warnings filters can silence it or turn it into an error.
        if (const auto warning = RegisterValue::warning(reg, word)) {
            py::module_::import("warnings")
                .attr("warn")(ss(QStringLiteral("%1: %2").arg(QLatin1String(reg.key), *warning)),
                              py::reinterpret_borrow<py::object>(errors.rangeWarning), 1);
        }
    }

    // Null once closed; every bus method checks it under the lock.
    std::unique_ptr<ChargerConnection> m_connection;
    // Built after a successful open and reset by close before the connection.
    std::optional<RegisterTransfer> m_transfer;
    // The board's part, which names the Charge Option bits in Readings and in errors.
    int m_partIndex = 0;
    // One bus call at a time across Python threads.
    std::mutex m_mutex;
};

// chip.log(): samples at a fixed period, the first at once, as an iterator;
// optionally each appended to a CSV file in the window's CSV log format. While
// it waits it follows an unplug as the shell's log does (in the thread that
// opened the chip): None while the adapter is away, the same adapter taken
// back when it returns, each told as a RuntimeWarning.
class Log
{
public:
    // m_chargerObject is declared before m_charger, so the cast reads the object already moved in.
    Log(py::object charger, double period, const py::object &count, const py::object &output)
        : m_chargerObject(std::move(charger))
        , m_charger(m_chargerObject.cast<Charger &>())
        , m_period(
              std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(period)))
    {
        // Written as a negation so that NaN, for which every comparison is false, is refused too.
        if (!(period >= 0.001 && period <= 86400))
            raiseValueError(QStringLiteral("period takes seconds from 0.001 up to 86400, not %1").arg(period));
        if (!count.is_none()) {
            // m_count stays -1 when count is None, meaning no limit.
            m_count = count.cast<long long>();
            if (m_count < 1)
                raiseValueError(QStringLiteral("count takes a whole number of samples from 1, not %1").arg(m_count));
        }
        // A closed chip raises before the CSV file is touched.
        m_charger.ensureOpen();
        if (!output.is_none()) {
            m_output.setFileName(pathOf(output));
            // Both helpers give an empty string on success; the header row is appended once the
            // file is open for appending.
            QString why = Miscellaneous::OpenToAppend(m_output);
            if (why.isEmpty())
                why = Miscellaneous::AppendWhole(m_output, CsvFormat::headerRow());
            if (!why.isEmpty())
                raise(errors.error, QStringLiteral("cannot write the log to %1: %2").arg(m_output.fileName(), why));
        }
    }

    Sample next()
    {
        // Once count samples are taken, every further next closes the file and stops the
        // iteration.
        if (m_count >= 0 && m_samples >= m_count) {
            m_output.close();
            throw py::stop_iteration();
        }
        // The first sample is taken at once; each later one waits for m_due.
        if (m_samples > 0)
            waitFor(m_due);
        // Checked after the wait, since another thread may have closed the chip meanwhile.
        m_charger.ensureOpen();
        const Samples::Reading reading = m_charger.sample();
        // Plug events from the wait and the sample are raised as RuntimeWarnings before the sample
        // is returned.
        m_charger.warnPlugEvents();
        const auto now = std::chrono::steady_clock::now();
        // m_due starts at the first sample and the loop below moves it by whole periods past now:
        // with a 1 s period, due at 10 s and now at 12.5 s, it becomes 13 s, skipping 11 and 12.
        if (m_samples == 0) {
            m_start = now;
            m_due = now;
        }
        // A period missed (a slow bus) is skipped, not made up in a burst.
        do
            m_due += m_period;
        while (m_due <= now);
        // Numbers run from 1; elapsed is measured from the first sample on the steady clock, and
        // time is the wall clock.
        Sample sample{++m_samples, QDateTime::currentDateTime(), std::chrono::duration<double>(now - m_start).count(),
                      reading};
        if (m_output.isOpen()) {
            // A failed append warns and the log goes on; the file stays open for the next sample.
            const QString why =
                Miscellaneous::AppendWhole(m_output, CsvFormat::row(sample.number, sample.time,
                                                                    qRound64(sample.elapsed * 1000.0), sample.reading));
            if (!why.isEmpty()) {
                py::module_::import("warnings")
                    .attr("warn")(ss(QStringLiteral("sample %1 not written to %2: %3; logging goes on")
                                         .arg(sample.number)
                                         .arg(m_output.fileName(), why)),
                                  py::reinterpret_borrow<py::object>(PyExc_RuntimeWarning), 1);
            }
        }
        return sample;
    }

    // After close, samples go on but are no longer written, since the file is no longer open.
    void close() { m_output.close(); }
    qint64 samples() const { return m_samples; }

private:
    // Sleeps until the time, in short steps without the GIL; Ctrl+C (or any
    // signal handler that raises) ends the wait with its exception.
    void waitFor(std::chrono::steady_clock::time_point due)
    {
        // Signals are checked and the plug followed at least every 20 ms of a wait.
        constexpr auto Step = std::chrono::milliseconds(20);
        for (;;) {
            // PyErr_CheckSignals runs Python's signal handlers and needs the GIL, which is held
            // here; when one raises, the file is closed and its exception carried to Python.
            if (PyErr_CheckSignals() != 0) {
                m_output.close();
                throw py::error_already_set();
            }
            const auto left = due - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero())
                return;
            // The GIL is released only for one step and taken back at the end of each pass, before
            // the next signal check.
            py::gil_scoped_release release;
            m_charger.followPlug();
            // The last step sleeps only for the time left, so the sample is not taken late.
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, Step));
        }
    }

    py::object m_chargerObject; // keeps the chip open while the log runs
    Charger &m_charger;
    std::chrono::steady_clock::duration m_period;
    // -1 for no limit.
    long long m_count = -1;
    // Samples taken; the next sample's number is one more.
    qint64 m_samples = 0;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_due;
    // Stays closed when no output was named, and then no rows are written.
    QFile m_output;
};

// What `mz510x list` lists: (bus, usable, name, what it is).
std::vector<std::tuple<std::string, bool, std::string, std::string>> adapters(const py::object &adapter)
{
    std::vector<std::tuple<std::string, bool, std::string, std::string>> result;
    AdapterOption option;
    // None keeps the default option, which lists every I2C bus.
    if (!adapter.is_none()) {
        QString error;
        const auto parsed = AdapterOption::parse(qs(adapter.cast<std::string>()), error);
        if (!parsed)
            raiseValueError(error);
        option = *parsed;
    }
    // A simulation lists only the simulated board, named by the first of its comma-separated
    // names, or nothing when it gives none.
    if (option.simulation) {
        const auto board = AdapterFactory::createSimulation(*option.simulation);
        qint32 count = 0;
        QString names;
        board->AdapterListFree(1, count, names);
        if (count > 0)
            result.emplace_back("sim", true, ss(names.section(QLatin1Char(','), 0, 0)), "simulated board");
        return result;
    }
    // A device path that holds "i2c-N", such as "/dev/i2c-3", lists bus 3 alone; without a number
    // every bus is listed.
    const auto named = SysfsI2cBuses::busNumber(option.devicePath);
    for (const I2cBus &bus : SysfsI2cBuses().buses()) {
        if (!named || bus.number == *named) {
            // A usable adapter is described by its USB text, any other bus by the reason it is
            // left alone.
            result.emplace_back(ss(QStringLiteral("i2c-%1").arg(bus.number)), bus.isAdapter(), ss(bus.name),
                                ss(bus.isAdapter() ? bus.usb->text() : bus.leftAloneReason()));
        }
    }
    return result;
}

PyObject *newError(py::module_ &module, const char *name, py::handle bases, const char *doc)
{
    const std::string qualified = std::string("mz510x.") + name;
    // bases is a single type or a tuple of types; on failure Python's error is already set and is
    // thrown as is.
    PyObject *type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, bases.ptr(), nullptr);
    if (!type)
        throw py::error_already_set();
    // The module holds the type under its short name, and the caller keeps the pointer in errors.
    module.add_object(name, py::handle(type));
    return type;
}
} // namespace

PYBIND11_MODULE(_mz510x, module)
{
    module.doc() = "The charger's registers over a USB-to-I2C adapter or on the simulated board.";
    module.attr("__version__") = Version::Text;

    // Error is made first, since the other exceptions derive from it.
    errors.error = newError(module, "Error", PyExc_Exception, "Anything that mz510x could not do.");
    errors.busError = newError(module, "BusError", errors.error,
                               "A register transfer failed on the bus after its retries: .register, .status (the "
                               "adapter's status number), .description.");
    errors.unplugged = newError(module, "Unplugged", errors.busError,
                                "The adapter has gone: nothing is sent until the chip is opened again.");
    errors.verifyError = newError(module, "VerifyError", errors.error,
                                  "A register read back differently from what was written: .register, .written, "
                                  ".read_back, .bits (the names of the bits that differ).");
    // Derived from both Error and ValueError, so either except clause catches a bad snapshot file.
    errors.fileFormatError =
        newError(module, "FileFormatError", py::make_tuple(py::handle(errors.error), py::handle(PyExc_ValueError)),
                 "A snapshot file that is not one: the message names the line and the fault.");
    errors.rangeWarning = newError(module, "RangeWarning", PyExc_UserWarning,
                                   "A value outside the register's range was written all the same, as the window "
                                   "does; the text is the window's warning.");

    // value and __int__ give the word unchanged: the register's unit is the word's own unit.
    py::class_<Reading>(module, "Reading", "What a register holds, and what that means.")
        .def_property_readonly(
            "register", [](const Reading &r) { return r.reg->key; }, "Its key: 'charge-current'.")
        .def_property_readonly(
            "name", [](const Reading &r) { return r.reg->name; }, "Its name: 'Charge Current'.")
        .def_property_readonly("address", [](const Reading &r) { return r.reg->address; })
        .def_readonly("word", &Reading::word, "The 16-bit word.")
        .def_property_readonly(
            "value", [](const Reading &r) { return r.word; },
            "The number in the register's unit (mA, mV); the word for a register shown in hex.")
        .def_property_readonly("unit", &Reading::unit, "'mA', 'mV', or None for a register shown in hex.")
        .def_property_readonly(
            "hex", [](const Reading &r) { return ss(Word::hexOf(r.word)); }, "'F902'.")
        .def_property_readonly("bits", &Reading::bits, "The set bits by name, bit 15 first: ['11 (2048 mA)'].")
        .def_property_readonly(
            "not_kept", [](const Reading &r) { return quint16(~r.reg->keptBits); },
            "The bits that the chip does not keep on a write, as a mask (all of a read-only register).")
        .def_property_readonly("warning", &Reading::warning, "The window's range warning for this value, or None.")
        .def("__int__", [](const Reading &r) { return r.word; })
        .def("__repr__", &Reading::repr)
        .def("_repr_html_", &Reading::html);

    // __eq__ compares through compareSnapshots, so two snapshots are equal when no register
    // differs.
    py::class_<Snapshot>(module, "Snapshot",
                         "The six registers of a board, in the snapshot file format of the window and the shell.")
        .def_static("load", &Snapshot::load, py::arg("path"),
                    "Reads a snapshot file; raises FileFormatError naming the line of a fault.")
        .def_static("parse", &Snapshot::parse, py::arg("content"), "A snapshot from a file's content (bytes).")
        .def("save", &Snapshot::save, py::arg("path"), "Writes the file whole, through a temporary file.")
        .def(
            "to_text", [](const Snapshot &s) { return ss(QString::fromUtf8(s.data.toText())); }, "The file's text.")
        .def_property_readonly("part", [](const Snapshot &s) { return ss(partName(s.data.partIndex)); })
        .def_property_readonly(
            "time", [](const Snapshot &s) { return awareTime(s.data.time); }, "When it was taken, an aware datetime.")
        .def_property_readonly("words", &Snapshot::words, "{register: word} in file order.")
        .def("__getitem__", &Snapshot::word)
        .def("__setitem__", &Snapshot::setWord)
        .def("diff", &Snapshot::diff, py::arg("other"), py::arg("name") = "this", py::arg("other_name") = "other",
             "Each register that differs, with its bits by name; empty when they hold the same.")
        .def("__eq__", [](const Snapshot &a, const Snapshot &b) { return compareSnapshots(a.data, b.data).isEmpty(); })
        .def("__repr__", &Snapshot::repr)
        .def("_repr_html_", &Snapshot::html);

    py::class_<Sample>(module, "Sample", "One sample of the log: the four charger registers.")
        .def_readonly("number", &Sample::number, "From 1.")
        .def_property_readonly(
            "time", [](const Sample &s) { return awareTime(s.time); }, "The local time, an aware datetime.")
        .def_readonly("elapsed", &Sample::elapsed, "Seconds since the first sample, on a steady clock.")
        .def("__getitem__", &Sample::get, "The word of a register, or None when it could not be read.")
        .def_property_readonly("words", &Sample::words)
        .def("__repr__", &Sample::repr)
        .def("_repr_html_", &Sample::html);

    // Iterating returns the Log itself, so it is an iterator that can be used once.
    py::class_<Log>(module, "Log", "The samples of chip.log(), as an iterator.")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &Log::next)
        .def("close", &Log::close, "Closes the CSV file.")
        .def_property_readonly("samples", &Log::samples, "Samples taken so far.");

    // __getitem__ gives the word alone, and __setitem__ writes without verify; __exit__ closes and
    // returns None, so exceptions in the with block propagate.
    py::class_<Charger>(module, "Chip", "An open charger; use mz510x.open().")
        .def(py::init<py::object, py::object, py::object, bool>(), py::arg("adapter") = py::none(),
             py::arg("trace") = py::none(), py::arg("part") = py::none(), py::arg("allow_non_usb") = false)
        .def("close", &Charger::close, "Closes the adapter and writes the rest of the bus trace.")
        .def_property_readonly("closed", &Charger::closed)
        .def_property_readonly("part", &Charger::partName, "The part that names the Charge Option bits.")
        .def_property_readonly("adapter", &Charger::adapterName, "The adapter's name.")
        .def_property_readonly("state", &Charger::state, "'open', 'not answering', 'unplugged' or 'closed'.")
        .def_property_readonly("trace", &Charger::tracePath, "The bus trace's file, or None.")
        .def("flush_trace", &Charger::flushTrace, "Writes the bus trace's lines gathered so far.")
        .def("read", &Charger::read, py::arg("register"),
             "Reads a register by key ('charge-current') or address ('0x14'); raises BusError or Unplugged.")
        .def("write", &Charger::write, py::arg("register"), py::arg("value"), py::arg("verify") = false,
             "Writes a number in the register's unit (or its text, 'F902', '0x800'). A value out of range is "
             "written with a RangeWarning. With verify, reads it back and returns the Reading; raises "
             "VerifyError when the chip does not hold what was written. Nothing is sent on a bad value.")
        .def("__getitem__", [](Charger &c, const std::string &name) { return c.read(name).word; })
        .def("__setitem__",
             [](Charger &c, const std::string &name, const py::handle &value) { c.write(name, value, false); })
        .def("snapshot", &Charger::snapshot, "The six registers.")
        .def("restore", &Charger::restore, py::arg("snapshot"), py::arg("verify") = false, py::arg("force") = false,
             "Writes input-current, charge-voltage, charge-current, then charge-option (never the IDs); returns "
             "the keys written. A snapshot of another part is refused unless force.")
        .def(
            "log",
            [](py::object self, double period, py::object count, py::object output) {
                // The Python object itself is passed, so the Log keeps the Chip alive while it
                // runs.
                return std::make_unique<Log>(std::move(self), period, count, output);
            },
            py::arg("period"), py::arg("count") = py::none(), py::arg("output") = py::none(),
            "Samples the four charger registers every period seconds, the first at once, count times (or until "
            "stopped); with output, appends each sample to that CSV file. Ctrl+C ends it between samples. An "
            "unplugged adapter gives None until it is back, and is taken back as the shell's log takes it, each "
            "told as a RuntimeWarning.")
        .def("_time_transfers", &Charger::timeTransfers)
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__", [](Charger &c, py::args) { c.close(); })
        .def("__repr__", [](const Charger &c) {
            // A closed chip shows "closed" in place of the adapter's name, which could not be
            // read.
            return ss(QStringLiteral("<mz510x.Chip %1 %2>")
                          .arg(c.closed() ? QStringLiteral("closed") : qs(c.adapterName()), qs(c.partName())));
        });

    module.def("_adapters", &adapters, py::arg("adapter") = py::none());
    std::vector<std::string> keys;
    for (const Chip::Register &reg : Chip::registers())
        keys.push_back(reg.key);
    // Keys in the register table's order, the order words() and snapshots use.
    module.attr("REGISTERS") = py::tuple(py::cast(keys));
    std::vector<std::string> parts;
    for (const PartTable::Part &part : PartTable::parts())
        parts.push_back(part.name);
    // Part names in PartTable's order, which is the order of the part indices.
    module.attr("PARTS") = py::tuple(py::cast(parts));
}
