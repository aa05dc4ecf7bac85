// The read-only rows of the staff consoles' detail cards: a label and value
// row, and a keyed title row with trailing badges or switches.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace zk {

class ClampedLabel;

class SysInfoRow : public QWidget {
    Q_OBJECT
public:
    // The label faint on two fifths (two lines at most), the value on three
    // fifths right-aligned (three lines at most); mono for ids, keys, hashes.
    SysInfoRow(const QString& label, const QString& value, bool mono = false, QWidget* parent = nullptr);
    ClampedLabel* labelText() const { return m_label; }
    ClampedLabel* valueText() const { return m_value; }

private:
    ClampedLabel* m_label;
    ClampedLabel* m_value;
};

// A row named key: the title on one line (weight 3), then each trailing
// element (weight 1) after a gap of 6. The row takes the trailing elements.
QWidget* sysTitleRow(const QString& key, const QString& title, const QList<QWidget*>& trailing = {},
                     QWidget* parent = nullptr);

}  // namespace zk
