#pragma once

#include <QGroupBox>
#include <QStaticText>

// A titled frame around a panel's controls that repaints cheaply. The style
// draws the frame once into a picture that every box of the same size, font
// and colours shares, and the title is laid out once; a repaint behind a
// field that changed then copies pixels instead of running the style's frame
// and text layout again. A title with a mnemonic, or a checkable box, is
// left to the group box's own painting.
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
    QPixmap framePicture() const;
    void layOutTitle();

    QString m_laidOutTitle;
    QStaticText m_title;
    QPoint m_titlePosition;
    bool m_titleValid = false;
};
