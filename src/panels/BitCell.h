#pragma once

#include <QColor>
#include <QWidget>

// One bit of a word the user reads but does not change: a bordered square
// with "1" or "0" in the middle, on the window's text background until a
// colour is given. It draws itself, like the toggles of a register row, and
// accessibility reads it as a read-only check box (BitAccessible).
class BitCell : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit BitCell(QWidget *parent);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The back colour; invalid while the cell shows the text background.
    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_colour;
};
