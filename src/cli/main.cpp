#include "Version.h"
#include "cli/CommandDocs.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/Invocation.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mz510x"));
    Console console;
    QString error;
    const auto invocation = Invocation::parse(QCoreApplication::arguments(), error);
    if (!invocation) {
        console.error(error);
        return Exit::Usage;
    }
    switch (invocation->mode) {
    case Invocation::Mode::ProgramHelp: console.out() << CommandDocs::programHelp(); return Exit::Done;
    case Invocation::Mode::CommandHelp: console.out() << CommandDocs::commandHelp(*invocation->command); return Exit::Done;
    case Invocation::Mode::ManPage: console.out() << CommandDocs::manPage(); return Exit::Done;
    case Invocation::Mode::Completion: console.out() << CommandDocs::bashCompletion(); return Exit::Done;
    case Invocation::Mode::Version:
        console.out() << "mz510x " << Version::Major << '.' << Version::Minor << '.' << Version::Build << '.'
                      << Version::Revision << '\n';
        return Exit::Done;
    case Invocation::Mode::Run: break;
    }
    return Commands::run(*invocation, console);
}
