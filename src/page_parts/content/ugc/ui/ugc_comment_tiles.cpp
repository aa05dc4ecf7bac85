/*
 * Turns the state of a comment thread into a flat list of rows, and measures, paints and hit-tests
 * those rows. The model plans the rows in build() and sync() matches the plan against the rows it
 * holds, first by key and then by stamp, so views hear of the rows that came, went or changed. It
 * holds copies, so it shows the thread as it was at the last sync(). The delegate gets sizes,
 * painting and clicks from one layoutOf(), which keeps what is drawn and what is hit in agreement.
 * Laid comment texts are kept between calls under the row's key, and the fold state lives in the
 * model, where the delegate reads it.
 */
#include "page_parts/content/ugc/ui/ugc_comment_tiles.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "page_parts/content/ugc/ugc_comment_thread.h"
#include "services/chat/im/ui/im_avatar.h"
#include "services/content/ugc/ugc_media_grid.h"
#include "services/content/ugc/ugc_rich_rules.h"
#include "services/content/ugc/ugc_texts.h"
#include "themes/themes.h"
#include "widgets/ui/text_scale.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <optional>

namespace zk {

namespace {

using UcRowKind = UgcCommentRow::Kind;

constexpr int kUcPadX = 16;
constexpr int kUcMedia = 64;
constexpr int kUcGap = 6;
// The like column is taken off the text width only in rows that offer liking, so the same comment
// can wrap differently once liking is allowed.
constexpr int kUcLikeW = 44;
constexpr int kUcThreadH = 32;
constexpr int kUcFooterH = 44;

// Folds v into the running hash h. The xor comes before the multiplication, so the order of the
// calls matters: the same values mixed in another order give another stamp. Overflow wraps, as
// unsigned arithmetic does.
quint64 ucMix(quint64 h, quint64 v) {
    return (h ^ v) * 1099511628211ull;
}

// Sums up what can change in a post while its key stays the same. sync() takes a row again only
// when this number differs, so a field that is painted and can change in place has to be mixed in
// here, or the row goes on showing its old copy.
quint64 ucStampOf(const UgcPost& p) {
    quint64 h = 1469598103934665603ull;
    // Stamps are compared between rows of the same key, so the id is left out: hashing it for
    // every row of a long sheet on each change cost more than the rest of the rows' building.
    // Text changes only by an edit or a removal, both counted below.
    h = ucMix(h, quint64(p.content.size()));
    h = ucMix(h, quint64(p.editedMs));
    h = ucMix(h, quint64(p.likes));
    h = ucMix(h, quint64(p.liked));
    h = ucMix(h, quint64(p.deleted));
    h = ucMix(h, quint64(p.replies));
    h = ucMix(h, quint64(p.pinned));
    h = ucMix(h, quint64(p.editCount));
    h = ucMix(h, quint64(p.media.size()));
    return h;
}

// Layout and painting both build their fonts here. A text has to be painted with the same size,
// weight and slant it was measured with, or it no longer fits its rect.
QFont ucSized(const QFont& base, int px, bool bold = false, bool italic = false) {
    QFont f = base;
    f.setPixelSize(KitTextScale::pixels(px));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The text colour made see-through: alpha 200 on a dark window (lightness below 128) and 160 on a
// light one. Being partly transparent, it blends with whatever lies under it.
QColor ucMutedOf(const QPalette& pal) {
    QColor c = pal.color(QPalette::Text);
    c.setAlpha(pal.color(QPalette::Window).lightness() < 128 ? 200 : 160);
    return c;
}

// Lays out text at width in lines of lineHeight; at most maxLines (0: all).
// Answers the height used and whether lines were left out.
struct UcLaid {
    std::unique_ptr<QTextLayout> layout;
    // The sum of the line steps, rounded up to whole pixels; the surplus line made to detect a cut
    // is not in it, nor in the line count.
    int height = 0;
    int lines = 0;
    bool cut = false;
};

// Places each line in the middle of a step of font height times lineHeight. With a font 16 px high
// and 1.5, the step is 24, a 16 px line sits 4 px below the step's top, and three lines make a
// height of 72.
UcLaid ucLayText(const QString& text, const QList<QTextLayout::FormatRange>& formats, const QFont& font, int width,
                 qreal lineHeight, int maxLines) {
    UcLaid out;
    out.layout = std::make_unique<QTextLayout>(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    out.layout->setTextOption(opt);
    out.layout->setFormats(formats);
    out.layout->beginLayout();
    const qreal step = QFontMetricsF(font).height() * lineHeight;
    qreal y = 0;
    while (true) {
        QTextLine line = out.layout->createLine();
        if (!line.isValid()) break;
        // One line beyond the limit is created just to learn that text is left over. It already
        // belongs to the layout, so it is given a width and moved far above the origin, where
        // drawing the layout does not bring it into the row.
        if (maxLines > 0 && out.lines == maxLines) {
            out.cut = true;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, -10000));
            break;
        }
        // A width of zero or less, possible in a very narrow row, is raised to 1.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y + (step - line.height()) / 2));
        y += step;
        ++out.lines;
    }
    out.layout->endLayout();
    out.height = int(std::ceil(y));
    return out;
}

}  // namespace

// ---- rows

UgcCommentRows::UgcCommentRows(UgcCommentThread& thread, QObject* parent)
    : QAbstractListModel(parent), m_thread(thread) {
    // Filled without model signals, as no view can be attached while the constructor runs. Later
    // changes have to go through sync(), which announces them.
    for (const Planned& r : build(m_partly)) m_rows.push_back(taken(r));
}

// The key is a row's identity across syncs, so it must not depend on anything that changes while
// the row stays. A comment's key is its bare post id, which toggleFold() relies on to find the
// row; the thread control under it puts a "t" before the same id, so the two rows stay apart.
QString UgcCommentRows::keyOf(const Planned& row) {
    switch (row.kind) {
        case UcRowKind::closed:
            return QStringLiteral("closed");
        case UcRowKind::pending:
            return QStringLiteral("p%1").arg(row.pending->seq);
        case UcRowKind::comment:
            return row.source->postid;
        case UcRowKind::thread:
            return QLatin1Char('t') + row.source->postid;
        case UcRowKind::footer:
            break;
    }
    return QStringLiteral("footer");
}

// Has to agree with keyOf() for every kind: a key format changed there must be changed here too,
// or sync() sees the same row as a different one.
bool UgcCommentRows::sameKey(const QString& key, const Planned& row) {
    // The common rows compare without making their key.
    if (row.kind == UcRowKind::comment) return key == row.source->postid;
    if (row.kind == UcRowKind::thread)
        return key.size() == row.source->postid.size() + 1 && key.startsWith(QLatin1Char('t')) &&
               QStringView(key).mid(1) == row.source->postid;
    return key == keyOf(row);
}

// A planned row only points at the thread's posts and pending entries, which lasts as long as the
// thread leaves them in place. This makes the copy that the model keeps, so painting does not
// depend on the thread's lists.
UgcCommentRow UgcCommentRows::taken(const Planned& p) {
    UgcCommentRow row;
    row.kind = p.kind;
    row.nested = p.nested;
    if (p.source) row.post = *p.source;
    if (p.pending) {
        row.seq = p.pending->seq;
        row.text = p.pending->text;
        row.replyName = p.pending->replyName;
        row.failed = p.pending->failed;
    }
    row.more = p.more;
    row.expanding = p.expanding;
    row.collapsible = p.collapsible;
    row.like = p.like;
    row.key = keyOf(p);
    row.stamp = p.stamp;
    return row;
}

int UgcCommentRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant UgcCommentRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) return {};
    const UgcCommentRow& r = m_rows[size_t(index.row())];
    // A thread control was planned with its root as source, so it answers the root's content here.
    // The closed notice and the footer have no source and answer the content of a default post.
    if (role == Qt::DisplayRole) return r.kind == UcRowKind::pending ? r.text : r.post.content;
    if (role == Qt::AccessibleTextRole) return r.key;
    return {};
}

