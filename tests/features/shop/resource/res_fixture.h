// The resource pages' tests over the in-process test peer, as the owner of the
// demo store 1001 (locations 1 to 4; the groups 61 "Tables", 62 "Rooms" and
// 63 "Old hall" of kind 1 at location 1): the resource client and the store
// console's client post straight into the peer's handlers.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/result.h"
#include "models/shop/common/shop_manage.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "repositories/shop/resource/shop_res_api.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace zk::test {

template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

class ResFixture : public ::testing::Test {
protected:
    static constexpr const char* kStore = "1001";

    void SetUp() override { shop.install(peer); }

    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), QByteArrayLiteral("en_US")));
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
    }

    ShopManage store() const {
        ShopManage s;
        s.merchantid = QString::fromLatin1(kStore);
        s.kind = 2;
        s.lang = QStringLiteral("en");
        s.my.rel = 1;
        return s;
    }

    // The stored order of one place's resources or groups, by id.
    QStringList storedIds(qint64 kind, const QString& locationid, const QString& rgid) {
        QStringList out;
        for (const ShopResource& r : test::await(api.resources(QString::fromLatin1(kStore), kind, locationid)))
            if (r.rgid == rgid) out << r.resourceid;
        return out;
    }
    QStringList storedGroups(qint64 kind, const QString& locationid) {
        QStringList out;
        for (const ShopResGroup& g : test::await(api.groups(QString::fromLatin1(kStore), kind, locationid)))
            out << g.rgid;
        return out;
    }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    QString sn = QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn);
    QStringList shown;  // what versioned writes showed
    ShopResApi api{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                   [this](const Result& r) { shown << r.key(); }};
    ShopManageApi manage{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                         [](const Result&) {}};
    test::ManualClock clock{1'800'000'000'000};
    ResidentCache cache{&clock};
    QStringList toasts;
};

}  // namespace zk::test
