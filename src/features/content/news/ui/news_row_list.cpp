/*
 * Turns NewsRow values into a scrolling list: the model swaps the changed tail, the delegate
 * measures and paints each row, and the view maps a mouse release back onto the same geometry.
 * Heights, painting and hit boxes are computed separately from the same fonts and paddings, so
 * sizeHint(), the paint methods and actionRect() have to change together. Painting also drives
 * picture loading: a paint asks picture(), gets an empty pixmap at first, and the finished load
 * stores the image and repaints. Taps and scrolling reach the page through callbacks, each of
 * which may be left unset.
 */
#include "features/content/news/ui/news_row_list.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/content/news/news_open.h"
#include "features/content/news/ui/news_card_tile.h"
#include "themes/themes.h"
#include "widgets/badge_tone.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/text_scale.h"

#include <QAbstractItemDelegate>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace zk {

namespace news_row_list_detail {

constexpr int kPadX = 16;
constexpr int kAuthorHeight = 64;
constexpr int kFooterHeight = 48;
constexpr int kThumbW = 72;
constexpr int kThumbH = 54;

// The height a card row gains for its action line. sizeHint(), paintCard() and actionRect() share
// it, so the reserved space, the drawing and the tap area agree.
int actionLine(const QWidget* w) {
    return QFontMetrics(KitTextScale::sized(w, 12)).height() + 16;
}

// The cancel action's box at the right end of a line.
QRect actionBox(const QWidget* w, const QRect& line, const QString& label) {
    const QFontMetrics fm(KitTextScale::sized(w, 13, QFont::Medium));
    const int width = std::min(fm.horizontalAdvance(label) + 24, std::max(1, line.width() * 2 / 5));
    // QRect::right() is the last pixel inside, hence the + 1: with a line from 0 to 399 and a
    // width of 84 the box runs from 300 to 383, leaving 16 pixels free.
    return QRect(line.right() - kPadX - width + 1, line.top() + (line.height() - 32) / 2, width, 32);
}

void paintAction(QPainter& p, const QWidget* w, const QRect& box, const QString& label) {
    const ThemeColor& theme = presentThemeColor();
    p.setFont(KitTextScale::sized(w, 13, QFont::Medium));
    p.setPen(theme.soft());
    // Text wider than the capped box is shortened with an ellipsis, keeping 4 pixels free on
    // either side.
    p.drawText(box, Qt::AlignCenter, QFontMetrics(p.font()).elidedText(label, Qt::ElideRight, box.width() - 8));
}

void paintBadge(QPainter& p, const QWidget* w, const QPoint& at, const QString& text, BadgeTone tone, int h) {
    const BadgeColors colors = badgeColors(presentThemeColor(), tone);
    p.setFont(KitTextScale::sized(w, 11, QFont::Medium));
    // Six pixels of padding on either side of the text. badgeWidth() repeats this sum with the
    // same font, and paintMine() relies on it to place the text after the badge.
    const int width = QFontMetrics(p.font()).horizontalAdvance(text) + 12;
    const QRect box(at.x(), at.y(), width, h);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.background);
    p.drawRoundedRect(box, 4, 4);
    p.setPen(colors.foreground);
    p.drawText(box, Qt::AlignCenter, text);
}

int badgeWidth(const QWidget* w, const QString& text) {
    return QFontMetrics(KitTextScale::sized(w, 11, QFont::Medium)).horizontalAdvance(text) + 12;
}

// Any state other than 1, 2 or 3 takes the warning tone, matching stateKey(), which labels the
// same states as hidden.
BadgeTone stateTone(qint64 state) {
    switch (state) {
        case 1:
            return BadgeTone::primary;
        case 2:
            return BadgeTone::success;
        case 3:
            return BadgeTone::critical;
        default:
            return BadgeTone::warn;
    }
}

QString stateKey(qint64 state) {
    switch (state) {
        case 1:
            return QStringLiteral("news_state_pending_short");
        case 2:
            return QStringLiteral("news_state_published_short");
        case 3:
            return QStringLiteral("news_state_rejected_short");
        default:
            return QStringLiteral("news_state_hidden_short");
    }
}

