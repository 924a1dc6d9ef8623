// The plot window on a sample store: what its chart holds, following, zoom
// and pan, the cursor, the markers, the bit tracks and the two saves.
#include "plot/BitTracks.h"
#include "plot/PlotView.h"
#include "plot/frmPlot.h"
#include "samples/CsvFormat.h"
#include "samples/SampleStore.h"
#include "support/FullDisk.h"
#include "support/ScriptedFileDialogs.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <memory>

namespace {
// The local time every sample is counted from. The CSV's offset column in saveData is worked out
// for this same instant.
const qint64 Start = QDateTime(QDate(2026, 12, 13), QTime(10, 0)).toMSecsSinceEpoch();

// Builds one reading s seconds after Start. With no current it records a failed Charge Current
// read, which is what breaks a line into separate runs.
Samples::Reading sample(qint64 second, std::optional<quint16> current, quint16 voltage = 16800)
{
    Samples::Reading reading;
    reading.msecs = Start + second * 1000;
    reading.set(Samples::ChargeOption, 0xF902);
    if (current)
        reading.set(Samples::ChargeCurrent, *current);
    else
        reading.fail(Samples::ChargeCurrent);
    reading.set(Samples::ChargeVoltage, voltage);
    reading.set(Samples::InputCurrent, 4096);
    return reading;
}

// The expected chart point: x is milliseconds since the epoch as a double, y is the value.
QPointF at(qint64 second, double value)
{
    return QPointF(double(Start + second * 1000), value);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // Returns "<missing>" for a file that cannot be opened, so a comparison tells a missing file
    // apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

// Before every test, init builds a new folder, store and shown window and clears the scripted
// answers. Cleanup destroys the window before the store it was built on.
class tst_frmPlot : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void holdsTheStoresLinesWithGaps();
    void axesLabelsDifferWithAndWithoutPoints();
    void aDayKeepsItsSpikesInFewPoints();
    void wheelAndDragStopFollowingUntilFollow();
    void cursorShowsTimeAndValues();
    void writesAreMarkers();
    void writeLabelsNeverOverprint();
    void tracksNameThePartsBits();
    void takesThePalettesColours();
    void saveData();
    void saveDataProblems();
    void savePicture_data();
    void savePicture();

private:
    void add(std::initializer_list<Samples::Reading> readings);
    PlotView &view() const { return *m_plot->findChild<PlotView *>("picChart"); }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<SampleStore> m_store;
    // Gives the window its file answers in order and records each question in asked. With no
    // answer left, the question comes back cancelled, which saveDataProblems relies on.
    ScriptedFileDialogs m_files;
    std::unique_ptr<frmPlot> m_plot;
};

void tst_frmPlot::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<SampleStore>();
    m_files.answers.clear();
    m_files.asked.clear();
    m_plot = std::make_unique<frmPlot>(*m_store, m_files, m_folder->path());
    // Closing must not delete the window, because m_plot owns it.
    m_plot->setAttribute(Qt::WA_DeleteOnClose, false);
    // Part 0 stands unless a test sets another, and its name opens the suggested file name in
    // saveData.
    m_plot->setPart(PartTable::parts()[0]);
    m_plot->show();
    // Plot area and viewport sizes are only real once the window is exposed, and the mouse tests
    // map positions through them.
    QVERIFY(QTest::qWaitForWindowExposed(m_plot.get()));
}

void tst_frmPlot::cleanup()
{
    m_plot.reset();
    m_store.reset();
}

void tst_frmPlot::add(std::initializer_list<Samples::Reading> readings)
{
    for (const Samples::Reading &reading : readings)
        m_store->addReading(reading);
}

