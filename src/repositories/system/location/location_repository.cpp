/*
 * Races each request against a timer and reads the outcome of whichever settles first. postWithin
 * starts both sides on one shared Race and suspends on its waker; the side that comes second finds
 * the race settled and leaves it alone. The reverse lookups and the search build on it and turn a
 * missing result into none or an error text.
 */
#include "repositories/system/location/location_repository.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/waker.h"

#include <cmath>

namespace zk {

namespace location_repository_detail {

// What the post and the time limit share: whichever comes first wakes the caller.
struct Race {
    Waker waker;
    // Stays empty when the time limit wins or the post throws, so the caller sees both as no
    // answer.
    std::optional<Result> result;
    bool settled = false;
};

// Takes the post by value, so this coroutine's frame keeps the request alive after the waiting
// caller has gone on.
QCoro::Task<> runPost(QCoro::Task<Result> post, std::shared_ptr<Race> race) {
    std::optional<Result> out;
    try {
        out = co_await post;
    } catch (...) {
        // Any error counts as no answer.
    }
    // The time limit won: the caller was woken without a result, so the late reply is dropped.
    if (race->settled) co_return;
    race->settled = true;
    // Stored before the wake, since the caller reads it as soon as it resumes.
    race->result = std::move(out);
    race->waker.notify();
}

QString searchFailedText() { return zk::tr(QStringLiteral("loc_search_failed")); }

}  // namespace location_repository_detail

LocationRepository::LocationRepository(HttpProvider* provider, OneShotTimerFactory timers)
    : BaseRepository(provider), m_timers(std::move(timers)) {
    if (!m_timers) {
        m_timers = [](qint64 ms, std::function<void()> fire) { return startOneShot(ms, std::move(fire)); };
    }
}

QCoro::Task<std::optional<Result>> LocationRepository::postWithin(QString path, Json body) {
    using location_repository_detail::Race;
    auto race = std::make_shared<Race>();
    // Started before the post, so the limit covers the whole request. The callback shares
    // ownership of the race and leaves result empty.
    auto timer = m_timers(kTimeLimitMs, [race] {
        if (race->settled) return;
        race->settled = true;
        race->waker.notify();
    });
    // Detached so that the wait can end at the limit; awaiting the post here would hold the caller
    // until the reply came.
    runDetached(location_repository_detail::runPost(post(path, std::move(body), true), race),
                QStringLiteral("location request"));
    co_await race->waker.next();
    co_return std::move(race->result);
}

QCoro::Task<std::optional<Json>> LocationRepository::reverse(QString lang, double lat, double lon) {
    if (!std::isfinite(lat) || !std::isfinite(lon)) co_return std::nullopt;
    Json body{{"lat", lat}, {"lon", lon}, {"lang", lang.toStdString()}};
    const std::optional<Result> r = co_await postWithin(QStringLiteral("/location/reverse"), std::move(body));
    if (!r || !r->isSuccess() || !r->value() || !r->value()->is_object()) co_return std::nullopt;
    std::optional<Json> value = r->value();
    co_return value;
}

QCoro::Task<std::optional<ReverseAddress>> LocationRepository::reverseAddress(QString lang, double lat, double lon) {
    const std::optional<Json> value = co_await reverse(std::move(lang), lat, lon);
    std::optional<ReverseAddress> out = value ? ReverseAddress::fromMap(*value) : std::nullopt;
    co_return out;
}

QCoro::Task<std::optional<LocationCandidate>> LocationRepository::reversePlace(QString lang, double lat, double lon) {
    const std::optional<Json> value = co_await reverse(std::move(lang), lat, lon);
    std::optional<LocationCandidate> out = value ? LocationCandidate::fromMap(*value) : std::nullopt;
    co_return out;
}

QCoro::Task<LocationSearchResult> LocationRepository::searchAddress(QString q, QString country, QString lang) {
    Json body{{"q", q.toStdString()}, {"country", country.toStdString()}, {"lang", lang.toStdString()}};
    const std::optional<Result> r = co_await postWithin(QStringLiteral("/location/search"), std::move(body));
    LocationSearchResult out;
    // None means late or thrown, so there is no server message to show; a refusal that did arrive
    // is handled below.
    if (!r) {
        out.error = location_repository_detail::searchFailedText();
        co_return out;
    }
    if (!r->isSuccess()) {
        const QString message = r->message();
        out.error = message.isEmpty() ? location_repository_detail::searchFailedText() : message;
        co_return out;
    }
    const std::optional<Json> value = r->value();
    // A success without an "items" list is an empty search, not a failure: no error text is set.
    if (value && value->is_object()) {
        auto items = value->find("items");
        if (items != value->end() && items->is_array()) {
            for (const Json& e : *items) {
                std::optional<LocationCandidate> c = LocationCandidate::fromMap(e);
                // Skipped places do not count toward the limit: if the second of seven lacks a
                // latitude and the rest are complete, items 1, 3, 4, 5 and 6 are kept.
                if (!c || c->lat.isEmpty() || c->lon.isEmpty()) continue;
                out.candidates.append(std::move(*c));
                if (out.candidates.size() == kMaxCandidates) break;
            }
        }
    }
    co_return out;
}

}  // namespace zk
