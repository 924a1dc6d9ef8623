#pragma once

#include "session/AdapterOption.h"

#include <QString>
#include <QStringList>
#include <optional>

// The program's options. Without any, it behaves as the plain program always
// did: the first free USB adapter, settings and files in their usual folders.
struct CommandLine
{
    AdapterOption adapter;
    QString busTraceFile;
    QString workFolder;
    bool engineering = false;
    bool showHelp = false;
    bool showVersion = false;

    // Parses the arguments (the program name first). On a bad argument returns
    // nothing and says why in error.
    static std::optional<CommandLine> parse(const QStringList &arguments, QString &error);
    static QString helpText();
};
