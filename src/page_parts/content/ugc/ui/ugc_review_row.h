// A review as one painted row of a long list: author, badges, stars, time,
// dimension scores, spec, text (four lines, the last one elided), tags, the
// picture grid, the author's follow-up, the owner's reply and the like
// button. One layout serves measuring, painting and finding what a click hit,
// so no widget is made per review. Pictures come decoded from a small cache
// over the picture source; a missing one is loaded once and the rows repaint
// when it arrives.
#pragma once

#include "services/content/ugc/ugc_review_rules.h"

#include "core/clock.h"
#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_post.h"
#include "page_parts/content/ugc/ugc_review_pictures.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QStyledItemDelegate>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// Where the parts of one review row sit, at one width.
struct UgcReviewRowLayout {
    static constexpr int kPad = 12;
    static constexpr int kAvatar = 32;
    static constexpr int kTextLines = 4;

    int height = 0;
    QRect avatar, name, more, stars, time, dims, spec, tags, media, followup, ownerReply, like;
    QList<QRect> cells;  // one per visual medium, in list order
    QStringList textLines;
    QRect text;
    QStringList followupLines, replyLines;
    QString nameText, timeText, dimsText, specText, tagsText, likeText, followupHead, replyBadge, badge;
    bool badgeWarn = false;
};

struct UgcReviewRowParts {
    TimeSource time;
    // The area the rows were listed under (caps, media base, type); none: defaults.
    std::function<const UgcAreaData*()> area;
    UgcReviewPictures* pictures = nullptr;  // null: cells show their placeholder
    // The author's account picture as far as it is in memory; empty or a null image: the initial.
    std::function<QImage(const UgcAuthor& author)> avatar;
};

class UgcReviewRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The model's role holding a row's post (a QVariant of a pointer to UgcPost, null for other rows).
    static constexpr int kPostRole = Qt::UserRole + 1;
    // The footer's or the empty row's text.
    static constexpr int kTextRole = Qt::UserRole + 2;

    explicit UgcReviewRowDelegate(UgcReviewRowParts parts, QObject* parent = nullptr);

    // The layout of a post at a width (kept until forget or a width change).
    const UgcReviewRowLayout& layoutOf(const UgcPost& post, int width, const QFont& font) const;
    void forget(const QString& postid) { m_layouts.remove(postid); }
    void forgetAll() { m_layouts.clear(); }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    enum class Hit { none, more, like, cell };
    // What a point in the row hits (in the row's coordinates); cell: index of the medium in cellIndex.
    Hit hitAt(const UgcPost& post, int width, const QFont& font, QPoint at, int* cellIndex = nullptr) const;

private:
    UgcReviewRowLayout build(const UgcPost& post, int width, const QFont& font) const;
    void paintPost(QPainter* p, const QRect& r, const UgcPost& post, const QStyleOptionViewItem& option) const;

    UgcReviewRowParts m_parts;
    struct Kept {
        int width = 0;
        UgcReviewRowLayout layout;
    };
    mutable QHash<QString, Kept> m_layouts;
};

}  // namespace zk
