/*
 * Gathers single card requests into batch calls. A request that finds no fresh cached card is
 * queued with a wait record, and the first one in a turn schedules a flush. The flush cuts the
 * queue into chunks, and each send settles the waits of its chunk with a card or an error. The
 * shared state links these steps and can outlive the batcher.
 */
#include "services/shop/kit/shop_card_batcher.h"

#include "core/uncaught_error.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/browse/shop_browse_api.h"

#include <QCoreApplication>

#include <qcoro/qcorosignal.h>

namespace zk {

void ShopCardBatcher::nextLoopTurn(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

ShopCardBatcher::ShopCardBatcher(ShopBrowseApi* api, ResidentCache* cache, Scheduler schedule)
    : m_api(api), m_cache(cache), m_schedule(std::move(schedule)) {}

QCoro::Task<ShopCardValue> ShopCardBatcher::get(ShopCardRef ref) {
    QString key = cacheKey(ref);
    const ResidentHit<ShopCardValue> hit = m_cache->read<ShopCardValue>(kZone, key);
    // A stale hit does not count here; it is asked for again.
    if (hit.value && hit.fresh) co_return std::as_const(*hit.value);
    // Requests for the same key share one flight, so a key has at most one entry in the waiting
    // table.
    auto joined = m_flights.run(key, [this, key, ref]() { return ask(key, ref); });
    co_return co_await joined;
}

QCoro::Task<ShopCardValue> ShopCardBatcher::ask(QString key, ShopCardRef ref) {
    std::shared_ptr<State> state = m_state;
    auto wait = std::make_shared<Wait>();
    state->waiting.insert(key, wait);
    state->queue.append({key, ref});
    if (!state->scheduled) {
        state->scheduled = true;
        // The callback holds the state weakly: once the batcher is gone and no send is left
        // holding it, the flush is skipped.
        m_schedule([this, alive = std::weak_ptr<State>(state)] {
            if (alive.lock()) flush();
        });
    }
    // If the answer came before this point the signal has already fired, and waiting for it would
    // never end.
    if (!wait->done) co_await qCoro(&wait->signal, &FlightSignal::done);
    if (wait->error) std::rethrow_exception(wait->error);
    co_return std::as_const(*wait->value);
}

void ShopCardBatcher::flush() {
    m_state->scheduled = false;
    if (m_state->queue.isEmpty()) return;
    // Emptied before sending, so requests made meanwhile collect for the next flush.
    const QList<std::pair<QString, ShopCardRef>> queued = std::exchange(m_state->queue, {});
    // 120 queued requests go out as 50, 50 and 20.
    for (qsizetype at = 0; at < queued.size(); at += kChunk)
        runDetached(send(m_api, m_cache, m_state, queued.mid(at, kChunk)), QStringLiteral("ShopCardBatcher::send"));
}

QCoro::Task<> ShopCardBatcher::send(ShopBrowseApi* api, ResidentCache* cache, std::shared_ptr<State> state,
                                    QList<std::pair<QString, ShopCardRef>> chunk) {
    QList<ShopCardRef> refs;
    refs.reserve(chunk.size());
    for (const auto& entry : chunk) refs.append(entry.second);
    QList<std::optional<ShopCardValue>> answers;
    std::exception_ptr error;
    try {
        auto asking = api->cards(refs, std::nullopt);
        answers = co_await asking;
    } catch (...) {
        error = std::current_exception();
    }
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        const QString& key = chunk[i].first;
        const std::shared_ptr<Wait> wait = state->waiting.take(key);
        if (!wait) continue;
        // A failed call fails every request of its chunk, but not those of other chunks.
        if (error) {
            wait->error = error;
        } else if (i < answers.size() && answers[i]) {
            cache->put(kZone, key, *answers[i]);
            wait->value = *answers[i];
        } else {
            // Not cached: the next request asks again.
            wait->error = std::make_exception_ptr(ShopBrowseFailure(QString(), Json::object()));
        }
        // Set before the signal, so a resumed request finds its result complete.
        wait->done = true;
        Q_EMIT wait->signal.done();
    }
}

}  // namespace zk
