/*
 * Draws the Charge Option bits as stacked on/off tracks. tracksOf builds the rows a part uses from
 * the chip's tooltips, and setTracks sizes the widget to them. setColumns hands over one decimated
 * column per pixel and the x where the first column stands. paintEvent then draws, for each row,
 * its name right-aligned in the room before that x, a faint rule, and runs of equal columns as a
 * filled bar for set or a thin bottom line for clear.
 */
#include "plot/BitTracks.h"

#include "chip/Word.h"

#include <QPainter>
#include <QRegularExpression>

namespace {
// "Watchdog timer 00: disable; ..." names the bit "Watchdog timer".
QString nameOfTip(const QString &tip)
{
    // The pattern finds the first listed choice: whitespace, one or more 0/1 digits, optional
    // spaces and a colon. Everything before it is the name. With no match, indexOf gives -1 and
    // left(-1) keeps the whole tip.
    static const QRegularExpression firstChoice(QStringLiteral("\\s+[01]+\\s*:"));
    return tip.left(tip.indexOf(firstChoice)).trimmed();
}
} // namespace

BitTracks::BitTracks(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picBitTracks"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

QFont BitTracks::nameFont() const
{
    QFont small = font();
    small.setPointSizeF(7);
    return small;
}

int BitTracks::nameWidth() const
{
    const QFontMetrics metrics(nameFont());
    int widest = 0;
    for (const Track &track : m_tracks)
        widest = qMax(widest, metrics.horizontalAdvance(track.name));
    return widest + NameGap;
}

QList<BitTracks::Track> BitTracks::tracksOf(const PartTable::Part &part)
{
    QList<Track> tracks;
    // Walking down from the highest bit puts bit 15 in row 0, the top row in paintEvent.
    for (int bit = Word::BitCount - 1; bit >= 0; --bit) {
        QString tip = PartTable::chargeOptionStartTip(bit);
        // For a bit listed in PersonalBits, the part's own tip replaces the shared one. A null tip
        // there becomes empty, and the bit gets no track.
        for (std::size_t i = 0; i < PartTable::PersonalBits.size(); ++i) {
            if (PartTable::PersonalBits[i] == bit)
                tip = QString::fromLatin1(part.chargeOptionTips[i] ? part.chargeOptionTips[i] : "");
        }
        if (!tip.isEmpty())
            tracks.append({bit, QStringLiteral("%1 (bit %2)").arg(nameOfTip(tip)).arg(bit)});
    }
    return tracks;
}

void BitTracks::setTracks(const QList<Track> &tracks)
{
    m_tracks = tracks;
    // Each track takes TrackHeight pixels, plus 4 for the 2-pixel margin above the first row. For
    // example, 5 tracks give 5 * 14 + 4 = 74 pixels.
    setFixedHeight(int(m_tracks.size()) * TrackHeight + 4);
    update();
}

void BitTracks::setColumns(std::vector<Decimation::BitColumn> columns, int left)
{
    m_columns = std::move(columns);
    m_left = left;
    update();
}

void BitTracks::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(nameFont());
    const QColor on(0x2c, 0xa0, 0x2c);
    const QColor off(0xd6, 0x27, 0x28);
    const QColor text = palette().color(QPalette::Text);
    QColor rule = text;
    rule.setAlphaF(0.12);
    for (int row = 0; row < m_tracks.size(); ++row) {
        const int top = 2 + row * TrackHeight;
        const int bit = m_tracks[row].bit;
        // The plot leaves room for the widest name in front of the tracks.
        const QRect label(m_left - nameWidth(), top, nameWidth() - NameGap, TrackHeight);
        painter.setPen(text);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, m_tracks[row].name);
        painter.setPen(rule);
        painter.drawLine(m_left, top + TrackHeight - 1, m_left + int(m_columns.size()), top + TrackHeight - 1);
        // A set bit fills its columns, a clear one draws a line at the bottom;
        // a column that saw both counts as set. Equal columns go in one stroke.
        const auto stateOf = [bit](const Decimation::BitColumn &column) {
            // 2 is drawn as set, 1 as clear, and 0 (no reading in that column) is left empty.
            return Word::bitOf(column.set, bit) ? 2 : Word::bitOf(column.clear, bit) ? 1 : 0;
        };
        for (std::size_t x = 0; x < m_columns.size();) {
            const int state = stateOf(m_columns[x]);
            std::size_t end = x + 1;
            // Extends the run while the state repeats. For example, states 2, 2, 1 give a 2-pixel
            // bar at x and a 1-pixel line at x + 2.
            while (end < m_columns.size() && stateOf(m_columns[end]) == state)
                ++end;
            const int left = m_left + int(x);
            const int width = int(end - x);
            if (state == 2)
                painter.fillRect(left, top + 2, width, TrackHeight - 4, on);
            else if (state == 1)
                painter.fillRect(left, top + TrackHeight - 4, width, 2, off);
            x = end;
        }
    }
}
