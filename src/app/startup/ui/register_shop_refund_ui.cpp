/*
 * Fills the after-sale pages' bag and hooks the after-sale actions into the order points, mostly
 * by building structs of callbacks. registerShopC15a makes one ShopRefundServices and shares it
 * between the closures, while the helpers borrow the raw api from it. openApply and openReturnAddr
 * each build a page, push it on the root navigator and wait for the value it is popped with.
 * pagesDeps gathers the clients and sheet openers that the detail, list, dispute and credit pages
 * share. The evidence parts must be in place before pagesDeps runs, since it decides there and
 * then which sheets exist.
 */
#include "app/startup/ui/register_shop_refund_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/app_startup.h"
#include "app/startup/register_shop_refund_evidence.h"
#include "app/startup/ui/register_shop_refund_evidence_ui.h"
#include "app/startup/ui/shop_refund_detail_open.h"
#include "app/startup/ui/window_parts.h"
#include "core/clock.h"
#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/refund/shop_refund_apply_controller.h"
#include "features/shop/refund/shop_refund_return_addr_controller.h"
#include "features/shop/refund/ui/shop_refund_apply_view.h"
#include "features/shop/refund/ui/shop_refund_return_addr_view.h"
#include "routing/navigation.h"
#include "repositories/shop/morder/shop_morder_repository.h"
#include "routing/root_navigator.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/shop/places/shop_places.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "services/shop/order/shop_order_api.h"
#include "services/shop/morder/shop_morder_api.h"
#include "services/shop/order/shop_order_services.h"
#include "services/shop/order/shop_pay_services.h"
#include "services/shop/refund/shop_im_evidence.h"
#include "services/shop/refund/shop_refund_evidence_forms.h"
#include "services/shop/refund/shop_refund_payout_proof.h"
#include "services/shop/refund/shop_refund_services.h"
#include "services/shop/refund/ui/shop_refund_entries.h"
#include "services/shop/refund/ui/shop_refund_hooks.h"
#include "services/shop/refund/ui/shop_refund_sheets.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_refund_ui_detail {

using Services = std::shared_ptr<ShopRefundServices>;

void toast(QString text, MessageType kind) { SnackbarUtil::say(text, kind); }

// Stateless on purpose of use: the picker widgets and the sheets take this function by address.
// The caller's max goes through unchanged.
QCoro::Task<QList<ShopRefundShot>> pickShots(int max) { return ShopRefundApi::pickShots(windowFilePicker(), max); }

// Supplies the widgets the application view asks for, as factories over the shop's own widgets.
// Each factory gives the new widget the parent it was handed, so Qt's parent ownership frees it.
ShopRefundApplyViewParts applyParts(const TimeSource& time, RootNavigator* nav) {
    ShopRefundApplyViewParts parts;
    parts.time = time;
    parts.shots = [](ShopRefundShotsPart p, QWidget* parent) -> QWidget* {
        ShopProofPickerArgs a;
        a.shots = std::move(p.shots);
        a.onChanged = std::move(p.onChanged);
        a.enabled = p.enabled;
        a.max = p.max;
        a.error = std::move(p.error);
        a.keyPrefix = p.keyPrefix;
        a.pick = &pickShots;
        auto* picker = new ShopProofPicker(std::move(a), parent);
        // The prefix doubles as the object name, which is why it was copied into the args above
        // rather than moved like the other fields.
        picker->setObjectName(p.keyPrefix);
        return picker;
    };
    parts.qty = [](ShopRefundQtyPart p, QWidget* parent) -> QWidget* {
        ShopQtyFieldArgs q;
        q.value = p.value;
        q.onChanged = std::move(p.onChanged);
        q.label = zk::tr(QStringLiteral("shopr_apply_qty"));
        q.scale = p.scale;
        // Zero is in range, so a quantity can be taken down to nothing; the upper bound comes with
        // the part.
        q.min = QStringLiteral("0");
        q.max = p.max;
        q.enabled = p.enabled;
        q.keyPrefix = p.keyPrefix;
        return new ShopQtyField(std::move(q), parent);
    };
    parts.money = [](const std::optional<ShopAmount>& unit, const QString& minor, int size, QWidget* parent) -> QWidget* {
        // Joining the unit with the minor figure may give no amount. A dash label stands in then,
        // so the view gets a widget in both cases.
        const std::optional<ShopAmount> amount = shopAmountWith(unit, minor);
        if (!amount) {
            auto* none = new QLabel(QStringLiteral("—"), parent);
            none->setTextFormat(Qt::PlainText);
            return none;
        }
        ShopAmountTextArgs a;
        a.size = size;
        return new ShopAmountText(*amount, a, parent);
    };
    // Pops without a value, which openApply turns into an empty id.
    parts.back = [nav] {
        if (nav) nav->pop();
    };
    return parts;
}