int UgcCommentRows::find(const QString& key) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key == key) return int(i);
    return -1;
}

// Folding is not part of the stamp, so a sync() would not notice it; the row is announced here
// instead. The state is set even when no such row is shown, and applies once one appears.
void UgcCommentRows::toggleFold(const QString& postid) {
    if (!m_unfolded.remove(postid)) m_unfolded.insert(postid);
    const int row = find(postid);
    if (row >= 0) Q_EMIT dataChanged(index(row), index(row));
}

// Works only for a thread whose loaded replies the last build() held back; for others it does
// nothing. A thread without an entry counts as one batch, so the first call raises its limit to
// two batches, the next to three.
void UgcCommentRows::joinMore(const QString& rootId) {
    if (std::none_of(m_partly.cbegin(), m_partly.cend(), [&](const PartlyJoined& p) { return p.root == rootId; }))
        return;
    m_joined[rootId] = m_joined.value(rootId, kJoinBatch) + kJoinBatch;
    sync();
}

// Plans the rows in their order on screen: the closed notice, unsent top-level comments, then each
// root with its replies, unsent replies and control, and at last the footer. The result points
// into the thread and has to be used before the thread changes.
std::vector<UgcCommentRows::Planned> UgcCommentRows::build(std::vector<PartlyJoined>& partly) const {
    partly.clear();
    std::vector<Planned> rows;
    const UgcCommentThread& t = m_thread;
    // While loading, after a failure, without an area or when hidden, the list has no rows at all,
    // not even a footer.
    if (t.loading() || t.failed() || !t.area() || t.hidden()) return rows;
    // A root, its two previews and its thread control; built on every change of the sheet.
    rows.reserve(size_t(t.items().size()) * 4 + size_t(t.pending().size()) + 2);
    const bool like = t.canLike();
    if (t.form().state == UgcAreaState::closed) {
        Planned r;
        r.kind = UcRowKind::closed;
        rows.push_back(r);
    }
    auto pendingRow = [&](const UgcPendingComment& p, bool nested) {
        Planned r;
        r.kind = UcRowKind::pending;
        r.nested = nested;
        r.pending = &p;
        // A pending entry's stamp needs little: within one key, only the change between sending
        // and failed makes the row be taken again.
        r.stamp = ucMix(quint64(p.seq), quint64(p.failed));
        rows.push_back(r);
    };
    for (const UgcPendingComment& p : t.pending())
        if (p.root.isEmpty()) pendingRow(p, false);
    // With neither roots nor unsent top-level comments the footer is left out. In a closed area
    // the notice alone makes one row, which still counts as empty; with one unsent comment there
    // are two, and the footer follows.
    const bool noRoots = t.items().isEmpty() && rows.size() == (t.form().state == UgcAreaState::closed ? 1u : 0u);
    if (noRoots) return rows;
    const auto& expanded = t.expanded();
    const bool anyPending = !t.pending().isEmpty();
    for (const UgcPost& root : t.items()) {
        Planned r;
        r.source = &root;
        r.like = like;
        // The right to like is mixed in because it adds or removes the heart and changes the text
        // width, though nothing in the post itself changed.
        r.stamp = ucMix(ucStampOf(root), quint64(like));
        rows.push_back(r);
        const auto open = expanded.isEmpty() ? expanded.cend() : expanded.constFind(root.postid);
        const bool isOpen = open != expanded.cend();
        // An expanded thread shows the replies loaded for it, any other the short preview that
        // came with its root.
        const QList<UgcPost>& shown = isOpen ? *open : root.preview;
        qsizetype joined = shown.size();
        // Replies beyond the thread's limit stay out of the rows until joinMore() raises it. With
        // two and a half batches loaded, the first build gives one batch, and two calls of
        // joinMore() bring in the rest.
        if (isOpen && joined > kJoinBatch) joined = std::min(joined, qsizetype(m_joined.value(root.postid, kJoinBatch)));
        for (qsizetype i = 0; i < joined; ++i) {
            const UgcPost& reply = shown.at(i);
            Planned c;
            c.nested = true;
            c.source = &reply;
            c.like = like;
            c.stamp = ucMix(ucStampOf(reply), quint64(like));
            rows.push_back(c);
        }
        // Newest last under its thread, as the thread will show it once taken.
        if (anyPending)
            for (auto it = t.pending().crbegin(); it != t.pending().crend(); ++it)
                if (it->root == root.postid) pendingRow(*it, true);
        Planned ctl;
        ctl.kind = UcRowKind::thread;
        ctl.source = &root;
        // Counts what is not loaded yet, so it uses the whole loaded list and not the joined part.
        // With 12 replies and a preview of 2 it is 10. Zero is the floor, since the root's count
        // can be below the number of replies at hand.
        ctl.more = std::max(0, root.replies - int(shown.size()));
        ctl.collapsible = isOpen && shown.size() >= UgcCommentThread::kCollapseFrom;
        // A thread with nothing left to load and too short to collapse gets no control row.
        if (ctl.more > 0 || ctl.collapsible) {
            ctl.expanding = t.expanding(root.postid);
            ctl.stamp = ucMix(ucMix(quint64(ctl.more), quint64(ctl.expanding)), quint64(ctl.collapsible));
            rows.push_back(ctl);
            // Always shown under more than a batch (collapsible): the sheet finds the thread by it.
            if (joined < shown.size()) partly.push_back({root.postid, int(rows.size()) - 1});
        }
    }
    Planned footer;
    footer.kind = UcRowKind::footer;
    // The states are checked in this order: 1 loading, 2 failed, 3 more can be loaded, 4 the end.
    // A failed load thus shows as failed even though its cursor is still there. The number travels
    // in the field that holds a reply count in thread rows.
    const int state = t.loadingMore() ? 1 : t.moreFailed() ? 2 : !t.cursor().isEmpty() ? 3 : 4;
    footer.stamp = quint64(state);
    footer.more = state;
    rows.push_back(footer);
    return rows;
}

