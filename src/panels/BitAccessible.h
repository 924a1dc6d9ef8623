#pragma once

#include <QAccessibleWidget>

// What a screen reader, or a test tool, reads of a bit that draws itself (a
// toggle of a register row, a cell of an ID row): a check box named after its
// register and bit ("Charge Current bit 11"), its caption "1" or "0" as its
// value, checked while it reads 1, its meaning as the description (the tool
// tip). A toggle is pressed as a button is; a cell is read-only.
class BitAccessible : public QAccessibleWidget
{
public:
    explicit BitAccessible(QWidget *widget);

    // Lets Qt's accessibility ask this class for the bits; done once, by the
    // first bit made.
    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};
