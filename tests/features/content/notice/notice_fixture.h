// The notice and inbox clients and the notice service over the notice peer,
// as the signed-in account of the transport fixture's fake session, with a
// language of the test's own and timers on a manual clock.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "peer/notice_peer.h"
#include "repositories/content/news/notice_repository.h"
#include "services/content/news/notice_service.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {

// Requests travel from the repositories through the provider to the peer's fallback, which opens
// them and answers from notices. A test steers the next answer with failNext, replace or
// beforeReply and afterwards reads notices.calls to see what was asked. The service is not built
// in SetUp(), so a test that uses it calls make() first.
class NoticeFixture : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        ASSERT_TRUE(dir.isValid());
        // Set before any box is opened, so each test starts with empty storage in its own
        // temporary directory.
        KvBox::setDirectory(dir.path());
        session.loggedIn = true;
        session.snValue = QStringLiteral("1001");
        notices.seedDemo();
        // Tried in this order: a planned failure, a planned value, then the peer's own answer.
        peer.setFallback([this](const peer::PeerRequest& req) {
            // Drops the version prefix, so "/api/v1/notice/list" is matched as "/notice/list" in
            // failNext, replace and the call log.
            const QString path = req.path.mid(int(qstrlen("/api/v1")));
            Json body;
            if (req.body.startsWith("FS"))
                body = parseJson(FakeSealer::open(req.body, FakeSession::kKey)).value_or(Json());
            // Runs while the request is already on its way, so a test can change the session
            // between question and answer.
            if (beforeReply) beforeReply(path);
            // remove() is true just when the path was listed, so one entry fails one call. The
            // call is logged here by hand because notices.answer() is not reached.
            if (failNext.remove(path)) {
                notices.calls << peer::NoticePeer::Call{path, session.snValue, body};
                return sealedJsonReply(
                    peer::SealedReply::failure(ResponseCode::serverError, QStringLiteral("system.server_error"), {})
                        .map);
            }
            if (replace.contains(path)) {
                notices.calls << peer::NoticePeer::Call{path, session.snValue, body};
                return sealedJsonReply(peer::SealedReply::success(replace.take(path)).map);
            }
            peer::SealedReply failure;
            bool failed = false;
            const Json value = notices.answer(path, session.snValue, lang.get(), body, failure, failed);
            if (failed) return sealedJsonReply(failure.map);
            return sealedJsonReply(peer::SealedReply::success(value).map);
        });
        cache = std::make_unique<ResidentCache>(&time.clock);
        repo = std::make_unique<NoticeRepository>(provider.get());
        inbox = std::make_unique<InboxRepository>(provider.get());
    }
    void TearDown() override {
        // The service holds raw pointers to the repository and the cache, so it has to go before
        // them; the boxes are closed before dir deletes its files.
        service.reset();
        Registry::instance().clear();
        repo.reset();
        inbox.reset();
        cache.reset();
        KvBox::closeAll();
        TransportFixture::TearDown();
    }

    NoticeServiceDeps deps() {
        NoticeServiceDeps d;
        d.repository = repo.get();
        d.account = [this] { return session.loggedIn ? session.snValue : QString(); };
        d.language = &lang;
        d.resident = cache.get();
        // Compares the first two letters only: "zh_CN" needs translation under "en_US", "en_GB"
        // would not.
        d.needsTranslation = [this](const QString& l) { return l.left(2) != lang.get().left(2); };
        d.time = time.source();
        return d;
    }
    // Calling it again plays a restart: a new service starts over the same stored boxes and cache.
    // The earlier service is destroyed then, so references to it must not be used any more.
    NoticeService& make() {
        service = std::make_unique<NoticeService>(deps());
        zk::test::await(service->init());
        return *service;
    }
    // Ids in the order the service shows them; make() must have run.
    QList<qint64> ids(int kind) const {
        QList<qint64> out;
        for (const NoticeItem& n : service->itemsOf(kind).get()) out << n.id;
        return out;
    }

    QTemporaryDir dir;
    ManualTime time;
    Rx<QString> lang{QStringLiteral("en_US")};
    peer::NoticePeer notices{[this] { return time.clock.nowMs(); }};
    QSet<QString> failNext;        // paths whose next call fails
    QHash<QString, Json> replace;  // paths whose next reply value is this
    std::function<void(const QString& path)> beforeReply;
    std::unique_ptr<ResidentCache> cache;
    std::unique_ptr<NoticeRepository> repo;
    std::unique_ptr<InboxRepository> inbox;
    std::unique_ptr<NoticeService> service;
};

}  // namespace zk::test