void UgcCommentRows::sync() {
    // A collapsed thread starts again from its first batch.
    if (!m_joined.isEmpty())
        m_joined.removeIf([&](const QHash<QString, int>::iterator it) { return !m_thread.expanded().contains(it.key()); });
    // This also refills m_partly with row numbers of the new plan, which match the model only
    // after the removals and insertions below.
    const std::vector<Planned> next = build(m_partly);
    const size_t n = m_rows.size(), m = next.size();
    size_t head = 0;
    while (head < n && head < m && sameKey(m_rows[head].key, next[head])) ++head;
    // The tail may not reach into the head, hence the limits of n - head and m - head; a row
    // counted in both would be kept twice. From A B C footer to A X C footer, the head is 1 and
    // the tail 2, so B is removed and X inserted. A row that moved is handled as a removal and an
    // insertion.
    size_t tail = 0;
    while (tail < n - head && tail < m - head && sameKey(m_rows[n - 1 - tail].key, next[m - 1 - tail])) ++tail;
    // Rows kept in place: only those that changed are taken again and repainted.
    auto refresh = [&](size_t oldFrom, size_t newFrom, size_t count) {
        // Sends at most one signal, from the first changed row to the last. If rows 2 and 5
        // changed, it covers 2 to 5, including the unchanged rows between them.
        std::optional<int> first;
        int last = -1;
        for (size_t i = 0; i < count; ++i) {
            UgcCommentRow& was = m_rows[oldFrom + i];
            const Planned& now = next[newFrom + i];
            if (was.stamp == now.stamp) continue;
            was = taken(now);
            if (!first) first = int(oldFrom + i);
            last = int(oldFrom + i);
        }
        if (first) Q_EMIT dataChanged(index(*first), index(last));
    };
    const size_t oldMid = n - head - tail, newMid = m - head - tail;
    // The head has the same row numbers before and after the change, so it can be refreshed first.
    // The tail has to wait until the middle has been exchanged.
    refresh(0, 0, head);
    if (oldMid > 0) {
        // The last row passed to the begin calls is inclusive, so an empty middle must not get
        // here: it would give a last row before the first.
        beginRemoveRows({}, int(head), int(head + oldMid - 1));
        m_rows.erase(m_rows.begin() + long(head), m_rows.begin() + long(head + oldMid));
        endRemoveRows();
    }
    if (newMid > 0) {
        // The new rows are copied before the insertion is announced, which leaves just the move
        // into m_rows between begin and end.
        std::vector<UgcCommentRow> added;
        added.reserve(newMid);
        for (size_t i = head; i < head + newMid; ++i) added.push_back(taken(next[i]));
        beginInsertRows({}, int(head), int(head + newMid - 1));
        m_rows.insert(m_rows.begin() + long(head), std::make_move_iterator(added.begin()),
                      std::make_move_iterator(added.end()));
        endInsertRows();
    }
    // The tail now sits after the new middle in both lists.
    refresh(head + newMid, head + newMid, tail);
}

