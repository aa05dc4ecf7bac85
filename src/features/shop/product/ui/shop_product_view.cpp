/*
 * Draws the product page from the controller's state and sends what the buyer does back to it as
 * intents. A state change throws the body away and builds a new one for the present case: feature
 * off, gone, loading, failed or product. A pick change only updates the stock line, the bar's
 * price, the add button and, if needed, the pick panel. A rebuild ends with that same update,
 * because the builders leave those spots empty. The promotion and review blocks are carried from
 * one product body to the next so they need not load again.
 */
#include "features/shop/product/ui/shop_product_view.h"

#include "core/translator.h"
#include "features/shop/product/shop_product_controller.h"
#include "features/shop/product/shop_product_rules.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/common/shop_read.h"
#include "routing/app_pages.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_product_view_detail {

// Side margin of the page in pixels; placeColumns() takes it off twice to get the width left for
// the columns.
constexpr int kInset = 16;

QLabel* label(const QString& text, int px, bool bold, QWidget* parent, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    // Product and store names come from merchants; plain text shows markup in them literally
    // instead of letting QLabel detect and render it.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// Gives a style rule such as "color: #ff0000;". QColor::name() leaves out the alpha, so a
// translucent colour comes out solid.
QString colour(const QColor& c) { return QStringLiteral("color: %1;").arg(c.name()); }

QWidget* sectionTitle(const QString& key, QWidget* parent) {
    auto* t = label(zk::tr(key), 16, true, parent);
    t->setContentsMargins(kInset, 16, kInset, 4);
    return t;
}

}  // namespace shop_product_view_detail

ShopProductView::ShopProductView(ShopProductController& controller, ShopProductViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_product"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);
    // The page stands outside the shells: its own bar leads back (to the shop home without history).
    AppbarArgs bar;
    // The bar gets the address of the controller's title, and rebuild() changes that title through
    // updateTitle(). The bar stands outside the replaced body, so the controller must outlive this
    // view.
    bar.title = &m_c.title();
    bar.homeRoute = routePath(RouteId::shopHome);
    m_root->addWidget(new AppbarWidget(std::move(bar), this));
    m_c.state().changes(this, [this](const ShopProductState&) { rebuild(); });
    m_c.pick().changes(this, [this](const ShopProductPick&) { refreshPick(); });
    // The first draw. The page opens the controller only after this constructor, so the state is
    // still blank here and the loading panel shows.
    rebuild();
}

// Replaces the body with the one the state calls for. The cases are tested in order: feature off
// and gone come before the detail, so a detail still held is not drawn under them.
void ShopProductView::rebuild() {
    namespace d = shop_product_view_detail;
    const ShopProductState& s = m_c.state().get();
    const ThemeColor tc = presentThemeColor();
    if (m_body) {
        m_root->removeWidget(m_body);
        // The change that led here may come from a widget inside the old body, such as the
        // location box. Deleting it at once would destroy the sender in the middle of its signal,
        // so it is hidden now and deleted from the event loop.
        m_body->hide();
        m_body->deleteLater();
    }
    // These pointers lead into the old body. They are cleared because refreshPick(),
    // placePickPanel() and placeColumns() take null as "not on the page" and would otherwise touch
    // widgets about to be deleted. The promotion and review pointers are left alone, as those
    // blocks move to the new body.
    m_columns = nullptr;
    m_wideRow = nullptr;
    m_stock = nullptr;
    m_barPrice = nullptr;
    m_barPriceBox = nullptr;
    m_add = m_buyNow = m_fav = nullptr;
    m_pickBox = nullptr;
    m_pickPanel = nullptr;
    if (s.featureOff) {
        m_body = m_parts.featureOff ? m_parts.featureOff(this) : new QWidget(this);
    } else if (s.gone) {
        auto* back = new QPushButton(zk::tr(QStringLiteral("shopv_back")));
        back->setObjectName(QStringLiteral("shop_product_gone_back"));
        connect(back, &QPushButton::clicked, this, [this] {
            if (m_parts.back) m_parts.back();
        });
        AppStatusPanelArgs args;
        args.iconColor = tc.muted();
        args.icon = AppIcons::icon(AppIcon::searchOff, args.iconColor, AppStatusPanel::kIconSize);
        args.title = zk::tr(QStringLiteral("shopv_not_found"));
        args.actions = {back};
        args.valueKey = QStringLiteral("shop_product_gone");
        m_body = new AppStatusPanel(std::move(args), this);
        m_body->setObjectName(QStringLiteral("shop_product_gone"));
    } else if (!s.detail && (s.loading || !s.failed)) {
        // Also the case before the first load, when neither loading nor failed is set. A retry
        // after a failure lands here too, since loading outweighs the earlier failure.
        AppStatusPanelArgs args;
        args.busy = true;
        args.title = zk::tr(QStringLiteral("loading"));
        m_body = new AppStatusPanel(std::move(args), this);
        m_body->setObjectName(QStringLiteral("shop_product_loading"));
    } else if (!s.detail) {
        // Reached only with no detail, a failure and no load running. A failure while a detail is
        // held goes to productBody() instead.
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        args.onRetry = [this] { m_c.refresh(); };
        m_body = new AppErrorState(std::move(args), this);
        m_body->setObjectName(QStringLiteral("shop_product_error"));
    } else {
        m_body = productBody();
    }
    m_root->addWidget(m_body, 1);
    const QString title = s.detail && !s.detail->title.isEmpty() ? s.detail->title : zk::tr(QStringLiteral("shopv_product_title"));
    m_c.updateTitle(title);
    // The new body's stock line, bar price and add button are still without content; this fills
    // them.
    refreshPick();
}

