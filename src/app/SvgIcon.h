#pragma once

#include <QIconEngine>
#include <QString>
#include <memory>

class QSvgRenderer;

// An icon drawn from an SVG file when a size of it is asked for. Qt's own SVG
// icon engine is a plugin: the window's icon made with it costs a library
// load and a reading of the file at every start, before the window shows.
class SvgIcon : public QIconEngine
{
public:
    explicit SvgIcon(const QString &file);

    // The icon of `file`, for QWidget::setWindowIcon and the like.
    static QIcon icon(const QString &file);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    // The file read once, at the first size asked for (a window manager asks
    // for four), and shared with the engine's copies.
    QSvgRenderer &renderer();

    QString m_file;
    std::shared_ptr<QSvgRenderer> m_renderer;
};