// ---- delegate

struct UgcCommentDelegate::Layout {
    // The height counts from the row's top, while the rects and textAt share the coordinates of
    // the rect given to layoutOf(). A part the row does not have keeps a null rect, which is how
    // painting and hit-testing know to skip it.
    int height = 0;
    QRect avatar;
    QRect header;
    QRect quote;
    QPoint textAt;
    std::shared_ptr<UcLaid> text;
    QRect fold;
    QList<QRect> media;
    QRect footer;
    QRect like;
    QRect expand;
    QRect collapse;
    QRect retry;
    QRect drop;
    QRect moreRetry;
    QString prefix;
};

// The delegate reads its rows straight from this model by row number, so the model has to outlive
// it and the indexes passed in have to be the model's own.
UgcCommentDelegate::UgcCommentDelegate(const UgcCommentRows& rows, QObject* parent)
    : QStyledItemDelegate(parent), m_rows(rows) {}

// One comment's laid text together with what it was laid out from, so that layoutOf() can tell
// whether it still fits. The colours belong to it because they are fixed in the text's formats.
struct UgcCommentDelegate::KeptText {
    quint64 stamp = 0;
    QString text;
    QFont font;
    int width = 0;
    bool unfolded = false;
    QRgb primary = 0, soft = 0;
    std::shared_ptr<UcLaid> laid;
    bool folds = false;  // the fold control shows under it
};

// Looks in the newer set first, then in the older one. A text found in the older set moves up to
// the newer, so texts still in use survive the next turnover.
std::shared_ptr<UgcCommentDelegate::KeptText> UgcCommentDelegate::keptText(const QString& key) const {
    if (const auto it = m_kept.constFind(key); it != m_kept.cend()) return *it;
    const auto it = m_keptOlder.constFind(key);
    if (it == m_keptOlder.cend()) return {};
    // The pointer is copied before keep() runs, because keep() may replace the older set and with
    // it the entry the iterator stands on.
    std::shared_ptr<KeptText> text = *it;
    keep(key, text);
    return text;
}

// When the newer set is full it becomes the older one and the previous older set is dropped. The
// store therefore holds at most two sets of kKeptTexts entries, without tracking when each text
// was last used.
void UgcCommentDelegate::keep(const QString& key, std::shared_ptr<KeptText> text) const {
    if (m_kept.size() >= kKeptTexts) m_keptOlder = std::exchange(m_kept, {});
    m_kept.insert(key, std::move(text));
}

