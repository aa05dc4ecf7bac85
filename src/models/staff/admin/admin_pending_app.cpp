/*
 * Copies a queue entry's five values into a record as text.
 */
#include "models/staff/admin/admin_pending_app.h"

#include "models/flow/common/flow_read.h"

namespace zk {

AdminPendingApp AdminPendingApp::fromMap(const Json& map) {
    const auto text = [&map](const char* key) {
        const auto it = map.find(key);
        return it == map.end() || it->is_null() ? QString() : flow_read::textOf(*it);
    };
    // The values are matched to the fields by position. All are strings, so reordering the
    // struct's fields without this line would still compile and mix them up.
    return {text("appid"), text("name"), text("url"), text("icon"), text("remark")};
}

}  // namespace zk
