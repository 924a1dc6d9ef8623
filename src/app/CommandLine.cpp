/*
 * Parses the program's own options with QCommandLineParser, after removing the options that Qt
 * takes from the same command line. parse() rejects positional arguments and repeated single-value
 * options, then fills a CommandLine and hands the adapter value to AdapterOption::parse.
 * helpText() builds the same option set, so the help lists exactly what parse() accepts.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>

namespace {
// Qt's own options, which QApplication and its platform plugins take from the
// same command line (as "-name value", "--name value" or "-name=value").
const QStringList QtOptionsWithValue{
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("title"),
    QStringLiteral("qwindowicon"),     QStringLiteral("session"),
    QStringLiteral("display"),         QStringLiteral("name"),
    QStringLiteral("style"),           QStringLiteral("stylesheet"),
    QStringLiteral("visual"),          QStringLiteral("ncols"),
    QStringLiteral("fontengine"),      QStringLiteral("dialogs"),
};
// These options take no value, so only the argument itself is dropped.
const QStringList QtFlags{
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),      QStringLiteral("dograb"),
    QStringLiteral("sync"),    QStringLiteral("cmap"),        QStringLiteral("testability"),
};

// The arguments without Qt's options, which are left for QApplication.
QStringList withoutQtOptions(const QStringList &arguments)
{
    QStringList ours;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QString name = argument;
        // The program name and every argument not starting with a dash are kept as they are.
        if (i == 0 || !name.startsWith(QLatin1Char('-'))) {
            ours << argument;
            continue;
        }
        // Example: "--platform=xcb" becomes "platform=xcb", whose bare name is "platform". With no
        // '=', left(-1) returns the whole name, so "-style fusion" drops both the option and its
        // value.
        name.remove(0, name.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const QString bare = name.left(equals);
        if (QtOptionsWithValue.contains(bare)) {
            if (equals < 0)
                ++i; // its value
        } else if (!QtFlags.contains(name) && !name.startsWith(QLatin1String("qmljsdebugger="))) {
            // Everything else, including options unknown to the program, is left for
            // QCommandLineParser to judge.
            ours << argument;
        }
    }
    return ours;
}

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("mz510x Evaluation Software: reads and writes the registers of "
                                                    "an mz510x charger on an evaluation board."));
    parser.addOptions({
        {QStringLiteral("adapter"), AdapterOption::description(), QStringLiteral("ADAPTER")},
        {QStringLiteral("bus-trace"), QStringLiteral("Append one line per adapter operation to FILE."),
         QStringLiteral("FILE")},
        {QStringLiteral("work-dir"), QStringLiteral("Folder for log and input files."), QStringLiteral("DIR")},
        {QStringLiteral("engineering"),
         QStringLiteral("Show the Options and I2C menus: the test-mode screens and the raw I2C dialog.")},
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")},
        {{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version and exit.")},
    });
}
} // namespace

std::optional<CommandLine> CommandLine::parse(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    addOptions(parser);
    // Unknown options and missing values end parsing here, with the parser's own text as the
    // error.
    if (!parser.parse(withoutQtOptions(arguments))) {
        error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    for (const QString &name : {QStringLiteral("adapter"), QStringLiteral("bus-trace"), QStringLiteral("work-dir")}) {
        // Taking the last of two would quietly drop the other (a board named twice).
        if (parser.values(name).size() > 1) {
            // Example: "--adapter a --adapter b" gives "--adapter takes one value, not 2".
            error = QStringLiteral("--%1 takes one value, not %2").arg(name).arg(parser.values(name).size());
            return std::nullopt;
        }
    }
    CommandLine options;
    // Help and version are only recorded here; the caller decides what to do with them.
    options.showHelp = parser.isSet(QStringLiteral("help"));
    options.showVersion = parser.isSet(QStringLiteral("version"));
    options.engineering = parser.isSet(QStringLiteral("engineering"));
    options.busTraceFile = parser.value(QStringLiteral("bus-trace"));
    options.workFolder = parser.value(QStringLiteral("work-dir"));
    // When --adapter is absent, its empty value still goes to AdapterOption::parse, which reports
    // any problem through the same error string.
    const auto adapter = AdapterOption::parse(parser.value(QStringLiteral("adapter")), error);
    if (!adapter)
        return std::nullopt;
    options.adapter = *adapter;
    return options;
}

QString CommandLine::helpText()
{
    QCommandLineParser parser;
    addOptions(parser);
    // The help text's placeholder for the program name is replaced with the program's own name.
    return parser.helpText().replace(QLatin1String("<executable_name>"), QLatin1String("mz510x-evsw"));
}