// The application page above every shell; completes with the new refund's id.
QCoro::Task<QString> openApply(Services services, ShopOrderServices* orders, TimeSource time, QString merchantid,
                               QString orderid) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return QString();
    // services is a by-value parameter, so the coroutine frame holds the client until the page is
    // popped. The callbacks below carry only this raw pointer and rely on that.
    ShopRefundApi* api = &services->api();
    ShopRefundApplyDeps d;
    d.options = [api](QString m, QString o) { return api->options(std::move(m), std::move(o)); };
    // This lambda is itself a coroutine and reads orders through its closure, so the closure has
    // to outlive the call; keepCaptures is there for that. The plain lambdas around it only hand
    // back the api's task and need no such wrapper.
    d.order = keepCaptures([orders](QString m, QString o) -> QCoro::Task<ShopOrderDetail> {
        // Thrown inside a coroutine, so a missing order client shows up as a failed task when the
        // controller awaits it, not as an exception at the call.
        if (!orders) throw std::runtime_error("no order client");
        co_return co_await orders->api().detail(std::move(m), std::move(o));
    });
    d.upload = [api](QString m, QString o, QList<ShopRefundShot> shots) {
        return api->uploadShots(std::move(m), std::move(o), std::move(shots));
    };
    d.apply = [api](QString m, QString o, int kind, QList<ShopRefundLineAmt> lines, QString note, QStringList proofs,
                    int reason) {
        return api->apply(std::move(m), std::move(o), kind, std::move(lines), std::move(note), std::move(proofs), reason);
    };
    d.toast = &toast;
    // The id travels in the std::any as a QString, and the cast after the push must name exactly
    // that type; any other string type would read as no result.
    d.close = [nav](QString refundid) { nav->pop(std::any(refundid)); };
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopr_apply_page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* c = new ShopRefundApplyController(std::move(d), merchantid, orderid);
    c->updateTitle(zk::tr(QStringLiteral("shopr_apply_title")));
    column->addWidget(new ShopRefundApplyView(*c, applyParts(time, nav), holder));
    // After the view: its fields hold the controller's texts, so the controller goes last.
    c->setParent(holder);
    // Started only once the view is built on the controller and both hang under holder, and before
    // the push suspends this coroutine.
    c->start();
    // Suspends until the page is popped. Closing with the id "r1" leaves a QString in the any and
    // returns "r1"; going back leaves none, so the pointer form of any_cast gives null instead of
    // throwing and the result is an empty string.
    const std::any result = co_await nav->pushPlain(QStringLiteral("shopr_apply"), {}, holder, {});
    const QString* id = std::any_cast<QString>(&result);
    co_return id ? *id : QString();
}