// One delegate serves all rows. It reads them straight from the list rather than through data(),
// so a row index has to be valid in rows() at the time of the call.
class Delegate : public QAbstractItemDelegate {
public:
    explicit Delegate(NewsRowList* list) : QAbstractItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const NewsRow& row = m_list->rows().at(index.row());
        // Row heights depend on the width because titles wrap; the floor of 1 keeps the measuring
        // meaningful before the view has a size.
        const int width = std::max(1, option.rect.width());
        switch (row.kind) {
            case NewsRow::Kind::card: {
                const NewsCardTile tile(m_list);
                return {width, tile.height(row.card, width) + (row.action.isEmpty() ? 0 : actionLine(m_list))};
            }
            case NewsRow::Kind::author:
                return {width, kAuthorHeight};
            case NewsRow::Kind::mine:
                return {width, mineHeight(row, width)};
            case NewsRow::Kind::footer:
                return {width, kFooterHeight};
        }
        return {width, 0};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QList<NewsRow>& rows = m_list->rows();
        const NewsRow& row = rows.at(index.row());
        const QRect r = option.rect;
        const ThemeColor& theme = presentThemeColor();
        // The branches change font, pen, brush and render hints on a painter shared with the other
        // rows; save and restore keep that from leaking into the next one.
        p->save();
        switch (row.kind) {
            case NewsRow::Kind::card:
                paintCard(*p, r, row);
                break;
            case NewsRow::Kind::author:
                paintAuthor(*p, r, row);
                break;
            case NewsRow::Kind::mine:
                paintMine(*p, r, row);
                break;
            case NewsRow::Kind::footer:
                paintFooter(*p, r, row);
                break;
        }
        // The divider separates articles or authors from each other, so the final one gets none,
        // whether it ends the list or stands just before the footer.
        const bool last = index.row() + 1 >= rows.size() || rows.at(index.row() + 1).kind == NewsRow::Kind::footer;
        if (row.kind != NewsRow::Kind::footer && !last)
            p->fillRect(QRect(kPadX, r.bottom(), r.width() - 2 * kPadX, 1), theme.divider());
        p->restore();
    }

