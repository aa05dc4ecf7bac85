// The building blocks with which the home shell shows services (around the
// kit's service icon, makeServiceIcon, and beside its catalogue grid): live
// count badges on the icon, the compact service tile and its fixed
// four-column grid.
//
// Object names: a ServiceTile takes the name its caller gives;
// "svc_pending_<route>" is the pending-work badge of an admin service;
// "service_grid_empty" the empty text of a ServiceGrid.
#pragma once

#include "models/home/apps/service_entry.h"
#include "widgets/ui/catalog_grid.h"
#include "widgets/ui/scaled_label.h"
#include "widgets/ui/service_icon.h"
#include "widgets/ui/tap_target.h"

#include <QList>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;

namespace zk {

class NoticeBadges;
class ServicePendingCounts;

// A child with a small count badge at its top right, shown while the count is above 0.
class ServiceCountBadge : public QWidget {
    Q_OBJECT
public:
    explicit ServiceCountBadge(QWidget* child, int count = 0, QWidget* parent = nullptr);
    int count() const { return m_count; }
    void setCount(int count);
    // The text the badge shows (empty while hidden).
    QString shownText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_child;
    int m_count = 0;
};

// The entry's icon with the count that belongs on it: the unread notices on
// the notice centre's and the announcements' (with notices), the staff's
// pending work for an admin service's page (while the staff counts run);
// otherwise the icon alone.
QWidget* makeServiceBadged(const ServiceEntry& entry, QWidget* icon, const ServicePendingCounts* pending,
                           QWidget* parent = nullptr, NoticeBadges* notices = nullptr);

// A card (radius 12, the low surface colour) holding the entry's 28-point
// plain icon with its badge over its name on one 12-point line.
class ServiceTile : public TapTarget {
    Q_OBJECT
public:
    ServiceTile(const ServiceEntry& entry, const ServicePendingCounts* pending, QWidget* parent = nullptr,
                NoticeBadges* notices = nullptr);
    const ServiceEntry& entry() const { return m_entry; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ServiceEntry m_entry;
};

// Service tiles in 4 columns, 10 points apart, each row tileHeight high; the
// translated empty text without entries.
class ServiceGrid : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(const ServiceEntry&)>;
    // longPress may be empty: the tiles then have none. tileName names each tile ("" keeps "service_tile_<id>").
    ServiceGrid(const QString& emptyKey, Action tap, Action longPress, const ServicePendingCounts* pending,
                QWidget* parent = nullptr);
    void setEntries(const QList<ServiceEntry>& entries);
    const QList<ServiceEntry>& entries() const { return m_entries; }
    QList<ServiceTile*> tiles() const { return m_tiles; }
    // Prefix of the tiles' object names ("service_tile_" unless set), then the id.
    void setTilePrefix(const QString& prefix) { m_prefix = prefix; }
    // The unread notice counts of the notice tiles (none: no counts); builds the tiles again.
    void setNotices(NoticeBadges* notices);
    // Columns, the fixed count unless set (the favourites menu sets its own).
    void setColumns(int cols);
    int columns() const { return m_cols; }

private:
    void rebuild();
    QString m_emptyKey;
    Action m_tap;
    Action m_longPress;
    const ServicePendingCounts* m_pending;
    NoticeBadges* m_notices = nullptr;
    QString m_prefix = QStringLiteral("service_tile_");
    QList<ServiceEntry> m_entries;
    QList<ServiceTile*> m_tiles;
    QList<QWidget*> m_fillers;  // hold the empty columns of a short first row
    QGridLayout* m_grid = nullptr;
    QLabel* m_empty = nullptr;
    int m_cols = 4;
};

}  // namespace zk
