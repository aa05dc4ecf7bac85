// Repository calls checked end to end: each call goes through the real
// transport to the test peer, which records the path and sealed body and
// answers a failure, so the test also sees whether the call was silent.
#pragma once

#include "core/net/net_test_doubles.h"
#include "core/reply.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zk::test {

struct RepoCallCase {
    const char* name;
    std::function<QCoro::Task<Result>()> call;
    QString path;
    std::optional<Json> body;  // none: the request has an empty body
    bool silent;
};

// The transport's outcome of a call that answers a record, for checkCalls.
template <typename T>
QCoro::Task<Result> resultOf(QCoro::Task<Reply<T>> call) {
    const Reply<T> reply = co_await call;
    co_return std::as_const(reply.result);
}

class RepositoryFixture : public TransportFixture {
protected:
    static Json failureReply() { return Json{{"state", -1}, {"code", 1000}, {"message", "nope"}}; }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        peer.setFallback([](const peer::PeerRequest&) { return sealedJsonReply(failureReply()); });
    }

    // The plain JSON of the request's sealed body.
    static Json bodyOf(const peer::PeerRequest& request) {
        return Json::parse(FakeSealer::open(request.body, FakeSession::kKey).toStdString());
    }

    void checkCalls(const std::vector<RepoCallCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            peer.clearRequests();
            toasts.clear();
            const Result r = zk::test::await(c.call());
            ASSERT_EQ(peer.requests().size(), 1);
            const auto& req = peer.requests().first();
            EXPECT_EQ(req.path, QStringLiteral("/api/v1") + c.path);
            if (c.body) {
                EXPECT_EQ(bodyOf(req).dump(), c.body->dump());  // keys in order, types exact
            } else {
                EXPECT_TRUE(req.body.isEmpty());
            }
            // The server's failure reaches the caller unchanged.
            EXPECT_TRUE(r.isFailure());
            EXPECT_EQ(r.code(), QStringLiteral("1000"));
            EXPECT_EQ(r.message(), QStringLiteral("nope"));
            EXPECT_EQ(toasts.isEmpty(), c.silent) << toasts.join(';').toStdString();
        }
    }
};

}  // namespace zk::test
