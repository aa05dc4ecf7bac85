/*
 * Reads the user's filed requests from reply maps, singly or as a list, taking each value through
 * flow_read.
 */
#include "models/flow/common/user_app.h"

#include "models/flow/common/flow_read.h"

namespace zk {

UserApp UserApp::fromMap(const Json& map) {
    // Created comes before updated, as the members are declared.
    return {flow_read::text(map, "bizname"), flow_read::text(map, "status"), flow_read::time(map, "created"),
            flow_read::time(map, "updated"), flow_read::text(map, "page")};
}

QList<UserApp> UserApp::listFrom(const Json& value) {
    QList<UserApp> out;
    for (const Json& m : flow_read::objects(value)) out.append(fromMap(m));
    return out;
}

}  // namespace zk
