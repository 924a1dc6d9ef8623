/*
 * Parses the command line before QApplication exists, so help, version and bad options end without
 * a window; bad options and an unusable work folder exit with 2. It then builds the link session
 * with its adapter and optional bus trace. Trace losses are routed to the terminal and the status
 * bar, and termination signals flush the trace before ending. Link state changes that carry a
 * cause are printed, and Form2 runs the event loop. After the loop, the bus health goes into the
 * trace and any lost trace lines are reported.
 */
#include "Version.h"
#include "app/CommandLine.h"
#include "app/Form2.h"
#include "app/TerminationSignals.h"
#include "app/WorkFolder.h"
#include "common/Clock.h"
#include "common/MessageService.h"
#include "hotplug/AdapterMonitor.h"
#include "link/ChipLink.h"
#include "registers/SettingsFile.h"
#include "session/AdapterFactory.h"
#include "session/LinkSession.h"
#include "trace/BusTrace.h"
#include "widgets/FileDialogService.h"
#include "widgets/QtMessageService.h"

#include <QApplication>
#include <QPointer>
#include <QTextStream>
#include <memory>

int main(int argc, char *argv[])
{
    QStringList arguments;
    // Arguments are converted from the local 8-bit encoding before parsing.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const auto options = CommandLine::parse(arguments, error);
    if (!options) {
        err << "mz510x-evsw: " << error << "\n" << CommandLine::helpText();
        return 2;
    }
    if (options->showHelp) {
        out << CommandLine::helpText();
        return 0;
    }
    if (options->showVersion) {
        out << Version::FileDescription << " " << Version::Text << "\n";
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mz510x-evsw"));
    QApplication::setApplicationDisplayName(QStringLiteral("mz510x EVSW"));
    QApplication::setDesktopFileName(QStringLiteral("mz510x-evsw"));

    // Before any file or adapter is opened: a folder given that cannot be used ends the start.
    QString workFolderError;
    const WorkFolder::Folders folders = WorkFolder::resolve(
        options->workFolder, WorkFolder::sessionPlaces(QApplication::applicationDirPath()), workFolderError);
    if (folders.work.isEmpty()) {
        err << "mz510x-evsw: " << workFolderError << "\n";
        return 2;
    }

    QtMessageService messages;
    QtFileDialogs files;
    // Adapter problems go to the terminal and, once the window exists, to its status bar.
    QPointer<Form2> window;
    const auto reportProblem = [&err, &window](const QString &text) {
        err << "mz510x-evsw: " << text << "\n";
        err.flush();
        if (window)
            window->showStatus(text);
    };
    const QString settingsFile = SettingsFile::path(folders.settings);
    if (options->adapter.simulation)
        out << "mz510x-evsw: running on the simulated board (" << options->adapter.simulation->part << ")\n";
    QString traceError;
    const std::unique_ptr<LinkSession> session = LinkSession::build(
        options->adapter, options->busTraceFile, {messages, settingsFile, reportProblem}, traceError);
    // A null session is reported as a failure to open the bus trace and exits with 1.
    if (!session) {
        err << "mz510x-evsw: cannot write the bus trace " << options->busTraceFile << ": " << traceError << "\n";
        return 1;
    }
    BusTrace *const trace = session->trace();
    if (trace) {
        trace->setLossReport([&reportProblem, &options](const QString &reason) {
            reportProblem(QStringLiteral("Bus trace %1: lines not written: %2").arg(options->busTraceFile, reason));
        });
    }
    // Ctrl+C and SIGTERM still end the program at once, but not before the
    // trace has written the lines it holds.
    std::unique_ptr<TerminationSignals> stopSignals;
    if (trace) {
        stopSignals = std::make_unique<TerminationSignals>();
        // The trace is flushed first; then the signal's default action ends the process as the
        // signal would have.
        QObject::connect(stopSignals.get(), &TerminationSignals::received, [trace](int signal) {
            trace->flush();
            TerminationSignals::raiseDefault(signal);
        });
    }
    // Writes the simulated-board line before the window opens.
    out.flush();

    ChipLink &link = session->link();
    SystemClock clock;

    QObject::connect(&link, &ChipLink::stateChanged, &app, [&err](ChipLink::State, ChipLink::State, qint16 cause) {
        // A transaction found the adapter gone or not open.
        if (cause == 0)
            return;
        err << "mz510x-evsw: " << ChipLink::notAnsweringText(cause) << "\n";
        err.flush();
    });
    const std::unique_ptr<AdapterMonitor> monitor = AdapterFactory::createMonitor(options->adapter, session->adapter());
    Form2 form({link, messages, files, clock, folders.settings, folders.work, options->engineering,
                AdapterFactory::testModeUnreachable(options->adapter, settingsFile), monitor.get()});
    // From here on, reportProblem also reaches the status bar.
    window = &form;
    form.load();
    form.show();
    const int exitCode = QApplication::exec();
    form.close();
    if (trace) {
        // Written after the loop, so the counts cover the whole run.
        trace->writeHealth(link.busHealth());
        if (trace->lostLines() > 0)
            err << "mz510x-evsw: the bus trace " << options->busTraceFile << " lost " << trace->lostLines()
                << " lines: " << trace->lossReason() << "\n";
    }
    return exitCode;
}
