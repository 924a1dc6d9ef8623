#include "panels/BitDigit.h"

#include <QFont>
#include <QPainter>
#include <QStaticText>
#include <vector>

namespace {
struct LaidOut
{
    QString text;
    QFont font;
    QStaticText layout;
};

// Bit cells are painted on the GUI thread only.
const QStaticText &layoutOf(const QString &text, const QFont &font)
{
    static std::vector<LaidOut> cache;
    for (const LaidOut &entry : cache)
        if (entry.text == text && entry.font == font)
            return entry.layout;
    // Captions are digits and fonts few; a change of font settings would
    // otherwise let the list grow without end.
    constexpr std::size_t Bound = 16;
    if (cache.size() == Bound)
        cache.clear();
    QStaticText layout(text);
    layout.setTextFormat(Qt::PlainText);
    layout.prepare(QTransform(), font);
    cache.push_back({text, font, layout});
    return cache.back().layout;
}
} // namespace

void BitDigit::draw(QPainter &painter, const QRect &area, const QString &text)
{
    if (text.isEmpty())
        return;
    const QStaticText &layout = layoutOf(text, painter.font());
    const QSizeF size = layout.size();
    painter.drawStaticText(
        QPointF(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2), layout);
}
