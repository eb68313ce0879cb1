#pragma once

#include <QListWidget>

// A check list whose rows run down the first column, then down the next.
class CheckListBox final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckListBox)
public:
    explicit CheckListBox(int columns, int rowHeight, QWidget *parent = nullptr);

    void addRow(const QString &text);
    bool isChecked(int row) const;
    void setChecked(int row, bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateGrid();

    int m_columns;
    int m_rowHeight;
};