// Computes where everything in a row goes. It reads the left, right and top of rect but not its
// height, so sizeHint() can pass a height of 0 and read the real one from the result.
UgcCommentDelegate::Layout UgcCommentDelegate::layoutOf(const QRect& rect, const UgcCommentRow& row,
                                                        const QFont& base) const {
    Layout l;
    const int left = rect.left() + kUcPadX + (row.nested ? kIndent : 0);
    const int right = rect.right() - kUcPadX;
    switch (row.kind) {
        case UcRowKind::closed:
            l.height = 56;
            return l;
        case UcRowKind::footer:
            l.height = kUcFooterH;
            // The failed state alone gets a rect here, as it is the one footer that can be
            // clicked.
            if (row.more == 2) {
                const QFontMetrics fm(ucSized(base, 13));
                const int w = fm.horizontalAdvance(zk::tr(QStringLiteral("ugc_more_failed"))) + 24;
                l.moreRetry = QRect(rect.center().x() - w / 2, rect.top() + 8, w, kUcFooterH - 16);
            }
            return l;
        case UcRowKind::thread: {
            l.height = kUcThreadH;
            const QFontMetrics fm(ucSized(base, 12, true));
            // Control rows are not marked as nested, so the indent of the replies is added by
            // hand.
            const int indent = rect.left() + kUcPadX + kIndent;
            int x = indent;
            if (row.more > 0) {
                // While replies load, a spinner takes the place of the label and the collapse
                // control moves left. With a label of 90 px, collapse starts 98 + 16 = 114 px
                // after the indent; with the spinner, 24 + 16 = 40.
                const int w =
                    row.expanding
                        ? 24
                        : fm.horizontalAdvance(zk::trCount(QStringLiteral("ugc_expand_replies"), row.more)) + 8;
                l.expand = QRect(x, rect.top() + 4, w, kUcThreadH - 8);
                x += w + 16;
            }
            if (row.collapsible) {
                const int w = fm.horizontalAdvance(zk::tr(QStringLiteral("ugc_collapse"))) + 8;
                l.collapse = QRect(x, rect.top() + 4, w, kUcThreadH - 8);
            }
            return l;
        }
        case UcRowKind::pending: {
            const int pad = row.nested ? 6 : 10;
            const QFont f = ucSized(base, row.nested ? 13 : 14);
            l.prefix = row.replyName.isEmpty() ? QString()
                                               : zk::tr(QStringLiteral("ugc_reply_prefix"), {{"name", row.replyName}});
            // Left empty on purpose of the palette: the prefix gets its muted colour in paint(),
            // where the palette is known.
            QList<QTextLayout::FormatRange> formats;
            // A failed entry also offers to drop it, left of its retry.
            const int marks = row.failed ? 62 : 30;
            // The reserved width ends the text 6 px before the leftmost mark: 30 against a mark at
            // right - 24, or 62 against the drop mark at right - 56. There is no line limit, so an
            // unsent text shows in full.
            l.text = std::make_shared<UcLaid>(ucLayText(l.prefix + row.text, formats, f, right - marks - left, 1.5, 0));
            l.textAt = QPoint(left, rect.top() + pad);
            l.retry = QRect(right - 24, rect.top() + pad, 28, 28);
            if (row.failed) l.drop = QRect(right - 56, rect.top() + pad, 28, 28);
            // At least as high as the 28 px mark, so a nested entry of one short line still gets
            // 28 + 2 * 6 = 40.
            l.height = std::max(l.text->height, 28) + 2 * pad;
            return l;
        }
        case UcRowKind::comment:
            break;
    }
    const UgcPost& p = row.post;
    const int pad = row.nested ? 6 : 10;
    // A deleted comment gets a text position and a height only. Its laid text stays null, so
    // paint() must leave this case before it draws one.
    if (p.deleted) {
        const QFontMetrics fm(ucSized(base, 13, false, true));
        l.textAt = QPoint(left, rect.top() + pad);
        l.height = fm.height() + 2 * pad;
        return l;
    }
    const int r = row.nested ? 12 : 16;
    l.avatar = QRect(left, rect.top() + pad, 2 * r, 2 * r);
    const int x = left + 2 * r + 10;
    // In a root row 400 px wide, left is 16 and right 383; the text starts at 16 + 32 + 10 = 58
    // and has 383 - 44 - 58 = 281 px. The floor of 40 keeps a usable width in very narrow rows.
    const int w = std::max(40, right - (row.like ? kUcLikeW : 0) - x);
    int y = rect.top() + pad;
    const QFontMetrics name(ucSized(base, 12, true));
    l.header = QRect(x, y, w, name.height() + 2);
    y += l.header.height() + 2;
    if (p.quote) {
        l.quote = QRect(x, y, w, 44);
        y += 44 + 4;
    }
    const QFont tf = ucSized(base, row.nested ? 13 : 14);
    l.prefix = p.replyName.isEmpty() ? QString() : zk::tr(QStringLiteral("ugc_reply_prefix"), {{"name", p.replyName}});
    const ThemeColor& colors = presentThemeColor();
    const bool unfolded = m_rows.unfolded(p.postid);
    const QString shown = l.prefix + p.content;
    const QRgb primary = colors.primary().rgba(), soft = colors.soft().rgba();
    std::shared_ptr<KeptText> kept = keptText(row.key);
    // The stamp knows nothing of width, fold state, theme colours, font or the translated prefix,
    // so each is compared by itself. In return any change of the stamp, even a new like count,
    // lays the text out again.
    if (!kept || kept->stamp != row.stamp || kept->width != w || kept->unfolded != unfolded ||
        kept->primary != primary || kept->soft != soft || kept->text != shown || kept->font != tf) {
        QList<QTextLayout::FormatRange> formats;
        if (!l.prefix.isEmpty()) {
            QTextCharFormat muted;
            muted.setForeground(colors.soft());
            formats.append({0, int(l.prefix.size()), muted});
        }
        // Segment offsets count code points: walk the pieces in UTF-16 units.
        int at = int(l.prefix.size());
        // With a prefix of 5 units and the pieces "hi " and "@bob", the position goes from 5 to 8
        // to 12 and the mention is coloured from 8 over 4 units. An emoji outside the basic plane
        // moves it by 2, though it is one code point.
        for (const UgcRichPiece& piece : ugcRichPieces(p.content, p.rich)) {
            if (piece.seg) {
                QTextCharFormat f;
                f.setForeground(colors.primary());
                if (!piece.seg->isMention()) f.setFontUnderline(true);
                formats.append({at, int(piece.text.size()), f});
            }
            at += int(piece.text.size());
        }
        kept = std::make_shared<KeptText>();
        kept->stamp = row.stamp;
        kept->text = shown;
        kept->font = tf;
        kept->width = w;
        kept->unfolded = unfolded;
        kept->primary = primary;
        kept->soft = soft;
        kept->laid = std::make_shared<UcLaid>(ucLayText(shown, formats, tf, w, 1.35, unfolded ? 0 : kMaxLines));
        // A folded text needs the control when it was cut. An unfolded one is never cut, so it is
        // laid out a second time with the limit to learn whether there is anything to collapse;
        // the formats are left out, as only the cut is read.
        kept->folds = kept->laid->cut || (unfolded && ucLayText(shown, {}, tf, w, 1.35, kMaxLines).cut);
        keep(row.key, kept);
    }
    // The kept layout holds no row position, so it stays usable when the row scrolls or moves;
    // textAt carries the position.
    l.text = kept->laid;
    l.textAt = QPoint(x, y);
    y += l.text->height;
    if (kept->folds) {
        const QFontMetrics fm(ucSized(base, 12, true));
        const QString label = zk::tr(unfolded ? QStringLiteral("ugc_collapse") : QStringLiteral("ugc_expand"));
        l.fold = QRect(x, y + 2, fm.horizontalAdvance(label) + 8, fm.height() + 4);
        y += l.fold.height() + 2;
    }
    if (!p.media.isEmpty()) {
        y += 6;
        int mx = x;
        // One line of cells, as many as fit whole. At a width of 281 they start at 0, 70, 140 and
        // 210, the last ending at 274, so a fifth item is not shown. Cell i always stands for
        // media item i, which paint() relies on.
        for (int i = 0; i < p.media.size() && mx + kUcMedia <= x + w; ++i) {
            l.media << QRect(mx, y, kUcMedia, kUcMedia);
            mx += kUcMedia + kUcGap;
        }
        y += kUcMedia;
    }
    const QFontMetrics small(ucSized(base, 11));
    l.footer = QRect(x, y + 4, w, small.height());
    y = l.footer.bottom() + 1;
    if (row.like) l.like = QRect(right - kUcLikeW + 2, rect.top() + pad, 40, 40);
    // The row ends below the footer or the avatar, whichever is lower. The bottom of a QRect is
    // its last pixel inside, hence the + 1. For a root the avatar alone demands 10 + 32 + 10 = 52.
    l.height = std::max(y, l.avatar.bottom() + 1) - rect.top() + pad;
    return l;
}

