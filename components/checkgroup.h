#pragma once

#include <QGroupBox>
#include <QList>

class QCheckBox;

// A captioned group of check boxes, one per line. Changing an item, by the
// user or from code, raises the group's click, so one handler sees every change.
class CheckGroup final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckGroup)
public:
    explicit CheckGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);

    int count() const { return int(m_items.size()); }
    QCheckBox *item(int index) const { return m_items.at(index); }
    bool checked(int index) const;
    // Raises clicked() only when the state actually changes.
    void setChecked(int index, bool on);

signals:
    void clicked();

private:
    QList<QCheckBox *> m_items;
};
