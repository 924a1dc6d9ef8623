// The bits that draw themselves, read as a screen reader reads them: through
// Qt's accessibility, with a name, a value and a checked state that follow
// what they show, and a toggle pressed through it as by a click.
#include "panels/BitCell.h"
#include "panels/BitToggle.h"
#include "support/AppFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

class tst_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void everyBitHasItsOwnName();
    void toggleReadsAndPresses();
    void cellsFollowTheIdRead();
    void nameFollowsThePart();
};

namespace {
// qFatal ends the whole run instead of failing a single check, so callers can use the returned
// pointer without testing it for null.
QAccessibleInterface *of(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        qFatal("%s has no accessible interface", qPrintable(widget->objectName()));
    return face;
}
} // namespace

void tst_Accessibility::everyBitHasItsOwnName()
{
    AppFixture app;
    app.start();
    QList<QWidget *> bits;
    for (BitToggle *toggle : app.form->findChildren<BitToggle *>())
        bits << toggle;
    for (BitCell *cell : app.form->findChildren<BitCell *>())
        bits << cell;
    // 64 toggles and 32 read-only cells, 96 bits in all. Each one must be found.
    QCOMPARE(bits.size(), 4 * 16 + 2 * 16);
    QSet<QString> names;
    for (QWidget *bit : bits) {
        QAccessibleInterface *face = of(bit);
        const QString name = face->text(QAccessible::Name);
        // Names must be non-empty and unique across all 96 bits. On failure, the message gives the
        // widget's object name and the clashing name.
        QVERIFY2(!name.isEmpty() && !names.contains(name), qPrintable(bit->objectName() + ": " + name));
        names.insert(name);
        QCOMPARE(face->role(), QAccessible::CheckBox);
        QVERIFY(face->state().checkable);
        // The accessible value mirrors the widget's "text" property, and the bit counts as checked
        // exactly when that text is "1".
        QCOMPARE(face->text(QAccessible::Value), bit->property("text").toString());
        QCOMPARE(face->state().checked, bit->property("text").toString() == "1");
    }
    QVERIFY(names.contains("Charge Current bit 11"));
    QVERIFY(names.contains("Charge Option bit 15"));
    QVERIFY(names.contains("Manufacturer ID bit 0"));
    QVERIFY(names.contains("Device ID bit 15"));
}

// Pressed through accessibility a toggle changes the field, as a click does,
// and nothing goes to the chip.
void tst_Accessibility::toggleReadsAndPresses()
{
    AppFixture app;
    app.start();
    // The journal is cleared so that transactions() later holds only what the toggle itself
    // caused.
    app.board.clearJournal();
    auto *toggle = app.find<BitToggle>("chkChargeCurrent_11");
    QAccessibleInterface *face = of(toggle);
    QCOMPARE(face->text(QAccessible::Name), QString("Charge Current bit 11"));
    // The description gives the bit's weight: bit 11 is 1 << 11 = 2048 mA.
    QCOMPARE(face->text(QAccessible::Description), QString("1=2048mA"));
    QCOMPARE(face->text(QAccessible::Value), QString("0"));
    QVERIFY(!face->state().checked);
    QAccessibleActionInterface *actions = face->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // The toggle is pressed through the action interface, with no mouse event.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(face->text(QAccessible::Value), QString("1"));
    QVERIFY(face->state().checked);
    // Setting only bit 11 writes 2048 into the Charge Current field.
    QCOMPARE(app.find<QLineEdit>("txtChargeCurrent")->text(), QString("2048"));
    // Changing the field sends nothing over the bus; only a write would.
    QVERIFY(app.transactions().isEmpty());
}

void tst_Accessibility::cellsFollowTheIdRead()
{
    AppFixture app;
    app.start();
    app.find<QPushButton>("cmdReadId")->click();
    for (int bit = 0; bit < 16; ++bit) {
        // This is the expected ID, tested bit by bit. 0x005A is binary 0101 1010, so bits 1, 3, 4
        // and 6 must read "1" and the rest "0".
        const bool set = (0x005A >> bit) & 1;
        QAccessibleInterface *face = of(app.find<BitCell>(QString("lblManufId_%1").arg(bit)));
        QCOMPARE(face->text(QAccessible::Value), QString(set ? "1" : "0"));
        QCOMPARE(face->state().checked, set);
        // The cells are read-only, and unlike the toggles they offer no toggle action.
        QVERIFY(face->state().readOnly);
        QVERIFY(!face->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    }
}

// Register 0x3F goes by the part's name.
void tst_Accessibility::nameFollowsThePart()
{
    AppFixture app;
    app.start();
    // The part is selected first, then applied with ChangePartNumber. The toggle keeps its object
    // name chkInputCurrent_7 while its accessible name changes.
    app.form->setSelectedPart(1);
    app.form->ChangePartNumber();
    QCOMPARE(of(app.find<BitToggle>("chkInputCurrent_7"))->text(QAccessible::Name), QString("Discharge Current bit 7"));
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