// Built in the same order as the application page. A missing navigator and a plain back both come
// out as false, so the caller can't tell them apart.
QCoro::Task<bool> openReturnAddr(Services services, TimeSource time, QString merchantid) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return false;
    ShopRefundApi* api = &services->api();
    ShopMReturnAddrDeps d;
    d.load = [api](QString m) { return api->returnAddr(std::move(m)); };
    // Awaits inside the lambda, which makes it a coroutine and brings in keepCaptures; load just
    // returns the api's task.
    d.save = keepCaptures([api](QString m, ShopReturnAddr addr) -> QCoro::Task<> { co_await api->setReturnAddr(std::move(m), std::move(addr)); });
    d.toast = &toast;
    // Pops with a bool, the type the cast below looks for. The view's back callback pops without a
    // value instead, and that is the whole difference between saved and left.
    d.close = [nav] { nav->pop(std::any(true)); };
    d.region = shopSystemRegion();
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopmr_addr_page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* c = new ShopMReturnAddrController(std::move(d), merchantid);
    c->updateTitle(zk::tr(QStringLiteral("shopmr_addr_title")));
    column->addWidget(new ShopMReturnAddrView(*c, time, [nav] { nav->pop(); }, holder));
    c->setParent(holder);  // after the view, as above
    c->start();
    const std::any result = co_await nav->pushPlain(QStringLiteral("shopmr_addr"), {}, holder, {});
    const bool* saved = std::any_cast<bool>(&result);
    co_return saved && *saved;
}


// What the record pages' sheets and store views use beyond the refund client, kept
// with the pages' points: the store order client and the signing parts, built once.
struct Kept {
    std::shared_ptr<ShopMOrderApi> morders;
    ShopRefundEvidenceParts evidence;
};

std::shared_ptr<ShopMOrderApi> storeOrdersOver(HttpProvider* http) {
    // The closure shares ownership of the repository, so it lives as long as the api that calls
    // through it. http is only borrowed and has to outlive both.
    auto repo = std::make_shared<ShopMOrderRepository>(http);
    return std::make_shared<ShopMOrderApi>([repo](QString path, Json body) { return repo->call(std::move(path), std::move(body)); });
}

ShopRefundUpload uploadTo(ShopRefundApi* api, QString merchantid, QString orderid) {
    // The ids are captured by value, so the uploader still works once the request that named them
    // is gone; only the shots differ from call to call.
    return [api, merchantid, orderid](QList<ShopRefundShot> shots) { return api->uploadShots(merchantid, orderid, std::move(shots)); };
}

// The evidence sheet's picture picker, keeping the sheet's list; dropped pictures are wiped.
QWidget* evidencePictures(std::shared_ptr<QList<ShopRefundShot>> shots) {
    // Created with empty arguments first, because onChanged needs a guard pointing at the finished
    // picker. The real arguments follow at the end.
    auto* picker = new ShopProofPicker({});
    QPointer<ShopProofPicker> guard(picker);
    ShopProofPickerArgs a;
    a.max = ShopDisputeEvidenceForm::kPicturesMax;
    a.keyPrefix = QStringLiteral("shopd_ev_shots");
    a.pick = &pickShots;
    a.onChanged = [shots, guard](QList<ShopRefundShot> next) {
        // Collects the old pictures that next no longer has, which must happen before the shared
        // list is overwritten. With A, B and C held and A and C in next, only B lands here.
        QList<ShopRefundShot> dropped;
        for (const ShopRefundShot& old : *shots) {
            bool kept = false;
            // Pictures are matched by the address of their bytes, not by content. A copy that
            // still shares the buffer counts as kept, while a second load of the same file has its
            // own buffer and counts as another picture.
            for (const ShopRefundShot& s : next) kept = kept || s.bytes.constData() == old.bytes.constData();
            if (!kept) dropped << old;
        }
        *shots = next;
        shopRefundWipeBytes(dropped);
        // The list is already updated and the dropped bytes wiped by now, so both happen even when
        // the picker is gone.
        if (!guard) return;
        // Starts from the current arguments, so the limit, the pick function and this handler
        // survive when the set is replaced with the new list.
        ShopProofPickerArgs now = guard->args();
        now.shots = std::move(next);
        guard->setArgs(std::move(now));
    };
    picker->setArgs(std::move(a));
    picker->setObjectName(QStringLiteral("shopd_ev_shots"));
    return picker;
}

