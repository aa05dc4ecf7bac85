// The comment sheet's rows, painted by one delegate over the kit's row list
// (no widget per comment): the closed notice, the entries waiting for the
// server, each root comment with its shown replies, its pending replies and
// its thread controls, and the footer of the paging.
//
// A comment row: avatar, the author's name with the owner and pinned badges,
// the quote, the text (mentions in the skin colour, folded after 4 lines
// under "ugc_expand"), the media, the time with the edit mark, and the like
// control (heart and compact count) when liking is offered. A deleted comment
// is only "ugc_deleted". A pending row is faded while it is being sent and
// fully opaque with a retry mark and a drop mark once it failed. Replies sit 52 pixels in and
// smaller.
//
// The model follows the thread: each change replaces only the rows that are
// new or differ, so an appended page measures only its own rows. An expanded
// thread's replies join the rows kJoinBatch at a time (joinMore), so a long
// thread is measured as the list nears its replies, not all in the frame it opens.
#pragma once

#include "models/content/ugc/ugc_post.h"
#include "services/content/ugc/ui/ugc_review_tile.h"

#include <QAbstractListModel>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>
#include <deque>
#include <memory>
#include <vector>

namespace zk {

class UgcCommentThread;
struct UgcPendingComment;

struct UgcCommentRow {
    enum class Kind { closed, pending, comment, thread, footer };
    Kind kind = Kind::comment;
    bool nested = false;
    UgcPost post;         // comment; thread: the root
    int seq = 0;          // pending
    QString text;         // pending: the text sent
    QString replyName;    // pending
    bool failed = false;  // pending
    int more = 0;         // thread: replies not yet shown
    bool expanding = false;
    bool collapsible = false;
    bool like = false;  // comment: the like control shows
    QString key;        // stable identity across changes
    quint64 stamp = 0;  // what is drawn; a change repaints and measures again
    const UgcPost* source = nullptr;  // while rows are built: the thread's post, copied only when needed
};

class UgcCommentRows : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kRowRole = Qt::UserRole + 1;
    static constexpr int kJoinBatch = 20;

    explicit UgcCommentRows(UgcCommentThread& thread, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const UgcCommentRow& rowAt(int row) const { return m_rows[size_t(row)]; }
    // The row of a post, a pending entry ("p" + seq), a thread ("t" + root id) or "footer"; -1 when absent.
    int find(const QString& key) const;

    bool unfolded(const QString& postid) const { return m_unfolded.contains(postid); }
    void toggleFold(const QString& postid);

    // Brings the rows in line with the thread.
    void sync();
    // A root whose expanded thread holds replies the rows do not show yet, and the row of its control.
    struct PartlyJoined {
        QString root;
        int control = -1;
    };
    const std::vector<PartlyJoined>& partlyJoined() const { return m_partly; }
    // The next kJoinBatch of a root's replies join the rows.
    void joinMore(const QString& rootId);

private:
    // A row as the thread shows it, before it is taken in: what names and
    // stamps it, and where its content is (a sheet builds them all on every
    // change, so they hold no copies).
    struct Planned {
        UgcCommentRow::Kind kind = UgcCommentRow::Kind::comment;
        bool nested = false;
        const UgcPost* source = nullptr;              // comment: the post; thread: the root
        const UgcPendingComment* pending = nullptr;  // pending
        bool like = false;
        int more = 0;
        bool expanding = false;
        bool collapsible = false;
        quint64 stamp = 0;
    };
    // partly: the threads whose replies join later.
    std::vector<Planned> build(std::vector<PartlyJoined>& partly) const;
    // A planned row's key: as a row taken in holds it.
    static QString keyOf(const Planned& row);
    static bool sameKey(const QString& key, const Planned& row);
    // A planned row taken in: its post copied from the thread.
    static UgcCommentRow taken(const Planned& row);

    UgcCommentThread& m_thread;
    // A deque: a thread expanded or collapsed shifts only the rows on its nearer side.
    std::deque<UgcCommentRow> m_rows;
    QSet<QString> m_unfolded;
    QHash<QString, int> m_joined;  // an expanded root's replies in the rows, past the first batch
    std::vector<PartlyJoined> m_partly;
};

class UgcCommentDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kIndent = 52;
    static constexpr int kMaxLines = 4;

    enum class Part { none, body, like, expand, collapse, retry, drop, fold, moreRetry };

    explicit UgcCommentDelegate(const UgcCommentRows& rows, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The part of a row at a point (view coordinates), and where a part is drawn.
    Part partAt(const QRect& rowRect, const QModelIndex& index, const QPoint& at) const;
    QRect partRect(const QRect& rowRect, const QModelIndex& index, Part part) const;
    // The view's font, for finding parts outside a paint.
    void setFont(const QFont& font) { m_font = font; }
    // The translated badge of a post by the target's owner ("" for none).
    void setOwnerBadge(std::function<QString(const UgcPost&)> badge) { m_ownerBadge = std::move(badge); }
    // Where avatars and media previews come from; previews named by a key are
    // placed under the target's media base. Without them rows draw initials
    // and placeholders.
    void setPictures(UgcReviewPaintPorts ports, std::function<QString()> mediaBase) {
        m_pictures = std::move(ports);
        m_mediaBase = std::move(mediaBase);
    }

private:
    struct Layout;
    struct KeptText;
    Layout layoutOf(const QRect& rect, const UgcCommentRow& row, const QFont& base) const;
    // A comment's text as laid out for its row, while its key, stamp, text, width, font, fold and colours hold.
    std::shared_ptr<KeptText> keptText(const QString& key) const;
    void keep(const QString& key, std::shared_ptr<KeptText> text) const;

    const UgcCommentRows& m_rows;
    // Two generations of laid texts: rows measured and painted again lay their text out once.
    static constexpr qsizetype kKeptTexts = 256;
    mutable QHash<QString, std::shared_ptr<KeptText>> m_kept, m_keptOlder;
    QFont m_font;
    std::function<QString(const UgcPost&)> m_ownerBadge;
    UgcReviewPaintPorts m_pictures;
    std::function<QString()> m_mediaBase;
};

}  // namespace zk
