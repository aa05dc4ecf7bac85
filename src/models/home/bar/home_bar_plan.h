// The cells the home bar shows, in order, and which of them is the raised
// centre button: built from a configuration by a resolver that turns an id
// into a visible cell.
#pragma once

#include "models/home/bar/home_bar_config.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

struct HomeBarCell {
    qint64 id = 0;
    QString route;
    QString title;  // translated
    QString icon;   // a name of the home bar's icon vocabulary

    bool operator==(const HomeBarCell&) const = default;
};

struct HomeBarPlan {
    using Resolver = std::function<std::optional<HomeBarCell>(qint64 id)>;

    QList<HomeBarCell> cells;
    int center = -1;  // index into cells, -1 for none

    // items in order up to max (repeats and unresolved ids take no place),
    // then the locked ids, each pushing out the last unlocked cell when full.
    static HomeBarPlan build(const HomeBarConfig& config, const Resolver& resolve);
    // The middle of an odd count of at least 3 with the centre on, else -1.
    static int centerIndex(int count, bool centerOn);
    QList<qint64> ids() const;
    bool operator==(const HomeBarPlan&) const = default;
};

// The outcome of a save, a reset or an add.
struct HomeBarSave {
    bool ok = false;
    bool conflict = false;  // the server's configuration was adopted
    QString message;        // the server's, "" when none

    static HomeBarSave saved() { return {true, false, {}}; }
    static HomeBarSave failed(QString message = {}) { return {false, false, std::move(message)}; }
};

// Whether a service can join the bar: yes, already in it, the bar is full, or it cannot show now.
enum class HomeBarAddState { ok, inBar, full, unavailable };

}  // namespace zk
