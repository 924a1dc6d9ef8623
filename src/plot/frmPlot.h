#pragma once

#include "chip/PartTable.h"
#include "samples/Decimation.h"
#include "samples/Reading.h"

#include <QList>
#include <QPointF>
#include <QWidget>
#include <array>
#include <optional>
#include <utility>

class BitTracks;
class PlotView;
class QChart;
class QCategoryAxis;
class QLabel;
class QLineSeries;
class QPushButton;
class QTimer;
class QValueAxis;
class SampleStore;
class FileDialogService;

// The plot window: Charge Current, Charge Voltage and Input Current over
// time, each on its own axis, the writes that changed a register as markers,
// and the Charge Option bits as tracks under the chart. It draws what the
// store holds and reads nothing from the chip. The view follows the newest
// sample until the user zooms (wheel) or pans (drag); Follow brings it back:
// it shows the whole run, its right edge a little beyond the newest sample.
// A value holds from one read to the next, so the lines go in steps. It takes
// its colours from the palette, light or dark.
class frmPlot : public QWidget
{
    Q_OBJECT

public:
    // The shortest span the view zooms to, and what Follow shows at least.
    static constexpr qint64 MinimumSpanMs = 1000;
    static constexpr qint64 FollowSpanMs = 60000;

    frmPlot(const SampleStore &store, FileDialogService &files, QString workFolder, QWidget *parent = nullptr);
    ~frmPlot() override;

    void setPart(const PartTable::Part &part);

    // What the chart holds for a value register (ChargeCurrent, ChargeVoltage,
    // InputCurrent): one list of points per unbroken run.
    QList<QList<QPointF>> shownRuns(Samples::Channel channel) const;
    const Decimation::Span &span() const { return m_span; }
    bool isFollowing() const;
    // Redraws from the store now; changes of the store redraw soon by themselves.
    void refresh();

    // Shows the span from..to and stops following.
    void showSpan(qint64 from, qint64 to);
    void follow();
    void savePicture();
    void saveData();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildChart();
    QLineSeries *addLine(int index);
    void scheduleRefresh();
    void zoom(double steps, qreal x);
    void pan(qreal dx);
    void showCursor(std::optional<qreal> x);
    qint64 timeAt(qreal x) const;
    qreal xOf(qint64 msecs) const;
    void updateSpan();
    // Round times along the time axis, at most this many.
    void showTimeTicks(int most);
    void updateMarkers();
    void fitNameColumn(const QRectF &area);
    void applyPalette();
    void say(const QString &text);
    bool writeFile(const QString &path, const QByteArray &content);

    const SampleStore &m_store;
    FileDialogService &m_files;
    QString m_workFolder;
    QChart *m_chart = nullptr;
    PlotView *m_view = nullptr;
    BitTracks *m_tracks = nullptr;
    QWidget *m_canvas = nullptr;
    QCategoryAxis *m_timeAxis = nullptr;
    // Index 0 to 2: Charge Current, Charge Voltage, Input Current.
    std::array<QValueAxis *, 3> m_valueAxes{};
    std::array<QList<QLineSeries *>, 3> m_lines;
    // The values each axis was last asked to show.
    std::array<std::pair<double, double>, 3> m_valueRanges{};
    QPushButton *m_follow = nullptr;
    QLabel *m_cursor = nullptr;
    QLabel *m_status = nullptr;
    QTimer *m_refreshTimer = nullptr;
    Decimation::Span m_span;
    int m_mostTimeTicks = 0;
};
