// Turns the card requests of one loop turn into few "/shop/cards" calls of at
// most 50 references each. Answers stay 60 s in the resident zone
// "shop_cards"; a request for a key already queued or on its way joins it.
#pragma once

#include "core/async_util.h"
#include "core/cache/resident_cache.h"
#include "models/shop/common/shop_browse.h"

#include <QHash>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ShopBrowseApi;

class ShopCardBatcher {
public:
    static inline const ResidentZone kZone{QStringLiteral("shop_cards"), 60'000, 300};
    static constexpr int kChunk = 50;
    // Runs the callback later; the flush of a turn's requests.
    using Scheduler = std::function<void(std::function<void()>)>;
    static void nextLoopTurn(std::function<void()> fn);

    ShopCardBatcher(ShopBrowseApi* api, ResidentCache* cache, Scheduler schedule = &ShopCardBatcher::nextLoopTurn);

    // "1:7:42:|": the reference's key and a bar.
    static QString cacheKey(const ShopCardRef& ref) { return ref.key() + QLatin1Char('|'); }

    // The card; fails with the batch call's error, or with an empty-key
    // ShopBrowseFailure when the reply had no answer for this reference.
    QCoro::Task<ShopCardValue> get(ShopCardRef ref);
    bool isFresh(const ShopCardRef& ref) const { return m_cache->isFresh(kZone, cacheKey(ref)); }
    // Fresh or stale, never loads.
    std::optional<ShopCardValue> peek(const ShopCardRef& ref) { return m_cache->peek<ShopCardValue>(kZone, cacheKey(ref)); }

private:
    struct Wait {
        std::optional<ShopCardValue> value;
        std::exception_ptr error;
        bool done = false;
        FlightSignal signal;
    };
    struct State {
        QList<std::pair<QString, ShopCardRef>> queue;  // in the order first asked
        QHash<QString, std::shared_ptr<Wait>> waiting;
        bool scheduled = false;
    };
    QCoro::Task<ShopCardValue> ask(QString key, ShopCardRef ref);
    void flush();
    static QCoro::Task<> send(ShopBrowseApi* api, ResidentCache* cache, std::shared_ptr<State> state,
                              QList<std::pair<QString, ShopCardRef>> chunk);

    ShopBrowseApi* m_api;
    ResidentCache* m_cache;
    Scheduler m_schedule;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    KeyedSingleFlight<QString, ShopCardValue> m_flights;
};

}  // namespace zk
