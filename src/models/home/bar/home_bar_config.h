// The home bar's configuration of one account and device type: the cell ids in
// bar order, how many show, which stay, the server's version and where it came
// from, the centre button's setting, and the catalogue entries of its cells as
// the server last sent them. The server's replies and the device copy share
// the map form.
#pragma once

#include "core/json.h"
#include "models/home/apps/public_app.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct HomeBarConfig {
    static constexpr int kMaxCells = 20;

    QList<qint64> items;
    int max = 1;
    QList<qint64> locked;
    qint64 ver = 0;
    QString source = QStringLiteral("platform");  // "platform", "user" or "builtin"
    bool center = true;
    int centerPref = -1;  // 1 on, 0 off, -1 none
    std::optional<bool> centerDefault;
    QList<ServiceItem> services;  // one per id, in the order first seen

    // None for a value that is not a valid configuration.
    static std::optional<HomeBarConfig> fromMap(const Json& value);
    Json toMap() const;
    static HomeBarConfig builtin(int deviceType);

    // The preference first, then the platform's default, then center.
    bool effectiveCenter() const;
    const ServiceItem* serviceOf(qint64 id) const;
    HomeBarConfig copyWith(int newCenterPref, std::optional<QList<qint64>> newItems, std::optional<QString> newSource,
                           qint64 newVer) const;
    // Equal but for the services snapshot.
    bool sameAs(const HomeBarConfig& other) const;
    bool operator==(const HomeBarConfig&) const = default;
};

}  // namespace zk
