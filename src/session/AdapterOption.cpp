/*
 * Turns the text of --adapter into an AdapterOption. A value starting with sim becomes a
 * Simulation with its part and fault settings. An empty value, or one starting with a slash, is
 * kept as a device path. A bare bus number or an i2c- name becomes a /dev/i2c- path. Every
 * rejected value returns nothing and leaves a one-line reason in error for the caller to print.
 */
#include "session/AdapterOption.h"

#include "chip/PartTable.h"

#include <QRegularExpression>
#include <QStringList>

QString AdapterOption::description()
{
    return QStringLiteral(
        "The adapter to use: sim[:PART][,fail=RATE][,seed=N][,unplug-after=N][,replug-after=MS] "
        "for the simulated board, or a bus: its device (/dev/i2c-3), its name (i2c-3) or its number (3). Default: "
        "the first free USB adapter.");
}

std::optional<AdapterOption> AdapterOption::parse(const QString &value, QString &error)
{
    AdapterOption option;
    // Any value beginning with sim goes to parseSimulation, which accepts only sim or sim:PART
    // before the first comma, so simx fails there and is never tried as a bus.
    if (value.startsWith(QLatin1String("sim"))) {
        option.simulation = parseSimulation(value, error);
        if (!option.simulation)
            return std::nullopt;
    } else if (value.isEmpty() || value.startsWith(QLatin1Char('/'))) {
        // An empty path is kept as it is; it stands for the first free USB adapter.
        option.devicePath = value;
    } else {
        // A bus as i2c-tools take it: its number, or its name.
        static const QRegularExpression bus(QStringLiteral("^(i2c-)?(\\d{1,4})$"));
        const QRegularExpressionMatch match = bus.match(value);
        if (!match.hasMatch()) {
            error = QStringLiteral("--adapter takes sim[:PART][,...], a bus number (3), a bus name (i2c-3) or a "
                                   "device path (/dev/i2c-3), not '%1'")
                        .arg(value);
            return std::nullopt;
        }
        // Both forms end on the same node: 3 and i2c-3 both give /dev/i2c-3.
        option.devicePath = QStringLiteral("/dev/i2c-") + match.captured(2);
    }
    return option;
}

std::optional<AdapterOption::Simulation> AdapterOption::parseSimulation(const QString &value, QString &error)
{
    QStringList fields = value.split(QLatin1Char(','));
    const QString head = fields.takeFirst();
    Simulation simulation;
    if (head.startsWith(QLatin1String("sim:"))) {
        const QString part = head.mid(4);
        const auto index = PartTable::indexOf(part);
        if (!index) {
            error = QStringLiteral("unknown part '%1' in --adapter").arg(part);
            return std::nullopt;
        }
        // The name stored is the table's entry, not the text as typed.
        simulation.part = QLatin1String(PartTable::parts()[*index].name);
    } else if (head != QLatin1String("sim")) {
        error = QStringLiteral("--adapter takes sim[:PART][,...] or a device path, not '%1'").arg(value);
        return std::nullopt;
    }
    // Each field must be one of the four names with a valid value; an unknown name, an empty field
    // (as in a trailing comma) or a value out of range leaves ok false and fails the whole option.
    // Example: fail=0.25 passes, fail=1.5 fails.
    for (const QString &field : std::as_const(fields)) {
        const QString name = field.section(QLatin1Char('='), 0, 0);
        const QString text = field.section(QLatin1Char('='), 1);
        bool ok = false;
        if (name == QLatin1String("fail")) {
            simulation.failRate = text.toDouble(&ok);
            ok = ok && simulation.failRate >= 0.0 && simulation.failRate <= 1.0;
        } else if (name == QLatin1String("seed")) {
            simulation.seed = text.toUInt(&ok);
        } else if (name == QLatin1String("unplug-after")) {
            simulation.unplugAfter = text.toInt(&ok);
            ok = ok && simulation.unplugAfter >= 0;
        } else if (name == QLatin1String("replug-after")) {
            simulation.replugAfterMs = text.toInt(&ok);
            ok = ok && simulation.replugAfterMs >= 0;
        }
        if (!ok) {
            error = QStringLiteral("bad simulation option '%1' in --adapter").arg(field);
            return std::nullopt;
        }
    }
    return simulation;
}
