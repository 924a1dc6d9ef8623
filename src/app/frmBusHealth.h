#pragma once

#include <QTimer>
#include <QWidget>
#include <array>

class ChipLink;
class QLabel;

// View > Bus Health: the transactions, retries, failures and reconnects
// counted since start, in a small window of its own beside the main one. The
// counts follow the bus while the window is open.
class frmBusHealth : public QWidget
{
    Q_OBJECT

public:
    // How often an open window reads the counts again.
    static constexpr int UpdateMs = 250;

    frmBusHealth(const ChipLink &link, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showCounts();

    const ChipLink &m_link;
    QTimer m_timer;
    // Transactions, retries, failures, reconnects.
    std::array<QLabel *, 4> m_counts{};
};
