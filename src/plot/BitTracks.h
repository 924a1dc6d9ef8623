#pragma once

#include "chip/PartTable.h"
#include "samples/Decimation.h"

#include <QList>
#include <QWidget>
#include <vector>

// The Charge Option bits as a row of on/off tracks under the chart, one per
// bit the part uses, bit 15 on top, each named as the window names the bit.
// The tracks share the chart's time axis: their columns start at the left
// edge of the chart's plot area, and the names stand whole in front of them,
// in the palette's text colour.
class BitTracks : public QWidget
{
    Q_OBJECT

public:
    struct Track
    {
        int bit;
        QString name;
    };
    static constexpr int TrackHeight = 14;
    // Between a name and its track.
    static constexpr int NameGap = 6;

    explicit BitTracks(QWidget *parent = nullptr);

    // The tracks of a part: its name for each bit ("Watchdog timer"), without
    // the bits the part does not use.
    static QList<Track> tracksOf(const PartTable::Part &part);

    void setTracks(const QList<Track> &tracks);
    const QList<Track> &tracks() const { return m_tracks; }
    // The room the names take in front of the tracks, the gap included.
    int nameWidth() const;
    // The columns to draw and where the first one stands.
    void setColumns(std::vector<Decimation::BitColumn> columns, int left);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont nameFont() const;

    QList<Track> m_tracks;
    std::vector<Decimation::BitColumn> m_columns;
    int m_left = 0;
};
