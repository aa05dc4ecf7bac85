// One request the signed-in user filed through the flow engine.
#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct UserApp {
    QString bizName;
    QString status;  // "approved", "rejected", "withdrawn"; anything else is pending
    std::optional<QDateTime> created;
    std::optional<QDateTime> updated;
    QString page;  // the kind of user page that shows the request

    static UserApp fromMap(const Json& map);
    // The map entries of a list; anything else gives an empty list.
    static QList<UserApp> listFrom(const Json& value);
};

}  // namespace zk