void tst_frmPlot::holdsTheStoresLinesWithGaps()
{
    add({sample(0, 2048), sample(1, 2048), sample(2, std::nullopt), sample(3, 1024)});
    using Runs = QList<QList<QPointF>>;
    // QTRY_COMPARE polls until the window has taken in the store's readings. The failed read at
    // second 2 splits Charge Current into two runs.
    QTRY_COMPARE(m_plot->shownRuns(Samples::ChargeCurrent), (Runs{{at(0, 2048), at(1, 2048)}, {at(3, 1024)}}));
    QCOMPARE(m_plot->shownRuns(Samples::ChargeVoltage), (Runs{{at(0, 16800), at(3, 16800)}})); // level: its ends
    QVERIFY(m_plot->isFollowing());
    // While following, the span starts no later than the first sample and ends after the last one.
    QVERIFY(m_plot->span().from <= Start);
    QVERIFY(m_plot->span().to > Start + 3000);
    // A new sample joins the line and the view follows it; the gap closes no
    // run. The value held until the read that saw it change: a step there.
    add({sample(4, 1000)});
    // The held 1024 is carried forward to second 4, then the new 1000 at that same time forms the
    // step.
    QTRY_COMPARE(m_plot->shownRuns(Samples::ChargeCurrent),
                 (Runs{{at(0, 2048), at(1, 2048)}, {at(3, 1024), at(4, 1024), at(4, 1000)}}));
    QVERIFY(m_plot->span().to > Start + 4000);
}

// Each value axis counts in whole units: its labels must not repeat, whether
// its line has no point yet, holds a level or a level at zero.
void tst_frmPlot::axesLabelsDifferWithAndWithoutPoints()
{
    // A value axis whose tick step, (max - min) / (tickCount - 1), is under one unit would print a
    // whole number twice; for example, 0 to 2 over 5 ticks steps by 0.5. A vertical axis that is
    // not a value axis also counts as failing.
    const auto labelsRepeat = [this] {
        for (const QAbstractAxis *axis : view().chart()->axes(Qt::Vertical)) {
            const auto *values = qobject_cast<const QValueAxis *>(axis);
            if (!values || (values->max() - values->min()) / (values->tickCount() - 1) < 1.0)
                return true;
        }
        return false;
    };
    QCOMPARE(view().chart()->axes(Qt::Vertical).size(), 3);
    QVERIFY(!labelsRepeat()); // no point yet
    // Current and voltage are both zero, giving two levels at zero.
    add({sample(0, 0, 0), sample(1, 0, 0)});
    QTRY_COMPARE(m_plot->shownRuns(Samples::ChargeCurrent).size(), 1);
    QVERIFY(!labelsRepeat());
}

void tst_frmPlot::aDayKeepsItsSpikesInFewPoints()
{
    // 86400 one-second samples at 2048, with one rise to 8128 at 40000 s and one fall to 0 at
    // 70001 s.
    for (qint64 second = 0; second < 86400; ++second)
        m_store->addReading(sample(second, second == 40000 ? 8128 : second == 70001 ? 0 : 2048));
    // refresh makes the window take in the store now, so no QTRY is needed.
    m_plot->refresh();
    const QList<QList<QPointF>> runs = m_plot->shownRuns(Samples::ChargeCurrent);
    QCOMPARE(runs.size(), 1);
    QVERIFY(runs.first().size() <= 4 * m_plot->span().columns); // a step and a point for each of two a column
    // The reduction must keep each spike as an exact point rather than averaging it away.
    QVERIFY(runs.first().contains(at(40000, 8128)));
    QVERIFY(runs.first().contains(at(70001, 0)));
    QCOMPARE(m_plot->span().from, Start);
}