// Builds the scrolling product with the buy bar below it. The state must hold a detail, which is
// dereferenced unchecked; rebuild() calls this only in that case.
QWidget* ShopProductView::productBody() {
    namespace d = shop_product_view_detail;
    const ShopProductState& s = m_c.state().get();
    const ShopProductDetail& detail = *s.detail;
    auto* page = new QWidget(this);
    auto* pageBox = new QVBoxLayout(page);
    pageBox->setContentsMargins(0, 0, 0, 0);
    pageBox->setSpacing(0);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("shop_product_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* box = new QVBoxLayout(list);
    box->setContentsMargins(d::kInset, d::kInset, d::kInset, 24);
    box->setSpacing(12);
    // A failed reload keeps the product on the page and puts a compact notice with a retry above
    // it.
    if (s.failed) {
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        args.onRetry = [this] { m_c.refresh(); };
        args.compact = true;
        auto* notice = new AppErrorState(std::move(args), list);
        notice->setObjectName(QStringLiteral("shop_product_error"));
        box->addWidget(notice);
    }
    m_wideRow = new QWidget(list);
    // The direction given here is only a start; placeColumns() at the end sets it from the width.
    // Both columns have stretch 1 and so share a wide row evenly.
    m_columns = new QBoxLayout(QBoxLayout::TopToBottom, m_wideRow);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(16);
    auto* media = new QWidget(m_wideRow);
    auto* mediaBox = new QVBoxLayout(media);
    mediaBox->setContentsMargins(0, 0, 0, 0);
    mediaBox->setSpacing(12);
    if (m_parts.gallery) mediaBox->addWidget(m_parts.gallery(detail, [this] { m_c.refresh(); }, media));
    if (detail.store) mediaBox->addWidget(storeBar(detail));
    mediaBox->addStretch(1);
    // Aligned to the top, so that beside a taller buying column the media does not drift to the
    // middle.
    m_columns->addWidget(media, 1, Qt::AlignTop);
    m_columns->addWidget(buyingColumn(detail), 1, Qt::AlignTop);
    box->addWidget(m_wideRow);
    box->addWidget(rest(detail));
    // Like the promotions, one block for the page's life.
    if (!m_reviews && m_parts.reviewBlock) {
        m_reviews = m_parts.reviewBlock(list);
    }
    if (m_reviews) {
        // On a rebuild the block still sits in the old list. It has to move before the event loop
        // deletes that list, or it would go with it; changing the parent hides the block, hence
        // the show() below.
        m_reviews->setParent(list);
        box->addWidget(m_reviews);
        m_reviews->show();
    }
    box->addStretch(1);
    scroll->setWidget(list);
    pageBox->addWidget(scroll, 1);
    // Outside the scroll area, so the price and the buttons stay in sight while the product
    // scrolls.
    pageBox->addWidget(buyBar());
    // A rebuild brings no resize event, so the new columns must be placed here.
    placeColumns();
    return page;
}

// Needs detail.store to be set; productBody() checks that before it calls.
QWidget* ShopProductView::storeBar(const ShopProductDetail& detail) {
    namespace d = shop_product_view_detail;
    const ShopDetailStore& store = *detail.store;
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("shop_product_store"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (m_parts.storeLogo) row->addWidget(m_parts.storeLogo(store, m_c.args().merchantid, bar));
    auto* name = d::label(store.name, 14, true, bar, QStringLiteral("shop_product_store_name"));
    // label() turns wrapping on; the store's name stays on one line beside the button.
    name->setWordWrap(false);
    row->addWidget(name, 1);
    auto* enter = new QPushButton(zk::tr(QStringLiteral("shopv_enter_store")), bar);
    enter->setObjectName(QStringLiteral("shop_product_enter_store"));
    enter->setFlat(true);
    connect(enter, &QPushButton::clicked, this, [this] {
        // The location is read at the click, so the store opens at the one chosen by then and not
        // at the one from when the bar was built.
        if (m_parts.openStore) m_parts.openStore(m_c.args().merchantid, m_c.state().get().loc);
    });
    row->addWidget(enter);
    return bar;
}

// Builds the column from the location box down to the quantity. The stock line and the pick area
// are kept in members, since refreshPick() goes on changing them without a rebuild.
QWidget* ShopProductView::buyingColumn(const ShopProductDetail& detail) {
    namespace d = shop_product_view_detail;
    const ShopProductState& s = m_c.state().get();
    const ThemeColor tc = presentThemeColor();
    auto* col = new QWidget(this);
    auto* box = new QVBoxLayout(col);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    // With fewer than two locations there is nothing to choose, and the box is left out.
    if (detail.locations.size() >= 2) {
        auto* pick = new QComboBox(col);
        pick->setObjectName(QStringLiteral("shop_product_loc"));
        pick->setToolTip(zk::tr(QStringLiteral("shopv_pick_loc")));
        QString value = s.loc;
        const bool listed = std::any_of(detail.locations.begin(), detail.locations.end(),
                                        [&](const ShopDetailLoc& l) { return l.locationid == value; });
        // Only decides what the box shows; the controller's choice is untouched. With no location
        // chosen, "b" in the route and a and b listed, b is shown; if the route's id is not listed
        // either, the nearest or the first one is.
        if (!listed) value = shopDetailDefaultLoc(detail.locations, m_c.args().locationid);
        for (const ShopDetailLoc& l : detail.locations) {
            QString text = l.name.isEmpty() ? l.locationid : l.name;
            if (!l.available) text += QStringLiteral(" · ") + zk::tr(QStringLiteral("shop_sale_unavailable"));
            pick->addItem(text, l.locationid);
            // The entry just added is the last, so its index is count() - 1.
            if (l.locationid == value) pick->setCurrentIndex(pick->count() - 1);
        }
        // activated fires for the buyer's choice and not for setCurrentIndex(), so filling the box
        // does not pick a location. The id travels as the item's data, because the text may be a
        // name with a note behind it.
        connect(pick, &QComboBox::activated, this, [this, pick](int i) { m_c.pickLoc(pick->itemData(i).toString()); });
        box->addWidget(pick);
    }
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    auto* title = d::label(detail.title, 16, true, col, QStringLiteral("shop_product_title"));
    head->addWidget(title, 1);
    const bool faved = m_c.faved();
    m_fav = new QPushButton(faved ? QStringLiteral("♥") : QStringLiteral("♡"), col);
    m_fav->setObjectName(QStringLiteral("shop_product_fav"));
    m_fav->setToolTip(zk::tr(faved ? QStringLiteral("shopv_faved") : QStringLiteral("shopv_fav")));
    m_fav->setFlat(true);
    m_fav->setStyleSheet(faved ? d::colour(tc.dangerAction()) : QString());
    // Off while a switch is running, so a second click cannot start another from the same button.
    m_fav->setEnabled(!s.favBusy);
    connect(m_fav, &QPushButton::clicked, this, [this] { m_c.toggleFav(); });
    head->addWidget(m_fav, 0, Qt::AlignTop);
    // The factory may be unset or may return null when sharing is not offered for this product;
    // the heading then has no share button.
    if (QWidget* share = m_parts.shareButton ? m_parts.shareButton(detail, col) : nullptr)
        head->addWidget(share, 0, Qt::AlignTop);
    if (m_parts.cartButton) head->addWidget(m_parts.cartButton(col), 0, Qt::AlignTop);
    box->addLayout(head);
    if (!detail.subtitle.isEmpty()) {
        auto* sub = d::label(detail.subtitle, 14, false, col);
        sub->setStyleSheet(d::colour(tc.muted()));
        box->addWidget(sub);
    }
    if (!m_c.inStep()) {
        // While the controller is not in step, this line of fixed height stands in the price's
        // place, blank if nothing is loading. The sale badge and the stock line are left out too,
        // so m_stock stays null.
        auto* pending = new QLabel(s.loading ? zk::tr(QStringLiteral("loading")) : QString(), col);
        pending->setTextFormat(Qt::PlainText);
        pending->setObjectName(QStringLiteral("shop_product_price_pending"));
        pending->setFixedHeight(32);
        box->addWidget(pending);
    } else if (!detail.priceMin.isEmpty() && m_parts.price) {
        // A range needs a highest price that differs from the lowest: "1000" and "1500" are drawn
        // as ranged, "1000" with "1000" or with an empty highest price is not.
        const bool ranged = !detail.priceMax.isEmpty() && detail.priceMax != detail.priceMin;
        QWidget* price = m_parts.price(detail.priceMin, detail.currency, ranged, 20, col);
        price->setObjectName(QStringLiteral("shop_product_price"));
        box->addWidget(price);
    }
    if (m_c.inStep()) {
        const QString code = m_c.saleCode();
        if (code != QLatin1String("on")) {
            // A code other than "soldout" or "ended" falls through to the general unavailable
            // text, so an unknown one still gets a badge.
            const QString key = code == QLatin1String("soldout") ? QStringLiteral("shop_sale_soldout")
                                : code == QLatin1String("ended") ? QStringLiteral("shop_sale_ended")
                                                                 : QStringLiteral("shop_sale_unavailable");
            auto* badge = d::label(zk::tr(key), 12, true, col, QStringLiteral("shop_product_sale"));
            badge->setStyleSheet(d::colour(tc.dangerAction()));
            box->addWidget(badge);
        }
        // Created empty; refreshPick() writes the text, or hides the line when there is none.
        m_stock = d::label(QString(), 13, false, col, QStringLiteral("shop_product_stock"));
        box->addWidget(m_stock);
    }
    // One block for the page's life: it keeps what it loaded across the page's rebuilds.
    if (!m_promo && m_parts.promoBlock) {
        m_promo = m_parts.promoBlock(col);
        if (m_promo) m_promo->setObjectName(QStringLiteral("shop_product_promo"));
    }
    if (m_promo) {
        // Has to happen in this same rebuild: the old column is only marked for deletion, and
        // taking the block out of it now keeps the block alive.
        m_promo->setParent(col);
        box->addWidget(m_promo);
        m_promo->show();  // a new parent leaves it hidden
    }
    if (m_parts.pickPanel) {
        auto* pick = new QWidget(col);
        pick->setObjectName(QStringLiteral("shop_product_pick"));
        m_pickBox = new QVBoxLayout(pick);
        m_pickBox->setContentsMargins(0, 8, 0, 8);
        box->addWidget(pick);
        // The panel gets its own box, so that it can later be replaced in the same spot without
        // rebuilding the column.
        placePickPanel();
    }
    auto* qtyRow = new QHBoxLayout();
    qtyRow->addWidget(d::label(zk::tr(QStringLiteral("shopp_qty")), 14, true, col));
    auto* qty = new QComboBox(col);
    qty->setObjectName(QStringLiteral("shop_product_qty"));
    for (int n = 1; n <= 10; ++n) qty->addItem(QString::number(n));
    // Until a quantity is picked, the box starts from the detail's minimum: an empty pick with a
    // minimum of "2" selects 2.
    const QString current = m_c.pick().get().qty.isEmpty() ? detail.qty.min : m_c.pick().get().qty;
    qty->setCurrentText(current);
    // textActivated reports the buyer's choice only; the setCurrentText() above does not set a
    // quantity.
    connect(qty, &QComboBox::textActivated, this, [this](const QString& text) { m_c.setQty(text); });
    qtyRow->addWidget(qty);
    qtyRow->addStretch(1);
    box->addLayout(qtyRow);
    if (m_c.needsPickPanel()) {
        auto* later = d::label(zk::tr(QStringLiteral("shopv_pick_later")), 13, false, col, QStringLiteral("shop_product_pick_later"));
        later->setStyleSheet(d::colour(tc.muted()));
        box->addWidget(later);
    }
    return col;
}

// Builds the part below the columns: the attributes, if there are any, and the after-sale line,
// which is shown for every product.
QWidget* ShopProductView::rest(const ShopProductDetail& detail) {
    namespace d = shop_product_view_detail;
    const ThemeColor tc = presentThemeColor();
    auto* rest = new QWidget(this);
    auto* box = new QVBoxLayout(rest);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    if (!detail.attrs.isEmpty()) {
        box->addWidget(d::sectionTitle(QStringLiteral("shopp_sec_attrs"), rest));
        auto* attrs = new QWidget(rest);
        attrs->setObjectName(QStringLiteral("shop_product_attrs"));
        auto* attrBox = new QVBoxLayout(attrs);
        attrBox->setContentsMargins(d::kInset, 0, d::kInset, 0);
        for (const Json& a : detail.attrs) {
            namespace rd = shop_read;
            QString name = rd::str(rd::at(a, "label"));
            // An attribute without a label is shown under its key.
            if (name.isEmpty()) name = rd::str(rd::at(a, "key"));
            QStringList parts;
            // Empty pieces are dropped before joining: the value "5" with the unit "kg" gives "5
            // kg", and without a unit just "5", with no trailing space.
            for (const char* k : {"value", "unit"})
                if (const QString v = rd::str(rd::at(a, k)); !v.isEmpty()) parts << v;
            auto* row = new QHBoxLayout();
            auto* key = d::label(name, 14, false, attrs);
            key->setStyleSheet(d::colour(tc.muted()));
            row->addWidget(key);
            row->addStretch(1);
            row->addWidget(d::label(parts.join(QLatin1Char(' ')), 14, false, attrs));
            attrBox->addLayout(row);
        }
        box->addWidget(attrs);
    }
    box->addWidget(d::sectionTitle(QStringLiteral("shopp_sec_aftersale"), rest));
    auto* after = d::label(shopAftersaleText(detail.aftersale), 14, false, rest, QStringLiteral("shop_product_aftersale"));
    after->setContentsMargins(d::kInset, 0, d::kInset, 0);
    box->addWidget(after);
    return rest;
}

// Builds the bar's frame only. The price box and the add button's text stay empty until
// refreshPick() fills them at the end of the rebuild.
QWidget* ShopProductView::buyBar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("shop_product_buy_bar"));
    bar->setFrameShape(QFrame::NoFrame);
    // The rule names the bar itself; a bare border rule would also be passed on to the buttons and
    // labels inside it.
    bar->setStyleSheet(QStringLiteral("#shop_product_buy_bar { border-top: 1px solid %1; }")
                           .arg(presentThemeColor().divider().name()));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    m_barPriceBox = new QHBoxLayout();
    row->addLayout(m_barPriceBox, 1);
    m_buyNow = new QPushButton(zk::tr(QStringLiteral("shopc_buy_now")), bar);
    m_buyNow->setObjectName(QStringLiteral("shop_product_buy_now"));
    m_buyNow->setFlat(true);
    // Buying at once opens the checkout, which is not there yet.
    m_buyNow->setEnabled(false);
    row->addWidget(m_buyNow);
    m_add = new QPushButton(bar);
    m_add->setObjectName(QStringLiteral("shop_product_add_cart"));
    m_add->setDefault(true);
    connect(m_add, &QPushButton::clicked, this, [this] { m_c.addCart(); });
    row->addWidget(m_add);
    return bar;
}

