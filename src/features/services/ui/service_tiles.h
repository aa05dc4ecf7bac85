// The building blocks with which the home shell shows services and mini-apps
// (around the kit's service icon, makeServiceIcon): live count badges on it, the compact service tile and its
// fixed four-column grid, and the width-adaptive catalogue tile and grid.
//
// Object names: a ServiceTile and a CatalogTile take the name their caller
// gives; "svc_pending_<route>" is the pending-work badge of an admin service;
// "service_grid_empty" the empty text of a ServiceGrid.
#pragma once

#include "models/apps/service_entry.h"
#include "widgets/ui/service_icon.h"

#include <QFrame>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;

namespace zk {

class AdminPendingService;

// A label drawn at a size in points times the text scale around its parent,
// set again whenever the style is applied anew.
class ScaledLabel : public QLabel {
    Q_OBJECT
public:
    ScaledLabel(const QString& text, double points, QWidget* parent = nullptr, bool elide = true);
    const QString& fullText() const { return m_full; }
    void setFullText(const QString& text);
    // As wide as the whole text; an eliding label may be given less.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void applyFont();
    void refit();
    QString m_full;
    double m_points;
    bool m_elide;
    bool m_applying = false;
};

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

// The entry's icon with the count that belongs on it: the staff's pending work
// for an admin service's page (while the pending service is registered);
// otherwise the icon alone.
QWidget* makeServiceBadged(const ServiceEntry& entry, QWidget* icon, AdminPendingService* pending,
                           QWidget* parent = nullptr);

// Tap, long press and secondary click on a widget; a long press does not also tap.
class TapTarget : public QFrame {
    Q_OBJECT
public:
    explicit TapTarget(QWidget* parent = nullptr);
    void setOnTap(std::function<void()> fn) { m_onTap = std::move(fn); }
    void setOnLongPress(std::function<void()> fn) { m_onLongPress = std::move(fn); }
    bool hasLongPress() const { return static_cast<bool>(m_onLongPress); }
    // The pointer's hold time for a long press.
    static constexpr int kLongPressMs = 500;
    void tap();
    void longPress();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool hovered() const { return m_hovered; }
    // Focus that came from the keyboard, which is the only focus drawn.
    bool keyboardFocus() const { return m_keyboardFocus && hasFocus(); }

private:
    std::function<void()> m_onTap;
    std::function<void()> m_onLongPress;
    QTimer m_hold;
    bool m_held = false;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};

// A card (radius 12, the low surface colour) holding the entry's 28-point
// plain icon with its badge over its name on one 12-point line.
class ServiceTile : public TapTarget {
    Q_OBJECT
public:
    ServiceTile(const ServiceEntry& entry, AdminPendingService* pending, QWidget* parent = nullptr);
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
    ServiceGrid(const QString& emptyKey, Action tap, Action longPress, AdminPendingService* pending,
                QWidget* parent = nullptr);
    void setEntries(const QList<ServiceEntry>& entries);
    const QList<ServiceEntry>& entries() const { return m_entries; }
    QList<ServiceTile*> tiles() const { return m_tiles; }
    // Prefix of the tiles' object names ("service_tile_" unless set), then the id.
    void setTilePrefix(const QString& prefix) { m_prefix = prefix; }
    // Columns, the fixed count unless set (the favourites menu sets its own).
    void setColumns(int cols);
    int columns() const { return m_cols; }

private:
    void rebuild();
    QString m_emptyKey;
    Action m_tap;
    Action m_longPress;
    AdminPendingService* m_pending;
    QString m_prefix = QStringLiteral("service_tile_");
    QList<ServiceEntry> m_entries;
    QList<ServiceTile*> m_tiles;
    QGridLayout* m_grid = nullptr;
    QLabel* m_empty = nullptr;
    int m_cols = 4;
};

// A rounded tap target: the icon over its title on one 13-point line, with an
// optional muted subtitle and badge; dimmed, both at 40 % opacity.
class CatalogTile : public TapTarget {
    Q_OBJECT
public:
    struct Args {
        QWidget* icon = nullptr;
        QString title;
        QString subtitle;
        QWidget* badge = nullptr;
        bool dimmed = false;
        std::function<void()> onTap;
        std::function<void()> onLongPress;
    };
    explicit CatalogTile(Args args, QWidget* parent = nullptr);
    bool dimmed() const { return m_dimmed; }

private:
    bool m_dimmed;
};

// Catalogue tiles in as many columns as the width takes (CatalogGrid columns
// at the text scale), 4 points apart, sized to its content; never scrolls.
class CatalogGrid : public QWidget {
    Q_OBJECT
public:
    CatalogGrid(int count, std::function<QWidget*(int index, QWidget* parent)> builder, bool subtitle, bool badge,
                QWidget* parent = nullptr);
    int columns() const { return m_cols; }
    int rowHeight() const;
    QList<QWidget*> items() const { return m_items; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int colsFor(int width) const;
    void place();
    QList<QWidget*> m_items;
    bool m_subtitle;
    bool m_badge;
    int m_cols = 1;
};

}  // namespace zk