private:
    int mineHeight(const NewsRow& row, int width) const {
        const int text = width - 2 * kPadX - (row.card.cover.isEmpty() ? 0 : kThumbW + 12);
        const QFontMetrics title(KitTextScale::sized(m_list, 14, QFont::DemiBold));
        // The height of 10000 is just room to wrap in; the real limit is the two lines applied
        // below.
        const QRect t = title.boundingRect(QRect(0, 0, std::max(1, text), 10000), Qt::TextWordWrap, row.card.title);
        int h = std::min(t.height(), title.lineSpacing() * 2) + 6 + QFontMetrics(KitTextScale::sized(m_list, 12)).height() + 6;
        // The reason is measured with its translated wording around it, as it is painted, and
        // counts for two lines at most. Other states reserve nothing for it.
        if (row.card.state == 3 && !row.mine.rejectreason.isEmpty())
            h += std::min(QFontMetrics(KitTextScale::sized(m_list, 12))
                              .boundingRect(QRect(0, 0, std::max(1, text), 10000), Qt::TextWordWrap,
                                            zk::tr(QStringLiteral("news_reject_reason"),
                                                   {{QStringLiteral("reason"), row.mine.rejectreason}}))
                              .height(),
                          QFontMetrics(KitTextScale::sized(m_list, 12)).lineSpacing() * 2) +
                 4;
        // A short text still leaves room for the thumbnail; the 24 are the 12 pixels above and
        // below that paintMine() insets.
        return std::max(h, row.card.cover.isEmpty() ? 0 : kThumbH) + 24;
    }

    void paintCard(QPainter& p, const QRect& r, const NewsRow& row) const {
        const NewsCardTile tile(m_list);
        const int th = tile.height(row.card, r.width());
        // Only pictures of published articles may be kept on disk; covers in other states are
        // loaded with persist off.
        const bool persist = row.card.state == 2;
        QPointer<NewsRowList> list = m_list;
        tile.paint(p, QRect(r.left(), r.top(), r.width(), th), row.card, m_list->config(), row.read,
                   [list, persist](const QString& url, const QSize&) { return list ? list->picture(url, persist) : QPixmap(); });
        if (row.action.isEmpty()) return;
        // The action line starts 8 pixels inside the tile's bottom margin, so it ends 8 pixels
        // above the end of the row. actionRect() repeats this offset, and a change to one alone
        // would shift the tap area off the label.
        const QRect line(r.left(), r.top() + th - 8, r.width(), actionLine(m_list));
        const QRect box = actionBox(m_list, line, row.action);
        if (!row.note.isEmpty()) {
            p.setFont(KitTextScale::sized(m_list, 12));
            p.setPen(presentThemeColor().soft());
            // The note ends 8 pixels before the action box, and is elided to that width so the two
            // never overlap.
            const QRect noteBox(kPadX, line.top(), box.left() - kPadX - 8, line.height());
            p.drawText(noteBox, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(p.font()).elidedText(row.note, Qt::ElideRight, noteBox.width()));
        }
        paintAction(p, m_list, box, row.action);
    }

    // Chooses between three looks, first for the avatar and then for the text: unavailable wins
    // over official, and official over a named author. An author without a name is shown by sn.
    void paintAuthor(QPainter& p, const QRect& r, const NewsRow& row) const {
        const ThemeColor& theme = presentThemeColor();
        const NewsAuthor& a = row.author;
        const QRect avatar(r.left() + kPadX, r.top() + (r.height() - 40) / 2, 40, 40);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The icons are requested at the device's pixel ratio so they stay sharp on high density
        // screens.
        const qreal dpr = p.device()->devicePixelRatioF();
        if (a.unavailable) {
            p.setBrush(theme.fieldFill());
            p.drawEllipse(avatar);
            // Half of the 22 pixel icon, which centres it in the circle.
            p.drawPixmap(avatar.center() - QPoint(11, 11),
                         AppIcons::pixmap(AppIcon::personOff, theme.muted(), 22, dpr));
        } else if (a.official) {
            QColor tint = theme.primary();
            tint.setAlphaF(0.16);
            p.setBrush(tint);
            p.drawEllipse(avatar);
            p.drawPixmap(avatar.center() - QPoint(11, 11),
                         AppIcons::pixmap(AppIcon::verifiedUserFilled, theme.primary(), 22, dpr));
        } else {
            p.setBrush(theme.avatarBg());
            p.drawEllipse(avatar);
            p.setPen(theme.onPrimary());
            p.setFont(KitTextScale::sized(m_list, 16, QFont::DemiBold));
            const QString name = a.name.isEmpty() ? a.sn : a.name;
            p.drawText(avatar, Qt::AlignCenter, name.left(1).toUpper());
        }
        const QRect box =
            row.action.isEmpty() ? QRect(r.right(), r.top(), 0, r.height()) : actionBox(m_list, r, row.action);
        // right() is the avatar's last pixel, so 13 leaves a gap of 12: the avatar covers 16 to 55
        // and the text starts at 68.
        const int x = avatar.right() + 13;
        const int room = std::max(1, box.left() - 8 - x);
        if (a.unavailable) {
            p.setFont(KitTextScale::sized(m_list, 16));
            p.setPen(theme.soft());
            p.drawText(QRect(x, r.top(), room, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       zk::tr(QStringLiteral("account_unavailable")));
        } else if (a.official) {
            paintBadge(p, m_list, QPoint(x, r.center().y() - 11), zk::tr(QStringLiteral("news_official")),
                       BadgeTone::primary, 22);
        } else {
            p.setFont(KitTextScale::sized(m_list, 16, QFont::DemiBold));
            p.setPen(m_list->palette().color(QPalette::WindowText));
            const QFontMetrics fm(p.font());
            // Twenty pixels are held back for the badge that may follow the name, also for authors
            // who have none.
            const QString name = fm.elidedText(a.name.isEmpty() ? a.sn : a.name, Qt::ElideRight, room - 20);
            p.drawText(QRect(x, r.top(), room, r.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
            if (a.badge) {
                const int s = fm.height() - 4;
                p.drawPixmap(x + fm.horizontalAdvance(name) + 4, r.center().y() - s / 2,
                             AppIcons::pixmap(AppIcon::verifiedUserFilled, theme.primary(), s, dpr));
            }
        }
        if (!row.action.isEmpty()) paintAction(p, m_list, box, row.action);
    }

    // Draws from top to bottom with y as the running position: title, badge and meta line, then
    // the reject reason. The thumbnail stands apart at the top right. Each step of y has its
    // counterpart in mineHeight().
    void paintMine(QPainter& p, const QRect& r, const NewsRow& row) const {
        const ThemeColor& theme = presentThemeColor();
        const NewsCard& c = row.card;
        const bool thumb = !c.cover.isEmpty();
        const QRect inner = r.adjusted(kPadX, 12, -kPadX, -12);
        const int textW = inner.width() - (thumb ? kThumbW + 12 : 0);
        int y = inner.top();
        p.setFont(KitTextScale::sized(m_list, 14, QFont::DemiBold));
        p.setPen(m_list->palette().color(QPalette::WindowText));
        const QFontMetrics tf(p.font());
        const int titleH =
            std::min(tf.boundingRect(QRect(0, 0, std::max(1, textW), 10000), Qt::TextWordWrap, c.title).height(),
                     tf.lineSpacing() * 2);
        p.save();
        // Wrapped text has no line limit of its own, so the clip cuts a longer title after its
        // second line.
        p.setClipRect(QRect(inner.left(), y, textW, titleH));
        p.drawText(QRect(inner.left(), y, textW, titleH), Qt::TextWordWrap, c.title);
        p.restore();
        y += titleH + 6;
        const QFontMetrics mf(KitTextScale::sized(m_list, 12));
        const int mh = mf.height();
        const QString state = zk::tr(stateKey(c.state));
        // The badge gets the height of the meta font, which keeps it level with the text to its
        // right.
        paintBadge(p, m_list, QPoint(inner.left(), y), state, stateTone(c.state), mh);
        int x = inner.left() + badgeWidth(m_list, state) + 10;
        QStringList meta{relativeTime(row.mine.createtime)};
        // Views and heat are shown for published articles; the other states show just the time.
        if (c.state == 2) {
            meta << zk::trCountOf(QStringLiteral("news_views"), {{QStringLiteral("n"), compactCount(row.mine.views)}})
                 << zk::tr(QStringLiteral("news_heat"), {{QStringLiteral("n"), compactCount(c.heat)}});
        }
        p.setFont(KitTextScale::sized(m_list, 12));
        p.setPen(theme.soft());
        for (const QString& m : meta) {
            // Pieces that would start beyond the text column are left out, so on a narrow row the
            // later ones go first and none runs under the thumbnail.
            if (m.isEmpty() || x >= inner.left() + textW) continue;
            p.drawText(QRect(x, y, inner.left() + textW - x, mh), Qt::AlignLeft | Qt::AlignVCenter, m);
            x += mf.horizontalAdvance(m) + 10;
        }
        y += mh + 6;
        if (c.state == 3 && !row.mine.rejectreason.isEmpty()) {
            const QString reason =
                zk::tr(QStringLiteral("news_reject_reason"), {{QStringLiteral("reason"), row.mine.rejectreason}});
            p.setPen(theme.dangerAction());
            // The box offers two lines even for a shorter reason; only the text itself is drawn,
            // so the unused part stays invisible.
            const QRect box(inner.left(), y, textW, mf.lineSpacing() * 2);
            p.save();
            p.setClipRect(box);
            p.drawText(box, Qt::TextWordWrap, reason);
            p.restore();
        }
        if (thumb) {
            const QRect box(inner.right() - kThumbW + 1, inner.top(), kThumbW, kThumbH);
            QPainterPath clip;
            clip.addRoundedRect(box, 6, 6);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setClipPath(clip);
            const QPixmap pm = m_list->picture(m_list->config().url(c.cover), c.state == 2);
            // An empty pixmap means still loading, failed or no loader, and all three look the
            // same: a plain filled box.
            if (pm.isNull()) {
                p.fillRect(box, theme.fieldFill());
            } else {
                const QPixmap scaled = pm.scaled(box.size() * pm.devicePixelRatio(), Qt::KeepAspectRatioByExpanding,
                                                 Qt::SmoothTransformation);
                const QRect src((scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2, box.width(),
                                box.height());
                p.drawPixmap(box, scaled, src);
            }
            p.restore();
        }
    }

    void paintFooter(QPainter& p, const QRect& r, const NewsRow& row) const {
        const ThemeColor& theme = presentThemeColor();
        p.setFont(KitTextScale::sized(m_list, 12));
        p.setPen(row.footerError ? theme.dangerAction() : theme.onSurfaceFaint());
        p.drawText(r, Qt::AlignCenter, row.footer);
    }

    NewsRowList* m_list;
};

}  // namespace news_row_list_detail

// The delegate draws without this; the roles give accessibility tools and other readers of the
// model a plain text for each row.
QVariant NewsRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    if (role == Qt::AccessibleTextRole || role == Qt::DisplayRole) {
        const NewsRow& r = m_rows[index.row()];
        switch (r.kind) {
            case NewsRow::Kind::card:
            case NewsRow::Kind::mine:
                return r.card.title;
            case NewsRow::Kind::author:
                return r.author.name.isEmpty() ? r.author.sn : r.author.name;
            case NewsRow::Kind::footer:
                return r.footer;
        }
    }
    return {};
}

// Finds the longest equal head, removes the rest of the old rows and inserts the rest of the new.
// With 20 articles and a footer replaced by 40 articles, keep is 20: row 20 is removed and rows 20
// to 39 are inserted. Equal lists emit no signals, and a shortened list only removes.
void NewsRowModel::setRows(const QList<NewsRow>& rows) {
    qsizetype keep = 0;
    while (keep < m_rows.size() && keep < rows.size() && m_rows[keep] == rows[keep]) ++keep;
    if (keep < m_rows.size()) {
        beginRemoveRows({}, int(keep), int(m_rows.size() - 1));
        m_rows.resize(keep);
        endRemoveRows();
    }
    if (keep < rows.size()) {
        beginInsertRows({}, int(keep), int(rows.size() - 1));
        // Assigning the whole list is allowed inside this insert because its first keep rows equal
        // those already held.
        m_rows = rows;
        endInsertRows();
    }
}

NewsRowList::NewsRowList(QWidget* parent) : RowListView(parent) {
    // The view does not take ownership of a model; this one is a member and lives with the list.
    setModel(&m_model);
    setItemDelegate(new news_row_list_detail::Delegate(this));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    viewport()->setCursor(Qt::PointingHandCursor);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { scrolled(); });
    // Rows added or removed change the distance to the end without moving the scroll position, so
    // a new range is reported as well.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) { scrolled(); });
}

