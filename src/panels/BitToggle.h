#pragma once

#include <QColor>
#include <QPushButton>

// One bit of a row: a square checkable button reading "1" or "0" on a back
// colour, with a thin border, an inset one while checked, a blue one with the
// focus and a thick dashed outline while marked. It draws itself, so every
// widget style shows the same colours without a style sheet, whose
// restyling would cost far more at every change. Accessibility reads it as
// a check box named after its register and bit (BitAccessible).
class BitToggle : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY colourChanged)

public:
    BitToggle(int bit, QWidget *parent);

    int bit() const { return m_bit; }

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked);

signals:
    void colourChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_bit;
    QColor m_colour;
    bool m_marked = false;
};
