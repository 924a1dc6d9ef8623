#pragma once

#include <QGroupBox>
#include <QImage>
#include <QStaticText>

// A titled frame around a panel's controls that repaints cheaply with the
// Fusion style. The style draws the frame once into a picture that every box
// of the same size, font and colours shares, and the title is laid out once;
// a repaint behind a field that changed then copies pixels instead of running
// the style's frame and text layout again. A title with a mnemonic, a
// checkable box, and another style, which may place the title its own way,
// are left to the group box's own painting.
class PanelBox : public QGroupBox
{
    Q_OBJECT

public:
    PanelBox(const QString &title, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Columns kept from each end of a frame that is widened.
    static constexpr int FrameEnds = 16;

    QPixmap framePicture() const;
    // The frame as the style draws it around a box of `boxSize`.
    QImage drawnFrame(QSize boxSize) const;
    // A frame drawn `width` wide: its ends, and its middle column repeated between them.
    static QImage widenFrame(const QImage &narrow, int width);
    void layOutTitle();

    QString m_laidOutTitle;
    QStaticText m_title;
    QPoint m_titlePosition;
    bool m_titleValid = false;
};
