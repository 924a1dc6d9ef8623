/*
 * A plot window for the sample store: the three value registers as stepped lines on their own
 * value axes over a shared time axis, the Charge Option bits as tracks below, and writes as
 * markers. Store changes, resizes and plot-area changes all schedule a refresh on a zero-interval
 * single-shot timer. refresh settles the time span, from the newest data while following or as
 * zoom and pan left it, decimates the readings to one column per pixel, and updates only the
 * series and axes that changed. timeAt and xOf map between pixels and times over the same plot
 * area. The window can also save its canvas as PNG or SVG, and the readings as CSV.
 */
#include "plot/frmPlot.h"

#include "chip/Word.h"
#include "common/SafeFiles.h"
#include "plot/BitTracks.h"
#include "plot/PlotView.h"
#include "plot/TimeTicks.h"
#include "samples/CsvFormat.h"
#include "samples/SampleStore.h"
#include "widgets/FileDialogService.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QSvgGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The three value registers as the chart draws them.
struct Line
{
    Samples::Channel channel;
    const char *name;
    const char *unit;
    QRgb colour;
    // The side of the chart where this line's value axis stands.
    Qt::Alignment side;
};
// Must list channels in Samples order starting at ChargeCurrent, since lineOf turns a channel into
// an index by subtracting ChargeCurrent.
constexpr std::array<Line, 3> Lines{{
    {Samples::ChargeCurrent, "Charge Current", "mA", 0x1f77b4, Qt::AlignLeft},
    {Samples::ChargeVoltage, "Charge Voltage", "mV", 0xd62728, Qt::AlignLeft},
    {Samples::InputCurrent, "Input Current", "mA", 0x2ca02c, Qt::AlignRight},
}};
const QString NoCursor = QStringLiteral("Point at the chart to read the time and the values there.");

// The chart's margin where no axis or name column needs more.
constexpr int ChartMargin = 4;
// The room a time label takes, its gap included.
constexpr int TimeLabelWidth = 90;

// A colour between the palette's text (1) and its background (0).
QColor textTint(const QPalette &palette, double weight)
{
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    // A linear mix per channel, rounded. For example, weight 0.5 of black text on a white base
    // gives 127.5, which rounds to 128.
    const auto mix = [weight](int t, int b) { return int(std::lround(t * weight + b * (1 - weight))); };
    return QColor(mix(text.red(), base.red()), mix(text.green(), base.green()), mix(text.blue(), base.blue()));
}

// A register value holds from one read to the next: each change is a step at
// the time of the read that saw it, never a slope from the read before.
QList<QPointF> stepped(const QList<QPointF> &run)
{
    QList<QPointF> steps;
    steps.reserve(run.size() * 2);
    for (const QPointF &point : run) {
        // A corner is added only where the value changes between different times. For example,
        // (0,10) then (5,20) gives (0,10), (5,10), (5,20). Points sharing a time join directly.
        if (!steps.isEmpty() && steps.last().y() != point.y() && steps.last().x() != point.x())
            steps.append(QPointF(point.x(), steps.last().y()));
        steps.append(point);
    }
    return steps;
}

int lineOf(Samples::Channel channel)
{
    // Callers pass only the three value channels; updateMarkers handles ChargeOption before it
    // reaches here.
    return int(channel) - int(Samples::ChargeCurrent);
}

// The values an axis shows for a line: all of them, with some room above and
// below; a level line gets room enough for readable labels.
std::pair<double, double> valueRange(const QList<QList<QPointF>> &runs)
{
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const QList<QPointF> &run : runs) {
        for (const QPointF &point : run) {
            low = qMin(low, point.y());
            high = qMax(high, point.y());
        }
    }
    // The axes count in whole units: at least five of them, so that no two of
    // their labels read the same, with no point as with a level line.
    constexpr double LeastMargin = 5.0;
    // With no point, low stays at max and exceeds high.
    if (low > high)
        return {0, LeastMargin};
    // For example, low 1000 and high 1200 give max(5, 10, 24) = 24, so the range is 976 to 1224. A
    // level line at 0 gives 0 to 5.
    const double margin = std::max({LeastMargin, (high - low) * 0.05, qAbs(high) * 0.02});
    return {qMax(0.0, low - margin), high + margin};
}

