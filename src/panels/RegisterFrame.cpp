#include "panels/RegisterFrame.h"

#include "app/Twips.h"
#include "panels/BitRow.h"
#include "panels/FieldKeyFilter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

RegisterFrame::RegisterFrame(const Names &names, const QString &caption, const QString &unit, int maxLength,
                             KeyFilter filter, PanelState &state, QWidget *parent)
    : QGroupBox(caption, parent)
{
    setObjectName(names.frame);

    m_row = new BitRow(names.row, state, this);
    Twips::place(*m_row, 240, 360, BitRow::WidthTwips, BitRow::ToggleSizeTwips);

    m_field = new QLineEdit(this);
    m_field->setObjectName(names.field);
    m_field->setMaxLength(maxLength);
    m_field->installEventFilter(new FieldKeyFilter(filter, m_field));
    Twips::place(*m_field, 8040, 480, 975, 285);

    auto *unitLabel = new QLabel(unit, this);
    Twips::place(*unitLabel, 9100, 480, 300, 285);

    m_read = new QPushButton(QStringLiteral("Read"), this);
    m_read->setObjectName(names.read);
    Twips::place(*m_read, 9400, 240, 615, 375);

    m_write = new QPushButton(QStringLiteral("Write"), this);
    m_write->setObjectName(names.write);
    Twips::place(*m_write, 9400, 720, 615, 375);
}

void RegisterFrame::refuse(const QString &why)
{
    QApplication::beep();
    emit statusMessage(why);
}
