// The cart page "/shop/cart" (also the shop shell's cart tab): the cart's lines
// grouped by store and location as the server sends them, ticks per line,
// store and whole cart, quantities, removal with an undo, clearing the lines
// that can no longer be bought, and the way to checkout with the ticked lines.
// A signed-in buyer's cart is the server's; a guest's is the device cart,
// priced by the server without being kept there. Only the newest load's reply
// is applied; edits show at once and the next load corrects them.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/one_shot_timer.h"
#include "core/rx.h"
#include "models/shop/common/shop_cart.h"
#include "models/shop/cart/shop_guest_cart_line.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ShopCartApi;
class ShopCartCount;
class ShopGuestCart;
class ShopGuestData;

// The sign-in merge's skipped cart lines for the account ("" : none), taken
// once its merge has ended.
QCoro::Task<std::optional<qint64>> shopCartSkippedAfterMerge(ShopGuestData* data, QString sn);

// The lines of the last removal, for the undo (a guest's with their places).
struct ShopCartRemoved {
    QList<ShopCartItem> items;
    QList<QPair<int, ShopGuestCartLine>> guest;
};

struct ShopCartState {
    std::optional<ShopCartList> cart;  // none until a load gave one
    bool loading = false;
    bool spinner = false;  // the busy indicator, 200 ms into a first load
    bool failed = false;   // the newest load gave no cart
    bool off = false;      // the shop is switched off
    bool busy = false;     // an undo runs
    std::optional<qint64> skipped;  // guest lines the sign-in merge did not bring
    std::optional<ShopCartRemoved> removed;
};

struct ShopCartDeps {
    ShopCartApi* api = nullptr;
    ShopCartCount* count = nullptr;
    std::function<bool()> signedIn;
    std::function<ShopGuestCart()> guest;  // the device cart, for a guest
    // The sign-in merge's note of skipped lines for this account (taken once).
    // Waits for a sign-in merge still running for the account first.
    std::function<QCoro::Task<std::optional<qint64>>()> takeSkipped;
    std::function<void(const QString& text)> toast;
    // The clear-invalid question for n lines; true to clear.
    std::function<QCoro::Task<bool>(qint64 n)> confirmClear;
    // Opens the checkout with these arguments and ends when it is closed.
    std::function<QCoro::Task<>(Json arguments)> checkout;
    TimeSource time;
    const Rx<int>* reload = nullptr;  // the shell tab's: each change loads again
};

class ShopCartController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kSpinnerMs = 200;

    explicit ShopCartController(ShopCartDeps deps, QObject* parent = nullptr);
    ~ShopCartController() override;
    void onClose() override;

    const Rx<ShopCartState>& state() const { return m_state; }
    bool guest() const { return m_guest; }
    // Every line shown, in order; the selected ones.
    QList<ShopCartItem> all() const;
    QList<ShopCartItem> selected() const;
    QStringList selectedIds() const;

    // Intents. start() runs once.
    void start();
    void reload() { launch(load()); }
    void check(const QList<ShopCartItem>& lines, bool checked);
    void checkGroup(const QString& groupKey, bool checked);
    void checkAll(bool checked);
    void checkLine(const QString& itemid, bool checked);
    void setQty(const QString& itemid, const QString& qty);
    void removeLines(const QStringList& itemids, bool undoable = true);
    void undo();
    void clearInvalid();
    void checkout();

    QCoro::Task<> begin();
    QCoro::Task<> load();
    QCoro::Task<> sendChecks(QStringList ids, bool checked);
    QCoro::Task<> sendQty(QString itemid, QString qty);
    QCoro::Task<> sendRemove(QStringList ids);
    QCoro::Task<> undoRemove();
    QCoro::Task<> askClearInvalid();
    QCoro::Task<> openCheckout();

private:
    bool shown() const { return !isClosed(); }
    // The shown line of that id; null when none.
    const ShopCartItem* line(const QString& itemid) const;
    void patch(const QStringList& ids, std::optional<bool> checked, std::optional<QString> qty);
    QCoro::Task<ShopCartList> fetch();

    ShopCartDeps m_deps;
    Rx<ShopCartState> m_state;
    LoadGeneration m_gen;
    std::unique_ptr<OneShotTimer> m_spinner;
    bool m_guest = false;
    bool m_started = false;
};

}  // namespace zk
