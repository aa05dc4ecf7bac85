// Paints the rows of a conversation list model (ConvListModel): the
// conversation tile (avatar, name with the support badge, time, preview with
// its "@me" or draft mark, the muted bell and the unread badge; pinned rows
// tinted), the entry rows, group headers, message hits and the empty, spinner
// and note rows. One delegate paints every row; no row owns a widget.
#pragma once

#include "core/text/time_format.h"
#include "services/chat/im/conv_list_model.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

namespace zk {

class ImAvatarImages;

class ConvTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kTileHeight = 72;
    static constexpr int kEmptyHeight = 280;

    // images: the avatars (none: letters only); basis: now and the zone of the times.
    ConvTileDelegate(ImAvatarImages* images, std::function<TimeBasis()> basis, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Paints one row into rect (also the swipe pane's face of a row).
    void paintRow(QPainter& p, const QRect& rect, const ChatListRow& row, bool hovered) const;

    // What the tile shows, for tests and the face: the time label of a row.
    QString timeText(const Conversation& c) const;
    // The width the title row gives a time label in font: all of it (its
    // advance rounded up, so it is never elided), at most room.
    static int timeWidth(const QFont& font, const QString& time, int room);

private:
    void paintConv(QPainter& p, const QRect& r, const ChatListRow& row) const;
    void paintEntry(QPainter& p, const QRect& r, const ChatListRow& row) const;

    QPointer<ImAvatarImages> m_images;
    std::function<TimeBasis()> m_basis;
};

}  // namespace zk
