// The notice pages' lists (the system notices, the inbox, the announcements)
// as the kit's row list: every row is measured and painted by one delegate in
// the look of the kit's notice row (the unread dot slot, an optional badge,
// the title, the time shortened to fit, a chevron, the summary, a leading
// avatar, the accent bar), no widget per row. An open system notice adds its
// content and expiry lines; one widget (the open notice's translation bar, the
// spinner of a page being fetched) may be laid over its row's reserved room.
// Taps, Enter and Space activate a row; rows are found by their key.
#pragma once

#include "widgets/badge_tone.h"
#include "widgets/ui/row_list_view.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace zk {

struct NoticeRow {
    enum class Lead { none, heart, megaphone, initial };
    QString name;  // the row's name: "notice_row_<id>", "inbox_row_<msgid>", "announce_row_<id>"
    QString title;
    bool unread = false;
    qint64 time = 0;  // seconds; 0 hides it
    QString summary;
    bool fullTitle = false;  // not limited to two lines
    Lead lead = Lead::none;
    QString initialOf;  // the name whose first letter an initial avatar shows
    QString badge;      // "" for none
    BadgeTone badgeTone = BadgeTone::success;
    bool chevron = false;
    QColor accent;  // invalid: none
    // The lines of an open notice.
    int barHeight = 0;  // room kept for the widget laid over the row; 0: none
    QString content;
    QString expiry;
    bool footer = false;  // the line of a further page being fetched (its spinner laid over it)

    bool operator==(const NoticeRow&) const = default;
};

class NoticeRowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    // Tells the view only what changed: an unchanged head and tail stay, rows
    // changed in place are changed, a block that came or went is inserted or
    // removed; so an appended page measures only its own rows.
    void setRows(const QList<NoticeRow>& rows);
    const QList<NoticeRow>& rows() const { return m_rows; }

private:
    QList<NoticeRow> m_rows;
};

class NoticeRowList : public RowListView {
    Q_OBJECT
public:
    explicit NoticeRowList(QWidget* parent = nullptr);

    void setRows(const QList<NoticeRow>& rows);
    // Room above the first row and below the last that scrolls with nothing.
    void setEdges(int top, int bottom) { setViewportMargins(0, top, 0, bottom); }
    const QList<NoticeRow>& rows() const { return m_model.rows(); }
    NoticeRowModel& rowModel() { return m_model; }
    int rowOfKey(const QString& key) const;
    // The row's box in viewport coordinates (empty when the row is not held).
    QRect rowRect(const QString& key) const;
    // Whether the row paints its unread dot.
    bool dotShown(const QString& key) const;
    // A widget laid over the reserved room of the row named key (its bar or its
    // footer line); hidden while that row is not held. One at a time; the list takes it.
    void setOverlay(const QString& key, QWidget* widget);
    QWidget* overlay() const { return m_overlay; }
    // The reserved room of a row, in viewport coordinates.
    QRect overlayRect(int row) const;

    // A row was tapped, or activated by Enter or Space.
    std::function<void(const NoticeRow&)> onActivate;
    // Delete or Backspace on the current row; none: the keys do nothing.
    std::function<void(const NoticeRow&)> onDelete;
    // The distance left to the end of the list changed.
    std::function<void(int remaining)> onScrolled;
    // Whether the current row was reached by the keyboard (it then shows a focus ring).
    bool keyed() const { return m_keyed; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;

private:
    void placeOverlay();
    void scrolled();

    NoticeRowModel m_model;
    QPointer<QWidget> m_overlay;
    QString m_overlayKey;
    int m_pressRow = -1;
    bool m_keyed = false;
};

}  // namespace zk
