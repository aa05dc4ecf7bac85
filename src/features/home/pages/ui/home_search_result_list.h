// The hits of a home search as one scrolling column: each group's heading,
// then a row per hit, with a row widget only for the hits in and near view.
// A short query hits most of a large catalogue, and a widget per hit cost
// seconds where the search itself takes milliseconds. Every hit row is one
// line, so all of them are as tall as the first one built and a hit's place
// follows from its number; scrolling builds the rows that come near and
// drops those left far behind.
//
// The list lives from one keystroke to the next: new hits keep the headings
// and the rows of the entries still hit in the same group (only their marked
// text follows the query), and the list starts again at its top. The rows in
// view come at once; those within kAhead of it a turn later, unless newer
// hits are on their way by then.
#pragma once

#include "models/home/apps/service_entry.h"
#include "widgets/part_builder.h"

#include <QHash>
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
        // Names the heading kept for the same key from one set of hits to the next.
        QString key;
        std::function<QWidget*()> heading;  // made when none of key is kept; the list takes it
        qsizetype count = 0;
        std::function<const ServiceEntry&(qsizetype)> at;
    };
    using RowFactory = std::function<QWidget*(const ServiceEntry&)>;
    // Makes row, built for was, show entry for the present hits; false when
    // it cannot, and a new row is made.
    using RowReuse = std::function<bool(QWidget* row, const ServiceEntry& was, const ServiceEntry& entry)>;

    // How far beyond the viewport rows are kept built, above and below.
    static constexpr int kAhead = 600;

    HomeSearchResultList(QList<Group> groups, RowFactory makeRow, RowReuse reuse = {}, QWidget* parent = nullptr);

    // Shows new hits from the top.
    void setGroups(QList<Group> groups);
    // Newer hits are on their way: no row is built for these until they come.
    void hold() { m_held = true; }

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
    struct Row {
        QWidget* widget = nullptr;
        ServiceEntry entry;
        QString group;
    };
    using PoolKey = QPair<QString, qint64>;  // group key, entry id

    void relayout();
    // Builds the rows in view and drops the others; those near the view follow
    // as later parts, a row each (ahead). Whether any near the view is missing.
    bool fill(bool ahead = false);
    QWidget* build(qsizetype i);
    void place(qsizetype i, QWidget* row) const;
    const ServiceEntry& entryOf(qsizetype i) const;
    int groupOf(qsizetype i) const;
    // The rows of earlier hits no present hit took: dropped.
    void dropPool();

    QWidget* m_body;
    QList<Group> m_groups;
    QHash<QString, QWidget*> m_headings;  // by group key
    QList<qsizetype> m_firstHit;          // each group's first hit number
    QList<int> m_rowsTop;                 // where each group's rows begin
    RowFactory m_makeRow;
    RowReuse m_reuse;
    std::map<qsizetype, Row> m_rows;
    // While new hits are placed: the rows of those before, for them to take.
    QMultiHash<PoolKey, Row> m_pool;
    PartBuilder m_fillAhead{this};
    QMargins m_insets;
    int m_rowHeight = 0;
    int m_width = -1;
    bool m_relaying = false;
    bool m_held = false;
};

}  // namespace zk