// While following, the right edge of the view moves on in steps of about a
// sixteenth of the span, so the time axis stands still between the steps.
qint64 followStep(qint64 width)
{
    static constexpr qint64 Steps[] = {1000,    2000,    5000,     10000,    15000,    30000,
                                       60000,   120000,  300000,   600000,   900000,   1800000,
                                       3600000, 7200000, 10800000, 21600000, 43200000, 86400000};
    for (qint64 step : Steps) {
        // For example, a 10-minute width of 600000: 30000 * 16 = 480000 is too small, and 60000 *
        // 16 = 960000 fits, so the step is 60000.
        if (step * 16 >= width)
            return step;
    }
    // Spans longer than 16 days move on by a day.
    return Steps[std::size(Steps) - 1];
}
} // namespace

frmPlot::frmPlot(const SampleStore &store, FileDialogService &files, QString workFolder, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_store(store)
    , m_files(files)
    , m_workFolder(std::move(workFolder))
{
    setObjectName(QStringLiteral("frmPlot"));
    setWindowTitle(QStringLiteral("mz510x Plot"));
    // Closing the window destroys it, so a holder must not keep its pointer past close.
    setAttribute(Qt::WA_DeleteOnClose);

    buildChart();
    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("picCanvas"));
    m_canvas->setAutoFillBackground(true);
    m_canvas->setBackgroundRole(QPalette::Base);
    m_tracks = new BitTracks(m_canvas);
    auto *canvasLayout = new QVBoxLayout(m_canvas);
    canvasLayout->setContentsMargins(0, 0, 0, 4);
    canvasLayout->setSpacing(0);
    // The view takes all spare height; the tracks keep the fixed height setTracks gives them.
    canvasLayout->addWidget(m_view, 1);
    canvasLayout->addWidget(m_tracks);

    m_follow = new QPushButton(QStringLiteral("Follow"), this);
    m_follow->setObjectName(QStringLiteral("cmdFollow"));
    m_follow->setCheckable(true);
    m_follow->setChecked(true);
    m_follow->setToolTip(QStringLiteral("Show the whole run and follow the newest sample"));
    auto *savePicture = new QPushButton(QStringLiteral("Save Picture..."), this);
    savePicture->setObjectName(QStringLiteral("cmdSavePicture"));
    auto *saveData = new QPushButton(QStringLiteral("Save Data..."), this);
    saveData->setObjectName(QStringLiteral("cmdSaveData"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblPlotStatus"));
    m_cursor = new QLabel(NoCursor, this);
    m_cursor->setObjectName(QStringLiteral("lblCursor"));
    m_cursor->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_follow, savePicture, saveData})
        buttons->addWidget(button);
    buttons->addWidget(m_status, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_canvas, 1);
    layout->addWidget(m_cursor);

    m_refreshTimer = new QTimer(this);
    // A zero interval in single-shot mode folds every change in one event-loop pass into one
    // refresh, run once the loop is idle.
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(0);
    connect(m_refreshTimer, &QTimer::timeout, this, &frmPlot::refresh);
    connect(&m_store, &SampleStore::changed, this, &frmPlot::scheduleRefresh);
    // Unchecking does nothing by itself: the span stays where it was until zoom or pan moves it.
    connect(m_follow, &QPushButton::clicked, this, [this](bool on) {
        if (on)
            follow();
    });
    connect(savePicture, &QPushButton::clicked, this, &frmPlot::savePicture);
    connect(saveData, &QPushButton::clicked, this, &frmPlot::saveData);
    connect(m_view, &PlotView::zoomRequested, this, &frmPlot::zoom);
    connect(m_view, &PlotView::panRequested, this, &frmPlot::pan);
    connect(m_view, &PlotView::cursorMoved, this, &frmPlot::showCursor);
    // The axes' labels decide the plot area's width, and with it the columns.
    connect(m_chart, &QChart::plotAreaChanged, this, [this](const QRectF &area) {
        fitNameColumn(area);
        if (int(area.width()) != m_span.columns)
            scheduleRefresh();
    });
    // Runs before the first refresh, so updateMarkers sees the initial empty span.
    applyPalette();
    resize(1100, 760);
}

frmPlot::~frmPlot() = default;

