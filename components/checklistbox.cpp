/*
 * Shows checkable rows that run top to bottom and wrap into further columns. The grid width is
 * recomputed from the viewport on each resize, so the given number of columns fills the width.
 * Rows start unchecked at a fixed height, and a horizontal scroll bar takes any overflow.
 */
#include "components/checklistbox.h"

#include <QResizeEvent>

CheckListBox::CheckListBox(int columns, int rowHeight, QWidget *parent)
    : QListWidget(parent), m_columns(columns), m_rowHeight(rowHeight)
{
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    updateGrid();
}

void CheckListBox::addRow(const QString &text)
{
    auto *row = new QListWidgetItem(text, this);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Unchecked);
    // The row takes the grid width in effect when it is added.
    row->setSizeHint(QSize(gridSize().width(), m_rowHeight));
}

bool CheckListBox::isChecked(int row) const
{
    return item(row)->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int row, bool on)
{
    item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void CheckListBox::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    updateGrid();
}

void CheckListBox::updateGrid()
{
    // A 300-pixel viewport with 3 columns gives 100-pixel cells; qMax keeps a cell at least 1
    // pixel wide in a tiny viewport.
    const int width = qMax(1, viewport()->width() / m_columns);
    // Compared first, so a resize that leaves the cell width unchanged triggers no relayout.
    if (gridSize().width() != width)
        setGridSize(QSize(width, m_rowHeight));
}
