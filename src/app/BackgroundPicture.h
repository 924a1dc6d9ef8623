#pragma once

#include <QPixmap>
#include <QWidget>

// The main window's central widget: a picture of its own size behind the
// screens. It copies the part of the pixmap that a repaint needs, in bands
// that stay on this thread; a palette brush would be tiled pixel by pixel, on
// Qt's thread pool, behind every control that repaints.
class BackgroundPicture : public QWidget
{
    Q_OBJECT

public:
    explicit BackgroundPicture(QWidget *parent);

    const QPixmap &picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
