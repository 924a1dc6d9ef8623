/*
 * Entry point of mz510x. It parses the arguments, creates the stop signals for log before the
 * application object, answers help, man page, completion and version requests directly, and
 * otherwise runs the command. Output that could not be written turns the exit code into a failure.
 */
#include "Version.h"
#include "cli/CommandDocs.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Invocation.h"
#include "cli/StopSignals.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

int main(int argc, char *argv[])
{
    QStringList arguments;
    // Arguments are decoded with the local 8-bit encoding.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Console console;
    QString error;
    const auto invocation = Invocation::parse(arguments, error);
    if (!invocation) {
        console.error(error);
        return Exit::Usage;
    }
    if (invocation->isSet(QStringLiteral("yes")))
        console.answerYes();
    // The log's stop signals are blocked before any thread starts, so that
    // none of them takes one and ends the program halfway through a sample.
    std::optional<StopSignals> stopSignals;
    if (invocation->mode == Invocation::Mode::Run && invocation->command->name == QLatin1String("log"))
        stopSignals.emplace();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mz510x"));
    switch (invocation->mode) {
    case Invocation::Mode::ProgramHelp: console.out() << CommandDocs::programHelp(); return Exit::Done;
    case Invocation::Mode::CommandHelp:
        console.out() << CommandDocs::commandHelp(*invocation->command);
        return Exit::Done;
    case Invocation::Mode::ManPage: console.out() << CommandDocs::manPage(); return Exit::Done;
    case Invocation::Mode::Completion: console.out() << CommandDocs::bashCompletion(); return Exit::Done;
    case Invocation::Mode::Version: console.out() << "mz510x " << Version::Text << '\n'; return Exit::Done;
    case Invocation::Mode::Run: break;
    }
    // Only log receives stop signals, and every other command gets a null pointer.
    const int exit = Commands::run(*invocation, console, stopSignals ? &*stopSignals : nullptr);
    // Buffered results are flushed after the command, so a write failure still changes the exit
    // code.
    if (!console.flushResults()) {
        console.error(QStringLiteral("the results could not be written to standard output (a full disk?)"));
        return Exit::Failed;
    }
    // Lost output raises the code to at least Failed, while a larger code from the command is
    // kept.
    return console.lostOutput() ? std::max(exit, Exit::Failed) : exit;
}
