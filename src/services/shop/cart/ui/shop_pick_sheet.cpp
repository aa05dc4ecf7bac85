/*
 * Runs the pick sheet from loading the product to handing the finished request to the opener's add
 * action. Every change of pick, quantity, quote or load state goes into members first and then
 * through rebuild(), which brings the widgets in line with them. A change of the pick also runs
 * requote(), whose answer comes back through the quoter's callback and rebuilds once more. Each
 * coroutine holds a weak reference to m_alive and checks it after waiting, before it touches a
 * member, because the sheet may have been destroyed meanwhile. showShopPickAndAdd() puts the
 * widget into a form sheet and turns its added signal into the awaited result.
 */
#include "services/shop/cart/ui/shop_pick_sheet.h"

#include "core/uncaught_error.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/cart/shop_cart_add_flow.h"
#include "services/shop/cart/shop_pick_text.h"
#include "services/shop/cart/ui/shop_pick_price.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "services/shop/cart/shop_pick_rules.h"
#include "services/shop/cart/ui/shop_pick_panel.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/loading_widget.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_pick_sheet_detail {

QLabel* label(const QString& text, int px, bool semibold, QWidget* parent, const QString& name) {
    return shopPickLabel(text, px, semibold, parent, name);
}

// HexArgb writes the alpha first, as in "#80112233", so a translucent theme colour stays
// translucent in the style sheet.
QString mutedStyle() { return QStringLiteral("color: %1;").arg(presentThemeColor().soft().name(QColor::HexArgb)); }

// Outcome of one product request, gathered outside the members so that an outdated load can be
// dropped without having changed the sheet. Neither field set means a failure that may be retried.
struct Loaded {
    std::optional<ShopProductDetail> detail;
    bool notFound = false;
};

}  // namespace shop_pick_sheet_detail

