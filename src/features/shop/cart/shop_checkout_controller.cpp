/*
 * Settles what is being bought, has the server price it, and sends the order with the sign of the
 * price the buyer saw. Each changed choice is stored first; loadUser() then sends the whole
 * request again and adopt() folds the answer back into the choices, so the server has the last
 * word on delivery and payment. Loads are numbered by m_gen and a reply that is no longer current
 * is dropped. Coroutines hold the page by QPointer and check it after an await, because the page
 * can go meanwhile. A signed-out buyer gets only a priced listing and continues through the login.
 */
#include "features/shop/cart/shop_checkout_controller.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/shop/common/shop_pay_method.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"
#include "services/shop/promo/shop_promo_texts.h"
#include "routing/app_pages.h"
#include "routing/routes.h"
#include "services/shop/kit/shop_guest_data.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"
#include "services/shop/kit/shop_idem_key.h"
#include "services/shop/cart/shop_checkout_keys.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace zk {

namespace shop_checkout_controller_detail {

// Works on the text, so an amount of up to 40 digits cannot overflow. "007" is positive; "000"
// strips to nothing and "-5" is negative, so both give false, as does text that is not a number.
bool positiveInt(const QString& text) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,40}")));
    if (!re.match(text).hasMatch()) return false;
    QString digits = text;
    if (digits.startsWith(QLatin1Char('-'))) return false;
    digits.remove(QRegularExpression(QStringLiteral("^0+")));
    return !digits.isEmpty();
}

