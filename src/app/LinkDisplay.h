#pragma once

#include "link/ChipLink.h"

#include <QMap>
#include <QObject>
#include <QString>

class AdapterMonitor;
class AdapterReconnect;
class BitRow;
class QLabel;

// What the window shows of its link to the chip: the band's adapter text, an
// adapter that does not answer or is unplugged as a lasting condition (the one
// writer of it), the adapter coming back (reopening is
// AdapterReconnect's, when there is a monitor), the toggles that a verified
// write found different, and a climbing retry rate.
class LinkDisplay : public QObject
{
    Q_OBJECT

public:
    // rows: the bit row of each charger register, by address.
    LinkDisplay(ChipLink &link, AdapterMonitor *monitor, QLabel &band, QString workFolder, QMap<quint8, BitRow *> rows,
               QObject *parent = nullptr);

    // After the start-up open: takes note of the adapter and shows it.
    void opened();
    // The part whose Charge Option bits a mismatch names.
    void setPart(int partIndex) { m_part = partIndex; }

signals:
    void statusMessage(const QString &text);
    // A lasting condition of a source ("adapter", "bus") for the permanent
    // field; an empty text ends it.
    void condition(const QString &source, const QString &text);

private:
    void showBand();
    void showBand(const QString &lead, const QString &name, const QString &middle);
    void showState(ChipLink::State state, ChipLink::State before, qint16 cause);
    void showUnplugged(qint16 cause);
    void showBack(const QString &adapter);
    void showMismatch(quint8 reg, quint16 written, quint16 readBack, quint16 differing);

    ChipLink &m_link;
    QLabel &m_band;
    QString m_workFolder;
    QMap<quint8, BitRow *> m_rows;
    AdapterReconnect *m_reconnect = nullptr;
    int m_part = 0;
};
