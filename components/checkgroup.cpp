/*
 * Builds a captioned column of check boxes from a list of texts and forwards each box's toggled
 * signal to the group's clicked signal. checked and setChecked reach a box by its position in that
 * list.
 */
#include "components/checkgroup.h"

#include <QCheckBox>
#include <QVBoxLayout>

CheckGroup::CheckGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignTop);
    for (const QString &text : items) {
        auto *box = new QCheckBox(text, this);
        // Named before the append, so the first box is CgItem0.
        box->setObjectName(QStringLiteral("CgItem%1").arg(m_items.size()));
        connect(box, &QCheckBox::toggled, this, &CheckGroup::clicked);
        layout->addWidget(box);
        m_items.append(box);
    }
}

bool CheckGroup::checked(int index) const
{
    // index must lie in 0..count()-1.
    return m_items.at(index)->isChecked();
}

void CheckGroup::setChecked(int index, bool on)
{
    m_items.at(index)->setChecked(on);
}
