// One snapping column of a wheel picker: the items scroll under a fixed
// selection band and always come to rest on one item. Drag, mouse wheel and
// the arrow keys move it.
#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

namespace zk {

class WheelColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 40;
    static constexpr int kVisibleRows = 5;

    explicit WheelColumn(QStringList items = {}, int index = 0, QWidget* parent = nullptr);

    const QStringList& items() const { return m_items; }
    int index() const { return m_index; }
    QString currentText() const { return m_items.value(m_index); }
    // Replaces the items; the index is kept within them. Emits nothing.
    void setItems(const QStringList& items, int index);
    // Moves to index (kept within the items); emits indexChanged when asked and changed.
    void setIndex(int index, bool notify = false);
    QSize sizeHint() const override;

Q_SIGNALS:
    void indexChanged(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QStringList m_items;
    int m_index = 0;
    // Drag offset in pixels from the resting position (positive: items moved down).
    double m_drag = 0;
    std::optional<double> m_pressY;
    int m_wheelRest = 0;
};

}  // namespace zk
