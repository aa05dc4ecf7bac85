// The checkout page ("/shop/checkout"): cart lines or one buy-now priced by the
// server, the buyer's address, per-store delivery, pay option, coupons, points
// and note, a fresh preview after each change (only the newest lands), and a
// submit that one idempotency key per page keeps to one checkout however often
// it is retried. A guest sees the device cart priced and is led to sign in.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_cart.h"
#include "models/shop/cart/shop_checkout_req.h"
#include "models/shop/cart/shop_coupon_choice.h"
#include "models/shop/cart/shop_guest_cart_line.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ShopBuyNowSlot;
class ShopCartApi;
class ShopCartCount;
class ShopGuestData;

// The delivery address as the address card shows it.
struct ShopCheckoutAddr {
    QString addrid;
    QString name;
    QString phone;  // masked
    QString line;
    bool operator==(const ShopCheckoutAddr&) const = default;
};

// One row of a pick sheet: delivery, pay option, store coupon, platform offer.
struct ShopCheckoutPickRow {
    QString value;
    QString label;
    QString subtitle;
    QString badge;  // a reason or note under the row
    bool warnBadge = false;
    bool enabled = true;
    std::optional<ShopPayOption> pay;  // a pay option's row: its method's icon leads
};

// The pay option sheet's rows: method label, price, and why it is not available
// (or that it goes without escrow).
QList<ShopCheckoutPickRow> shopPayOptionRows(const QList<ShopPayOption>& options);
// "shopc_na_" + reason, "shopc_na_other" when the language has no such text.
QString shopPayReasonText(const QString& reason);
// "shoppay_kind_" + the method clamped to 1..5.
QString shopPayMethodLabelKey(qint64 method);
// The pick sheet's rows of a preview store's coupons and of the platform's
// offers: every field, the rule worded, as the preview sent it.
QList<ShopCouponPickRow> shopCheckoutCouponRows(const QList<ShopCkCoupon>& coupons);
QList<ShopCouponPickRow> shopCheckoutPlatformRows(const QList<ShopCkPlatOffer>& offers);
// "Best available", with the names of what it takes when there are some.
QString shopCheckoutAutoLabel(const QStringList& names);

// What the route hands the page, checked once.
struct ShopCheckoutArgs {
    QStringList items;                     // valid server cart ids only
    std::optional<QSet<QString>> guestIds;  // none: every ticked guest line
    std::optional<ShopBuyNow> buyNow;
    bool fromCart = false;
    bool fromSlot = false;
    QString slot;

    // arguments: "items", "guest", "guest_ids", "buy_now" (a map); the query a
    // buy-now in query form, "from" and "slot".
    static ShopCheckoutArgs of(const Json& arguments, const QUrlQuery& query,
                               std::optional<ShopBuyNow> buyNowArg = std::nullopt);
};

struct ShopCheckoutDeps {
    ShopCartApi* api = nullptr;
    ShopCartCount* count = nullptr;     // may be null
    ShopGuestData* guestData = nullptr;  // may be null
    // The parked buy-now, shared by every checkout page of the app.
    std::shared_ptr<ShopBuyNowSlot> slot;
    // The signed-in account's serial number, "" for a guest; read once.
    std::function<QString()> accountSn;
    // The device guest cart's lines, in cart order.
    std::function<QList<ShopGuestCartLine>()> guestLines;
    // The default address of the book, else its first; none without one. Null: none.
    std::function<QCoro::Task<std::optional<ShopCheckoutAddr>>()> defaultAddress;
    // Lets the buyer pick an address; none when closed. Null: the card does nothing.
    std::function<QCoro::Task<std::optional<ShopCheckoutAddr>>()> pickAddress;
    std::function<void(QString text, MessageType type)> say;
    // Shows the price-changed sheet (fresh, previous); true when confirmed.
    std::function<QCoro::Task<bool>(ShopCheckoutPreview fresh, std::optional<ShopCheckoutPreview> old)> priceChanged;
    // After a successful submit, with the preview on screen joined to the result.
    std::function<QCoro::Task<>(ShopCheckoutResult result)> submitted;
    // Opens a route (the login with its way back).
    std::function<void(QString route)> open;
    std::function<QString()> idemKey;  // null: shopIdemKey
    // Shows a pick sheet; the tapped enabled row's value, none when closed.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString keyPrefix, QString current,
                                                       QList<ShopCheckoutPickRow> rows)>
        pick;
    // Shows the coupon pick sheet (title, key prefix, the "none" row's label, the
    // current value, the rows); the tapped value, none when closed.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QString keyPrefix, QString noneLabel,
                                                       QString current, QList<ShopCouponPickRow> rows)>
        pickCoupon;
};

