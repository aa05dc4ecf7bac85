// The hits of a home search as one scrolling column: each group's heading,
// then a row per hit, with a row widget only for the hits in and near view.
// A short query hits most of a large catalogue, and a widget per hit cost
// seconds where the search itself takes milliseconds. Every hit row is one
// line, so all of them are as tall as the first one built and a hit's place
// follows from its number; scrolling builds the rows that come near and
// drops those left far behind.
#pragma once

#include "models/home/apps/service_entry.h"

#include <QList>
#include <QMargins>
#include <QScrollArea>

#include <functional>
#include <map>

namespace zk {

class HomeSearchResultList : public QScrollArea {
    Q_OBJECT
public:
    struct Group {
        QWidget* heading = nullptr;  // the list takes it
        qsizetype count = 0;
        std::function<const ServiceEntry&(qsizetype)> at;
    };
    using RowFactory = std::function<QWidget*(const ServiceEntry&)>;

    // How far beyond the viewport rows are kept built, above and below.
    static constexpr int kAhead = 600;

    HomeSearchResultList(QList<Group> groups, RowFactory makeRow, QWidget* parent = nullptr);

    qsizetype hitCount() const;
    int builtRows() const { return int(m_rows.size()); }
    // The row of hit i (numbered over all groups), when built.
    QWidget* rowOf(qsizetype i) const;
    // The top of hit i's row in the column.
    int hitTop(qsizetype i) const;

protected:
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    // Builds the rows in and near view and drops the others.
    void fill();
    QWidget* build(qsizetype i);
    void place(qsizetype i, QWidget* row) const;
    const ServiceEntry& entryOf(qsizetype i) const;
    int groupOf(qsizetype i) const;

    QWidget* m_body;
    QList<Group> m_groups;
    QList<qsizetype> m_firstHit;  // each group's first hit number
    QList<int> m_rowsTop;         // where each group's rows begin
    RowFactory m_makeRow;
    std::map<qsizetype, QWidget*> m_rows;
    QMargins m_insets;
    int m_rowHeight = 0;
    int m_width = -1;
    bool m_relaying = false;
};

}  // namespace zk