void tst_frmPlot::wheelAndDragStopFollowingUntilFollow()
{
    for (qint64 second = 0; second < 600; ++second)
        m_store->addReading(sample(second, 2048));
    m_plot->refresh();
    // Following, the view shows the whole run and a little room after it.
    const Decimation::Span whole = m_plot->span();
    QCOMPARE(whole.from, Start);
    // The room after the last sample is at most an eighth of the 599 s run, which is 74.875 s.
    QVERIFY(whole.to > Start + 599000 && whole.to <= Start + 599000 + 599000 / 8);
    // The time axis is labelled on round minutes.
    auto *time = qobject_cast<QCategoryAxis *>(view().chart()->axes(Qt::Horizontal).first());
    QVERIFY(time->count() >= 3);
    for (const QString &label : time->categoriesLabels())
        QVERIFY2(QRegularExpression("^\\d\\d:\\d\\d(:00)?$").match(label).hasMatch(), qPrintable(label));

    const QPoint middle = view().viewport()->rect().center();
    // An upward angle delta of 240 is two 120 steps. The span must shrink to 0.64 of the whole
    // within 2 s, and following stops.
    QWheelEvent wheel(middle, view().viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view().viewport(), &wheel);
    QVERIFY(!m_plot->isFollowing());
    const qint64 zoomed = m_plot->span().to - m_plot->span().from;
    QVERIFY(qAbs(zoomed - qint64(double(whole.to - whole.from) * 0.64)) < 2000);
    const Decimation::Span afterZoom = m_plot->span();

    // Dragging 100 pixels to the right keeps the span's width and moves it more than 1 s earlier.
    QTest::mousePress(view().viewport(), Qt::LeftButton, {}, middle);
    QTest::mouseMove(view().viewport(), middle + QPoint(100, 0));
    QTest::mouseRelease(view().viewport(), Qt::LeftButton, {}, middle + QPoint(100, 0));
    const Decimation::Span panned = m_plot->span();
    QVERIFY(panned.from < afterZoom.from - 1000); // dragged to the right: earlier times come in
    QCOMPARE(panned.to - panned.from, zoomed);

    add({sample(600, 2048)}); // the view stays where the user put it
    // The wait gives the window time to take in the new sample, which must not move the span.
    QTest::qWait(20);
    QCOMPARE(m_plot->span().from, panned.from);

    // Follow brings the span back to the whole run, which now reaches past the sample at 600 s.
    m_plot->findChild<QPushButton *>("cmdFollow")->click();
    QVERIFY(m_plot->isFollowing());
    QVERIFY(m_plot->span().to > Start + 600000);
    QCOMPARE(m_plot->span().from, Start);
}

void tst_frmPlot::cursorShowsTimeAndValues()
{
    // Samples at 0 s, a failed read at 30 s and 1024 at 59 s.
    add({sample(0, 2048), sample(30, std::nullopt), sample(59, 1024)});
    m_plot->refresh();
    auto *label = m_plot->findChild<QLabel *>("lblCursor");
    const QRectF area = view().chart()->plotArea();
    // A quarter of the way: after the first sample, before the failed read.
    QTest::mouseMove(view().viewport(), QPoint(int(area.left() + area.width() / 4), int(area.center().y())));
    QVERIFY2(label->text().startsWith("2026-12-13 10:00:"), qPrintable(label->text()));
    QVERIFY2(label->text().contains("Charge Current 2048 mA"), qPrintable(label->text()));
    QVERIFY(label->text().contains("Charge Voltage 16800 mV"));
    // Charge Option is shown in hex without a prefix.
    QVERIFY(label->text().contains("Charge Option F902"));
    // Three quarters across is about 45 s, after the failed read, so Charge Current shows "-".
    QTest::mouseMove(view().viewport(), QPoint(int(area.left() + area.width() * 3 / 4), int(area.center().y())));
    QVERIFY2(label->text().contains("Charge Current -"), qPrintable(label->text()));
}

void tst_frmPlot::writesAreMarkers()
{
    // Only writes that change a value make markers: the two writes at 5 s make one each, and
    // writing 1024 again at 6 s makes none.
    add({sample(0, 2048), sample(10, 2048)});
    m_store->addWrite(Start + 5000, Samples::ChargeCurrent, 1024);
    m_store->addWrite(Start + 5000, Samples::ChargeOption, 0xF982);
    m_store->addWrite(Start + 6000, Samples::ChargeCurrent, 1024); // no change, no marker
    QTRY_COMPARE(view().markers().size(), 2);
    QCOMPARE(view().markers()[0].label, QString("1024 mA"));
    QCOMPARE(view().markers()[1].label, QString("F982"));
    const QRectF area = view().chart()->plotArea();
    QVERIFY(view().markers()[0].x > area.left() && view().markers()[0].x < area.right());
}

