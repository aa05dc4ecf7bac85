// The editor of the user's list ("mine"): a sheet over a copy of the shown
// entries where each row can be removed or dragged to another place; "done"
// answers the remaining ids in their order, dismissing answers nothing.
//
// Object names: "mine_edit_list", rows "mine_edit_row_<id>", their
// "mine_edit_remove_<id>" and "mine_edit_drag_<id>", the button "services_done".
#pragma once

#include "models/apps/service_entry.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace zk {

class OverlayHost;

class MineEditList : public QWidget {
    Q_OBJECT
public:
    explicit MineEditList(QList<ServiceEntry> entries, QWidget* parent = nullptr);
    const QList<ServiceEntry>& entries() const { return m_entries; }
    QList<qint64> ids() const;
    void removeAt(int index);
    void move(int from, int to);
    // The row under a global point (the last row above it), -1 without rows.
    int rowAt(const QPoint& globalPos) const;

private:
    void render();
    QList<ServiceEntry> m_entries;
    QVBoxLayout* m_column;
    QList<QWidget*> m_rows;
};

QCoro::Task<std::optional<QList<qint64>>> editMine(QPointer<QWidget> context, QList<ServiceEntry> entries,
                                                    OverlayHost* host = nullptr);

}  // namespace zk
