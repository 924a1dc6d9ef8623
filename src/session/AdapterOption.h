#pragma once

#include <QString>
#include <optional>

// What --adapter asks for, in the window and in the shell alike: the simulated
// board with its faults, or a device node of a real adapter. Empty: the first
// free USB adapter.
struct AdapterOption
{
    struct Simulation
    {
        QString part = QStringLiteral("mz5101");
        double failRate = 0.0;
        quint32 seed = 1;
        int unplugAfter = -1;   // -1: never
        int replugAfterMs = -1; // -1: never; else the adapter comes back that long after each unplug
    };

    std::optional<Simulation> simulation; // sim...
    QString devicePath;                   // /dev/i2c-N

    // The option's description for --help and the manual page.
    static QString description();
    // Parses the option's value; on a bad value returns nothing and says why in error.
    static std::optional<AdapterOption> parse(const QString &value, QString &error);
    static std::optional<Simulation> parseSimulation(const QString &value, QString &error);
};
