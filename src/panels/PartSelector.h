#pragma once

#include <QGroupBox>

class QButtonGroup;

// The "Part Number" frame: one option button per part of the part table.
class PartSelector : public QGroupBox
{
    Q_OBJECT

public:
    explicit PartSelector(QWidget *parent);

signals:
    // The user chose the part with this index.
    void partChosen(int index);

private:
    QButtonGroup *m_group = nullptr;
};
