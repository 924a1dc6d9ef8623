/*
 * Fills the Part Number frame with one radio button per table part, stacked 250 twips apart, and
 * checks the first. Button ids are table indices, so idClicked hands the chosen index on as
 * partChosen. Checking from code emits nothing, because idClicked follows clicks only.
 */
#include "panels/PartSelector.h"

#include "chip/PartTable.h"
#include "widgets/Twips.h"

#include <QButtonGroup>
#include <QRadioButton>

PartSelector::PartSelector(QWidget *parent)
    : QGroupBox(QStringLiteral("Part Number"), parent)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmPartNumber"));
    Twips::place(*this, 11500, 240, 1455, 2535);
    for (int i = 0; i < PartTable::PartCount; ++i) {
        auto *option = new QRadioButton(QString::fromLatin1(PartTable::parts()[i].name), this);
        option->setObjectName(QStringLiteral("optPartNumber_%1").arg(i));
        Twips::place(*option, 120, 250 + 250 * i, 1215, 195);
        m_group->addButton(option, i);
    }
    m_group->button(0)->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this, &PartSelector::partChosen);
}