ShopPickSheet::ShopPickSheet(ShopPickSheetArgs args, ShopPickSheetDeps deps, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_deps(std::move(deps)) {
    setObjectName(QStringLiteral("shop_pick_sheet"));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    // Made without a parent because the form sheet takes it as its footer. If nothing has adopted
    // it by then, the destructor deletes it.
    m_ok = new QPushButton(zk::tr(QStringLiteral("shopc_add_cart")));
    m_ok->setObjectName(QStringLiteral("shop_pick_ok"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { runDetached(submit(), QStringLiteral("shop pick add")); });
    // The callback holds only a weak reference; a strong one would keep the flag alive and the
    // expired() check could not notice that the sheet is gone.
    std::weak_ptr<bool> alive = m_alive;
    m_quoter = std::make_unique<ShopPickQuoter>(m_deps.api, m_deps.time,
                                                [this, alive](const QString& key, const std::optional<ShopPriceBreakdown>& price) {
                                                    if (alive.expired()) return;
                                                    m_quoteKey = key;
                                                    m_quote = price;
                                                    rebuild();
                                                });
    rebuild();
    runDetached(load(), QStringLiteral("shop pick load"));
}

ShopPickSheet::~ShopPickSheet() {
    ++m_loadSeq;
    if (m_quoter) m_quoter->dispose();
    // The footer may stand outside the body, in the form sheet.
    if (m_ok && !m_ok->parent()) delete m_ok;
}

// Falls back to the general title until a product with a non-empty title is loaded, so the caption
// is not blank while loading or after a failure.
QString ShopPickSheet::title() const {
    if (m_detail && !m_detail->title.isEmpty()) return m_detail->title;
    return zk::tr(QStringLiteral("shopc_pick_title"));
}

QCoro::Task<> ShopPickSheet::load() {
    namespace d = shop_pick_sheet_detail;
    // Each load takes the next number, and only the load whose number is still current may write
    // its result. If a second load starts while the first waits, m_loadSeq goes from 1 to 2 and
    // the first one's answer is dropped.
    const int seq = ++m_loadSeq;
    std::weak_ptr<bool> alive = m_alive;
    m_loading = true;
    m_loadFailed = false;
    rebuild();
    d::Loaded got;
    try {
        // Thrown inside the try so that a sheet without a client ends in the same error state as a
        // failed request.
        if (!m_deps.api) throw std::runtime_error("no browse client");
        auto asking = m_deps.api->productDetail(m_args.merchantid, m_args.productid, m_args.locationid,
                                                m_deps.near ? m_deps.near() : std::nullopt);
        got.detail = co_await std::move(asking);
    } catch (const ShopBrowseFailure& e) {
        // Only this key leads to the "gone" text, which offers no retry. Any other failure leaves
        // both fields of got unset, and m_loadFailed becomes true below.
        got.notFound = e.key() == QLatin1String("shop.not_found");
    } catch (const std::exception&) {
    }
    // The order matters: expired() must come first, since m_loadSeq belongs to the sheet and may
    // not be read once the sheet is destroyed.
    if (alive.expired() || seq != m_loadSeq) co_return;
    m_loading = false;
    m_notFound = got.notFound;
    m_loadFailed = !got.detail && !got.notFound;
    if (got.detail) {
        m_detail = std::move(got.detail);
        // The dimension values are chosen first because the initial options depend on the SKU they
        // resolve to, with "0" passed when they resolve to none. The quantity starts at the
        // product's minimum.
        m_spec = shopFirstInStockPick(*m_detail);
        m_pick = shopPickInitial(*m_detail, shopPickSkuId(*m_detail, m_spec).value_or(QStringLiteral("0")));
        m_qty = m_detail->qty.min;
    }
    rebuild();
    Q_EMIT titleChanged(title());
    requote();
}

// Builds the request from the current pick, for the quote as well as for the add, so both describe
// the same thing. An empty location is sent as "0" and an empty quantity as the product's minimum.
// The result doesn't mean the pick is complete; callers check shopPickErrors() themselves.
std::optional<ShopCartAddReq> ShopPickSheet::request() const {
    if (!m_detail) return std::nullopt;
    const std::optional<QString> skuid = shopPickSkuId(*m_detail, m_spec);
    if (!skuid) return std::nullopt;
    ShopCartAddReq req;
    req.merchantid = m_args.merchantid;
    req.locationid = loc();
    req.productid = m_args.productid;
    req.skuid = *skuid;
    req.picks = shopPicksJson(*m_detail, *skuid, m_pick);
    req.qty = m_qty.isEmpty() ? m_detail->qty.min : m_qty;
    return req;
}

bool ShopPickSheet::orderable() const {
    return m_detail && shopPickOrderable(*m_detail, shopPickSku(*m_detail, m_spec));
}

bool ShopPickSheet::addEnabled() const {
    if (!m_detail || m_busy || m_loading || !orderable()) return false;
    // A location missing from the product's list counts as available; only a matching entry can
    // change that.
    bool available = true;
    for (const ShopDetailLoc& l : m_detail->locations)
        if (l.locationid == m_args.locationid) available = l.available;
    return shopDetailSaleCode(*m_detail, available) == QLatin1String("on");
}

// Called when the stepper reports a value. The stepper doesn't store that value itself; changed()
// leads to rebuild(), which hands it back with setValue().
void ShopPickSheet::setQty(const QString& qty) {
    if (qty == m_qty) return;
    m_qty = qty;
    changed();
}

void ShopPickSheet::changed() {
    rebuild();
    requote();
}

void ShopPickSheet::requote() {
    const std::optional<ShopCartAddReq> req = request();
    // The dereference relies on request() returning a value only when m_detail is set. An
    // incomplete pick asks for no quote; the last quote stays stored with its key, and the price
    // line receives that key next to the current one.
    if (!req || !shopPickErrors(*m_detail, req->skuid, m_pick).isEmpty()) return;
    m_quoter->request(*req);
}

QCoro::Task<> ShopPickSheet::submit() {
    // addEnabled() is also false while m_busy is set, so a second click during a running add ends
    // here and doesn't add twice.
    if (!addEnabled()) co_return;
    const std::optional<ShopCartAddReq> req = request();
    if (!req) {
        SnackbarUtil::say(zk::tr(QStringLiteral("shopc_pick_spec")), MessageType::warn);
        co_return;
    }
    if (!shopPickErrors(*m_detail, req->skuid, m_pick).isEmpty()) {
        // m_checked stays set, so later rebuilds keep showing the errors while the buyer corrects
        // them. The tick grows with each refused attempt, 1 then 2, which lets the panel tell a
        // new attempt from an ordinary rebuild.
        m_checked = true;
        ++m_focusTick;
        rebuild();
        SnackbarUtil::say(zk::tr(QStringLiteral("shopc_pick_fix")), MessageType::warn);
        co_return;
    }
    if (!m_args.add) co_return;
    m_busy = true;
    rebuild();
    // Taken before the wait, because afterwards m_alive itself can only be reached if the sheet
    // still exists.
    std::weak_ptr<bool> alive = m_alive;
    auto adding = m_args.add(*req);
    const ShopCartAddResult result = co_await std::move(adding);
    if (alive.expired()) co_return;
    m_busy = false;
    rebuild();
    // Emitted last, since the receiver closes the sheet and no member is used after it. Any other
    // state just leaves the sheet open with the button enabled again.
    if (result.state == ShopCartAddState::added || result.state == ShopCartAddState::local) Q_EMIT added(result);
}

// Works in two stages. Without a product the whole body is replaced on each call by the loading,
// error or "gone" view. Once a product is there, the panel and stepper are built a single time and
// then updated in place, so a quote arriving while the buyer types doesn't destroy the input. The
// footer is refreshed first because the first stage returns early.
void ShopPickSheet::rebuild() {
    namespace d = shop_pick_sheet_detail;
    refreshFooter();
    if (!m_detail) {
        if (m_body) {
            m_box->removeWidget(m_body);
            m_body->hide();
            // Deleted later, not at once: a retry reaches this point from the error view's own
            // callback, so that view is still in use further up the call stack.
            m_body->deleteLater();
        }
        if (m_notFound) {
            auto* gone = d::label(zk::tr(QStringLiteral("shopv_not_found")), 14, false, this, QStringLiteral("shop_pick_gone"));
            gone->setStyleSheet(d::mutedStyle());
            m_body = gone;
        } else if (m_loadFailed) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [this] { runDetached(load(), QStringLiteral("shop pick load")); };
            m_body = new AppErrorState(std::move(a), this);
            m_body->setObjectName(QStringLiteral("shop_pick_error"));
        } else {
            auto* wrap = new QWidget(this);
            wrap->setObjectName(QStringLiteral("shop_pick_loading"));
            auto* box = new QVBoxLayout(wrap);
            box->setContentsMargins(24, 24, 24, 24);
            box->addWidget(new LoadingWidget({}, wrap), 0, Qt::AlignCenter);
            m_body = wrap;
        }
        m_box->addWidget(m_body);
        return;
    }
    const ShopProductDetail& detail = *m_detail;
    const std::optional<ShopCartAddReq> req = request();
    ShopPickPanelArgs pa;
    // The panel gets pointers into this sheet, not copies, and reports edits through changed().
    // The members must therefore stay in place for as long as the panel uses them.
    pa.detail = &*m_detail;
    pa.specPick = &m_spec;
    pa.pick = &m_pick;
    pa.changed = [this] { changed(); };
    pa.showErrors = m_checked;
    pa.enabled = !m_busy;
    pa.errorTick = m_focusTick;
    if (!m_panel) {
        if (m_body) {
            m_box->removeWidget(m_body);
            m_body->hide();
            m_body->deleteLater();
        }
        m_body = new QWidget(this);
        auto* box = new QVBoxLayout(m_body);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(16);
        m_panel = new ShopPickPanel(pa, m_body);
        box->addWidget(m_panel);
        auto* qtyRow = new QWidget(m_body);
        qtyRow->setObjectName(QStringLiteral("shop_pick_qty_row"));
        auto* row = new QHBoxLayout(qtyRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(d::label(zk::tr(QStringLiteral("shopp_qty")), 14, true, qtyRow, QStringLiteral("shop_pick_qty_label")), 1);
        ShopQtyStepperArgs sa;
        sa.value = m_qty.isEmpty() ? detail.qty.min : m_qty;
        sa.onChanged = [this](const QString& v) { setQty(v); };
        // This kind can't go to zero, so minus stops at the product's minimum and no remove action
        // is needed.
        sa.kind = ShopStepperKind::stepper;
        sa.rule = detail.qty;
        sa.hardMax = QStringLiteral("1000000");
        sa.keyPrefix = QStringLiteral("shop_pick_qty_");
        auto* stepper = new ShopQtyStepper(std::move(sa), qtyRow);
        stepper->setObjectName(QStringLiteral("shop_pick_qty"));
        m_stepper = stepper;
        row->addWidget(stepper);
        box->addWidget(qtyRow);
        m_priceBox = new QVBoxLayout();
        m_priceBox->setContentsMargins(0, 0, 0, 0);
        box->addLayout(m_priceBox);
        auto* no = d::label(zk::tr(QStringLiteral("shopc_not_orderable")), 12, false, m_body, QStringLiteral("shop_pick_not_orderable"));
        no->setStyleSheet(d::mutedStyle());
        m_notOrderable = no;
        box->addWidget(no);
        m_box->addWidget(m_body);
    } else {
        m_panel->setArgs(pa);
        auto* stepper = static_cast<ShopQtyStepper*>(m_stepper);
        stepper->setValue(m_qty.isEmpty() ? detail.qty.min : m_qty);
    }
    // Disabling during an add also drops a quantity still being typed. The cast holds because
    // m_stepper is only ever assigned a ShopQtyStepper.
    static_cast<ShopQtyStepper*>(m_stepper)->setEnabledState(!m_busy);
    if (m_price) {
        m_priceBox->removeWidget(m_price);
        m_price->hide();
        m_price->deleteLater();
    }
    // The price is the one part made anew on every rebuild, as it may switch between a real price
    // and the blank widget. Without a request the minimum quantity is used.
    m_price = shopPickPrice(detail, QStringLiteral("shop_pick_price"), req ? req->qty : detail.qty.min, m_quote, m_quoteKey,
                            req ? req->key() : QString(), shopPickSku(detail, m_spec), m_body);
    m_priceBox->addWidget(m_price);
    m_notOrderable->setVisible(!orderable());
}

void ShopPickSheet::refreshFooter() {
    // m_ok is a guarded pointer and turns null if the form sheet, as its owner, deletes the button
    // first.
    if (!m_ok) return;
    m_ok->setText(m_busy ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("shopc_add_cart")));
    m_ok->setEnabled(addEnabled());
}

QCoro::Task<std::optional<ShopCartAddResult>> showShopPickAndAdd(ShopPickSheetArgs args, ShopPickSheetDeps deps,
                                                                 OverlayHost* host) {
    auto* body = new ShopPickSheet(std::move(args), std::move(deps));
    AppFormSheetArgs a;
    a.title = body->title();
    a.children = {body};
    a.footer = body->addButton();
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shop_pick_form"));
    QPointer<AppFormSheet> guard(sheet);
    // The form sheet is built with the title known at that moment; this replaces it when a load
    // finishes. The guard keeps the handler off a sheet that is already gone.
    QObject::connect(body, &ShopPickSheet::titleChanged, sheet, [guard](const QString& title) {
        if (guard && guard->titleRow() && guard->titleRow()->titleLabel()) guard->titleRow()->titleLabel()->setText(title);
    });
    QObject::connect(body, &ShopPickSheet::added, sheet, [guard](const ShopCartAddResult& result) {
        if (guard) guard->finish(std::any(result));
    });
    OverlayEntry* entry = AppFormSheet::present(sheet, host);
    // Without an entry there is no outcome to wait for, so the caller gets the same empty result
    // as for a closed sheet.
    if (!entry) co_return std::nullopt;
    // The sheet grows with the pick, up to the whole window.
    AppFormSheet::fitToRows(sheet, entry);
    OverlayResultAwaiter waiter{entry->outcome()};
    const std::any answer = co_await waiter;
    std::optional<ShopCartAddResult> taken;
    // The pointer form of any_cast gives null instead of throwing when the answer is empty or of
    // another type, which leaves taken empty.
    if (const auto* result = std::any_cast<ShopCartAddResult>(&answer)) taken = *result;
    co_return taken;
}

}  // namespace zk