// Puts a new pick panel in the box, in place of the one standing there. Does nothing when the page
// has no pick area.
void ShopProductView::placePickPanel() {
    if (!m_pickBox || !m_parts.pickPanel) return;
    const ShopProductPick& pk = m_c.pick().get();
    // Notes the values this panel is made from. refreshPick() compares them with the present ones
    // and places a new panel only on a difference, so ordinary edits leave the panel the buyer is
    // using in place.
    m_pickFlags = {pk.checked, pk.errorTick, m_c.state().get().adding};
    if (m_pickPanel) {
        m_pickBox->removeWidget(m_pickPanel);
        m_pickPanel->hide();
        m_pickPanel->deleteLater();
    }
    m_pickPanel = m_parts.pickPanel(m_pickBox->parentWidget());
    if (m_pickPanel) m_pickBox->addWidget(m_pickPanel);
}

// Brings the parts that follow the pick up to date. It runs after a pick change and at the end of
// each rebuild, when some of them may not exist, so each is tested first.
void ShopProductView::refreshPick() {
    namespace d = shop_product_view_detail;
    const ShopProductState& s = m_c.state().get();
    // Errors now shown, a new add that found errors, or an add running: the panel is drawn again.
    if (m_pickBox && m_pickFlags != std::tuple<bool, int, bool>{m_c.pick().get().checked, m_c.pick().get().errorTick, s.adding})
        placePickPanel();
    if (m_stock) {
        // The stock text shows only for a product on sale; otherwise the badge in the column
        // already says why it cannot be bought.
        const QString text = m_c.saleCode() == QLatin1String("on") ? m_c.stockText() : QString();
        m_stock->setText(text);
        m_stock->setVisible(!text.isEmpty());
        m_stock->setStyleSheet(d::colour(presentThemeColor().muted()));
    }
    if (m_barPriceBox) {
        // The price widget takes its amount when it is made, so a new amount means a new widget.
        // The pointer is cleared because the amount may now be empty, and then no new one follows.
        if (m_barPrice) {
            m_barPriceBox->removeWidget(m_barPrice);
            m_barPrice->hide();
            m_barPrice->deleteLater();
            m_barPrice = nullptr;
        }
        const QString amount = m_c.barPrice();
        if (!amount.isEmpty() && s.detail && m_parts.price) {
            // Drawn without the range mark: the bar shows the one amount barPrice() settled on,
            // even where the column shows a range.
            m_barPrice = m_parts.price(amount, s.detail->currency, false, 18, this);
            m_barPrice->setObjectName(QStringLiteral("shop_product_bar_price"));
            m_barPriceBox->addWidget(m_barPrice);
        }
    }
    if (m_add) {
        m_add->setText(s.adding ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("shopc_add_cart")));
        m_add->setEnabled(m_c.buyEnabled());
    }
}

// Puts the media and the buying column side by side when the width inside the margins reaches
// kWideFrom, else one above the other. A view 800 px wide counts as 800 - 2 * 16 = 768. Without a
// product body there are no columns and nothing happens.
void ShopProductView::placeColumns() {
    if (!m_columns) return;
    m_wide = width() - 2 * shop_product_view_detail::kInset >= kWideFrom;
    m_columns->setDirection(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The result is also set as a property on the row, where it can be read from outside this
    // class.
    if (m_wideRow) m_wideRow->setProperty("wide", m_wide);
}

void ShopProductView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Only turns the layout's direction; the widgets stay, so a resize loses neither the scroll
    // position nor the buyer's input. It also corrects the placing made before the view had its
    // final size.
    placeColumns();
}

}  // namespace zk