QSize UgcCommentDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const UgcCommentRow& row = m_rows.rowAt(index.row());
    // The height depends on the width through the wrapping, so a view has to give the real width;
    // 400 stands in when the option has none.
    const QRect rect(0, 0, option.rect.width() > 0 ? option.rect.width() : 400, 0);
    return QSize(rect.width(), layoutOf(rect, row, option.font).height);
}

void UgcCommentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const UgcCommentRow& row = m_rows.rowAt(index.row());
    const Layout l = layoutOf(option.rect, row, option.font);
    const ThemeColor& colors = presentThemeColor();
    const QPalette& pal = option.palette;
    const QColor text = pal.color(QPalette::Text);
    const QColor muted = ucMutedOf(pal);
    const QColor faint = colors.onSurfaceFaint();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont base = option.font;
    // The cases leave by break and not by return, so that the restore at the end always matches
    // the save above.
    switch (row.kind) {
        case UcRowKind::closed: {
            const QRect box = option.rect.adjusted(kUcPadX, 8, -kUcPadX, -8);
            painter->setPen(Qt::NoPen);
            painter->setBrush(colors.warnBg());
            painter->drawRoundedRect(box, 8, 8);
            painter->setPen(colors.warnText());
            painter->setFont(ucSized(base, 13));
            painter->drawText(box.adjusted(14, 0, -14, 0), Qt::AlignVCenter | Qt::AlignLeft,
                              QStringLiteral("\U0001F512  ") + zk::tr(QStringLiteral("ugc_closed_comment")));
            break;
        }
        case UcRowKind::footer: {
            painter->setFont(ucSized(base, 13));
            if (row.more == 1) {
                QPen pen(colors.primary(), 2);
                painter->setPen(pen);
                const QRect arc(option.rect.center().x() - 9, option.rect.center().y() - 9, 18, 18);
                // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
                // o'clock: this is a three-quarter ring that starts at the top. The angle is
                // fixed, so repainting does not turn it.
                painter->drawArc(arc, 90 * 16, 270 * 16);
            } else if (row.more == 2) {
                painter->setPen(colors.primary());
                painter->drawText(l.moreRetry, Qt::AlignCenter, zk::tr(QStringLiteral("ugc_more_failed")));
            } else if (row.more == 4) {
                painter->setPen(faint);
                painter->drawText(option.rect, Qt::AlignCenter, zk::tr(QStringLiteral("ugc_no_more")));
            }
            break;
        }
        case UcRowKind::thread: {
            painter->setFont(ucSized(base, 12, true));
            painter->setPen(colors.primary());
            if (row.more > 0) {
                if (row.expanding) {
                    painter->setPen(QPen(colors.primary(), 2));
                    const QRect arc(l.expand.left() + 3, l.expand.center().y() - 7, 14, 14);
                    painter->drawArc(arc, 90 * 16, 270 * 16);
                } else {
                    painter->drawText(l.expand, Qt::AlignVCenter | Qt::AlignLeft,
                                      zk::trCount(QStringLiteral("ugc_expand_replies"), row.more));
                }
            }
            if (row.collapsible) {
                painter->setPen(colors.primary());
                painter->drawText(l.collapse, Qt::AlignVCenter | Qt::AlignLeft, zk::tr(QStringLiteral("ugc_collapse")));
            }
            break;
        }
        case UcRowKind::pending: {
            // An entry still on its way is drawn faded; a failed one gets full strength, along
            // with its marks. The restore at the end undoes the opacity.
            painter->setOpacity(row.failed ? 1.0 : 0.6);
            if (!l.prefix.isEmpty()) {
                QTextCharFormat f;
                f.setForeground(muted);
                // Changing the formats here affects nobody else: a pending text is laid out anew
                // for each call and is not kept, unlike a comment's.
                l.text->layout->setFormats({{0, int(l.prefix.size()), f}});
            }
            painter->setPen(text);
            l.text->layout->draw(painter, l.textAt);
            if (row.failed) {
                const QRect icon(l.retry.center().x() - 9, l.retry.center().y() - 9, 18, 18);
                painter->setPen(QPen(colors.dangerAction(), 2));
                painter->setBrush(Qt::NoBrush);
                painter->drawEllipse(icon.adjusted(1, 1, -1, -1));
                painter->setFont(ucSized(base, 12, true));
                painter->drawText(icon, Qt::AlignCenter, QStringLiteral("!"));
                painter->setPen(faint);
                painter->setFont(ucSized(base, 16));
                painter->drawText(l.drop, Qt::AlignCenter, QStringLiteral("\u00D7"));
            } else {
                painter->setPen(QPen(colors.primary(), 2));
                const QRect arc(l.retry.center().x() - 9, l.retry.center().y() - 9, 18, 18);
                painter->drawArc(arc, 90 * 16, 270 * 16);
            }
            break;
        }
        case UcRowKind::comment: {
            const UgcPost& p = row.post;
            if (p.deleted) {
                painter->setFont(ucSized(base, 13, false, true));
                painter->setPen(faint);
                painter->drawText(QRect(l.textAt, QSize(option.rect.width(), option.rect.height())),
                                  Qt::AlignLeft | Qt::AlignTop, zk::tr(QStringLiteral("ugc_deleted")));
                break;
            }
            // Avatar: the account's picture once it is in memory, else its initial on a colour; a plain
            // circle when anonymous or gone.
            const bool account = !p.author.anon && !p.author.gone;
            const QImage face = account && m_pictures.avatar ? m_pictures.avatar(p.author) : QImage();
            const QString name = ugcAuthorName(p.author);
            if (!face.isNull()) {
                QPainterPath round;
                round.addEllipse(QRectF(l.avatar));
                painter->save();
                painter->setClipPath(round);
                painter->drawImage(
                    l.avatar, face.scaled(l.avatar.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
                painter->restore();
            } else {
                // A copy of a circle drawn once: filled here, its many spans would go to Qt's thread pool.
                paintImCircle(*painter, QRectF(l.avatar), account ? colors.avatarBg() : faint);
                painter->setPen(colors.onPrimary());
                painter->setFont(ucSized(base, l.avatar.height() / 2, true));
                if (account) painter->drawText(l.avatar, Qt::AlignCenter, name.left(1).toUpper());
            }
            // Header: name and badges.
            const QFont nameFont = ucSized(base, 12, true);
            painter->setFont(nameFont);
            painter->setPen(muted);
            const QFontMetrics nfm(nameFont);
            // The name gets at most half of the header, which leaves the other half for the
            // badges.
            const QString shownName = nfm.elidedText(name, Qt::ElideRight, l.header.width() / 2);
            painter->drawText(l.header, Qt::AlignLeft | Qt::AlignVCenter, shownName);
            int bx = l.header.left() + nfm.horizontalAdvance(shownName) + 6;
            // Each badge moves bx past itself, so the order of the calls is the order from left to
            // right. A label 40 px wide makes a badge of 50 and puts the next one 54 px further
            // on.
            auto badge = [&](const QString& label, const QColor& tone) {
                const QFont bf = ucSized(base, 10, true);
                const int bw = QFontMetrics(bf).horizontalAdvance(label) + 10;
                const QRect b(bx, l.header.top() + 1, bw, l.header.height() - 2);
                QColor fill = tone;
                fill.setAlpha(40);
                painter->setPen(Qt::NoPen);
                painter->setBrush(fill);
                painter->drawRoundedRect(b, 4, 4);
                painter->setPen(tone);
                painter->setFont(bf);
                painter->drawText(b, Qt::AlignCenter, label);
                bx += bw + 4;
            };
            const QString owner = p.byOwner && m_ownerBadge ? m_ownerBadge(p) : QString();
            if (!owner.isEmpty()) badge(owner, colors.primary());
            if (p.pinned > 0)
                badge(zk::tr(p.pinned == 2 ? QStringLiteral("ugc_pinned_ops") : QStringLiteral("ugc_pinned")),
                      colors.warnText());
            if (p.quote) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(colors.fieldFill());
                painter->drawRoundedRect(l.quote, 6, 6);
                painter->setBrush(colors.primary());
                painter->drawRect(QRect(l.quote.left(), l.quote.top() + 4, 3, l.quote.height() - 8));
                const QRect inner = l.quote.adjusted(10, 4, -8, -4);
                painter->setFont(ucSized(base, 12, true));
                painter->setPen(muted);
                const UgcQuote& q = *p.quote;
                // A deleted or muted quote shows a notice in place of both author and text. If it
                // is both, the deleted wording wins.
                if (q.deleted || q.muted) {
                    painter->setFont(ucSized(base, 12, false, true));
                    painter->drawText(
                        inner, Qt::AlignLeft | Qt::AlignVCenter,
                        zk::tr(q.deleted ? QStringLiteral("ugc_quote_deleted") : QStringLiteral("ugc_quote_muted")));
                } else {
                    // The quote box is 44 px high and loses 8 to its margins, so author and text
                    // get 18 px each. The text is simplified first, which turns its line breaks
                    // into spaces and lets it elide as one line.
                    const int half = inner.height() / 2;
                    painter->drawText(QRect(inner.left(), inner.top(), inner.width(), half),
                                      Qt::AlignLeft | Qt::AlignVCenter, ugcAuthorName(q.author()));
                    painter->setFont(ucSized(base, 12));
                    const QFontMetrics qfm(painter->font());
                    painter->drawText(QRect(inner.left(), inner.top() + half, inner.width(), half),
                                      Qt::AlignLeft | Qt::AlignVCenter,
                                      qfm.elidedText(q.text.simplified(), Qt::ElideRight, inner.width()));
                }
            }
            // The pen colours the parts of the text that have no format of their own; the prefix,
            // links and mentions carry their colours in the kept layout.
            painter->setPen(text);
            l.text->layout->draw(painter, l.textAt);
            if (!l.fold.isNull()) {
                painter->setFont(ucSized(base, 12, true));
                painter->setPen(colors.primary());
                painter->drawText(
                    l.fold, Qt::AlignLeft | Qt::AlignVCenter,
                    zk::tr(m_rows.unfolded(p.postid) ? QStringLiteral("ugc_collapse") : QStringLiteral("ugc_expand")));
            }
            const QString mediaBase = m_mediaBase ? m_mediaBase() : QString();
            for (int i = 0; i < l.media.size(); ++i) {
                const UgcMedia& m = p.media[i];
                painter->setPen(Qt::NoPen);
                painter->setBrush(colors.fieldFill());
                painter->drawRoundedRect(l.media[i], 8, 8);
                // Voice clips have no picture, so they get no address and fall through to the
                // glyph, as do items whose picture is not available.
                const QString address = m.isVoice() ? QString() : ugcCellAddress(m, mediaBase);
                const QImage shot = m_pictures.picture && !address.isEmpty() ? m_pictures.picture(address) : QImage();
                if (!shot.isNull()) {
                    // Cover: the middle of the picture at the cell's shape.
                    QPainterPath cell;
                    cell.addRoundedRect(QRectF(l.media[i]), 8, 8);
                    // A picture of 200 x 100 in a cell of 64 x 64 scales to 128 x 64, and the
                    // source rect then starts at x = 32, cutting 32 px off each side.
                    const QSize scaled = shot.size().scaled(l.media[i].size(), Qt::KeepAspectRatioByExpanding);
                    const QRect src((scaled.width() - l.media[i].width()) / 2,
                                    (scaled.height() - l.media[i].height()) / 2, l.media[i].width(),
                                    l.media[i].height());
                    painter->save();
                    painter->setClipPath(cell);
                    painter->drawImage(l.media[i], shot.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                       src);
                    painter->restore();
                    // A video goes on to get its play glyph over the picture; for an image the
                    // picture is enough.
                    if (!m.isVideo()) continue;
                }
                painter->setPen(muted);
                painter->setFont(ucSized(base, 18));
                const QString glyph = m.isVideo()   ? QStringLiteral("\u25B6")
                                      : m.isVoice() ? QStringLiteral("\U0001F3A4 %1\"").arg(m.sec)
                                                    : QStringLiteral("\U0001F5BC");
                if (m.isVoice()) painter->setFont(ucSized(base, 12));
                painter->drawText(l.media[i], Qt::AlignCenter, glyph);
            }
            painter->setFont(ucSized(base, 11));
            painter->setPen(faint);
            QString foot = relativeTime(p.createTime());
            if (p.editedMs > 0) foot += QStringLiteral("  \u00B7  ") + zk::tr(QStringLiteral("ugc_comment_edited"));
            painter->drawText(l.footer, Qt::AlignLeft | Qt::AlignVCenter, foot);
            if (!l.like.isNull()) {
                // The heart takes the upper 22 px of the 40 px target and the count stands below
                // it. The count's box is 8 px wider than the target, to give longer numbers room.
                // A count of zero is not drawn.
                const QRect heart(l.like.left(), l.like.top(), l.like.width(), 22);
                painter->setFont(ucSized(base, 18));
                painter->setPen(p.liked ? colors.dangerAction() : faint);
                painter->drawText(heart, Qt::AlignCenter,
                                  p.liked ? QStringLiteral("\u2665") : QStringLiteral("\u2661"));
                if (p.likes > 0) {
                    painter->setFont(ucSized(base, 11));
                    painter->setPen(muted);
                    painter->drawText(QRect(l.like.left() - 4, heart.bottom(), l.like.width() + 8, 16), Qt::AlignCenter,
                                      compactCount(p.likes));
                }
            }
            break;
        }
    }
    painter->restore();
}