void frmPlot::buildChart()
{
    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->setMargins(QMargins(ChartMargin, ChartMargin, ChartMargin, ChartMargin));
    m_chart->setBackgroundRoundness(0);
    // The time axis is labelled at round times of its own choosing.
    m_timeAxis = new QCategoryAxis(m_chart);
    m_timeAxis->setTitleText(QStringLiteral("Time"));
    m_timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
    for (int i = 0; i < int(Lines.size()); ++i) {
        auto *axis = new QValueAxis(m_chart);
        axis->setTitleText(QStringLiteral("%1 (%2)").arg(QLatin1String(Lines[i].name), QLatin1String(Lines[i].unit)));
        axis->setLabelFormat(QStringLiteral("%d"));
        axis->setLinePenColor(QColor(Lines[i].colour));
        axis->setLabelsColor(QColor(Lines[i].colour));
        axis->setTitleBrush(QColor(Lines[i].colour));
        // Only the first value axis draws grid lines, so the three axes' grids don't overprint one
        // another.
        axis->setGridLineVisible(i == 0);
        m_chart->addAxis(axis, Lines[i].side);
        m_valueAxes[i] = axis;
        // The first series of each line carries the name shown in the legend and the cursor
        // readout.
        addLine(i)->setName(QLatin1String(Lines[i].name));
    }
    m_view = new PlotView(m_chart, this);
}

// The chart draws each unbroken run of a register as a series of its own; the
// first of each register stands in the legend.
QLineSeries *frmPlot::addLine(int index)
{
    auto *series = new QLineSeries(m_chart);
    QPen pen(QColor(Lines[index].colour), 1);
    pen.setCosmetic(true);
    series->setPen(pen);
    m_chart->addSeries(series);
    series->attachAxis(m_timeAxis);
    series->attachAxis(m_valueAxes[index]);
    // Later series of the same register hide their legend markers, so each register appears once.
    if (!m_lines[index].isEmpty()) {
        for (QLegendMarker *marker : m_chart->legend()->markers(series))
            marker->setVisible(false);
    }
    m_lines[index].append(series);
    return series;
}

// Every track name is shown whole: where the left axes leave too little room
// in front of the tracks, the chart's margin makes it up.
void frmPlot::fitNameColumn(const QRectF &area)
{
    const QMargins margins = m_chart->margins();
    // The width the left axes take inside the margin. For example, plot left 70 with margin 4
    // gives 66. A name width of 100 then needs a margin of 34, so the plot area starts at 100.
    const int axes = int(area.left()) - margins.left();
    const int left = qMax(ChartMargin, m_tracks->nameWidth() - axes);
    if (left != margins.left())
        m_chart->setMargins(QMargins(left, margins.top(), margins.right(), margins.bottom()));
}

// The chart, the tracks and the markers take the colours of the palette: its
// text and background, a faint tint of its text for the grid, and the lines
// their own colours.
void frmPlot::applyPalette()
{
    const QPalette colours = palette();
    const QColor text = colours.color(QPalette::Text);
    const QColor grid = textTint(colours, 0.12);
    m_chart->setBackgroundBrush(colours.color(QPalette::Base));
    m_view->setBackgroundBrush(colours.color(QPalette::Base)); // around the chart
    m_chart->setBackgroundPen(Qt::NoPen);
    m_chart->legend()->setLabelColor(text);
    m_timeAxis->setLabelsColor(text);
    m_timeAxis->setTitleBrush(text);
    m_timeAxis->setLinePenColor(textTint(colours, 0.5));
    // chart->axes() includes the value axes, so all grids get the same faint tint.
    for (QAbstractAxis *axis : m_chart->axes()) {
        axis->setGridLineColor(grid);
        axis->setMinorGridLineColor(grid);
    }
    // The Charge Option markers take their colour from the palette, so they are rebuilt too.
    updateMarkers();
}

void frmPlot::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
    QWidget::changeEvent(event);
}

