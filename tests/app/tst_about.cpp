// The About box: texts of the version record, the date of the build, OK
// hiding it and the close box discarding it.
#include "BuildDate.h"
#include "Version.h"
#include "app/frmAbout.h"
#include "support/AppFixture.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

class tst_About : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheVersionRecord();
    void okHidesAndKeepsCloseDiscards();
};

namespace {
// Triggers the menu action and then looks the window up by its object name. Calling it again shows
// whether the same window object comes back.
frmAbout *openAbout(AppFixture &app)
{
    app.find<QAction>("mnuAbout")->trigger();
    return app.find<frmAbout>("frmAbout");
}

QString text(const QWidget &window, const char *label)
{
    return window.findChild<QLabel *>(label)->text();
}
} // namespace

// The date is written with the locale's separator: "/" here.
void tst_About::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_About::showsTheVersionRecord()
{
    AppFixture app;
    app.start();
    const frmAbout *about = openAbout(app);
    QVERIFY(about->isVisible());
    // A non-modal About box leaves the main window usable while it is shown.
    QCOMPARE(about->windowModality(), Qt::NonModal);
    QCOMPARE(about->windowTitle(), QString("About mz510x"));
    QCOMPARE(text(*about, "Description"), QString("mz510x Evaluation Software"));
    QCOMPARE(text(*about, "RevisionLabel"), QString("Version 1.1.2"));
    // The build's date, whatever the program file's date is.
    const QDate built(BuildDate::Year, BuildDate::Month, BuildDate::Day);
    QVERIFY(built.isValid());
    // The build date must be valid, not earlier than the start of 2026, and at most one day after
    // today.
    QVERIFY(built >= QDate(2026, 1, 1) && built <= QDate::currentDate().addDays(1));
    // "MM/dd/yyyy" matches the "/" separator of the en-US default set in initTestCase.
    QCOMPARE(text(*about, "UpdateDate"), "Last Updated " + built.toString("MM/dd/yyyy"));
    // Without a problem to report, this label shows no text.
    QCOMPARE(text(*about, "badpathlabel"), QString());
    QCOMPARE(text(*about, "comments"), QString("License: GNU GPL version 3 or later (GPL-3.0-or-later)"));
    QCOMPARE(text(*about, "Copyright"), QString(Version::Copyright));
}

void tst_About::okHidesAndKeepsCloseDiscards()
{
    AppFixture app;
    app.start();
    frmAbout *about = openAbout(app);
    // Opening the box a second time returns the same window instead of creating a new one.
    QCOMPARE(openAbout(app), about);

    // OK only hides the window: reopening gives back the same pointer, with its texts intact.
    QTest::mouseClick(about->findChild<QPushButton *>("AboutOK"), Qt::LeftButton);
    QVERIFY(!about->isVisible());
    QCOMPARE(openAbout(app), about);
    QVERIFY(about->isVisible());
    QCOMPARE(text(*about, "RevisionLabel"), QString("Version 1.1.2"));

    // The QPointer turns null when the window is deleted, so the deletion can be checked without
    // touching a dangling pointer.
    QPointer<frmAbout> closed = about;
    about->close();
    // The close leads to a deferred delete. Sending the posted DeferredDelete events runs that
    // deletion now, without an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(closed.isNull());
    // Once the old window is gone, the menu builds a new one and shows it.
    QVERIFY(openAbout(app)->isVisible());
}

QTEST_MAIN(tst_About)
#include "tst_about.moc"
