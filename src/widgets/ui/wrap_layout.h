// Lays its widgets out left to right and starts a new run when the next one
// does not fit, with fixed gaps between widgets and between runs (chip rows).
// With setAlignment(Qt::AlignHCenter) each run is centred (Qt::AlignRight: at the end), with Qt::AlignVCenter
// the lower items of a run stand in its middle.
#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

namespace zk {

class WrapLayout : public QLayout {
public:
    explicit WrapLayout(QWidget* parent = nullptr, int gap = 8, int runGap = 8);
    ~WrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
    int m_runGap;
};

// Items of these sizes in runs as WrapLayout places them (left aligned) within
// width from (x, y): their rects, and the bottom of the last run in *bottom.
// For rows that draw their items themselves.
QList<QRect> wrapRuns(const QList<QSize>& sizes, int x, int y, int width, int gap, int runGap, int* bottom);

}  // namespace zk
