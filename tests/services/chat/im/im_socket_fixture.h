// An ImSocket against the test peer's IM socket, on manual time: accounts are
// sessions of the peer's table, the server address points at the peer.
#pragma once

#include "core/json.h"
#include "core/net/constants.h"
#include "peer/im_peer.h"
#include "peer/test_peer.h"
#include "services/chat/im/im_socket.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <memory>

namespace zk::test {

inline Json binaryJson(const QByteArray& bytes) {
    return Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Every event a socket delivered, in order.
class EventLog : public QObject {
public:
    explicit EventLog(ImSocket& socket) {
        socket.subscribeEvents(this, [this](const Json& e) { events << e; });
    }
    QList<Json> events;
    QStringList types() const {
        QStringList out;
        for (const Json& e : events) out << jsonText(e.value("type", Json()));
        return out;
    }
};

class ImSocketFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(http.listen());
        im.install(http);
        Constants::overrideServer(http.baseUrl());
        addSession(QStringLiteral("tok-a"), QStringLiteral("1001"));
        addSession(QStringLiteral("tok-a2"), QStringLiteral("1001"));
        addSession(QStringLiteral("tok-b"), QStringLiteral("1002"));
    }
    void TearDown() override { Constants::overrideServer({}); }

    void addSession(const QString& token, const QString& sn) {
        peer::PeerSession s;
        s.token = token;
        s.key = QByteArray(32, 'k');
        s.sn = sn;
        http.sessions().record(s);
    }

    std::unique_ptr<ImSocket> makeSocket(const QString& token = QStringLiteral("tok-a"), NetHooks* net = nullptr) {
        ImSocketDeps deps;
        deps.token = [token] { return token; };
        deps.time = time.source();
        deps.jitterMs = [this] { return jitter; };
        deps.net = net;
        return std::make_unique<ImSocket>(std::move(deps));
    }

    // Connects and waits until the socket is online.
    std::unique_ptr<ImSocket> online(const QString& token = QStringLiteral("tok-a")) {
        auto socket = makeSocket(token);
        test::await(socket->connect());
        EXPECT_TRUE(socket->isOnline()) << socket->reason().get().toStdString();
        return socket;
    }

    [[nodiscard]] static bool settle(const std::function<bool()>& pred) { return test::spinUntil(pred, 10000); }
    // Runs what is queued on the event loop (events delivered after their message).
    static void drain() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    ManualTime time;
    peer::TestPeer http;
    peer::ImPeer im;
    int jitter = 0;
};

}  // namespace zk::test