QRect UgcCommentDelegate::partRect(const QRect& rowRect, const QModelIndex& index, Part part) const {
    const UgcCommentRow& row = m_rows.rowAt(index.row());
    // Uses the stored font, where paint() takes the option's. The two have to be the same, or the
    // hit rects drift away from what is drawn.
    const Layout l = layoutOf(rowRect, row, m_font);
    switch (part) {
        case Part::like:
            return l.like;
        case Part::expand:
            return l.expand;
        case Part::collapse:
            return l.collapse;
        case Part::retry:
            // The layout sets this rect for every pending row, since the spinner is drawn in the
            // same place. It counts as a button only once sending has failed.
            return row.kind == UcRowKind::pending && row.failed ? l.retry : QRect();
        case Part::drop:
            return row.kind == UcRowKind::pending && row.failed ? l.drop : QRect();
        case Part::fold:
            return l.fold;
        case Part::moreRetry:
            return l.moreRetry;
        case Part::body:
            // Covers the whole row, its media cells included: they are not parts of their own, so
            // a click on a picture answers body.
            return row.kind == UcRowKind::comment && !row.post.deleted ? rowRect : QRect();
        case Part::none:
            break;
    }
    return {};
}

UgcCommentDelegate::Part UgcCommentDelegate::partAt(const QRect& rowRect, const QModelIndex& index,
                                                    const QPoint& at) const {
    // The body comes last because it contains the other parts of a comment; tried earlier, it
    // would swallow clicks on the heart and the fold control. Every try lays the row out again,
    // with a comment's text coming from the kept ones.
    for (Part p : {Part::like, Part::expand, Part::collapse, Part::retry, Part::drop, Part::fold, Part::moreRetry,
                   Part::body}) {
        const QRect r = partRect(rowRect, index, p);
        if (!r.isNull() && r.contains(at)) return p;
    }
    return Part::none;
}

}  // namespace zk
