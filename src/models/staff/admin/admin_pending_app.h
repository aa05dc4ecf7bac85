// A mini-app waiting for the staff's review, as the review queue lists it.
#pragma once

#include "core/json.h"

#include <QString>

namespace zk {

struct AdminPendingApp {
    QString appid;
    QString name;
    QString url;
    QString icon;
    QString remark;

    // Each field the text form of its value, empty when missing or null.
    static AdminPendingApp fromMap(const Json& map);
};

}  // namespace zk
