#include "app/BackgroundPicture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// The element that is the sky alone, behind the picture of the board.
const QString SkyElement = QStringLiteral("plainSky");
} // namespace

BackgroundPicture::BackgroundPicture(const QString &file, QWidget *parent)
    : QWidget(parent)
    , m_file(file)
{
    // The picture covers the widget: nothing of the window behind it is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BackgroundPicture::showBoard(bool board)
{
    m_board = board;
    update();
}

QPixmap BackgroundPicture::picture()
{
    const qreal ratio = devicePixelRatioF();
    QPixmap &picture = m_pictures[m_board ? 1 : 0];
    if (picture.size() == size() * ratio && picture.devicePixelRatio() == ratio)
        return picture;
    picture = QPixmap(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    QSvgRenderer renderer(m_file);
    QPainter painter(&picture);
    const QRectF area(QPointF(), size());
    if (m_board)
        renderer.render(&painter, area);
    else
        renderer.render(&painter, SkyElement, area);
    return picture;
}

void BackgroundPicture::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect rect = event->rect();
    const QPixmap shown = picture();
    const qreal ratio = shown.devicePixelRatio();
    painter.drawPixmap(rect, shown, QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
}