void NewsRowList::scrolled() {
    const QScrollBar* bar = verticalScrollBar();
    if (onScrolled) onScrolled(bar->value(), std::max(0, bar->maximum() - bar->value()));
}

// A linear search that returns the first match, or -1 if there is none.
int NewsRowList::rowOfKey(const QString& key) const {
    const QList<NewsRow>& all = rows();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].key == key) return i;
    }
    return -1;
}

// The pixmap cache is keyed by URL and is kept when the source changes.
void NewsRowList::setPictures(NewsPictureSource source) {
    m_pictures = std::move(source);
    viewport()->update();
}

// Repeats the geometry of paintAuthor() and paintCard() from the row's current place in the
// viewport, so the result holds only until the next scroll or row change.
QRect NewsRowList::actionRect(int row) const {
    if (row < 0 || row >= rows().size() || rows()[row].action.isEmpty()) return {};
    const NewsRow& r = rows()[row];
    const QRect rect = visualRect(m_model.index(row, 0));
    if (r.kind == NewsRow::Kind::author) return news_row_list_detail::actionBox(this, rect, r.action);
    const NewsCardTile tile(this);
    const int th = tile.height(r.card, rect.width());
    const QRect line(rect.left(), rect.top() + th - 8, rect.width(), news_row_list_detail::actionLine(this));
    return news_row_list_detail::actionBox(this, line, r.action);
}