// Writes half a second apart, or at the right edge, still give each label a
// place of its own inside the plot area.
void tst_frmPlot::writeLabelsNeverOverprint()
{
    add({sample(0, 2048), sample(60, 2048)});
    // Eight writes 500 ms apart crowd one spot, and the Charge Voltage write at 60 s sits on the
    // last sample, at the right edge.
    for (int i = 0; i < 8; ++i)
        m_store->addWrite(Start + 5000 + i * 500, Samples::ChargeCurrent, quint16(1000 + i));
    m_store->addWrite(Start + 60000, Samples::ChargeVoltage, 12600);
    QTRY_COMPARE(view().markers().size(), 9);
    // labelRects()[i] belongs to markers()[i].
    const QList<QRectF> labels = view().labelRects();
    const QRectF area = view().chart()->plotArea();
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // Each label needs a rectangle wholly inside the plot area that meets none of the
        // rectangles placed before it.
        QVERIFY2(!labels[i].isNull() && area.contains(labels[i]), qPrintable(view().markers()[i].label));
        for (qsizetype j = 0; j < i; ++j)
            QVERIFY2(!labels[i].intersects(labels[j]), qPrintable(view().markers()[i].label));
    }
}

void tst_frmPlot::tracksNameThePartsBits()
{
    auto *tracks = m_plot->findChild<BitTracks *>("picBitTracks");
    // Part 0 has one track for each of the 16 bits, bit 15 first, each named with its bit.
    QCOMPARE(tracks->tracks().size(), 16);
    QCOMPARE(tracks->tracks().first().name, QString("ACOK next time delay (bit 15)"));
    QCOMPARE(tracks->tracks()[1].name, QString("Watchdog timer (bit 14)"));
    // Part 6 leaves out the tracks of the bits it does not use, 12, 11, 3 and 2, which leaves 12
    // tracks.
    m_plot->setPart(PartTable::parts()[6]); // mz5093 uses neither bit 12 nor 11, 3 nor 2
    QList<int> bits;
    for (const BitTracks::Track &track : tracks->tracks())
        bits << track.bit;
    QCOMPARE(bits, (QList<int>{15, 14, 13, 10, 9, 8, 7, 6, 5, 4, 1, 0}));
    // With no value yet the axes are narrow; the names still stand whole.
    QVERIFY(view().chart()->plotArea().left() >= tracks->nameWidth());
    m_plot->setPart(PartTable::parts()[1]); // mz5102 calls register 0x3F Discharge Current
    add({sample(0, 2048), sample(1, 2048)});
    m_plot->refresh();
    auto *label = m_plot->findChild<QLabel *>("lblCursor");
    const QRectF area = view().chart()->plotArea();
    // One pixel inside the right edge lands on the last sample.
    QTest::mouseMove(view().viewport(), QPoint(int(area.right() - 1), int(area.center().y())));
    // Part 1 shows register 0x3F's value, 4096, under its own name for that register.
    QVERIFY2(label->text().contains("Discharge Current 4096 mA"), qPrintable(label->text()));
}

// A dark desktop: the chart, the tracks and their names take the palette's
// colours, nothing stays white or black.
void tst_frmPlot::takesThePalettesColours()
{
    add({sample(0, 2048), sample(1, 2048)});
    // Base becomes the chart's background, and Text becomes the colour of the track names.
    QPalette dark = m_plot->palette();
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x60));
    dark.setColor(QPalette::Text, QColor(0xff, 0xff, 0x00));
    m_plot->setPalette(dark);
    m_plot->refresh();
    QCOMPARE(view().chart()->backgroundBrush().color(), QColor(0x20, 0x20, 0x60));
    auto *tracks = m_plot->findChild<BitTracks *>("picBitTracks");
    const QImage image = tracks->grab().toImage();
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Only the strip left of the plot area, where the names stand, is scanned. No pixel there
        // may be near black, and more than 20 must be the Text yellow.
        for (int x = 0; x < view().chart()->plotArea().left(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            QVERIFY(pixel.lightness() > 0x18); // no black
            yellow += pixel.red() > 0xc0 && pixel.green() > 0xc0 && pixel.blue() < 0x80;
        }
    }
    QVERIFY(yellow > 20);
}

