// The home bar endpoints on the test peer: "/user/home/get", "/user/home/set"
// and "/user/home/reset", one bar per account and device type with a version.
// A save naming another version than the stored one fails with
// "apps.home_conflict" and the stored bar; tests can fail the next save or
// change the stored bar behind the client's back.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zk::peer {

class HomePeer {
public:
    static QStringList paths();

    // The platform's default bar of a device type.
    static Json platformBar(int deviceType, qint64 ver = 1);

    // The stored bar (the platform's until a save).
    Json bar(const QString& sn, int deviceType) const;
    void putBar(const QString& sn, int deviceType, Json bar);

    // The next save fails with this message (plain failure, nothing stored).
    std::optional<QString> failNextSave;
    // Runs before each answer (tests switch accounts mid-request here).
    std::function<void(const QString& path)> onCall;
    // Every request, with its path and body.
    struct Call {
        QString path;
        Json body;
    };
    QList<Call> calls;
    int count(const QString& path) const;

    SealedReply answer(const QString& path, const QString& sn, const Json& body);
    void install(TestPeer& api);

private:
    QHash<QString, Json> m_bars;  // sn|devtype
};

}  // namespace zk::peer
