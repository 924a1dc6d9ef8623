#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program's options. Without any, it behaves as the plain program always
// did: the first free USB adapter, settings and files in their usual folders.
struct CommandLine
{
    // What --adapter asked for.
    struct Simulation
    {
        QString part = QStringLiteral("mz5101");
        double failRate = 0.0;
        quint32 seed = 1;
        int unplugAfter = -1; // -1: never
    };

    std::optional<Simulation> simulation; // --adapter sim...
    QString devicePath;                   // --adapter /dev/i2c-N
    QString busTraceFile;
    QString workFolder;
    bool engineering = false;
    bool showHelp = false;
    bool showVersion = false;

    // Parses the arguments (the program name first). On a bad argument returns
    // nothing and says why in error.
    static std::optional<CommandLine> parse(const QStringList &arguments, QString &error);
    static QString helpText();
    static std::optional<Simulation> parseSimulation(const QString &option, QString &error);
};