// Called from painting, so it never waits: it returns the cached pixmap, or an empty one while a
// load runs. The cache and the loading set are mutable because painting works through const
// methods.
QPixmap NewsRowList::picture(const QString& url, bool persist) const {
    if (url.isEmpty()) return {};
    auto it = m_cache.constFind(url);
    if (it != m_cache.constEnd()) return *it;
    if (m_loading.contains(url) || !m_pictures.load) return {};
    // Marked before the load starts, so the repaints that happen meanwhile do not start a second
    // load for the same URL.
    m_loading.insert(url);
    auto* self = const_cast<NewsRowList*>(this);
    loadNewsPicture(m_pictures.load, url, persist, self, [self, url](QImage img) {
        self->m_loading.remove(url);
        // A failed load is stored as an empty pixmap. The next paint then finds an entry and shows
        // the placeholder instead of loading again on every repaint.
        self->m_cache.insert(url, img.isNull() ? QPixmap() : QPixmap::fromImage(img));
        self->viewport()->update();
    });
    return {};
}

// Only remembers the row; nothing fires until the release. Another button or a press on empty
// space resets the row to -1, which no valid index can equal.
void NewsRowList::mousePressEvent(QMouseEvent* event) {
    m_pressRow = -1;
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) m_pressRow = index.row();
    }
    event->accept();
}

void NewsRowList::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const int pressed = m_pressRow;
    m_pressRow = -1;
    event->accept();
    if (event->button() != Qt::LeftButton || !index.isValid() || index.row() != pressed) return;
    // A copy, because a callback may lead to setRows(), which would leave a reference into the old
    // list dangling.
    const NewsRow row = rows().at(index.row());
    // The smaller targets are tested first: the action, then a card's author, then the row as a
    // whole. In the opposite order the row would swallow every tap.
    if (!row.action.isEmpty() && actionRect(index.row()).contains(at)) {
        if (onAction) onAction(row);
        return;
    }
    // An author counts as a target only if official or with an sn to open, and only if onAuthor is
    // set; otherwise the tap falls through to onTap.
    if (row.kind == NewsRow::Kind::card && (row.card.author.official || !row.card.author.sn.isEmpty()) &&
        NewsCardTile(this).authorRect(visualRect(index), row.card).contains(at) && onAuthor) {
        onAuthor(row.card.author);
        return;
    }
    if (onTap) onTap(row);
}

}  // namespace zk
