/*
 * Shows the rows a buyer can choose from and turns a tap into the answer of a task. A tile emits
 * tapped() with its value, the list passes it on as picked(), and the sheet finishes with it. A
 * tile's texts are drawn by one widget that answers height questions from cached line breaks,
 * because layouts ask for heights far more often than anything is painted.
 */
#include "page_parts/shop/promo/ui/shop_coupon_pick_sheet.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "page_parts/shop/promo/ui/shop_promo_marks.h"
#include "services/shop/promo/shop_promo_texts.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"

#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <optional>

namespace zk {

namespace shop_coupon_pick_sheet_detail {

// The texts of a tile, painted: the title on one line, the rule text on up to
// two, the expiry on one. The rule text's line count is kept per width.
class Texts : public QWidget {
public:
    Texts(QString title, QString subtitle, QString expiry, qreal opacity, QWidget* parent)
        : QWidget(parent), m_title(std::move(title)), m_subtitle(std::move(subtitle)), m_expiry(std::move(expiry)), m_opacity(opacity) {
        m_titleFont = KitTextScale::sized(font(), 14);
        m_titleFont.setWeight(QFont::Bold);
        m_smallFont = KitTextScale::sized(font(), 12);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // Has to add up exactly as paintEvent moves y. With a two-line rule text and an expiry that is
    // the title's height, 2, two line spacings, 2 and one more line spacing; if the two differ,
    // the last line is cut off or space is left over.
    int heightForWidth(int w) const override {
        const QFontMetrics title(m_titleFont), small(m_smallFont);
        int h = title.height();
        if (!m_subtitle.isEmpty()) h += kGap + small.lineSpacing() * subtitleLineCount(w);
        if (!m_expiry.isEmpty()) h += kGap + small.lineSpacing();
        return h;
    }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    QSize minimumSizeHint() const override { return {40, heightForWidth(40)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Dims the text in the painter itself; the tile's amount, badge and tick get a graphics
        // effect of the same strength instead.
        p.setOpacity(m_opacity);
        const ThemeColor& tc = presentThemeColor();
        const int w = width();
        const QFontMetrics title(m_titleFont), small(m_smallFont);
        p.setFont(m_titleFont);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(0, title.ascent(), title.elidedText(m_title, Qt::ElideRight, w));
        int y = title.height();
        p.setFont(m_smallFont);
        p.setPen(tc.soft());
        if (!m_subtitle.isEmpty()) {
            y += kGap;
            for (const QString& line : subtitleLines(w)) {
                p.drawText(0, y + small.ascent(), line);
                y += small.lineSpacing();
            }
        }
        if (!m_expiry.isEmpty()) {
            y += kGap;
            p.drawText(0, y + small.ascent(), small.elidedText(m_expiry, Qt::ElideRight, w));
        }
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::FontChange) {
            m_lines.clear();
            m_oneLineFrom.reset();
        }
        QWidget::changeEvent(e);
    }

private:
    static constexpr int kGap = 2;
    static constexpr int kUnknown = -1;
    // The layouts ask a tile's height at several widths it never has (its hints', the
    // list's before the sheet is sized). The text takes one line from some width on and
    // two below it: that width is found once, on one shaping of the text, by laying its
    // first line out again at other widths, each time from the narrowest.
    int subtitleLineCount(int w) const {
        // Once the threshold is known, a height question is one comparison: with a threshold of
        // 180, width 179 gives two lines and 180 gives one. Text with its own line breaks has no
        // such threshold and is laid out for the width asked.
        if (!m_oneLineFrom) m_oneLineFrom = oneLineFrom();
        if (*m_oneLineFrom == kUnknown) return int(subtitleLines(w).size());
        return std::max(1, w) >= *m_oneLineFrom ? 1 : 2;
    }
    // Returns the smallest width at which the whole rule text fits on one line, kUnknown when the
    // text contains line breaks, or the largest int when no tried width is enough.
    int oneLineFrom() const {
        for (const QChar c : m_subtitle)
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                return kUnknown;  // broken where it says, not only by width
        QTextLayout layout(m_subtitle, m_smallFont);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        const auto fits = [&](int w) {
            line.setLineWidth(1);  // a line already whole is not laid out again for a wider width
            line.setLineWidth(w);
            return line.textLength() >= m_subtitle.size();
        };
        // Doubling finds a width that fits before the search narrows it down. A text 300 wide
        // fails at 256 and fits at 512, so the search runs from 1 to 512 and ends at 300. The
        // doubling stops past 2^20, so a text that never fits cannot loop forever.
        int hi = 256;
        while (!fits(hi) && hi <= (1 << 20)) hi *= 2;
        int lo = fits(hi) ? 1 : std::numeric_limits<int>::max();  // else two lines at every width
        // Keeps hi at a width that fits and lo above the widths found too narrow, until they meet.
        // This relies on a text that fits at one width also fitting at every larger one. When
        // nothing fitted, lo starts above hi and the loop is skipped.
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (fits(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        layout.endLayout();
        return lo;
    }
    // The rule text broken at w, the second line cut with an ellipsis when it runs on.
    const QStringList& subtitleLines(int w) const {
        // The returned reference points into m_lines, so it must not be kept across another call
        // that may insert or clear.
        auto it = m_lines.find(w);
        if (it != m_lines.end()) return *it;
        // Uses the threshold only if a height question has already found it, and then spares the
        // layout: the one line is the trimmed text.
        if (m_oneLineFrom && *m_oneLineFrom != kUnknown && std::max(1, w) >= *m_oneLineFrom) {
            // Checked before inserting, so the cache holds at most nine widths while a window is
            // being resized.
            if (m_lines.size() > 8) m_lines.clear();
            return *m_lines.insert(w, {m_subtitle.trimmed()});
        }
        QStringList out;
        QTextLayout layout(m_subtitle, m_smallFont);
        layout.beginLayout();
        int from = 0;
        for (int n = 0; n < 2; ++n) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(std::max(1, w));
            // After the loop this is the start of the last line laid out, from which the ellipsis
            // below is cut.
            from = line.textStart();
            out << m_subtitle.mid(from, line.textLength());
        }
        // A third line is created only to learn whether text is left over; it is never given a
        // width or shown.
        const bool more = layout.createLine().isValid();
        layout.endLayout();
        // Elides everything from the second line's start to the end of the text, not just that
        // line, so the ellipsis shows that more follows.
        if (more && !out.isEmpty())
            out.last() = QFontMetrics(m_smallFont).elidedText(m_subtitle.mid(from), Qt::ElideRight, std::max(1, w));
        // Drops the space that a wrapped line keeps at its break.
        for (QString& l : out) l = l.trimmed();
        if (m_lines.size() > 8) m_lines.clear();
        return *m_lines.insert(w, out);
    }

    QString m_title, m_subtitle, m_expiry;
    qreal m_opacity;
    QFont m_titleFont, m_smallFont;
    // Mutable because the const height and hint functions fill it; the key is the width asked for.
    mutable QHash<int, QStringList> m_lines;
    // Empty until the first height question; afterwards a width, kUnknown, or the largest int for
    // a text that takes two lines at every width.
    mutable std::optional<int> m_oneLineFrom;
};

}  // namespace shop_coupon_pick_sheet_detail

ShopCouponPickTile::ShopCouponPickTile(const ShopCouponPickRow& row, bool selected, const QString& keyPrefix, QWidget* parent,
                                       const TimeBasis& basis)
    : QWidget(parent), m_row(row), m_selected(selected) {
    namespace d = shop_coupon_pick_sheet_detail;
    setObjectName(keyPrefix + row.value);
    // An unusable tile gets no focus either, so Tab passes over it.
    if (row.usable) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(16, 10, 16, 10);
    h->setSpacing(12);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    // An expiry of zero or less means none, and an empty text takes no height in the painted
    // block.
    const QString expiry = row.expireMs > 0
                               ? zk::tr(QStringLiteral("spromo_expire_at"), {{QStringLiteral("time"), localTimeText(row.expireMs, basis)}})
                               : QString();
    col->addWidget(new d::Texts(row.title, row.subtitle, expiry, opacity(), this));
    // Each widget needs its own effect, since Qt lets an effect belong to one widget only and the
    // widget then owns it.
    const auto dim = [this](QWidget* w) {
        if (m_row.usable) return;
        auto* effect = new QGraphicsOpacityEffect(w);
        effect->setOpacity(0.5);
        w->setGraphicsEffect(effect);
    };
    if (row.amount) {
        QWidget* amount = shopPromoMinusRow(this, *row.amount, 12);
        dim(amount);
        col->addWidget(amount, 0, Qt::AlignLeft);
    }
    if (!row.usable) {
        auto* badge = new AppBadge(shopPromoWhyText(row.reason), BadgeTone::neutral, std::nullopt, this);
        badge->setObjectName(keyPrefix + row.value + QStringLiteral("_reason"));
        dim(badge);
        col->addWidget(badge, 0, Qt::AlignLeft);
    }
    h->addLayout(col, 1);
    if (selected) {
        auto* check = new QLabel(this);
        check->setObjectName(keyPrefix + row.value + QStringLiteral("_check"));
        // Rendered at the screen's pixel ratio, so the tick stays sharp on a high-density display.
        check->setPixmap(AppIcons::pixmap(AppIcon::check, presentThemeColor().primary(), 20, devicePixelRatioF()));
        dim(check);
        h->addWidget(check, 0, Qt::AlignVCenter);
    }
}

// A tap counts on release and only with the pointer still inside, so dragging off the tile before
// letting go cancels it.
void ShopCouponPickTile::mouseReleaseEvent(QMouseEvent* event) {
    if (m_row.usable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT tapped(m_row.value);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ShopCouponPickTile::keyPressEvent(QKeyEvent* event) {
    if (m_row.usable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Q_EMIT tapped(m_row.value);
        return;
    }
    // Other keys, and all keys on an unusable tile, go to the base class, which leaves them for
    // the parent widget.
    QWidget::keyPressEvent(event);
}

ShopCouponPickList::ShopCouponPickList(const QString& current, const QString& keyPrefix, const QString& noneLabel,
                                       const QList<ShopCouponPickRow>& rows, QWidget* parent)
    : QWidget(parent) {
    setObjectName(keyPrefix + QStringLiteral("list"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    ShopCouponPickRow automatic;
    automatic.value = QStringLiteral("auto");
    automatic.title = zk::tr(QStringLiteral("spromo_ck_auto"));
    automatic.subtitle = zk::tr(QStringLiteral("spromo_ck_auto_hint"));
    automatic.usable = true;
    ShopCouponPickRow none;
    none.value = QStringLiteral("none");
    none.title = noneLabel;
    none.usable = true;
    // One basis for the whole list: every tile tells its expiry against the same now.
    const TimeBasis basis = TimeBasis::system();
    const auto add = [&](const ShopCouponPickRow& r) {
        // The tick follows from comparing values: "auto" ticks the first row, a coupon's value its
        // own row, and a value that no row carries ticks nothing.
        auto* tile = new ShopCouponPickTile(r, current == r.value, keyPrefix, this, basis);
        QObject::connect(tile, &ShopCouponPickTile::tapped, this, &ShopCouponPickList::picked);
        v->addWidget(tile);
    };
    add(automatic);
    add(none);
    for (const ShopCouponPickRow& r : rows) add(r);
}

QCoro::Task<std::optional<QString>> showShopCouponPickSheet(QWidget* context, QString current, QString keyPrefix,
                                                            QString noneLabel, QList<ShopCouponPickRow> rows,
                                                            QString title) {
    OverlayHost* host = OverlayHost::of(context);
    // Nothing has been built yet, so leaving without an overlay host leaks no widgets.
    if (!host) return overlayNoAnswer<std::optional<QString>>();
    // Created without a parent; it is handed to the sheet through args.children.
    auto* list = new ShopCouponPickList(current, keyPrefix, noneLabel, rows);
    AppFormSheetArgs args;
    args.title = title;
    args.children = {list};
    auto* sheet = new AppFormSheet(std::move(args));
    // At most four fifths of the window; the list scrolls inside.
    if (QWidget* central = host->central()) sheet->setMaximumHeight(std::max(200, central->height() * 8 / 10));
    QPointer<AppFormSheet> target = sheet;
    QObject::connect(list, &ShopCouponPickList::picked, sheet, [target](const QString& value) {
        // The any holds a QString, and overlayAnswerAs<QString> below reads that same type; change
        // both together.
        if (target) target->finish(std::any(value));
    });
    return overlayAnswerAs<QString>(AppFormSheet::open(sheet, host));
}

}  // namespace zk
