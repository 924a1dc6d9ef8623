/*
 * Gives an icon whose pixmaps are drawn on demand from an SVG file. The engine parses the file the
 * first time a pixmap is asked for, and clones share that parsed renderer. Disabled and selected
 * modes are derived from the normal pixmap by the application style.
 */
#include "app/SvgIcon.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

SvgIcon::SvgIcon(const QString &file)
    : m_file(file)
{
}

QIcon SvgIcon::icon(const QString &file)
{
    // QIcon takes ownership of the engine and deletes it with the icon's last copy.
    return QIcon(new SvgIcon(file));
}

void SvgIcon::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // The pixmap is made at exactly the rect's size, so drawing it needs no further scaling.
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
}

QSvgRenderer &SvgIcon::renderer()
{
    if (!m_renderer)
        m_renderer = std::make_shared<QSvgRenderer>(m_file);
    return *m_renderer;
}

// The picture keeps its proportions within `size`; a disabled or selected
// icon is the style's rendering of the normal one.
QPixmap SvgIcon::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    QSvgRenderer &svg = renderer();
    if (!svg.isValid())
        return {};
    QSize drawn = svg.defaultSize();
    // For example, a 64×32 default size asked for 48×48 becomes 48×24; a file with no size, or a
    // zero request, gives an empty size and a null pixmap.
    drawn.scale(size, Qt::KeepAspectRatio);
    if (drawn.isEmpty())
        return {};
    QImage image(drawn, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    const QPixmap picture = QPixmap::fromImage(std::move(image));
    if (mode == QIcon::Normal)
        return picture;
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, picture, &option);
}

QIconEngine *SvgIcon::clone() const
{
    auto *copy = new SvgIcon(m_file);
    // The copy shares the renderer, or shares nothing yet if no size has been drawn, in which case
    // each will read the file on its own.
    copy->m_renderer = m_renderer;
    return copy;
}

QString SvgIcon::key() const
{
    return QStringLiteral("mz510x-svg");
}
