// The moderation page of one user post as the report pane opens it. The admin
// UGC console's start-up fills the point; until then reported posts are not
// tappable.
#pragma once

#include "core/extension_point.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class AdminUgcApi;

struct AdminUgcPostPages : ExtensionBag {
    AdminUgcPostPages() : ExtensionBag(QStringLiteral("adminUgcPostPages")) {}

    // Pushes the post's page over the given client (null: the page makes its own); true when the
    // post was judged or changed while it was open.
    Ext<QCoro::Task<bool>(QString postid, AdminUgcApi* api)> openPost{this, "openPost"};
};

}  // namespace zk
