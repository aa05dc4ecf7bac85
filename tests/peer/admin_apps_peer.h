// The staff's review of submitted mini-apps ("/api/v1/admin/apps/pending",
// "/admin/apps/review") over AppsPeer, for staff of AdminPeer only. An approved
// app is among the public apps at once; a second decision on the same app is
// "news.already_handled", as the server answers a decision already taken.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zk::peer {

class AdminPeer;
class AppsPeer;

class AdminAppsPeer {
public:
    AdminAppsPeer(AppsPeer* apps, AdminPeer* staff) : m_apps(apps), m_staff(staff) {}

    QHash<QString, QList<Json>> bodies;

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

private:
    AppsPeer* m_apps;
    AdminPeer* m_staff;
};

}  // namespace zk::peer
