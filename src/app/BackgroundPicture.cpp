#include "app/BackgroundPicture.h"

#include <QPaintEvent>
#include <QPainter>

BackgroundPicture::BackgroundPicture(QWidget *parent)
    : QWidget(parent)
{
}

void BackgroundPicture::setPicture(const SkyPicture &picture)
{
    m_picture = picture;
    // A picture that covers the widget leaves nothing of the window to paint.
    setAttribute(Qt::WA_OpaquePaintEvent, !picture.isNull() && picture.size() == size());
    update();
}

void BackgroundPicture::paintEvent(QPaintEvent *event)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    m_picture.draw(painter, event->region());
}
