/*
 * Draws a product's preview page from the controller's state and replaces the whole body whenever
 * that state reports a change. rebuild() picks one body for the state, and for a loaded product
 * productBody() stacks the sections that the other builders make. Spec picks, quantity, retry and
 * pull to refresh go straight to the controller, so the view keeps no copy of them; only the
 * scroll offset is carried from the old body to the new. A section builder with nothing to show
 * returns null and its caller leaves it out. Gallery, description pictures and payment icons come
 * from functions in the parts, each tested before it is called.
 */
#include "features/shop/editing/ui/shop_product_preview_view.h"

#include "core/translator.h"
#include "core/util/int_range.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "themes/themes.h"
#include "widgets/app_select_option.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_block_widgets.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

namespace shop_product_preview_view_detail {

namespace rd = shop_read;

// Makes a label capped at a number of text lines, wrapping only when more than one is allowed. The
// cap is a maximum height, so longer text is cut off, not elided: with a line spacing of 20, four
// lines give 4 * 20 + 2 = 82 pixels. An empty key leaves the object name unset.
QLabel* label(const QString& text, int px, int weight, int lines, QWidget* parent, const QString& key = {}) {
    auto* l = new QLabel(text, parent);
    // Product texts are data: without this QLabel guesses the format and would render markup found
    // in a title.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    QFont f = KitTextScale::sized(l->font(), px);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    // Measured from the scaled font with its weight already set, so this must follow the font
    // setup above.
    l->setMaximumHeight(QFontMetrics(f).lineSpacing() * lines + 2);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// Changes only the text colour; starting from the label's own palette keeps its other roles.
void colour(QLabel* l, const QColor& c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
}

// Wraps a widget in the page's 16 pixel side margins. The child is moved into the box whatever
// parent it had, but the box itself has no parent: the caller must add it to a layout, which then
// takes it over.
QWidget* padded(QWidget* child, int top = 0) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, top, 16, 0);
    col->setSpacing(6);
    child->setParent(box);
    col->addWidget(child);
    return box;
}

}  // namespace shop_product_preview_view_detail