// The CSV has one row per sample, numbered from 1, with local time, UTC offset, seconds from the
// first sample and the register values. A failed or unread register leaves its cell empty, and
// lines end in CR LF.
void tst_frmPlot::saveData()
{
    add({sample(0, 2048), sample(1, std::nullopt)});
    Samples::Reading button; // a Read button: one register
    button.msecs = Start + 1500;
    button.set(Samples::ChargeVoltage, 12000);
    add({button});
    const QString path = m_folder->filePath("run"); // no suffix: .csv is added
    m_files.answers = {path};
    m_plot->findChild<QPushButton *>("cmdSaveData")->click();
    QCOMPARE(m_files.asked.size(), 1);
    // The suggested name, in the plot folder, joins the part's name, the first sample's time to
    // the second and "_plot".
    QCOMPARE(m_files.asked[0].suggestedPath, m_folder->filePath("mz5101_20261213100000_plot.csv"));
    const QString offset = CsvFormat::utcOffset(QDateTime::fromMSecsSinceEpoch(Start));
    QCOMPARE(contents(path + ".csv"),
             CsvFormat::headerRow() + QStringLiteral("1,2026-12-13T10:00:00.000,%1,0.000,0xF902,2048,16800,4096\r\n"
                                                     "2,2026-12-13T10:00:01.000,%1,1.000,0xF902,,16800,4096\r\n"
                                                     "3,2026-12-13T10:00:01.500,%1,1.500,,,12000,\r\n")
                                          .arg(offset)
                                          .toUtf8());
    // The status counts every sample, the Read button's reading included.
    QVERIFY(m_plot->findChild<QLabel *>("lblPlotStatus")->text().contains("Saved 3 samples"));
}

void tst_frmPlot::saveDataProblems()
{
    auto *status = m_plot->findChild<QLabel *>("lblPlotStatus");
    auto *save = m_plot->findChild<QPushButton *>("cmdSaveData");
    save->click(); // nothing read yet: no question, a word why
    QVERIFY(m_files.asked.isEmpty());
    QVERIFY(status->text().startsWith("Nothing to save yet"));

    add({sample(0, 2048)});
    // answers is empty, so the question comes back cancelled and no file is made.
    save->click(); // cancelled
    QCOMPARE(m_files.asked.size(), 1);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList());

    // A file that cannot be written is named with the system's reason, and
    // what stands there is left as it was: here a folder of that name.
    QVERIFY(QDir(m_folder->path()).mkpath("old.csv/inside"));
    m_files.answers = {m_folder->filePath("old.csv")};
    save->click();
    QVERIFY2(status->text().startsWith("Cannot write " + m_folder->filePath("old.csv") + ": "),
             qPrintable(status->text()));
    // The folder standing at that path is left as it was.
    QVERIFY(QFileInfo(m_folder->filePath("old.csv/inside")).isDir());
    // A path inside a folder that does not exist fails the same way.
    m_files.answers = {m_folder->filePath("no/such/folder.csv")};
    save->click();
    QVERIFY2(status->text().startsWith("Cannot write " + m_folder->filePath("no/such/folder.csv") + ": "),
             qPrintable(status->text()));

    // A full disk: the file that stands there keeps what it held.
    const QString kept = m_folder->filePath("kept.csv");
    {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier\n");
    }
    m_files.answers = {kept};
    {
        // While full lives, writing fails with "File too large", and kept.csv must still hold its
        // 8 earlier bytes.
        const FullDisk full(20);
        save->click();
    }
    QCOMPARE(status->text(), "Cannot write " + kept + ": File too large");
    QCOMPARE(contents(kept), QByteArray("earlier\n"));
}

// Each row gives the chosen name, the file expected and its first bytes. A name with no suffix
// gets ".png", and ".SVG" in capitals still writes SVG under the name as given.
void tst_frmPlot::savePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("png") << "plot.png"
                         << "plot.png" << QByteArray("\x89PNG");
    QTest::newRow("no suffix is png") << "plot"
                                      << "plot.png" << QByteArray("\x89PNG");
    QTest::newRow("svg") << "plot.SVG"
                         << "plot.SVG" << QByteArray("<?xml");
}

void tst_frmPlot::savePicture()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    add({sample(0, 2048), sample(1, 1024)});
    m_files.answers = {m_folder->filePath(name)};
    m_plot->findChild<QPushButton *>("cmdSavePicture")->click();
    const QByteArray picture = contents(m_folder->filePath(written));
    QVERIFY(picture.startsWith(start));
    // Requiring over 1000 bytes rules out an empty image.
    QVERIFY(picture.size() > 1000);
    // An SVG holds the chart as text, the series name included.
    if (start == "<?xml")
        QVERIFY(picture.contains("<svg") && picture.contains("Charge Current"));
}

QTEST_MAIN(tst_frmPlot)
#include "tst_frmplot.moc"