ShopRefundPagesDeps pagesDeps(const Services& services, const std::shared_ptr<Kept>& kept, const ShopRefundUiDeps& deps,
                              const ShopRefundPages* bag, TimeSource time) {
    // Taken raw from services. Whoever stores the result must hold services as well, as the points
    // in registerShopC15a do by capturing both.
    ShopRefundApi* api = &services->api();
    ShopRefundPagesDeps p;
    p.api = api;
    p.orders = deps.orders ? &deps.orders->api() : nullptr;
    p.morders = kept->morders.get();
    p.time = time;
    const StartupServices* startup = deps.startup;
    // Without start-up services these three fields keep the defaults of ShopRefundPagesDeps, and
    // so does pay when there is no pay client.
    if (startup) {
        p.pay = startup->shopPay ? &startup->shopPay->payApi() : nullptr;
        p.mySn = startup->accountSn;
        p.lifecycle = startup->lifecycle;
    }
    // Guarded, so copying quietly does nothing when no clipboard was given or it has been
    // destroyed.
    QPointer<ClipboardGuard> clipboard(deps.clipboard);
    p.copy = [clipboard](QString text) {
        if (clipboard) clipboard->copy(text);
    };
    // The pages' calls are bound to services, which the points' captures keep.
    p.noteSheet = [api](ShopRefundNoteAsk ask) {
        // The controller names its texts by key; the sheet shows texts.
        ShopRefundNoteConfig config{zk::tr(ask.titleKey), zk::tr(ask.labelKey), zk::tr(ask.submitKey),
                                    ask.noticeKey.isEmpty() ? QString() : zk::tr(ask.noticeKey), ask.keyPrefix, ask.withProofs};
        // The uploader and the pick function go together: withProofs false leaves both as empty
        // callables, true sets both. Setting just one would let a sheet pick pictures it can't
        // send, or the reverse.
        ShopRefundUpload upload = ask.withProofs ? uploadTo(api, ask.merchantid, ask.orderid) : ShopRefundUpload{};
        return showShopRefundSheet(shopRefundNoteSheet(std::move(config), std::move(ask.onSubmit), std::move(upload),
                                                       ask.withProofs ? ShopRefundPickShots(&pickShots) : ShopRefundPickShots{}));
    };
    // send is moved into the sheet, so each opening needs its own from the page.
    p.shipSheet = [](bool reship, ShopRefundShipForm::Send send) {
        return showShopRefundSheet(shopRefundShipSheet(std::move(send), reship));
    };
    p.receiveSheet = [](ShopMRefundReceiveForm::Send send) { return showShopRefundSheet(shopMRefundReceiveSheet(std::move(send))); };
    p.proofSheet = [api](ShopRefund refund, ShopRefundLeg leg, ShopMRefundProofForm::Send send) {
        // The upload ids come from the refund record itself, so proofs are filed under the
        // merchant and order that the refund names.
        return showShopRefundSheet(shopMRefundProofSheet(ShopRefundProofLeg::of(leg), std::move(send),
                                                         uploadTo(api, refund.merchantid, refund.orderid), &pickShots));
    };
    // bag is read when a page asks for the address, not now, so this works whatever order the
    // openers are assigned in. The null widget is fine for the opener set below, which ignores
    // that argument.
    p.openReturnAddr = keepCaptures([bag](QString merchantid) -> QCoro::Task<> {
        if (bag->returnAddr) co_await bag->returnAddr(nullptr, std::move(merchantid));
    });
    // Checked once, while the deps are built. Without the proofs part the field stays unset; the
    // evidence sheet further down follows the same rule with its own part.
    if (kept->evidence.proofs) {
        ShopRefundAddrSheetOpener addr = shopRefundAddrSheetOpener(kept->evidence, *api);
        // Holds kept next to the opener, because the opener was made from the parts inside it.
        p.addrSheet = [kept, addr](ShopRefund refund, ShopRefundLeg leg, std::optional<ShopCryptoInfo> info) {
            return addr(std::move(refund), std::move(leg), std::move(info));
        };
    }
    if (kept->evidence.evidence) {
        ShopDisputeEvidenceSheetOpener evidence = shopDisputeEvidenceSheetOpener(kept->evidence, *api, &evidencePictures);
        p.evidenceSheet = [kept, evidence](ShopDisputeEvidenceAsk ask) {
            return evidence(std::move(ask.dispute), ask.store, std::move(ask.mySn), std::move(ask.peerSn), std::move(ask.peerName));
        };
    }
    return p;
}

}  // namespace register_shop_refund_ui_detail

