#pragma once

#include "app/SkyPicture.h"

#include <QWidget>

// The main window's central widget: a picture of its own size behind the
// screens. It paints the part of the picture that a repaint needs, in pieces
// that stay on this thread; a palette brush would be tiled pixel by pixel, on
// Qt's thread pool, behind every control that repaints.
class BackgroundPicture : public QWidget
{
    Q_OBJECT

public:
    explicit BackgroundPicture(QWidget *parent);

    const SkyPicture &picture() const { return m_picture; }
    void setPicture(const SkyPicture &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SkyPicture m_picture;
};