ShopProductPreviewView::ShopProductPreviewView(ShopProductPreviewController& controller, ShopProductPreviewViewParts parts,
                                               QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)), m_title(zk::tr(QStringLiteral("shopp_preview"))) {
    setObjectName(QStringLiteral("shop_preview_page"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);
    AppbarArgs bar;
    bar.title = &m_title;
    bar.backAction = [this] {
        if (m_parts.back) m_parts.back();
    };
    m_root->addWidget(new AppbarWidget(std::move(bar), this));
    // Subscribed before start(), so a change made while the load is being started is not missed.
    m_c.state().changes(this, [this](const ShopPreviewState&) { rebuild(); });
    m_c.start();
    // Draws the state as it stands now, since the subscription only brings later changes.
    rebuild();
}

// Replaces the body under the bar with one built for the current state. The order of the tests is
// the priority: a switched-off feature hides even a loaded product, and a product already loaded
// stays on screen while a reload runs or after it fails. The load error fills the page only when
// none of the other cases holds.
void ShopProductPreviewView::rebuild() {
    namespace d = shop_product_preview_view_detail;
    const ShopPreviewState& s = m_c.state().get();
    int scrolled = 0;
    if (m_body) {
        if (auto* scroll = m_body->findChild<QScrollArea*>(QStringLiteral("shop_preview_list")))
            scrolled = scroll->verticalScrollBar()->value();
        // findChild() looks only at descendants, while the product body is itself the scroll area,
        // so its offset is read here. Bodies that do not scroll leave the offset at 0.
        if (auto* scroll = qobject_cast<QScrollArea*>(m_body.data())) scrolled = scroll->verticalScrollBar()->value();
        m_root->removeWidget(m_body);
        m_body->hide();
        // The change may come from a control inside this very body, such as a spec field whose
        // callback is still running, so it is deleted later from the event loop. Until then it is
        // hidden and out of the layout, and does not show beside the new body.
        m_body->deleteLater();
    }
    if (s.featureOff) {
        m_body = shopFeatureOffPanel(QStringLiteral("shop_preview_off"), this);
    } else if (s.detail) {
        m_body = productBody(*s.detail);
        if (auto* scroll = qobject_cast<QScrollArea*>(m_body.data())) {
            QPointer<QScrollArea> keep = scroll;
            // The new scroll area has no laid-out range yet, and setting the value now would clamp
            // it to that range; the zero timer waits for the event loop. With the scroll area as
            // context the call is dropped if another rebuild has deleted it first.
            QTimer::singleShot(0, scroll, [keep, scrolled] { keep->verticalScrollBar()->setValue(scrolled); });
        }
    } else if (s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        m_body = new AppLogoBusy(std::move(busy), this);
    } else if (s.gone) {
        auto* box = new QWidget(this);
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(16, 16, 16, 32);
        auto* empty = new AppEmptyState(AppIcon::searchOff, zk::tr(QStringLiteral("shopp_preview_gone")), box);
        empty->setObjectName(QStringLiteral("shop_preview_gone"));
        col->addWidget(empty);
        col->addStretch(1);
        m_body = box;
    } else {
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [this] { m_c.reload(); };
        auto* error = new AppErrorState(std::move(e), this);
        error->setObjectName(QStringLiteral("shop_preview_error"));
        m_body = error;
    }
    m_root->addWidget(m_body, 1);
}

// Builds the scrolling page for a loaded product, top to bottom. The list is filled without a
// parent and handed to the scroll area at the end, which then owns it.
QWidget* ShopProductPreviewView::productBody(const ShopProductDetail& detail) {
    namespace d = shop_product_preview_view_detail;
    const ShopPreviewState& s = m_c.state().get();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("shop_preview_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 24);
    col->setSpacing(8);
    // A failure with a product still at hand: a compact error with retry goes above the old
    // content instead of replacing it.
    if (s.failed) {
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [this] { m_c.reload(); };
        e.compact = true;
        auto* error = new AppErrorState(std::move(e), list);
        error->setObjectName(QStringLiteral("shop_preview_error"));
        col->addWidget(error);
    }
    // The callbacks below capture the controller pointer rather than the view, so the controller
    // has to outlive the widgets made here.
    ShopProductPreviewController* c = &m_c;
    const ShopMediaRef ref = m_c.ref();
    if (m_parts.gallery) col->addWidget(m_parts.gallery(detail, ref, [c] { c->pendingRefresh(); }, list));
    col->addWidget(head(detail, list));
    if (QWidget* w = specs(detail, list)) col->addWidget(w);
    ShopQtyFieldArgs q;
    // Until a quantity is chosen the field shows the product's minimum: with no stored value and a
    // minimum of "2" it starts at "2". This does not write the minimum to the controller.
    q.value = s.qty.isEmpty() ? detail.qty.min : s.qty;
    q.onChanged = [c](const QString& qty) { c->setQty(qty); };
    q.label = zk::tr(QStringLiteral("shopp_qty"));
    q.scale = detail.qty.scale;
    q.min = detail.qty.min;
    q.max = detail.qty.max;
    q.step = detail.qty.step;
    q.hardMax = QStringLiteral("1000000");
    q.unitKey = detail.unit;
    q.unitName = detail.unitName;
    q.enabled = true;
    q.keyPrefix = QStringLiteral("shop_preview_qty_");
    auto* qty = new ShopQtyField(std::move(q), list);
    qty->setObjectName(QStringLiteral("shop_preview_qty"));
    col->addWidget(d::padded(qty));
    // The braces evaluate left to right, so the sections are built and added in this order:
    // options, description, attributes. Empty ones are null and skipped.
    for (QWidget* w : {optgroups(detail, list), desc(detail, list), attrs(detail, list)})
        if (w) col->addWidget(w);
    // Unlike its neighbours the after-sale section is added for every product, with whatever text
    // shopPreviewAftersale() gives.
    col->addWidget(d::padded(new AppFormSection(zk::tr(QStringLiteral("shopp_sec_aftersale")))));
    auto* after = d::label(shopPreviewAftersale(detail.aftersale), 14, QFont::Normal, 6, list,
                           QStringLiteral("shop_preview_aftersale"));
    col->addWidget(d::padded(after));
    if (QWidget* w = pay(detail, list)) col->addWidget(w);
    // Takes up the spare height, so a short product keeps its sections at the top instead of
    // spreading them out.
    col->addStretch(1);
    scroll->setWidget(list);
    new PullRefresh(scroll, [c] { return c->load(true); });
    return scroll;
}

// Builds the block with badges, title, price, stock and notices. Lines whose text is empty are not
// added, so they leave no gap; the title is the one line that is always there.
QWidget* ShopProductPreviewView::head(const ShopProductDetail& detail, QWidget* parent) {
    namespace d = shop_product_preview_view_detail;
    const ThemeColor tc = presentThemeColor();
    auto* block = new QWidget(parent);
    auto* col = new QVBoxLayout(block);
    col->setContentsMargins(16, 12, 16, 0);
    col->setSpacing(6);
    if (detail.preview || detail.official) {
        auto* badges = new QWidget(block);
        auto* row = new QHBoxLayout(badges);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        if (detail.preview) row->addWidget(new AppBadge(zk::tr(QStringLiteral("shopp_badge_preview")), BadgeTone::warn, std::nullopt, badges));
        if (detail.official) row->addWidget(new AppBadge(zk::tr(QStringLiteral("shopm_official")), BadgeTone::primary, std::nullopt, badges));
        row->addStretch(1);
        col->addWidget(badges);
    }
    col->addWidget(d::label(detail.title, 16, QFont::DemiBold, 4, block, QStringLiteral("shop_preview_title")));
    if (!detail.subtitle.isEmpty()) {
        auto* sub = d::label(detail.subtitle, 14, QFont::Normal, 4, block);
        d::colour(sub, tc.muted());
        col->addWidget(sub);
    }
    // Read once and used for both price and stock hint, so the two lines describe the same
    // selection. It is empty when the controller has no selected sku, and both helpers get it as
    // such.
    const std::optional<Json> sku = m_c.selectedSku();
    if (const QString price = shopPreviewPrice(detail, sku); !price.isEmpty()) {
        auto* line = d::label(price, 20, QFont::Bold, 1, block, QStringLiteral("shop_preview_price"));
        d::colour(line, tc.dangerAction());
        col->addWidget(line);
    }
    const std::optional<ShopStockHint> hint = shopPreviewHint(detail, sku);
    if (const QString text = shopPreviewStockText(hint); !text.isEmpty()) {
        auto* stock = d::label(text, 13, QFont::Normal, 4, block, QStringLiteral("shop_preview_stock"));
        // The hint itself decides the tone: faint for a hint shopPreviewHintFaint() accepts, the
        // danger colour for the others.
        d::colour(stock, shopPreviewHintFaint(hint) ? tc.onSurfaceFaint() : tc.dangerAction());
        col->addWidget(stock);
    }
    if (detail.memberHint) {
        auto* member = d::label(zk::tr(QStringLiteral("shopp_member_hint")), 12, QFont::Normal, 1, block,
                                QStringLiteral("shop_preview_member"));
        d::colour(member, tc.muted());
        col->addWidget(member);
    }
    if (!detail.available) {
        AppNoticeArgs n;
        n.icon = AppIcon::info;
        n.message = shopPreviewReason(detail);
        auto* notice = new AppNotice(std::move(n), block);
        notice->setObjectName(QStringLiteral("shop_preview_reason"));
        col->addWidget(notice);
    }
    return block;
}

// One select field per spec dimension, filled from the product's JSON. Picking a value only tells
// the controller; the price and stock in head() follow when the page is rebuilt from the changed
// state.
QWidget* ShopProductPreviewView::specs(const ShopProductDetail& detail, QWidget* parent) {
    namespace rd = shop_product_preview_view_detail::rd;
    if (detail.specs.isEmpty()) return nullptr;
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 0, 16, 0);
    col->setSpacing(8);
    const ShopPreviewState& s = m_c.state().get();
    ShopProductPreviewController* c = &m_c;
    for (const Json& dim : detail.specs) {
        const QString dimid = rd::str(rd::at(dim, "dimid"));
        AppSelectFieldArgs<QString> a;
        for (const Json& v : rd::list(rd::at(dim, "values"))) {
            // Entries that are not objects are skipped, so a malformed value costs one option and
            // not the whole field.
            if (!v.is_object()) continue;
            a.options.push_back(AppSelectOption<QString>{rd::str(rd::at(v, "valid")), rd::str(rd::at(v, "name"))});
        }
        // A missing or empty pick leaves the field's value unset, so it shows no choice the user
        // has not made.
        if (const auto it = s.picks.constFind(dimid); it != s.picks.constEnd() && !it->isEmpty()) a.value = *it;
        // The dimension id is captured by value because the callback runs long after this loop has
        // ended.
        a.onChanged = [c, dimid](const QString& value) { c->pick(dimid, value); };
        a.label = rd::str(rd::at(dim, "name"));
        a.icon = AppIcon::tune;
        a.key = QStringLiteral("shop_preview_spec_") + dimid;
        // Built from the key just set, so the two lines keep this order: id "7" gives the key
        // "shop_preview_spec_7" and the prefix "shop_preview_spec_7_".
        a.keyPrefix = a.key + QLatin1Char('_');
        col->addWidget(new AppSelectField<QString>(std::move(a), box));
    }
    return box;
}

// Lists the option groups for reading only: a heading per group and its option names on a muted
// line, such as "Small · Large", cut after two lines. Nothing here can be picked.
QWidget* ShopProductPreviewView::optgroups(const ShopProductDetail& detail, QWidget* parent) {
    namespace d = shop_product_preview_view_detail;
    namespace rd = d::rd;
    if (detail.optgroups.isEmpty()) return nullptr;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("shop_preview_optgroups"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 0, 16, 0);
    col->setSpacing(4);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopp_sec_options")), true, false, box));
    for (const Json& g : detail.optgroups) {
        col->addWidget(d::label(rd::str(rd::at(g, "name")), 14, QFont::DemiBold, 1, box));
        QStringList names;
        for (const Json& o : rd::list(rd::at(g, "options")))
            if (o.is_object()) names << rd::str(rd::at(o, "name"));
        auto* line = d::label(names.join(QStringLiteral(" · ")), 12, QFont::Normal, 2, box);
        d::colour(line, presentThemeColor().muted());
        col->addWidget(line);
    }
    return box;
}

// Turns the description into view blocks and lets appBlockWidgets() make the widgets, which are
// then added in the order returned. Pictures and video covers go through the one media function
// below.
QWidget* ShopProductPreviewView::desc(const ShopProductDetail& detail, QWidget* parent) {
    if (detail.desc.isEmpty()) return nullptr;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("shop_preview_desc"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 0, 16, 0);
    col->setSpacing(8);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopp_sec_desc")), true, false, box));
    QList<AppViewBlock> blocks;
    for (const ShopDescBlock& b : detail.desc) {
        AppViewBlock v;
        v.kind = b.t;
        v.text = b.text;
        if (b.media) {
            v.key = b.media->k;
            v.thumb = b.media->th;
            v.w = saturatedInt(b.media->w);
            v.h = saturatedInt(b.media->h);
            v.sec = saturatedInt(b.media->sec);
        }
        // Appended for every entry, with or without media, so a block's index is also its index in
        // the description. The media function looks entries up by that index; skipping one here
        // would shift the pictures.
        blocks.append(v);
    }
    ShopProductPreviewController* c = &m_c;
    const ShopMediaRef ref = m_c.ref();
    // A copy for the builders to hold, so they do not depend on the detail reference staying
    // valid.
    const QList<ShopDescBlock> source = detail.desc;
    AppBlockViewBuilders builders;
    auto media = [this, c, ref, source](QWidget* p, int index, int radius, bool poster) -> QWidget* {
        // With no picture function, an index out of range or a block without media, an empty
        // widget stands in, so the builder still gets a widget back.
        if (!m_parts.picture || index < 0 || index >= source.size() || !source.at(index).media) return new QWidget(p);
        // Copied because the poster case below changes it; the source entry stays as it was. A
        // video without a cover keeps its own key.
        ShopMedia m = *source.at(index).media;
        if (poster && !m.th.isEmpty()) {
            m.k = m.th;  // the poster is the video's cover picture
            m.t = 1;
        }
        return m_parts.picture(m, ref, radius, [c] { c->pendingRefresh(); }, p);
    };
    builders.image = [media](QWidget* p, int index, int) { return media(p, index, 8, false); };
    builders.video = [media](QWidget* p, int index) { return media(p, index, 10, true); };
    builders.videoLabel = zk::tr(QStringLiteral("shopp_video_play"));
    for (QWidget* w : appBlockWidgets(box, blocks, builders)) col->addWidget(w);
    return box;
}

// One row per attribute, with the label as title or the key when the label is empty. Value and
// unit are joined by a space and empty ones dropped: "250" and "g" give "250 g", while "250" alone
// gives no trailing space.
QWidget* ShopProductPreviewView::attrs(const ShopProductDetail& detail, QWidget* parent) {
    namespace rd = shop_product_preview_view_detail::rd;
    if (detail.attrs.isEmpty()) return nullptr;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("shop_preview_attrs"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 0, 16, 0);
    col->setSpacing(0);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopp_sec_attrs")), true, false, box));
    for (const Json& a : detail.attrs) {
        QString title = rd::str(rd::at(a, "label"));
        if (title.isEmpty()) title = rd::str(rd::at(a, "key"));
        QStringList parts;
        for (const char* k : {"value", "unit"})
            if (const QString v = rd::str(rd::at(a, k)); !v.isEmpty()) parts << v;
        AppRecordRowArgs r;
        r.titleText = title;
        // Created without a parent and passed to the row as its trailing widget; the height cap
        // keeps a long value to two lines.
        auto* value = new QLabel(parts.join(QLatin1Char(' ')));
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setMaximumHeight(value->fontMetrics().lineSpacing() * 2 + 2);
        r.trailing = value;
        r.chevron = false;
        col->addWidget(new AppRecordRow(std::move(r), box));
    }
    return box;
}

// Shows the payment icons in a grid. Without icons to draw or a function to draw them the heading
// is left out too.
QWidget* ShopProductPreviewView::pay(const ShopProductDetail& detail, QWidget* parent) {
    if (detail.pay.isEmpty() || !m_parts.payIcon) return nullptr;
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 0, 16, 0);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopp_sec_pay")), true, false, box));
    auto* icons = new QWidget(box);
    icons->setObjectName(QStringLiteral("shop_preview_pay"));
    auto* grid = new QGridLayout(icons);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    constexpr int kPerRow = 8;
    // Fills row by row, eight to a row: index 7 ends row 0 and index 10 lands in row 1, column 2.
    for (int i = 0; i < detail.pay.size(); ++i) grid->addWidget(m_parts.payIcon(detail.pay.at(i), icons), i / kPerRow, i % kPerRow);
    // Column 8 holds no icon and takes the spare width, so the icons stay together on the left.
    grid->setColumnStretch(kPerRow, 1);
    col->addWidget(icons);
    return box;
}

}  // namespace zk
