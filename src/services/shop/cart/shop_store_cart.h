// The cart the store page keeps for one store at one location. Signed in, the
// lines live in the server cart: edits show at once, wait per line for 300 ms
// of quiet, are written and then confirmed by reading the cart back. As a
// guest the lines live in the device's guest cart, written at once; the server
// only prices them. Which of the two applies is asked at every operation.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/rx.h"
#include "models/shop/common/shop_amount.h"
#include "models/shop/common/shop_cart.h"
#include "models/shop/cart/shop_guest_cart_line.h"
#include "services/shop/cart/shop_guest_cart.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

// productid "|" skuid ("0" when empty) "|" the canonical picks: one key, one purchase.
QString shopStoreLineKey(const QString& productid, const QString& skuid, const Json& picks);
// Pieces of a quantity: a whole quantity that many, a fraction one, zero or unreadable none.
qint64 shopQtyPieces(const QString& qty);

struct ShopStoreCartLine {
    QString id;   // server item id, or the guest line id; empty until a new signed-in line is saved
    QString tmp;  // local number of a signed-in line not saved yet
    QString productid;
    QString skuid = QStringLiteral("0");
    QString qty;
    Json picks = Json::object();
    bool checked = true;
    // The server's priced line as last received; shared by the copies of the line.
    std::shared_ptr<const ShopCartItem> item;

    QString key() const { return shopStoreLineKey(productid, skuid, picks); }
    // "i:" + id, else "t:" + tmp: what queued edits are filed under.
    QString ref() const { return id.isEmpty() ? QStringLiteral("t:") + tmp : QStringLiteral("i:") + id; }
    bool invalid() const { return item && !item->invalidReason.isEmpty(); }
    ShopStoreCartLine withId(const QString& newId) const;
    ShopStoreCartLine copyWith(std::optional<QString> newQty, std::optional<bool> newChecked = std::nullopt) const;
};

// What a clear removed, to put back within 10 s.
struct ShopStoreCartUndo {
    QList<ShopStoreCartLine> lines;
    QList<QPair<int, ShopGuestCartLine>> guestEntries;  // a guest's lines with their positions
    qint64 atUs = 0;
    quint64 serial = 0;  // which clear it was
};

enum class ShopStoreCartAdd { ok, full };

// What a new server line answered.
struct ShopStoreCartAdded {
    QString itemid;  // empty unless a valid id
    std::optional<qint64> count;
};

// The server cart's calls the store cart makes; each throws on failure.
struct ShopStoreCartServer {
    // A guest's lines are sent along to be priced.
    std::function<QCoro::Task<ShopCartList>(std::optional<QList<ShopGuestCartLine>> guest, QString merchantid,
                                            QString locationid)>
        list;
    std::function<QCoro::Task<ShopStoreCartAdded>(QString merchantid, QString locationid, QString productid,
                                                  QString skuid, Json picks, QString qty)>
        add;
    std::function<QCoro::Task<>(QString itemid, std::optional<QString> qty, std::optional<bool> checked)> set;
    std::function<QCoro::Task<>(QStringList itemids)> remove;
    // The account's cart count (badges reload), and the signal after the guest cart changed.
    std::function<void(std::optional<qint64> count)> count;
    std::function<void()> touchGuest;
};

class ShopCartApi;
class ShopCartCount;

// The calls over the app's cart client and count.
ShopStoreCartServer shopStoreCartServer(ShopCartApi& api, ShopCartCount& count);

struct ShopStoreCartDeps {
    ShopStoreCartServer server;
    // The device's guest cart (one for every store and account).
    std::function<ShopGuestCart()> guest;
    const TimeSource* time = nullptr;
    std::function<bool()> loggedIn;
};

class ShopStoreCart : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kFlushMs = 300;
    static constexpr qint64 kUndoUs = 10'000'000;

    // locationid "" is the whole store ("0").
    ShopStoreCart(ShopStoreCartDeps deps, QString merchantid, QString locationid, QObject* parent = nullptr);
    ~ShopStoreCart() override;

    const QString& merchantId() const;
    const QString& locationId() const;
    bool loggedIn() const;

    // A refresh; true when it applied an answer.
    QCoro::Task<bool> load();
    ShopStoreCartAdd add(const QString& productid, const QString& skuid, const Json& picks, const QString& qty);
    // Zero removes the line.
    void setQty(const ShopStoreCartLine& line, const QString& qty);
    QCoro::Task<> setChecked(ShopStoreCartLine line, bool checked);
    std::optional<ShopStoreCartUndo> clear();
    void undo(const ShopStoreCartUndo& record);
    // The last clear while it may still be undone (10 s, inclusive).
    std::optional<ShopStoreCartUndo> undoable() const;

    // The lines as shown: the base lines with the queued edits over them.
    QList<ShopStoreCartLine> lines() const;
    std::optional<ShopStoreCartLine> lineOf(const QString& productid, const QString& skuid) const;
    // The product's total over the shown lines, "0" without any.
    QString qtyOf(const QString& productid) const;
    // The product's total, kept current; one value per product.
    const Rx<QString>& watch(const QString& productid);
    qint64 pieces() const;
    qint64 piecesOfProduct(const QString& productid) const;
    // Pieces per store section: a line's own sections, else the one sectionOf names for its product.
    QHash<QString, qint64> sectionPieces(const QHash<QString, QString>& sectionOf) const;
    // Sums of the ticked, valid, priced lines, one per unit in first-seen order.
    QList<ShopAmount> amounts() const;
    QList<ShopStoreCartLine> checkoutLines() const;
    Json checkoutArgs() const;
    // Something is queued, waiting, being written or not yet confirmed.
    bool pricing() const;
    // Brings queued edits to the server (a guest's lines are priced again) now.
    QCoro::Task<> settle();
    bool loaded() const;
    bool failed() const;
    // Ends the cart: queued edits are still written, with no refresh after them.
    void dispose();

    // Raised at every change of what the cart shows.
    const Rx<int>& changes() const { return m_changes; }

    struct State;

private:
    void emitChanged();

    std::shared_ptr<State> m_st;
    Rx<int> m_changes{0};
    std::map<QString, std::unique_ptr<Rx<QString>>> m_watchers;
};

}  // namespace zk