void frmPlot::setPart(const PartTable::Part &part)
{
    m_tracks->setTracks(BitTracks::tracksOf(part));
    fitNameColumn(m_chart->plotArea());
    // Register 0x3F goes by the part's own name.
    const QString name = QString::fromLatin1(part.dpmCaption).section(QStringLiteral(" (Addr"), 0, 0);
    const int input = lineOf(Samples::InputCurrent);
    m_lines[input].first()->setName(name);
    m_valueAxes[input]->setTitleText(QStringLiteral("%1 (%2)").arg(name, QLatin1String(Lines[input].unit)));
}

QList<QList<QPointF>> frmPlot::shownRuns(Samples::Channel channel) const
{
    QList<QList<QPointF>> runs;
    for (const QLineSeries *series : m_lines[lineOf(channel)]) {
        // Series emptied by refresh are skipped, so valueRange sees only drawn points.
        if (series->count() > 0)
            runs.append(series->points());
    }
    return runs;
}

bool frmPlot::isFollowing() const
{
    return m_follow->isChecked();
}

void frmPlot::scheduleRefresh()
{
    // A hidden window does no work; showEvent refreshes on showing. An active timer means a
    // refresh is already pending.
    if (isVisible() && !m_refreshTimer->isActive())
        m_refreshTimer->start();
}

void frmPlot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Called directly, since scheduleRefresh did nothing while the window was hidden.
    refresh();
}

void frmPlot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scheduleRefresh();
}

void frmPlot::updateSpan()
{
    if (!isFollowing())
        return;
    const auto &readings = m_store.readings();
    const auto &markers = m_store.markers();
    if (readings.empty() && markers.empty()) {
        // With no data yet, the view shows the last FollowSpanMs up to now.
        m_span.to = QDateTime::currentMSecsSinceEpoch();
        m_span.from = m_span.to - FollowSpanMs;
        return;
    }
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    if (!readings.empty()) {
        first = readings.front().msecs;
        last = readings.back().msecs;
    }
    if (!markers.empty()) {
        first = qMin(first, markers.front().msecs);
        last = qMax(last, markers.back().msecs);
    }
    // The right edge is rounded up to the next multiple of step past the newest time. For example,
    // with step 60000 and last 610000, to is 660000 and stays there until last passes it. from
    // reaches back to the first sample, or FollowSpanMs before to if that is earlier.
    const qint64 step = followStep(qMax(last - first, FollowSpanMs));
    m_span.to = (last / step + 1) * step;
    m_span.from = qMin(first, m_span.to - FollowSpanMs);
}

void frmPlot::refresh()
{
    // Stops a pending timer so a direct call isn't followed by a second, redundant refresh.
    m_refreshTimer->stop();
    updateSpan();
    const QRectF area = m_chart->plotArea();
    // One decimated column per pixel of the plot width, at least one.
    m_span.columns = qMax(1, int(area.width()));
    // Qt Charts recomputes a line's geometry whenever one of its axes changes:
    // a line whose axes move is emptied first and filled once, and a line
    // that did not change is left alone.
    const bool timeMoves = m_timeAxis->min() != double(m_span.from) || m_timeAxis->max() != double(m_span.to);
    std::array<QList<QList<QPointF>>, Lines.size()> runs;
    std::array<bool, Lines.size()> valuesMove{};
    for (int i = 0; i < int(Lines.size()); ++i) {
        runs[i] = Decimation::runs(m_store.readings(), Lines[i].channel, m_span);
        const std::pair<double, double> range = valueRange(runs[i]);
        // Compared with the range kept from the last refresh, not with the axis, because
        // applyNiceNumbers widens the axis.
        valuesMove[i] = range != m_valueRanges[i];
        m_valueRanges[i] = range;
        if (timeMoves || valuesMove[i]) {
            for (QLineSeries *series : std::as_const(m_lines[i]))
                series->clear();
        }
        // A series is added for each run beyond those already present. Spare series are kept and
        // emptied below.
        while (m_lines[i].size() < runs[i].size())
            addLine(i);
    }
    // For example, a plot 900 pixels wide allows at most 10 time labels.
    const int mostTicks = qMax(2, int(area.width()) / TimeLabelWidth);
    if (timeMoves || mostTicks != m_mostTimeTicks)
        showTimeTicks(mostTicks);
    for (int i = 0; i < int(Lines.size()); ++i) {
        if (valuesMove[i]) {
            m_valueAxes[i]->setRange(m_valueRanges[i].first, m_valueRanges[i].second);
            m_valueAxes[i]->applyNiceNumbers();
        }
        for (int r = 0; r < m_lines[i].size(); ++r) {
            QLineSeries *series = m_lines[i][r];
            // value(r) gives an empty list for a series with no run this time, which clears that
            // series.
            const QList<QPointF> run = stepped(runs[i].value(r));
            if (series->points() == run)
                continue;
            if (run.isEmpty())
                series->clear();
            else
                series->replace(run);
        }
    }
    // The tracks start at the plot area's left edge, so their columns line up with the chart's
    // time axis.
    m_tracks->setColumns(Decimation::bitColumns(m_store.readings(), m_span), int(area.left()));
    updateMarkers();
}

