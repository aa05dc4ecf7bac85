// Places over the server: the address of a coordinate and the places matching
// a search text. Each call waits at most 8 s and never throws: a failed, late
// or malformed reply gives none, or a search result with an error text.
#pragma once

#include "core/net/base_repository.h"
#include "core/one_shot_timer.h"
#include "models/system/location/location_candidate.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class LocationRepository : public BaseRepository {
public:
    static constexpr qint64 kTimeLimitMs = 8'000;
    static constexpr int kMaxCandidates = 5;

    explicit LocationRepository(HttpProvider* provider, OneShotTimerFactory timers = {});

    // None without a request when lat or lon is not finite.
    QCoro::Task<std::optional<ReverseAddress>> reverseAddress(QString lang, double lat, double lon);
    QCoro::Task<std::optional<LocationCandidate>> reversePlace(QString lang, double lat, double lon);
    // The first 5 places that have coordinates; on a failure none and the
    // server's message (else the "loc_search_failed" text).
    QCoro::Task<LocationSearchResult> searchAddress(QString q, QString country, QString lang);

private:
    // The post's Result, none when it took longer than the time limit or threw.
    QCoro::Task<std::optional<Result>> postWithin(QString path, Json body);
    QCoro::Task<std::optional<Json>> reverse(QString lang, double lat, double lon);

    OneShotTimerFactory m_timers;
};

}  // namespace zk