ShopRefundPages& registerShopC15a(AppExtensions& extensions, ShopRefundUiDeps deps) {
    namespace d = register_shop_refund_ui_detail;
    // The bag goes to extensions before the shop check, so the returned reference stays good
    // either way. Without a shop its openers stay empty and the order points are left as they
    // were.
    ShopRefundPages& pages = extensions.keep(std::make_unique<ShopRefundPages>());
    if (!deps.shop) return pages;
    // Copied, so the caller's TimeSource may go away after this call. The clock it points to is
    // still borrowed, and the refund services read it later through the lambda below.
    const TimeSource time = deps.time ? *deps.time : TimeSource::system();
    const Clock* clock = time.clock;
    auto services = std::make_shared<ShopRefundServices>(deps.shop->deps().http, deps.files,
                                                         [clock] { return clock->nowMs(); });
    ShopOrderServices* orders = deps.orders;
    // The widget argument is ignored, since the page goes on the root navigator. Capturing
    // services keeps the client alive for as long as this opener exists.
    pages.apply = [services, orders, time](QWidget*, QString merchantid, QString orderid) {
        return d::openApply(services, orders, time, std::move(merchantid), std::move(orderid));
    };
    pages.returnAddr = [services, time](QWidget*, QString merchantid) {
        return d::openReturnAddr(services, time, std::move(merchantid));
    };
    // Copied into each action's closure, but its api and pages fields are addresses. The actions
    // therefore see openers that are assigned to the bag after this point.
    ShopRefundHookDeps hooks;
    hooks.api = &services->api();
    hooks.pages = &pages;
    hooks.time = time;
    hooks.pickShots = &d::pickShots;
    // The client lives as long as the pages' bag, whose points hold it.
    ShopOrderPoints& points = extensions.shopOrders;
    points.refund = [hooks] { return shopRefundBuyerAction(hooks); };
    points.dispute = [hooks] { return shopRefundDisputeAction(hooks); };
    points.merchantRefund = [hooks](QWidget* context, const ShopOrderDetail& detail) {
        return shopRefundStoreHook(hooks, context, detail);
    };
    // Passed as an address for the same reason: the lists the header can lead to are assigned only
    // further down.
    const ShopRefundPages* bag = &pages;
    points.aftersaleHeader = [bag](QWidget* parent, const ShopOrderCard&) { return shopRefundAftersaleHeader(bag, parent); };
    // The record pages open each other with these deps; each point also holds services, the client they point at.
    auto kept = std::make_shared<d::Kept>();
    kept->morders = d::storeOrdersOver(deps.shop->deps().http);
    // Must precede pagesDeps, which tests these parts to choose the sheets. Filling them later
    // would leave the address and evidence sheets unset for good.
    if (deps.startup) kept->evidence = makeShopRefundEvidence(*deps.startup);
    // Built once and copied into each closure below, so the record pages all work with the same
    // clients, clock and sheets.
    const ShopRefundPagesDeps open = d::pagesDeps(services, kept, deps, bag, time);
    pages.detail = [open, services](QWidget*, QString merchantid, QString refundid, bool store) {
        return openShopRefundDetail(open, std::move(merchantid), std::move(refundid), store);
    };
    pages.buyerList = [open, services](QWidget*) { return openShopRefundList(open); };
    pages.storeList = [open, services](QWidget*, QString merchantid, bool canEditAddr, QString tab) {
        return openShopMRefundList(open, std::move(merchantid), canEditAddr, std::move(tab));
    };
    pages.dispute = [open, services](QWidget*, QString merchantid, QString disputeid, bool store) {
        return openShopDispute(open, std::move(merchantid), std::move(disputeid), store);
    };
    pages.credit = [open, services](QWidget*, QString merchantid) { return openShopCredit(open, std::move(merchantid)); };
    return pages;
}

}  // namespace zk