void frmPlot::showTimeTicks(int most)
{
    m_mostTimeTicks = most;
    // Every old category is removed before the span's new ticks are appended.
    for (const QString &label : m_timeAxis->categoriesLabels())
        m_timeAxis->remove(label);
    m_timeAxis->setRange(double(m_span.from), double(m_span.to));
    m_timeAxis->setStartValue(double(m_span.from));
    // Local time is looked up once for the span, not for every tick.
    const qint64 offset = qint64(QDateTime::fromMSecsSinceEpoch(m_span.from).offsetFromUtc()) * 1000;
    const TimeTicks ticks = TimeTicks::of(m_span.from, m_span.to, offset, most);
    for (const qint64 time : ticks.times) {
        // Adding the offset and formatting as UTC prints the local wall time without a time-zone
        // lookup per tick.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(time + offset, Qt::UTC);
        m_timeAxis->append(local.toString(ticks.format), double(time));
    }
}

void frmPlot::updateMarkers()
{
    const QColor chargeOptionColour = textTint(palette(), 0.62);
    QList<PlotView::Marker> markers;
    for (const Samples::Marker &marker : m_store.markers()) {
        // Markers outside the span get no line or label.
        if (marker.msecs < m_span.from || marker.msecs > m_span.to)
            continue;
        if (marker.channel == Samples::ChargeOption) {
            markers.append({xOf(marker.msecs), chargeOptionColour, Word::hexOf(marker.word)});
            continue;
        }
        const Line &line = Lines[lineOf(marker.channel)];
        markers.append({xOf(marker.msecs), QColor(line.colour),
                        QStringLiteral("%1 %2").arg(marker.word).arg(QLatin1String(line.unit))});
    }
    m_view->setMarkers(std::move(markers));
}

qint64 frmPlot::timeAt(qreal x) const
{
    const QRectF area = m_chart->plotArea();
    if (area.width() <= 0)
        return m_span.from;
    // Linear from pixels to time. For example, with plot left 50, width 1000 and a span of 60000
    // ms, x = 550 gives from + 30000.
    return m_span.from + qint64(std::llround((x - area.left()) * double(m_span.to - m_span.from) / area.width()));
}

qreal frmPlot::xOf(qint64 msecs) const
{
    const QRectF area = m_chart->plotArea();
    // An empty span maps every time to the left edge instead of dividing by zero.
    if (m_span.to <= m_span.from)
        return area.left();
    return area.left() + double(msecs - m_span.from) * area.width() / double(m_span.to - m_span.from);
}

void frmPlot::showSpan(qint64 from, qint64 to)
{
    // Any zoom or pan leaves follow mode, so updateSpan keeps the span set here.
    m_follow->setChecked(false);
    m_span.from = from;
    // A span is never narrower than MinimumSpanMs.
    m_span.to = qMax(to, from + MinimumSpanMs);
    refresh();
}

void frmPlot::follow()
{
    m_follow->setChecked(true);
    refresh();
}

void frmPlot::zoom(double steps, qreal x)
{
    if (steps == 0)
        return;
    const qint64 at = timeAt(x);
    const double width = double(m_span.to - m_span.from);
    // Each notch narrows the span to 0.8 of its width, and negative steps widen it by 1.25 per
    // notch. For example, two notches on 60000 ms give 38400.
    const double newWidth = qMax(double(MinimumSpanMs), width * std::pow(0.8, steps));
    // Keeps the time under the cursor at the same pixel. For example, with the cursor 30000 into a
    // 60000 span and a new width of 48000, from becomes at - 24000.
    const qint64 from = at - qint64(std::llround(double(at - m_span.from) * newWidth / width));
    showSpan(from, from + qint64(std::llround(newWidth)));
}

