/*
 * Shows a catalogue entry under review as a card of facts, a grid of its pictures and its
 * description text. The view owns its controller and rebuilds everything whenever the controller's
 * shown state changes, choosing between closed, loading, failed and content. Each picture reports
 * back to the controller under its media key, a good one only after it has been painted and a
 * failed one at once. The detail is read afresh on every rebuild, so the view keeps no copy of it.
 */
#include "features/staff/shop_moderation/ui/shop_catalog_review_view.h"

#include "core/text/lang_marks.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_moderation/shop_catalog_review_controller.h"
#include "features/staff/shop_moderation/ui/shop_store_detail_blocks.h"
#include "widgets/badge_tone.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

namespace shop_catalog_review_view_detail {

const QString kDash = QStringLiteral("—");

// Plain text is set before the content, so submitted text that looks like markup appears as it was
// typed and is not rendered by the label.
QLabel* text(const QString& s, const QString& style = {}) {
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setText(s);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

// Reports a picture once it was painted after it loaded, or at once when it failed.
class PaintedOnce : public QObject {
public:
    PaintedOnce(QWidget* image, std::function<void(bool)> report) : QObject(image), m_report(std::move(report)) {}
    void loaded(bool ok) {
        if (m_done) return;
        if (!ok) return finish(false);
        // A successful load is not yet a report. The filter waits for a paint event, and update
        // asks for one, since a widget already painted as a placeholder might not get another by
        // itself. A picture that is never painted is never reported as shown.
        m_loaded = true;
        parent()->installEventFilter(this);
        static_cast<QWidget*>(parent())->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_loaded && !m_done && event->type() == QEvent::Paint) {
            // Reported after the frame in which it was painted.
            QPointer<PaintedOnce> self = this;
            // The filter runs before the widget handles the event, so at this point nothing is
            // painted yet; the zero timer moves the report to a later turn of the event loop.
            // Several paints may queue several timers, and finish lets only the first through.
            QTimer::singleShot(0, this, [self] {
                if (self) self->finish(true);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void finish(bool ok) {
        if (m_done) return;
        // Set before the report runs, so a callback that leads back here cannot report twice.
        m_done = true;
        parent()->removeEventFilter(this);
        if (m_report) m_report(ok);
    }
    std::function<void(bool)> m_report;
    bool m_loaded = false;
    bool m_done = false;
};

// A wrap of badges: state, tier and a merchant's submission.
QWidget* badges(const AdminCatalogDetail& e) {
    auto* w = new QWidget;
    auto* line = new QHBoxLayout(w);
    line->setContentsMargins(0, 0, 0, 4);
    line->setSpacing(6);
    // A state outside 1 to 5 takes the text of state 0, so 7 reads as 0 and no missing translation
    // key is asked for. The tone is chosen from the raw state, which leaves such values neutral.
    const qint64 state = e.state();
    line->addWidget(new AppBadge(zk::tr(QStringLiteral("shoplib_cat_state_") + QString::number(state < 1 || state > 5 ? 0 : state)),
                                 state == 2 ? BadgeTone::success : state == 4 ? BadgeTone::warn : BadgeTone::neutral));
    // Any tier other than 1 is shown as tier 2.
    line->addWidget(new AppBadge(zk::tr(e.detail().item.tier == 1 ? QStringLiteral("shoplib_cat_tier_1")
                                                                   : QStringLiteral("shoplib_cat_tier_2")),
                                 BadgeTone::primary));
    if (e.source() == 2) line->addWidget(new AppBadge(zk::tr(QStringLiteral("shoplib_cat_src_2")), BadgeTone::neutral));
    line->addStretch(1);
    return w;
}

}  // namespace shop_catalog_review_view_detail

ShopCatalogReviewView::ShopCatalogReviewView(ShopCatalogReviewController* controller, ShopCatalogReviewParts parts,
                                             QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shoplib_review_view"));
    // Parenting hands the controller over to the view, which makes the raw pointer in m_c valid
    // for as long as the view lives.
    controller->setParent(this);
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 20, 0, 0);
    m_box->setSpacing(12);
    // Subscribed before start, so a state change made during start is not missed. The rebuild in
    // between gives the view its first content without waiting for such a change.
    controller->shown().changes(this, [this](const int&) { rebuild(); });
    rebuild();
    controller->start();
}

// The order of the checks matters: closed wins over everything, then loading, then failure. Each
// early return leaves just that one state in the layout.
void ShopCatalogReviewView::rebuild() {
    namespace d = shop_catalog_review_view_detail;
    clearLayoutLater(m_box);
    ShopCatalogReviewController* c = m_c;
    if (!c->open()) {
        m_box->addWidget(
            appNotice(QStringLiteral("shoplib_review_closed"), zk::tr(QStringLiteral("shopadm_review_closed")))
                .icon(AppIcon::lock)
                .make());
        return;
    }
    // The spinner appears only while there is no detail, so a reload keeps the present content on
    // screen.
    if (c->loading() && !c->detail()) {
        auto* spin = new QProgressBar;
        spin->setObjectName(QStringLiteral("shoplib_review_loading"));
        spin->setRange(0, 0);
        spin->setTextVisible(false);
        spin->setFixedSize(24, 24);
        m_box->addSpacing(24);
        m_box->addWidget(spin, 0, Qt::AlignHCenter);
        m_box->addSpacing(24);
        return;
    }
    // No detail and no loading means the load failed. The controller's own text is preferred, with
    // the general message when it is empty.
    if (!c->detail()) {
        AppLoadFailStateArgs a;
        a.message = c->errorText().isEmpty() ? zk::tr(QStringLiteral("sys_load_failed")) : c->errorText();
        a.compact = true;
        a.onRetry = [c] { c->retry(); };
        a.messageKey = QStringLiteral("shoplib_review_error");
        a.retryKey = QStringLiteral("shoplib_review_retry");
        m_box->addWidget(new AppLoadFailState(std::move(a)));
        return;
    }
    m_box->addWidget(
        appNotice(QStringLiteral("shoplib_review_logged"), zk::tr(QStringLiteral("shopadm_logged")), NoticeTone::warn)
            .icon(AppIcon::eye)
            .make());
    m_box->addWidget(content());
}

// Needs a loaded detail, which it dereferences without a check; rebuild calls it only after ruling
// out the empty case.
QWidget* ShopCatalogReviewView::content() {
    namespace d = shop_catalog_review_view_detail;
    ShopCatalogReviewController* c = m_c;
    const AdminCatalogDetail& e = *c->detail();
    const ShopCatalogDetail& cat = e.detail();
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const qint64 now = e.ver();
    // Warns when the entry has moved on since the submission was made: with a referenced version 3
    // and a present version 5 the notice names both, and the content below is that of 5. A
    // reference of 0 names no version and gives no notice.
    if (c->ref().ver > 0 && c->ref().ver != now) {
        col->addWidget(appNotice(QStringLiteral("shoplib_review_ver_changed"),
                                 zk::tr(QStringLiteral("shoplib_review_ver_changed"),
                                        {{QStringLiteral("ver"), QString::number(c->ref().ver)},
                                         {QStringLiteral("now"), QString::number(now)}}),
                                 NoticeTone::warn)
                           .icon(AppIcon::systemUpdate)
                           .make());
        col->addSpacing(12);
    }
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shoplib_review_sec"), {{QStringLiteral("ver"), QString::number(now)}}),
                                      true, true));
    QList<QWidget*> rows{d::badges(e)};
    // Titles and subtitles go in separate loops so that all titles stand together, in the order of
    // the language list. A language without text gets no row.
    for (const QString& lang : ShopLabels::langs()) {
        const QString title = cat.title.of(lang);
        if (title.isEmpty()) continue;
        rows << shopModKvRow(withBracketed(zk::tr(QStringLiteral("shoplib_title_f")), zk::tr(QStringLiteral("shoplib_lang_") + lang)),
                             title, QStringLiteral("shoplib_review_title_") + lang);
    }
    for (const QString& lang : ShopLabels::langs()) {
        const QString sub = cat.subtitle.of(lang);
        if (sub.isEmpty()) continue;
        rows << shopModKvRow(withBracketed(zk::tr(QStringLiteral("shoplib_subtitle_f")), zk::tr(QStringLiteral("shoplib_lang_") + lang)),
                             sub);
    }
    // An empty category shows a dash. Without a name lookup the raw id is shown.
    const QString category = cat.item.category;
    rows << shopModKvRow(zk::tr(QStringLiteral("shoplib_category")),
                         category.isEmpty() ? d::kDash : (m_parts.categoryName ? m_parts.categoryName(category) : category));
    // A missing serial shows a dash, and any role other than 2 takes the text of role 1.
    rows << shopModKvRow(zk::tr(QStringLiteral("shoplib_submitter")),
                         zk::tr(QStringLiteral("shoplib_submitter_v"),
                                {{QStringLiteral("sn"), e.submitterSn().isEmpty() ? d::kDash : e.submitterSn()},
                                 {QStringLiteral("role"), zk::tr(QStringLiteral("shoplib_role_by_") + QString::number(e.submitterRole() == 2 ? 2 : 1))}}),
                         QStringLiteral("shoplib_review_submitter"));
    if (!e.reason().isEmpty())
        rows << shopModKvRow(zk::tr(QStringLiteral("shoplib_reason")), zk::tr(QStringLiteral("shoplib_unlist_") + e.reason()),
                             QStringLiteral("shoplib_review_reason"));
    if (e.ackMs() > 0) rows << shopModKvRow(zk::tr(QStringLiteral("shoplib_ack")), localTimeText(e.ackMs()));
    // The loaded variants are counted when there are any; otherwise the item's own count stands
    // in, so an empty list with a count of 4 shows 4.
    rows << shopModKvRow(zk::tr(QStringLiteral("shopadm_skus")),
                         QString::number(cat.skus.isEmpty() ? cat.item.skusN : qint64(cat.skus.size())));
    rows << shopModKvRow(zk::tr(QStringLiteral("shopadm_reports")), QString::number(e.reports()));
    // Value and unit are joined by a space only when both are there: "5" and "kg" give "5 kg",
    // while "5" alone stays "5". An attribute without a label goes by its key.
    for (const ShopCatalogAttr& a : cat.attrs) {
        QStringList value;
        if (!a.value.isEmpty()) value << a.value;
        if (!a.unit.isEmpty()) value << a.unit;
        rows << shopModKvRow(a.label.isEmpty() ? a.key : a.label, value.join(QLatin1Char(' ')));
    }
    auto* basic = new AppFormCard(rows, QMargins(16, 12, 16, 12));
    basic->setObjectName(QStringLiteral("shoplib_review_basic"));
    col->addWidget(basic);

    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopadm_review_media"))));
    auto* media = new AppFormCard({}, QMargins(16, 12, 16, 12));
    media->setObjectName(QStringLiteral("shoplib_review_media"));
    // Gathers the entry's own pictures and then those in the descriptions of every language, not
    // just the reader's, so the reviewer sees them all. Repeats are kept, and a picture used in
    // two languages gets two tiles.
    QList<ShopMedia> all = cat.media;
    for (auto it = cat.desc.cbegin(); it != cat.desc.cend(); ++it)
        for (const ShopDescBlock& b : *it)
            if (b.media) all << *b.media;
    if (all.isEmpty()) {
        media->addChild(d::text(zk::tr(QStringLiteral("shoppay_none")), QStringLiteral("color:gray")));
    } else {
        auto* wrap = new QWidget;
        auto* grid = new QGridLayout(wrap);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(8);
        for (int i = 0; i < all.size(); ++i) {
            ShopMediaImageArgs a;
            a.media = all[i];
            a.name = cat.title.pick(c->uiLang());
            a.size = 96;
            a.radius = 8;
            a.admin = true;
            a.productid = e.catalogid();
            // Runs after the fields above are filled, so the signing callback can read the media,
            // the admin flag and the id, and may adjust the arguments before the image is made.
            if (m_parts.signing) m_parts.signing(a);
            const QString key = all[i].k;
            // The result callback has to be in the arguments before the image exists, but the
            // reporter needs the image as its parent. This shared holder joins the two: it starts
            // empty, is filled below, and clears itself when the reporter is deleted.
            auto reporter = std::make_shared<QPointer<d::PaintedOnce>>();
            a.onResult = [reporter](bool shown) {
                if (*reporter) (*reporter)->loaded(shown);
            };
            auto* image = new ShopMediaImage(std::move(a));
            image->setObjectName(QStringLiteral("shoplib_review_media_") + QString::number(i));
            // A report can come from a timer, so the controller is reached through a guarded
            // pointer and the report is dropped once it is gone.
            QPointer<ShopCatalogReviewController> guard = c;
            *reporter = new d::PaintedOnce(image, [guard, key](bool ok) {
                if (guard) guard->onMedia(key, ok);
            });
            // Four tiles to a row: the sixth picture, index 5, lands in row 1, column 1.
            grid->addWidget(image, i / 4, i % 4);
        }
        // The unused fifth column takes the spare width, which keeps the tiles together on the
        // left.
        grid->setColumnStretch(4, 1);
        media->addChild(wrap);
    }
    col->addWidget(media);

    // Only the text of the description chosen for the reader's language is listed here, as its
    // pictures are already in the grid above. With no text the whole section is left out.
    QList<ShopDescBlock> blocks;
    for (const ShopDescBlock& b : cat.descFor(c->uiLang()))
        if (b.isText()) blocks << b;
    if (!blocks.isEmpty()) {
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopadm_sec_desc"))));
        auto* desc = new AppFormCard({}, QMargins(16, 8, 16, 8));
        desc->setObjectName(QStringLiteral("shoplib_review_desc"));
        for (const ShopDescBlock& b : blocks) {
            QLabel* p = d::text(b.text, QStringLiteral("font-size:14px;padding:4px 0"));
            desc->addChild(p);
        }
        col->addWidget(desc);
    }
    return w;
}

}  // namespace zk