// a > b for two texts of ASCII digits.
bool greater(const QString& a, const QString& b) {
    // With leading zeros gone the longer text is the larger number, and equal lengths compare
    // digit by digit: "0100" against "99" becomes 3 digits against 2, so it is greater. One digit
    // is kept so that "000" stays "0".
    const auto strip = [](QString t) {
        while (t.size() > 1 && t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
        return t;
    };
    const QString x = strip(a), y = strip(b);
    if (x.size() != y.size()) return x.size() > y.size();
    return x > y;
}

// A way to pay the order's payment page can take, as the server offers it now.
bool payableNow(const ShopPayOption& o) { return o.available && ShopPayKind::payable(o.method); }

QString routeWith(const QUrlQuery& query) {
    QUrl url(routePath(RouteId::shopCheckout));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace shop_checkout_controller_detail

QString shopPayReasonText(const QString& reason) {
    const QString key = QStringLiteral("shopc_na_") + reason;
    const QString text = zk::tr(key);
    // A lookup that gives back its own key means there is no text for this reason, so a reason the
    // app does not know still reads as a general one.
    return text == key ? zk::tr(QStringLiteral("shopc_na_other")) : text;
}

QString shopPayMethodLabelKey(qint64 method) { return ShopPayMethod::labelKey(method); }

QString shopCheckoutAutoLabel(const QStringList& names) {
    if (names.isEmpty()) return zk::tr(QStringLiteral("spromo_ck_auto"));
    return zk::tr(QStringLiteral("spromo_ck_auto_with"),
                  {{QStringLiteral("names"), names.join(zk::tr(QStringLiteral("spromo_rule_sep")))}});
}

QList<ShopCheckoutPickRow> shopPayOptionRows(const QList<ShopPayOption>& options) {
    QList<ShopCheckoutPickRow> rows;
    for (const ShopPayOption& o : options) {
        ShopCheckoutPickRow r;
        // The same "method:pmid" form is built in choosePayOption() and matched in setPayOption();
        // a change here must be made in all three, or a picked row finds no option.
        r.value = QString::number(o.method) + QLatin1Char(':') + o.pmid;
        r.label = ShopPayKind::name(o.method);
        if (o.price && o.price->value()) r.subtitle = shopAmountString(*o.price);
        r.enabled = shop_checkout_controller_detail::payableNow(o);
        r.pay = o;
        // One badge per row, the strongest reason first: the server's refusal, then a method the
        // payment page cannot take, and the escrow warning only on a row that can be picked.
        if (!o.available) {
            r.badge = shopPayReasonText(o.reason);
        } else if (!r.enabled) {
            // The order it would make could not be paid.
            r.badge = shopPayReasonText(QStringLiteral("coming_soon"));
        } else if (o.noEscrow) {
            r.badge = zk::tr(QStringLiteral("shopc_no_escrow"));
            r.warnBadge = true;
        }
        rows << r;
    }
    return rows;
}

QList<ShopCouponPickRow> shopCheckoutCouponRows(const QList<ShopCkCoupon>& coupons) {
    QList<ShopCouponPickRow> rows;
    rows.reserve(coupons.size());
    for (const ShopCkCoupon& c : coupons) {
        ShopCouponPickRow r;
        r.value = c.couponid;
        r.title = c.name;
        r.subtitle = shopPromoRuleText(1, c.rule);
        r.expireMs = c.expireMs;
        r.usable = c.usable;
        r.reason = c.reason;
        rows << r;
    }
    return rows;
}

QList<ShopCouponPickRow> shopCheckoutPlatformRows(const QList<ShopCkPlatOffer>& offers) {
    QList<ShopCouponPickRow> rows;
    rows.reserve(offers.size());
    for (const ShopCkPlatOffer& o : offers) {
        ShopCouponPickRow r;
        r.value = o.id;
        r.title = o.name;
        // Only kind 2 is worded as 2; any other kind falls back to 1, the value the coupon rows
        // use.
        r.subtitle = shopPromoRuleText(o.kind == 2 ? 2 : 1, o.rule);
        r.expireMs = o.expireMs;
        r.amount = o.amount;
        r.usable = o.usable;
        r.reason = o.reason;
        rows << r;
    }
    return rows;
}

QString shopPointsFieldText(const QString& minor, int decimals) {
    if (decimals <= 0) return minor;
    QString digits = minor;
    // Padding keeps at least one digit before the point: "5" with 2 decimals becomes "005" and
    // then "0.05", while "1234" needs none and gives "12.34".
    if (digits.size() <= decimals) digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
    return digits.left(digits.size() - decimals) + QLatin1Char('.') + digits.right(decimals);
}

// Arguments and query can come from outside the page, so ids of the wrong form are skipped rather
// than failing the whole call. For the purchase, buyNowArg wins over the "buy_now" argument, which
// wins over the query.
ShopCheckoutArgs ShopCheckoutArgs::of(const Json& arguments, const QUrlQuery& query,
                                      std::optional<ShopBuyNow> buyNowArg) {
    namespace rd = shop_read;
    static const QRegularExpression guestId(QRegularExpression::anchoredPattern(QStringLiteral("g[0-9]{1,24}")));
    ShopCheckoutArgs out;
    const Json& args = rd::map(arguments);
    if (rd::at(args, "items").is_array())
        for (const Json& id : rd::at(args, "items")) {
            const QString text = rd::str(id);
            if (shopCartIdOk(text)) out.items << text;
        }
    if (rd::at(args, "guest_ids").is_array()) {
        // The set is stored even when it ends up empty. An empty set lets no guest line through in
        // loadGuest(), whereas an unset one lets every ticked line through.
        QSet<QString> ids;
        for (const Json& id : rd::at(args, "guest_ids"))
            if (guestId.match(rd::str(id)).hasMatch()) ids.insert(rd::str(id));
        out.guestIds = ids;
    }
    if (buyNowArg) {
        out.buyNow = buyNowArg;
    } else if (rd::at(args, "buy_now").is_object()) {
        const Json& b = rd::at(args, "buy_now");
        // The flat fields are turned into a query so that fromQuery() is the one place that reads
        // a purchase. Values are percent-encoded first, because a "%" in one would otherwise be
        // taken for the start of an escape.
        QUrlQuery q;
        for (const char* k : {"merchantid", "locationid", "productid", "skuid", "qty"})
            if (rd::has(b, k)) q.addQueryItem(QString::fromLatin1(k), QString::fromLatin1(QUrl::toPercentEncoding(rd::str(rd::at(b, k)))));
        out.buyNow = ShopBuyNow::fromQuery(q);
        // The picks are a nested object and do not travel in q, so they are attached once the flat
        // fields have made a purchase.
        if (out.buyNow && rd::at(b, "picks").is_object() && !rd::at(b, "picks").empty())
            out.buyNow->picks = rd::at(b, "picks");
    } else {
        out.buyNow = ShopBuyNow::fromQuery(query);
    }
    const QString from = query.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded);
    // A "guest" flag in the arguments counts as coming from the cart too, even without "from=cart"
    // in the query.
    out.fromCart = from == QLatin1String("cart") || rd::flag(rd::at(args, "guest"));
    out.fromSlot = from == QLatin1String("buy_now");
    out.slot = query.queryItemValue(QStringLiteral("slot"), QUrl::FullyDecoded);
    return out;
}

ShopCheckoutController::ShopCheckoutController(ShopCheckoutDeps deps, ShopCheckoutArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {
    // The account is read once, so the page stays signed in or signed out for its whole life.
    m_sn = m_deps.accountSn ? m_deps.accountSn() : QString();
    m_loggedIn = !m_sn.isEmpty();
    // One key serves every submit of this page, including the one after a confirmed price change,
    // so repeated attempts carry the same key.
    m_idem = m_deps.idemKey ? m_deps.idemKey() : shopIdemKey();
}

ShopCheckoutController::~ShopCheckoutController() { m_gen.invalidate(); }

void ShopCheckoutController::onInit() {
    BaseController::onInit();
    launch(start());
}

void ShopCheckoutController::onClose() {
    // The object can outlive its closing for a while; ending the generation here makes replies
    // still under way fall through their isCurrent() checks.
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopCheckoutController::tell(const QString& text, MessageType type) {
    if (m_deps.say) m_deps.say(text, type);
}

std::optional<ShopStoreChoice> ShopCheckoutController::choiceOf(const QString& key) const {
    const auto it = m_choices.constFind(key);
    if (it == m_choices.constEnd()) return std::nullopt;
    return *it;
}

// The pointer leads into m_preview and dangles once adopt() replaces that, so use it before any
// await and never store it. Null before the first preview or for a store it does not hold.
const ShopCheckoutStore* ShopCheckoutController::previewStore(const QString& key) const {
    if (!m_preview) return nullptr;
    for (const ShopCheckoutStore& s : m_preview->stores)
        if (s.key() == key) return &s;
    return nullptr;
}

// The order matters for a signed-in buyer: a running merge must end before the cart is read, or
// its lines would be missing, and the slot's purchase must be taken before loadUser() asks
// buyNow().
QCoro::Task<> ShopCheckoutController::start() {
    if (!m_loggedIn) {
        co_await loadGuest();
        co_return;
    }
    QPointer<ShopCheckoutController> self(this);
    if (m_deps.guestData) {
        if (auto pending = m_deps.guestData->pendingFor(m_sn)) {
            try {
                co_await std::move(*pending);
            } catch (...) {
                // The merge's own failures are its business; the page loads what the cart holds.
            }
            if (!self) co_return;
        }
    }
    if (m_args.fromSlot && m_deps.slot) m_slotBuyNow = m_deps.slot->take(m_args.slot, m_sn);
    const std::optional<QStringList> brought =
        m_deps.guestData ? m_deps.guestData->takeCartBrought(m_sn) : std::nullopt;
    // The brought lines are taken in either case but kept only for a cart checkout; a single
    // purchase has no use for them.
    if (!buyNow() && m_args.fromCart) m_brought = brought;
    co_await loadUser(true);
}

QCoro::Task<> ShopCheckoutController::loadGuest() {
    QPointer<ShopCheckoutController> self(this);
    const quint64 gen = m_gen.next();
    m_loading = true;
    touch();
    QList<ShopGuestCartLine> lines;
    if (const std::optional<ShopBuyNow> b = buyNow()) {
        ShopGuestCartLine l;
        // A single purchase is dressed up as one ticked line with a made-up id, so both kinds of
        // checkout are priced by the same list() call below.
        l.id = QStringLiteral("g0");
        l.merchantid = b->merchantid;
        l.locationid = b->locationid;
        l.productid = b->productid;
        l.skuid = b->skuid;
        l.picks = b->picks;
        l.qty = b->qty;
        l.checked = true;
        lines << l;
    } else if (m_deps.guestLines) {
        for (const ShopGuestCartLine& l : m_deps.guestLines())
            if (l.checked && (!m_args.guestIds || m_args.guestIds->contains(l.id))) lines << l;
    }
    std::optional<ShopCartList> result;
    bool off = false;
    if (lines.isEmpty()) {
        // Nothing to price is an answer, not a failure: the empty cart skips the server call and
        // leads to m_empty instead of m_loadFailed.
        result = ShopCartList{};
    } else {
        try {
            auto listing = m_deps.api->list(lines);
            result = co_await listing;
        } catch (const ShopFeatureOffError&) {
            off = true;
        } catch (...) {
        }
    }
    if (!self || !m_gen.isCurrent(gen)) co_return;
    m_loading = false;
    m_featureOff = off;
    // A switched-off shop has its own flag and is not also reported as a failed load.
    m_loadFailed = !result && !off;
    if (result) {
        ShopCartList kept;
        // Count and max stay as the server gave them; they are not recounted when lines are
        // dropped below.
        kept.count = result->count;
        kept.max = result->max;
        for (const ShopCartGroup& g : result->groups) {
            ShopCartGroup copy = g;
            copy.items.clear();
            // Lines with an invalid reason cannot be ordered, so they are left out, and a group
            // left without lines goes with them.
            for (const ShopCartItem& i : g.items)
                if (i.invalidReason.isEmpty()) copy.items << i;
            if (!copy.items.isEmpty()) kept.groups << copy;
        }
        m_empty = kept.groups.isEmpty();
        m_guestList = kept;
    }
    touch();
}

// The first load also settles the items and the address; later ones reuse both and only ask for a
// new preview. Every call takes a new generation, so when choices change quickly only the last
// reply is applied.
QCoro::Task<> ShopCheckoutController::loadUser(bool first) {
    QPointer<ShopCheckoutController> self(this);
    const quint64 gen = m_gen.next();
    m_loading = true;
    m_loadFailed = false;
    touch();
    const auto stopEmpty = [&] {
        m_loading = false;
        m_empty = true;
        touch();
    };
    try {
        if (first) {
            // A link that points at the slot but yields no purchase shows as empty. Falling
            // through would check out cart lines the buyer did not ask for.
            if (m_args.fromSlot && !buyNow()) {
                stopEmpty();
                co_return;
            }
            if (!buyNow() && (m_args.fromCart || m_args.items.isEmpty())) {
                auto listing = m_deps.api->list();
                const ShopCartList cart = co_await listing;
                if (!self || !m_gen.isCurrent(gen)) co_return;
                // The items are rebuilt from the lines brought by the merge, in their order,
                // keeping those the cart still holds as valid: with 5 and 7 brought and 7 invalid,
                // only 5 is ordered. With nothing brought the list stays empty and the page stops
                // as empty below.
                QSet<QString> valid;
                for (const ShopCartItem& i : cart.items())
                    if (i.invalidReason.isEmpty()) valid.insert(i.itemid);
                m_args.items.clear();
                for (const QString& id : m_brought.value_or(QStringList()))
                    if (valid.contains(id)) m_args.items << id;
                if (m_deps.count) m_deps.count->set(cart.count);
            }
            if (!buyNow() && m_args.items.isEmpty()) {
                stopEmpty();
                co_return;
            }
            if (m_deps.defaultAddress) {
                // A try of its own, so that a failing address lookup does not reach the outer
                // handlers and fail the whole load.
                try {
                    auto finding = m_deps.defaultAddress();
                    std::optional<ShopCheckoutAddr> found = co_await finding;
                    if (!self) co_return;
                    m_addr = found;
                } catch (...) {
                    // Without the book the buyer picks an address by hand.
                }
            }
        }
        const ShopCheckoutRequest req = request();
        auto previewing = m_deps.api->preview(req);
        const ShopCheckoutPreview answer = co_await previewing;
        if (!self || !m_gen.isCurrent(gen)) co_return;
        // Taken from the request that was sent, not from the fields now: the buyer may have typed
        // other points while the preview was under way, and runSubmit() finds that out by
        // comparing with this key.
        m_previewedPts = req.pointsKey();
        // Cleared before the answer is judged, so a waiting order is dropped when a choice was
        // reset and cannot go off after some later load. Otherwise it starts once adopt() has put
        // the new preview, and with it the sign, in place.
        const bool pending = std::exchange(m_submitPending, false);
        if (adopt(answer)) {
            // A choice went back to auto: the buyer sees the new price before ordering.
            choiceReset();
        } else if (pending) {
            launch(runSubmit());
        }
        touch();
    } catch (const ShopFeatureOffError&) {
        // An outdated load must not touch the flags, since they now describe the newer one.
        if (!self || !m_gen.isCurrent(gen)) co_return;
        m_loading = false;
        m_submitPending = false;
        m_featureOff = true;
        touch();
    } catch (...) {
        if (!self || !m_gen.isCurrent(gen)) co_return;
        m_loading = false;
        m_submitPending = false;
        m_loadFailed = true;
        touch();
    }
}

ShopCheckoutRequest ShopCheckoutController::request() const {
    ShopCheckoutRequest req;
    const std::optional<ShopBuyNow> b = buyNow();
    // Items go along only when there is no single purchase, so a request never carries both.
    if (!b) req.items = m_args.items;
    req.buyNow = b;
    req.addressid = m_addr ? m_addr->addrid : QString();
    for (const QString& key : m_order) {
        ShopStoreChoice c = m_choices.value(key);
        // The texts kept apart from the choice win here: the note as last typed, trimmed, and the
        // points field. Points that are switched off or cannot be read go out as empty.
        if (m_notes.contains(key)) c.note = m_notes.value(key).trimmed();
        c.pointsOffset = m_ptsOn.contains(key) ? pointsParse(key).value_or(QString()) : QString();
        req.perStore << c;
    }
    req.platformCoupon = m_platform;
    return req;
}

std::optional<QString> ShopCheckoutController::pointsParse(const QString& key) const {
    const ShopCheckoutStore* s = previewStore(key);
    // The cap's decimals set the scale, so that the parsed text can be compared with cap->amount.
    // Without a store or a cap the field takes whole numbers.
    const int decimals = s && s->pointsOffset.max ? s->pointsOffset.max->decimals : 0;
    return ShopMoney::parse(m_ptsText.value(key), QString(), decimals);
}

// Empty means nothing to complain about, which includes points being switched off. Text that
// cannot be read is reported before the cap is looked at.
QString ShopCheckoutController::pointsError(const ShopCheckoutStore& store) const {
    namespace d = shop_checkout_controller_detail;
    if (!m_ptsOn.contains(store.key())) return {};
    const std::optional<QString> typed = pointsParse(store.key());
    if (!typed) return zk::tr(QStringLiteral("shopc_points_bad"));
    // The cap itself is allowed: with a cap of "500", "500" passes and "501" is over. A cap
    // without a readable value, or a negative one, sets no limit here.
    const std::optional<ShopAmount>& cap = store.pointsOffset.max;
    if (cap && cap->value() && !cap->amount.startsWith(QLatin1Char('-')) && d::greater(*typed, cap->amount))
        return zk::tr(QStringLiteral("shopc_points_over"), {{QStringLiteral("max"), shopAmountString(*cap)}});
    return {};
}

// Makes the preview the current one and brings every store's choice in line with it. True means a
// choice was changed on the buyer's behalf, so the prices in this preview no longer fit the
// choices; the caller must then run choiceReset(), which tells the buyer and loads again.
bool ShopCheckoutController::adopt(const ShopCheckoutPreview& preview) {
    namespace d = shop_checkout_controller_detail;
    m_resetNotes.clear();
    // The same text is noted once, so coupon choices reset in several stores give one message.
    const auto note = [this](const QString& text) {
        if (!m_resetNotes.contains(text)) m_resetNotes << text;
    };
    if (m_platform.mode == ShopCouponChoice::Mode::chosen) {
        const ShopCkPlatform platform = ShopCkPlatform::fromJson(preview.platform);
        bool offered = false;
        // A chosen platform offer must still be on the server's list; automatic and none need no
        // such check.
        for (const ShopCkPlatOffer& o : platform.offers) offered = offered || o.id == m_platform.value();
        if (!platform.enabled || !offered) {
            m_platform = ShopCouponChoice::automatic();
            note(zk::tr(QStringLiteral("spromo_choice_reset")));
        }
    }
    m_loading = false;
    m_loadFailed = false;
    m_preview = preview;
    for (const ShopCheckoutStore& s : preview.stores) {
        const QString key = s.key();
        // A copy of the earlier choice, taken before m_choices is overwritten below; none for a
        // store seen for the first time.
        const std::optional<ShopStoreChoice> old = choiceOf(key);
        ShopCouponChoice coupons = old ? old->coupons : ShopCouponChoice::automatic();
        if (coupons.mode == ShopCouponChoice::Mode::chosen) {
            QSet<QString> ids;
            for (const ShopCkCoupon& c : ShopCkCoupon::listOf(s.coupons)) ids.insert(c.couponid);
            // One missing id resets the store's whole coupon choice: with A and B chosen and only
            // A still listed, the choice goes back to automatic instead of shrinking to A.
            for (const QString& id : coupons.ids)
                if (!ids.contains(id)) {
                    coupons = ShopCouponChoice::automatic();
                    note(zk::tr(QStringLiteral("spromo_choice_reset")));
                    break;
                }
        }
        // Delivery and payment follow the server's answer, while the note, points and coupons are
        // the buyer's and carry over.
        ShopStoreChoice next;
        next.merchantid = s.merchantid;
        next.locationid = s.locationid;
        next.delivery = s.delivery;
        next.method = s.method;
        const std::optional<ShopPayOption> chosen = s.selected();
        next.pmid = chosen ? chosen->pmid : s.pmid;
        if (!chosen || !d::payableNow(*chosen)) {
            // The server proposed a way the payment page cannot take (a store whose first method
            // is balance): the first one it can, unless that was asked for and answered so.
            for (const ShopPayOption& o : s.payOptions) {
                if (!d::payableNow(o)) continue;
                // Stops a loop: the repick below causes another load, and if the server answers
                // that one with the same proposal, picking again would load without end.
                // runSubmit() then refuses the order for want of a usable method.
                if (old && old->method == o.method && old->pmid == o.pmid) break;
                next.method = o.method;
                next.pmid = o.pmid;
                note(zk::tr(QStringLiteral("shopc_pay_repicked"),
                            {{QStringLiteral("store"), s.store.name.isEmpty() ? s.merchantid : s.store.name}}));
                break;
            }
        }
        next.note = old ? old->note : QString();
        next.pointsOffset = old ? old->pointsOffset : QString();
        next.coupons = coupons;
        // A store gets its place when first seen, so the order of the per-store choices stays the
        // same from one request to the next.
        if (!m_choices.contains(key)) m_order << key;
        m_choices.insert(key, next);
        // Set only once, so a later preview does not overwrite what the buyer is typing.
        if (!m_notes.contains(key)) m_notes.insert(key, next.note);
        const std::optional<ShopAmount>& used = s.pointsOffset.used;
        // Points the server applied unasked turn the switch on, so that the next request sends
        // them instead of an empty amount.
        if (used && d::positiveInt(used->amount) && !m_ptsOn.contains(key)) {
            m_ptsOn.insert(key);
            // The field holds whole points with the cap's decimals, the unit it is read back in.
            const int decimals = s.pointsOffset.max ? s.pointsOffset.max->decimals : used->decimals;
            // An empty field is filled, a typed one is left alone: "150" used at 2 decimals shows
            // as "1.50".
            if (m_ptsText.value(key).isEmpty()) m_ptsText.insert(key, shopPointsFieldText(used->amount, decimals));
        }
    }
    return !m_resetNotes.isEmpty();
}

void ShopCheckoutController::choiceReset() {
    // The notes are moved out before they are told, so each is shown once.
    for (const QString& text : std::exchange(m_resetNotes, {})) tell(text, MessageType::info);
    launch(loadUser());
}

void ShopCheckoutController::setChoice(const QString& key, const ShopStoreChoice::Change& change) {
    // While an order is out its choices stand still, and a store without a choice from a preview
    // cannot be changed.
    if (!m_choices.contains(key) || m_submitting) return;
    m_choices[key] = m_choices.value(key).copyWith(change);
    launch(loadUser());
}

void ShopCheckoutController::setDelivery(const QString& key, qint64 delivery) {
    const std::optional<ShopStoreChoice> c = choiceOf(key);
    // Choosing the current delivery again must not drop the pay option, so it ends here.
    if (!c || c->delivery == delivery) return;
    ShopStoreChoice::Change change;
    change.delivery = delivery;
    // A new delivery drops the pay option; the server proposes one again.
    change.method = 0;
    change.pmid = QString();
    setChoice(key, change);
}

void ShopCheckoutController::setPayOption(const QString& key, const QString& value) {
    const ShopCheckoutStore* s = previewStore(key);
    if (!s) return;
    for (const ShopPayOption& o : s->payOptions) {
        if (QString::number(o.method) + QLatin1Char(':') + o.pmid != value) continue;
        // The preview may have changed while the picker was open, so the option is checked again
        // and one that can no longer be paid is ignored.
        if (!shop_checkout_controller_detail::payableNow(o)) return;
        ShopStoreChoice::Change change;
        change.method = o.method;
        change.pmid = o.pmid;
        setChoice(key, change);
        return;
    }
}

void ShopCheckoutController::setCoupons(const QString& key, const QString& value) {
    const std::optional<ShopStoreChoice> c = choiceOf(key);
    const ShopCouponChoice next = ShopCouponChoice::ofValue(value);
    // An equal choice would only cost another preview with the same request.
    if (!c || c->coupons == next) return;
    ShopStoreChoice::Change change;
    change.coupons = next;
    setChoice(key, change);
}

// This choice belongs to the whole order and not to a store, so it does not pass through
// setChoice() and repeats its check for a running submit.
void ShopCheckoutController::setPlatform(const QString& value) {
    const ShopCouponChoice next = ShopCouponChoice::ofValue(value);
    if (m_submitting || next == m_platform) return;
    m_platform = next;
    launch(loadUser());
}

void ShopCheckoutController::setPointsOn(const QString& key, bool on) {
    const ShopCheckoutStore* s = previewStore(key);
    if (!s || m_submitting || on == m_ptsOn.contains(key)) return;
    if (!on) {
        // Only the switch goes off; the typed text stays and is back in the field when points are
        // switched on again.
        m_ptsOn.remove(key);
        launch(loadUser());
        return;
    }
    m_ptsOn.insert(key);
    const std::optional<ShopAmount>& cap = s->pointsOffset.max;
    if (m_ptsText.value(key).isEmpty() && cap && cap->value())
        m_ptsText.insert(key, shopPointsFieldText(cap->amount, cap->decimals));
    // Shown before the check, because a field with an error gets no load and its message would
    // otherwise not appear.
    touch();
    if (pointsError(*s).isEmpty()) launch(loadUser());
}

void ShopCheckoutController::setPointsText(const QString& key, const QString& text) {
    // No preview is asked for here. The new points are priced by submitPoints() or, failing that,
    // by the pointsKey() comparison in runSubmit().
    if (m_ptsText.value(key) == text) return;
    // Typing only changes the field's error, which the field shows itself.
    m_ptsText.insert(key, text);
}

void ShopCheckoutController::submitPoints(const QString& key) {
    const ShopCheckoutStore* s = previewStore(key);
    if (s && pointsError(*s).isEmpty()) launch(loadUser());
}

// A note starts no load; request() picks it up the next time one is built.
void ShopCheckoutController::setNote(const QString& key, const QString& text) { m_notes.insert(key, text); }

void ShopCheckoutController::pickAddress() {
    if (!m_deps.pickAddress || m_submitting) return;
    // The page is handed over as a parameter, not a capture: the lambda object is gone after this
    // statement, and captures used after the await would go with it.
    launch([](QPointer<ShopCheckoutController> self) -> QCoro::Task<> {
        auto picking = self->m_deps.pickAddress();
        const std::optional<ShopCheckoutAddr> picked = co_await picking;
        if (!self || !picked) co_return;
        self->m_addr = picked;
        self->touch();
        co_await self->loadUser();
    }(this));
}

QList<ShopCheckoutPickRow> ShopCheckoutController::deliveryRows(const ShopCheckoutStore& store) const {
    static const QList<QPair<qint64, const char*>> kDeliveries = {
        {1, "shop_dlv_express"}, {2, "shop_dlv_city"}, {4, "shop_dlv_pickup"}};
    QList<ShopCheckoutPickRow> rows;
    // Rows follow this fixed order and not the server's: options 4 and 1 give express, then
    // pickup. The code is also the row's value, which chooseDelivery() reads back as a number.
    for (const auto& [code, textKey] : kDeliveries)
        if (store.deliveryOpts.contains(code))
            rows << ShopCheckoutPickRow{QString::number(code), zk::tr(QString::fromLatin1(textKey)), {}, {}, false, true, std::nullopt};
    return rows;
}

QList<ShopCouponPickRow> ShopCheckoutController::couponRows(const ShopCheckoutStore& store) const {
    return shopCheckoutCouponRows(ShopCkCoupon::listOf(store.coupons));
}

QList<ShopCouponPickRow> ShopCheckoutController::platformRows() const {
    return shopCheckoutPlatformRows(ShopCkPlatform::fromJson(m_preview ? m_preview->platform : Json::object()).offers);
}

QString ShopCheckoutController::couponLabel(const ShopCheckoutStore& store) const {
    const std::optional<ShopStoreChoice> c = choiceOf(store.key());
    const ShopCouponChoice choice = c ? c->coupons : ShopCouponChoice::automatic();
    const QList<ShopCkCoupon> coupons = ShopCkCoupon::listOf(store.coupons);
    switch (choice.mode) {
    case ShopCouponChoice::Mode::automatic: {
        // The names of what the server took under auto, as it marked them.
        QStringList names;
        for (const ShopCkCoupon& k : coupons)
            if (k.selected) names << k.name;
        return shopCheckoutAutoLabel(names);
    }
    case ShopCouponChoice::Mode::none: return zk::tr(QStringLiteral("spromo_ck_no_coupon"));
    case ShopCouponChoice::Mode::chosen: break;
    }
    for (const ShopCkCoupon& k : coupons)
        if (k.couponid == choice.value()) return k.name;
    // A chosen coupon that is not in the list is shown by its id, so the label is not blank.
    return choice.value();
}

// Goes from the most exact wording to the most general: a promotion text, the price change with
// both amounts, the text for the key, then the catch-all. A price change lacking either amount is
// worded by its key alone.
QString ShopCheckoutController::warnText(const ShopCheckoutWarn& w) const {
    if (const std::optional<QString> promo = shopPromoWarnText(w.key, w.args)) return *promo;
    if (w.key == QLatin1String("price_changed") && w.from && w.to)
        return zk::tr(QStringLiteral("shopc_lw_price_changed"),
                      {{QStringLiteral("from"), shopAmountString(*w.from)}, {QStringLiteral("to"), shopAmountString(*w.to)}});
    const QString key = QStringLiteral("shopc_lw_") + w.key;
    const QString text = zk::tr(key);
    return text == key ? zk::tr(QStringLiteral("shopc_lw_other")) : text;
}

QString ShopCheckoutController::platformLabel() const {
    const ShopCkPlatform platform = ShopCkPlatform::fromJson(m_preview ? m_preview->platform : Json::object());
    switch (m_platform.mode) {
    case ShopCouponChoice::Mode::automatic:
        // Automatic names the applied offer, or gives the plain automatic label when none was
        // applied.
        return shopCheckoutAutoLabel(platform.applied ? QStringList{platform.applied->name} : QStringList());
    case ShopCouponChoice::Mode::none: return zk::tr(QStringLiteral("spromo_ck_no_platform"));
    case ShopCouponChoice::Mode::chosen: break;
    }
    for (const ShopCkPlatOffer& o : platform.offers)
        if (o.id == m_platform.value()) return o.name;
    return m_platform.value();
}

// Parameters are taken by value because the coroutine outlives the caller's arguments. The page is
// passed to apply once it is known to be alive, so the callers' lambdas need to capture only plain
// values and no pointer to it.
QCoro::Task<> ShopCheckoutController::choose(QString title, QString keyPrefix, QString current,
                                             QList<ShopCheckoutPickRow> rows,
                                             std::function<void(ShopCheckoutController&, const QString&)> apply) {
    if (!m_deps.pick || m_submitting) co_return;
    QPointer<ShopCheckoutController> self(this);
    auto picking = m_deps.pick(title, keyPrefix, current, rows);
    const std::optional<QString> value = co_await picking;
    if (self && value) apply(*self, *value);
}

void ShopCheckoutController::chooseDelivery(const QString& key) {
    const ShopCheckoutStore* s = previewStore(key);
    const std::optional<ShopStoreChoice> c = choiceOf(key);
    if (!s || !c) return;
    // The rows are built now, while s is valid; after the picker closes only the key is used to
    // find the store again.
    launch(choose(zk::tr(QStringLiteral("shopc_delivery")), QStringLiteral("shop_checkout_dlv_") + key + QLatin1Char('_'),
                  QString::number(c->delivery), deliveryRows(*s),
                  [key](ShopCheckoutController& page, const QString& v) { page.setDelivery(key, v.toLongLong()); }));
}

void ShopCheckoutController::choosePayOption(const QString& key) {
    const ShopCheckoutStore* s = previewStore(key);
    if (!s) return;
    const std::optional<ShopPayOption> o = s->selected();
    const QString current = o ? QString::number(o->method) + QLatin1Char(':') + o->pmid : QString();
    launch(choose(zk::tr(QStringLiteral("shopc_pay_method")), QStringLiteral("shop_pay_opt_") + key + QLatin1Char('_'),
                  current, shopPayOptionRows(s->payOptions),
                  [key, current](ShopCheckoutController& page, const QString& v) {
                      // setPayOption() does not compare with the current option, so this check
                      // saves a load when the same row is picked.
                      if (v != current) page.setPayOption(key, v);
                  }));
}

void ShopCheckoutController::chooseCoupon(const QString& key) {
    const ShopCheckoutStore* s = previewStore(key);
    const std::optional<ShopStoreChoice> c = choiceOf(key);
    if (!s || !c || !m_deps.pickCoupon || m_submitting) return;
    launch([](QPointer<ShopCheckoutController> self, QString key, QString current,
              QList<ShopCouponPickRow> rows) -> QCoro::Task<> {
        auto picking = self->m_deps.pickCoupon(zk::tr(QStringLiteral("spromo_ck_coupon")),
                                               QStringLiteral("shop_coupon_pick_") + key + QLatin1Char('_'),
                                               zk::tr(QStringLiteral("spromo_ck_no_coupon")), current, rows);
        const std::optional<QString> value = co_await picking;
        // The setter looks at the state afresh, since a submit may have started or the choice
        // changed while the picker was open.
        if (self && value) self->setCoupons(key, *value);
    }(this, key, c->coupons.value(), couponRows(*s)));
}

void ShopCheckoutController::choosePlatform() {
    if (!m_preview || !m_deps.pickCoupon || m_submitting) return;
    launch([](QPointer<ShopCheckoutController> self, QString current, QList<ShopCouponPickRow> rows) -> QCoro::Task<> {
        auto picking = self->m_deps.pickCoupon(zk::tr(QStringLiteral("spromo_ck_platform")), QStringLiteral("shop_plat_pick_"),
                                               zk::tr(QStringLiteral("spromo_ck_no_platform")), current, rows);
        const std::optional<QString> value = co_await picking;
        if (self && value) self->setPlatform(*value);
    }(this, m_platform.value(), platformRows()));
}

// Without a preview the first load did not get through, so its steps for items and address are run
// again; with one, a new preview is enough.
void ShopCheckoutController::retry() { launch(m_loggedIn ? loadUser(!m_preview) : loadGuest()); }

void ShopCheckoutController::submit() {
    if (m_submitting) return;
    if (m_loading) {
        // The order goes with the newest preview's sign, so it waits for that preview.
        m_submitPending = m_loggedIn && m_preview.has_value();
        touch();
        return;
    }
    launch(runSubmit());
}

// With no sign given, the order uses the shown preview's. A sign is passed when the buyer has just
// confirmed a changed price. Every check runs before m_submitting is set, so a refused order
// leaves the page open for changes.
QCoro::Task<> ShopCheckoutController::runSubmit(std::optional<QString> sign) {
    namespace d = shop_checkout_controller_detail;
    if (!m_preview || m_submitting) co_return;
    QPointer<ShopCheckoutController> self(this);
    for (const QString& key : m_order)
        if ((m_choices.value(key).delivery == 1 || m_choices.value(key).delivery == 2) && !m_addr) {
            tell(zk::tr(QStringLiteral("shopc_need_address")), MessageType::warn);
            co_return;
        }
    for (const ShopCheckoutStore& s : m_preview->stores) {
        const std::optional<ShopPayOption> o = s.selected();
        if (!o || !d::payableNow(*o)) {
            tell(zk::tr(QStringLiteral("shopc_need_method"),
                        {{QStringLiteral("store"), s.store.name.isEmpty() ? s.merchantid : s.store.name}}),
                 MessageType::warn);
            co_return;
        }
        const QString err = pointsError(s);
        if (!err.isEmpty()) {
            tell(err, MessageType::warn);
            co_return;
        }
    }
    // Example: the preview was priced with 100 points and the field now says 200, so the keys
    // differ and the order waits for another press. A passed sign skips this, since that price was
    // just confirmed.
    if (!sign && request().pointsKey() != m_previewedPts) {
        // Points typed since the preview: the buyer sees their price before ordering.
        co_await loadUser();
        if (self) tell(zk::tr(QStringLiteral("shopc_repreviewed")), MessageType::info);
        co_return;
    }
    // Copied because m_preview may be replaced during the await, and the result must carry the
    // preview that was ordered from.
    const ShopCheckoutPreview shown = *m_preview;
    // Set before the await, so a second press or a changed choice cannot slip in while the server
    // works on the order.
    m_submitting = true;
    touch();
    // Held in a local so it can be used after the await without going through the page, which may
    // be gone by then.
    ShopCartCount* count = m_deps.count;
    std::optional<ShopCheckoutResult> result;
    std::optional<ShopCartFailure> failure;
    bool off = false;
    try {
        auto submitting = m_deps.api->submit(request(), m_idem, sign.value_or(shown.sign));
        result = co_await submitting;
    } catch (const ShopCartFailure& e) {
        failure = e;
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (...) {
    }
    // The cart lost the lines it checked out, even when the page has gone.
    if (result && count) count->set(std::nullopt);
    if (!self) co_return;
    // Must be cleared before the outcome is handled: priceChangedWith() may call runSubmit()
    // again, which returns at once while this is set.
    m_submitting = false;
    m_featureOff = m_featureOff || off;
    touch();
    if (result) {
        if (m_deps.submitted) co_await m_deps.submitted(result->withPreview(shown));
    } else if (failure && failure->key() == QLatin1String("shop.price_changed")) {
        // The failure's value may already hold the new preview, which saves asking for one.
        co_await priceChangedWith(failure->value());
    } else if (failure && failure->key() == QLatin1String(kSubmitUnknownKey)) {
        // The outcome is not known, so nothing is sent again from here; if the buyer submits
        // again, the order goes with the same m_idem.
        tell(zk::tr(QStringLiteral("shopc_submit_unknown")), MessageType::warn);
    } else if (failure) {
        tell(failure->message().isEmpty() ? zk::tr(QStringLiteral("shopc_submit_failed")) : failure->message(),
             MessageType::error);
    } else if (!off) {
        tell(zk::tr(QStringLiteral("shopc_submit_failed")), MessageType::error);
    }
}

QCoro::Task<> ShopCheckoutController::priceChangedWith(Json data) {
    QPointer<ShopCheckoutController> self(this);
    std::optional<ShopCheckoutPreview> fresh;
    // A failure without a usable preview leads to a separate request; if that fails as well, the
    // buyer is told and an ordinary load takes over.
    if (ShopCheckoutPreview::looksLike(data)) {
        fresh = ShopCheckoutPreview::fromJson(data);
    } else {
        try {
            auto previewing = m_deps.api->preview(request());
            fresh = co_await previewing;
        } catch (...) {
        }
    }
    if (!self) co_return;
    if (!fresh) {
        tell(zk::tr(QStringLiteral("shopc_price_changed_title")), MessageType::warn);
        launch(loadUser());
        co_return;
    }
    // Kept before adopt() overwrites it, so that the question can set the old price against the
    // new.
    const std::optional<ShopCheckoutPreview> old = m_preview;
    // A preview in flight would bring the older prices back over the fresh ones.
    m_gen.invalidate();
    const bool reset = adopt(*fresh);
    // The fresh preview stands for the choices just submitted, so their points count as priced and
    // a later submit does not ask for another preview.
    m_previewedPts = request().pointsKey();
    touch();
    if (reset) {
        // The fresh prices belong to choices that were just changed, so there is no point in
        // asking the buyer to confirm them.
        choiceReset();
        co_return;
    }
    if (!m_deps.priceChanged) co_return;
    auto asking = m_deps.priceChanged(*fresh, old);
    const bool confirmed = co_await asking;
    // Ordered with the sign of the price just confirmed. Should the price change once more, the
    // path leads back here and the buyer is asked again.
    if (confirmed && self) co_await self->runSubmit(fresh->sign);
}

QString ShopCheckoutController::route() const {
    namespace d = shop_checkout_controller_detail;
    // A single purchase is written out in full in the address, while a cart checkout needs just
    // "from=cart", which ShopCheckoutArgs::of() reads back as fromCart.
    if (const std::optional<ShopBuyNow> b = buyNow()) return d::routeWith(b->toQuery());
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("from"), QStringLiteral("cart"));
    return d::routeWith(q);
}

QString ShopCheckoutController::loginTarget() {
    namespace d = shop_checkout_controller_detail;
    const std::optional<ShopBuyNow> b = buyNow();
    if (!b) {
        // Has to be noted before the login opens, because the route carries no line ids: the
        // guest's choice of lines is handed to the guest data instead.
        if (m_deps.guestData) m_deps.guestData->expectCartCheckout(m_args.guestIds);
        return Routes::loginThen(route());
    }
    const QString target = Routes::loginThen(route());
    // A target of exactly kLoginUrlMax characters still goes as it is. Without a slot to put the
    // purchase in, a longer one is used too.
    if (target.size() <= kLoginUrlMax || !m_deps.slot) return target;
    // Too long for the login's way back: the purchase waits in the slot.
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("from"), QStringLiteral("buy_now"));
    // The address then carries only the slot's name for the purchase; after the login, of() reads
    // it and start() takes the purchase out for the account.
    q.addQueryItem(QStringLiteral("slot"), m_deps.slot->put(*b));
    return Routes::loginThen(d::routeWith(q));
}

void ShopCheckoutController::login() {
    if (m_deps.open) m_deps.open(loginTarget());
}

}  // namespace zk