void frmPlot::pan(qreal dx)
{
    const QRectF area = m_chart->plotArea();
    if (area.width() <= 0 || dx == 0)
        return;
    // Dragging right moves the span earlier. For example, 100 pixels on a 1000-pixel plot of 60000
    // ms shift it by -6000.
    const qint64 shift = qint64(std::llround(-dx * double(m_span.to - m_span.from) / area.width()));
    showSpan(m_span.from + shift, m_span.to + shift);
}

void frmPlot::showCursor(std::optional<qreal> x)
{
    if (!x) {
        m_cursor->setText(NoCursor);
        return;
    }
    const qint64 at = timeAt(*x);
    const auto words = m_store.wordsAt(at);
    QStringList parts{QDateTime::fromMSecsSinceEpoch(at).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))};
    for (const Line &line : Lines) {
        const auto word = words[line.channel];
        // The name comes from the line's first series, so Input Current reads under the part's own
        // name after setPart.
        parts << QStringLiteral("%1 %2").arg(m_lines[lineOf(line.channel)].first()->name(),
                                             word ? QStringLiteral("%1 %2").arg(*word).arg(QLatin1String(line.unit))
                                                  : QStringLiteral("-"));
    }
    const auto option = words[Samples::ChargeOption];
    parts << QStringLiteral("Charge Option %1").arg(option ? Word::hexOf(*option) : QStringLiteral("-"));
    m_cursor->setText(parts.join(QStringLiteral("    ")));
}

void frmPlot::say(const QString &text)
{
    m_status->setText(text);
}

bool frmPlot::writeFile(const QString &path, const QByteArray &content)
{
    // An empty reason means the file was written.
    const QString why = SafeFiles::replaceWhole(path, content);
    if (why.isEmpty())
        return true;
    say(QStringLiteral("Cannot write %1: %2").arg(path, why));
    return false;
}

void frmPlot::savePicture()
{
    QString path = m_files.saveFileName(this, QStringLiteral("Save Picture"),
                                        QDir(m_workFolder).filePath(QStringLiteral("mz5101_plot.png")),
                                        QStringLiteral("PNG image (*.png);;SVG drawing (*.svg)"));
    if (path.isEmpty())
        return;
    // Checked before the default suffix is added, so a name without a suffix is saved as PNG.
    const bool svg = QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        // SVG keeps the canvas as drawing commands at its current size; PNG grabs its pixels.
        generator.setSize(m_canvas->size());
        generator.setViewBox(QRect(QPoint(0, 0), m_canvas->size()));
        generator.setTitle(windowTitle());
        QPainter painter(&generator);
        m_canvas->render(&painter);
    } else {
        m_canvas->grab().save(&buffer, "PNG");
    }
    // The whole image is built in memory first and then handed to writeFile in one piece.
    if (writeFile(path, buffer.data()))
        say(QStringLiteral("Saved the picture to %1").arg(path));
}

void frmPlot::saveData()
{
    const auto &readings = m_store.readings();
    if (readings.empty()) {
        say(QStringLiteral("Nothing to save yet: no register has been read."));
        return;
    }
    // Times in the file count from the first reading, which also dates the suggested file name.
    const qint64 first = readings.front().msecs;
    const QString suggested =
        QDir(m_workFolder)
            .filePath(QStringLiteral("mz5101_%1_plot.csv")
                          .arg(QDateTime::fromMSecsSinceEpoch(first).toString(QStringLiteral("yyyyMMddHHmmss"))));
    QString path = m_files.saveFileName(this, QStringLiteral("Save Data"), suggested, QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    QByteArray content = CsvFormat::headerRow();
    qint64 number = 0;
    // Rows are numbered from 1, and the final count is reported in the status line.
    for (const Samples::Reading &reading : readings)
        content +=
            CsvFormat::row(++number, QDateTime::fromMSecsSinceEpoch(reading.msecs), reading.msecs - first, reading);
    if (writeFile(path, content))
        say(QStringLiteral("Saved %1 samples to %2").arg(number).arg(path));
}
