// The shop's lists on the device, per owner: the browsing trail and the search
// history live under "shop_trail:" and "shop_search_hist:" followed by the
// owner segment (the signed-in account's serial number, else "guest"). Every
// operation reads the store afresh and writes at once; nothing is cached.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "models/shop/common/shop_local_store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk {

// A stored time: an integer as it is, anything else printed and read as a
// decimal integer, 0 when that fails.
qint64 shopLocalMs(const Json& value);

// The owner segment of the shop's per-account device keys.
using ShopOwner = std::function<QString()>;

class ShopLocalKeys {
public:
    static constexpr const char* kGuest = "guest";
    static constexpr const char* kGuestFavKey = "shop_guest_fav";

    // signedInSn: the active account's serial number while a user is signed
    // in, "" otherwise.
    explicit ShopLocalKeys(std::function<QString()> signedInSn) : m_signedInSn(std::move(signedInSn)) {}

    // The signed-in account's serial number, else "guest".
    QString owner() const;
    // owner() as a function that outlives this object.
    ShopOwner ownerFn() const;

    static QString trailKey(const QString& owner) { return QStringLiteral("shop_trail:") + owner; }
    static QString searchKey(const QString& owner) { return QStringLiteral("shop_search_hist:") + owner; }
    static QString placeKey(const QString& owner) { return QStringLiteral("shop_place:") + owner; }

    // Removes the account's search history, chosen place and trail from the
    // device; nothing for "" or "guest". The guest favourites stay.
    static void clearAccount(const QString& sn, const ShopStoreOf& storeOf = ShopLocalStore::device);

private:
    std::function<QString()> m_signedInSn;
};

struct ShopTrailItem {
    QString merchantid;
    QString productid;
    qint64 atMs = 0;

    // None unless both ids are non-empty and the time is above 0.
    static std::optional<ShopTrailItem> fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const ShopTrailItem&) const = default;
};

// The recently opened products of one owner: newest first, one entry per
// product, at most 200, nothing older than 90 days.
class ShopTrail {
public:
    static constexpr int kMax = 200;
    static constexpr qint64 kKeepMs = 90LL * 24 * 3600 * 1000;

    ShopTrail(ShopStoreOf storeOf, ShopOwner owner, const Clock* clock)
        : m_storeOf(std::move(storeOf)), m_owner(std::move(owner)), m_clock(clock) {}

    void add(const QString& merchantid, const QString& productid);
    QList<ShopTrailItem> read() const;
    void remove(const QString& merchantid, const QString& productid);
    void clear();
    // Brings another owner's entries in: per product the newest time wins (a
    // tie keeps this owner's), newest first, capped.
    void mergeAll(const QList<ShopTrailItem>& items);

private:
    std::optional<ShopLocalStore> slot() const;
    void write(const ShopLocalStore& slot, const QList<ShopTrailItem>& items) const;
    qint64 cutoff() const { return m_clock->nowMs() - kKeepMs; }

    ShopStoreOf m_storeOf;
    ShopOwner m_owner;
    const Clock* m_clock;
};

// The search texts of the current owner: newest first, at most 20, no repeats
// (compared exactly; callers trim).
class ShopSearchHistory {
public:
    static constexpr int kMax = 20;

    explicit ShopSearchHistory(ShopOwner owner, ShopStoreOf storeOf = ShopLocalStore::device)
        : m_owner(std::move(owner)), m_storeOf(std::move(storeOf)) {}

    QStringList read() const;
    // The new list; "" writes nothing and answers the present list.
    QStringList add(const QString& text);
    // Drops every entry equal to text and answers the rest; the key goes with the last one.
    QStringList remove(const QString& text);
    void clear();

private:
    std::optional<ShopLocalStore> slot() const;

    ShopOwner m_owner;
    ShopStoreOf m_storeOf;
};

}  // namespace zk
