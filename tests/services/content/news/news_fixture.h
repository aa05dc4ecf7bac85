// The news client, service and resident cache over the news peer, as the
// signed-in account of the transport fixture's fake session, on a manual clock.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "peer/news_peer.h"
#include "repositories/content/news/news_repository.h"
#include "services/content/news/news_service.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {

// Runs news calls end to end in one process: NewsService uses NewsRepository, whose requests go
// through the provider to the peer's fallback, which opens the sealed body, asks the NewsPeer and
// seals its answer. The session is read at each request, so a test can switch or sign out the
// account between calls. SetUp needs the transport first, then the box directory, then the objects
// built on them; TearDown releases users before what they use.
class NewsFixture : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        // A loaded machine may take longer than the transport tests' short limits.
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        ASSERT_TRUE(dir.isValid());
        KvBox::setDirectory(dir.path());
        KvBox::open();
        session.loggedIn = true;
        session.snValue = QStringLiteral("1001");
        news.seedDemo();
        peer.setFallback([this](const peer::PeerRequest& req) {
            // Cuts the seven characters of the prefix, so "/api/v1/news/config" becomes
            // "/news/config"; failNext and afterCall work with this short form.
            const QString path = req.path.mid(int(qstrlen("/api/v1")));
            // A call without data ("/news/config") carries no sealed body.
            Json body;
            if (req.body.startsWith("FS"))
                body = parseJson(FakeSealer::open(req.body, FakeSession::kKey)).value_or(Json());
            if (failNext.contains(path)) {
                failNext.remove(path);
                // The peer is not asked on this branch, so the call is recorded by hand; otherwise
                // news.calls would miss it.
                news.calls << peer::NewsPeer::Call{path, session.snValue, body};
                return sealedJsonReply(
                    peer::SealedReply::failure(ResponseCode::serverError, QStringLiteral("system.server_error"), {})
                        .map);
            }
            peer::SealedReply failure;
            bool failed = false;
            const Json value = news.answer(path, session.snValue, body, failure, failed);
            // Runs when the peer has answered but the reply is not yet sent, so a test can change
            // state while the call is still open.
            if (afterCall) afterCall(path);
            if (failed) return sealedJsonReply(failure.map);
            return sealedJsonReply(peer::SealedReply::success(value).map);
        });
        cache = Registry::instance().put(std::make_unique<ResidentCache>(&clock), {}, true);
        repo = std::make_unique<NewsRepository>(provider.get());
        service = Registry::instance().put(
            std::make_unique<NewsService>(repo.get(), &KvBox::defaultBox(),
                                          [this] { return session.loggedIn ? session.snValue : QString(); }),
            {}, true);
    }
    void TearDown() override {
        // The service holds a raw pointer to the repository, so the registry must drop it before
        // the repository is destroyed.
        Registry::instance().clear();
        repo.reset();
        KvBox::closeAll();
        TransportFixture::TearDown();
    }

    QTemporaryDir dir;
    peer::NewsPeer news{[this] { return clock.nowMs(); }};
    QSet<QString> failNext;  // paths whose next call fails
    std::function<void(const QString& path)> afterCall;
    ResidentCache* cache = nullptr;
    std::unique_ptr<NewsRepository> repo;
    NewsService* service = nullptr;
};

}  // namespace zk::test
