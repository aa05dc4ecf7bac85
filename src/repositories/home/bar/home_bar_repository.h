// The home bar endpoints: the account's bar per device type, saving it with
// the version held, and going back to the platform's default. Every call is
// silent (the home bar shows its own messages). Calls never throw.
#pragma once

#include "core/net/base_repository.h"
#include "core/reply.h"
#include "models/home/bar/home_bar_config.h"

#include <qcoro/qcorotask.h>

namespace zk {

// What a "/user/home/set" reply holds: the saved (or, for a conflict, the
// server's) configuration, or only the new version.
struct HomeBarSetValue {
    std::optional<HomeBarConfig> config;
    std::optional<qint64> ver;
};

class HomeBarRepository : public BaseRepository {
public:
    static constexpr const char* kConflictKey = "apps.home_conflict";

    explicit HomeBarRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // No value for a reply that is not a configuration.
    QCoro::Task<Reply<HomeBarConfig>> get(int deviceType);
    // items none keeps the server's items; center is 1, 0 or -1. The value is
    // set for a success and for a failure with kConflictKey.
    QCoro::Task<Reply<HomeBarSetValue>> set(int deviceType, std::optional<QList<qint64>> items, qint64 ver, int center);
    QCoro::Task<Reply<HomeBarConfig>> reset(int deviceType);
};

}  // namespace zk