class ShopCheckoutController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kLoginUrlMax = 2048;

    ShopCheckoutController(ShopCheckoutDeps deps, ShopCheckoutArgs args, QObject* parent = nullptr);
    ~ShopCheckoutController() override;
    void onInit() override;
    void onClose() override;

    bool loggedIn() const { return m_loggedIn; }
    const QString& idem() const { return m_idem; }
    const std::optional<ShopCheckoutPreview>& preview() const { return m_preview; }
    const std::optional<ShopCartList>& guestList() const { return m_guestList; }
    const std::optional<ShopCheckoutAddr>& address() const { return m_addr; }
    std::optional<ShopStoreChoice> choiceOf(const QString& key) const;
    const ShopCouponChoice& platform() const { return m_platform; }
    bool pointsOn(const QString& key) const { return m_ptsOn.contains(key); }
    QString pointsText(const QString& key) const { return m_ptsText.value(key); }
    QString noteText(const QString& key) const { return m_notes.value(key); }
    bool isLoading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool featureOff() const { return m_featureOff; }
    bool submitting() const { return m_submitting; }
    bool empty() const { return m_empty; }
    // Bumped at every change the view shows.
    const Rx<int>& changes() const { return m_changes; }

    // The points typed for a store in minor units (the cap's decimals); none when unreadable.
    std::optional<QString> pointsParse(const QString& key) const;
    // The points field's error text for a preview store; "" without one.
    QString pointsError(const ShopCheckoutStore& store) const;
    ShopCheckoutRequest request() const;

    // Changes; each but the note asks for a fresh preview.
    void setDelivery(const QString& key, qint64 delivery);
    void setPayOption(const QString& key, const QString& value);  // "method:pmid"
    void setCoupons(const QString& key, const QString& value);    // "auto", "none" or an id
    void setPlatform(const QString& value);
    void setPointsOn(const QString& key, bool on);
    void setPointsText(const QString& key, const QString& text);
    void submitPoints(const QString& key);
    void setNote(const QString& key, const QString& text);
    void pickAddress();
    // Open the store's sheets (delivery, pay option, coupon) and the platform offers.
    void chooseDelivery(const QString& key);
    void choosePayOption(const QString& key);
    void chooseCoupon(const QString& key);
    void choosePlatform();
    // The rows those sheets show.
    QList<ShopCheckoutPickRow> deliveryRows(const ShopCheckoutStore& store) const;
    // The coupon and offer rows of the pick sheet, each worded from the preview's own fields.
    QList<ShopCouponPickRow> couponRows(const ShopCheckoutStore& store) const;
    QList<ShopCouponPickRow> platformRows() const;
    // What the coupon and platform selects show for the present choice.
    QString couponLabel(const ShopCheckoutStore& store) const;
    QString platformLabel() const;
    // A preview warning in words: a promotion's warning, a price change with its two amounts, else the key's text.
    QString warnText(const ShopCheckoutWarn& warning) const;
    // A submit asked for while a preview was out; it goes once that preview lands.
    bool submitPending() const { return m_submitPending; }
    void submit();
    void retry();
    void login();
    // The route a guest's login leads back to, and the login route itself.
    QString route() const;
    QString loginTarget();

    QCoro::Task<> start();
    QCoro::Task<> loadGuest();
    QCoro::Task<> loadUser(bool first = false);
    QCoro::Task<> runSubmit(std::optional<QString> sign = std::nullopt);

private:
    std::optional<ShopBuyNow> buyNow() const { return m_args.buyNow ? m_args.buyNow : m_slotBuyNow; }
    const ShopCheckoutStore* previewStore(const QString& key) const;
    // Takes the preview; true when it changed a choice back (its notes in m_resetNotes),
    // so the buyer sees the page previewed again before ordering.
    bool adopt(const ShopCheckoutPreview& preview);
    // Tells the notes and previews again.
    void choiceReset();
    void setChoice(const QString& key, const ShopStoreChoice::Change& change);
    QCoro::Task<> priceChangedWith(Json data);
    void tell(const QString& text, MessageType type);
    QCoro::Task<> choose(QString title, QString keyPrefix, QString current, QList<ShopCheckoutPickRow> rows,
                         std::function<void(ShopCheckoutController&, const QString&)> apply);
    void touch() { m_changes.set(m_changes.get() + 1); }

    ShopCheckoutDeps m_deps;
    ShopCheckoutArgs m_args;
    bool m_loggedIn = false;
    QString m_sn;
    QString m_idem;
    std::optional<ShopBuyNow> m_slotBuyNow;
    std::optional<ShopCartList> m_guestList;
    std::optional<QStringList> m_brought;
    std::optional<ShopCheckoutPreview> m_preview;
    std::optional<ShopCheckoutAddr> m_addr;
    QStringList m_order;  // store keys in the order they first appeared
    QHash<QString, ShopStoreChoice> m_choices;
    QHash<QString, QString> m_notes;
    QHash<QString, QString> m_ptsText;
    QSet<QString> m_ptsOn;
    ShopCouponChoice m_platform;
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_featureOff = false;
    bool m_submitting = false;
    bool m_empty = false;
    bool m_submitPending = false;
    QStringList m_resetNotes;  // what the last adopted preview changed back, to tell before it is shown again
    LoadGeneration m_gen;
    QString m_previewedPts;
    Rx<int> m_changes{0};
};

// A minor-unit amount as whole units with decimals places: "1500", 2 gives "15.00".
QString shopPointsFieldText(const QString& minor, int decimals);

}  // namespace zk
