#include "core/net/net_test_doubles.h"
#include "models/common/json_read.h"
#include "peer/data_peer.h"
#include "platform/db/sqlite_local_database.h"
#include "repositories/system/translate/translate_repository.h"
#include "services/translate/server_translate_service.h"
#include "support/test_util.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {
namespace {

class TranslateServiceTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        for (const QString& path : peer::DataPeer::paths()) {
            peer.on(path, [this, path](const peer::PeerRequest& req) {
                const Json body = Json::parse(FakeSealer::open(req.body, FakeSession::kKey).toStdString());
                return sealedJsonReply(data.answer(path, body, QString::fromUtf8(req.header("lang"))));
            });
        }
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<SqliteLocalDatabase>(dir.path());
        db->initDb();
        repo = std::make_unique<TranslateRepository>(provider.get());
        ServerTranslateService::Deps deps;
        deps.repo = repo.get();
        deps.accountSn = [this] { return sn; };
        deps.database = [this] { return db.get(); };
        deps.language = [this] { return lang; };
        deps.keepPerAccount = 3;  // the same rule as the app's 500, with fewer writes
        service = std::make_unique<ServerTranslateService>(std::move(deps));
    }
    void TearDown() override {
        service.reset();
        db.reset();
        TransportFixture::TearDown();
    }
    int translateCalls() const { return static_cast<int>(data.calls.size()); }

    peer::DataPeer data;
    QTemporaryDir dir;
    std::unique_ptr<SqliteLocalDatabase> db;
    std::unique_ptr<TranslateRepository> repo;
    std::unique_ptr<ServerTranslateService> service;
    QString sn = QStringLiteral("1001");
    QString lang = QStringLiteral("zh_CN");
};

TEST_F(TranslateServiceTest, FetchSharesRequestsAndKeepsFiftyFirstInFirstOut) {
    data.putTexts(19, QStringLiteral("12345"), QStringLiteral("zh_CN"), Json{{"title", "标题"}, {"count", 3}});
    auto first = service->fetch(19, QStringLiteral("12345"));
    auto second = service->fetch(19, QStringLiteral("12345"));
    const auto a = zk::test::await(std::move(first));
    const auto b = zk::test::await(std::move(second));
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->value(QStringLiteral("title")), QStringLiteral("标题"));
    EXPECT_EQ(a->value(QStringLiteral("count")), QStringLiteral("3"));
    EXPECT_EQ(translateCalls(), 1);
    EXPECT_EQ(data.calls[0].body.dump(), R"({"type":19,"id":"12345","lang":"zh_CN"})");

    for (int i = 0; i < 49; ++i) {
        data.putTexts(1, QString::number(i), lang, Json::object());
        ASSERT_TRUE(zk::test::await(service->fetch(1, QString::number(i))));
    }
    EXPECT_EQ(service->cachedCount(), 50);
    // A hit does not refresh the first entry: the 51st still evicts it.
    EXPECT_TRUE(zk::test::await(service->fetch(19, QStringLiteral("12345"))));
    EXPECT_EQ(translateCalls(), 50);
    data.putTexts(1, QStringLiteral("last"), lang, Json::object());
    zk::test::await(service->fetch(1, QStringLiteral("last")));
    EXPECT_EQ(service->cachedCount(), 50);
    zk::test::await(service->fetch(1, QStringLiteral("0")));
    EXPECT_EQ(translateCalls(), 51);
    zk::test::await(service->fetch(19, QStringLiteral("12345")));
    EXPECT_EQ(translateCalls(), 52);
}

TEST_F(TranslateServiceTest, RepliesWithoutTextsFailuresAndMalformedTexts) {
    // No "texts": an empty map, cached.
    peer.on(QStringLiteral("/api/v1/translate"), sealedJsonReply(Json{{"state", 1}, {"value", Json::object()}}));
    const auto empty = zk::test::await(service->fetch(7, QStringLiteral("a")));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(service->cachedCount(), 1);

    // "texts" of the wrong type fails every waiter and caches nothing.
    peer.on(QStringLiteral("/api/v1/translate"),
            sealedJsonReply(Json{{"state", 1}, {"value", Json{{"texts", Json::array()}}}}));
    auto first = service->fetch(7, QStringLiteral("b"));
    auto second = service->fetch(7, QStringLiteral("b"));
    EXPECT_THROW(zk::test::await(std::move(first)), ModelTypeError);
    EXPECT_THROW(zk::test::await(std::move(second)), ModelTypeError);
    EXPECT_EQ(service->cachedCount(), 1);

    // A failure gives nothing, shows the transport's snackbar and asks again next time.
    peer.on(QStringLiteral("/api/v1/translate"),
            sealedJsonReply(Json{{"state", -1}, {"code", 1000}, {"message", "busy"}}));
    EXPECT_FALSE(zk::test::await(service->fetch(7, QStringLiteral("c"))));
    EXPECT_FALSE(toasts.isEmpty());
    EXPECT_EQ(peer.countFor(QStringLiteral("/api/v1/translate")), 3);
    EXPECT_FALSE(zk::test::await(service->fetch(7, QStringLiteral("c"))));
    EXPECT_EQ(peer.countFor(QStringLiteral("/api/v1/translate")), 4);
}

TEST_F(TranslateServiceTest, RememberedChoicesPerAccountAndLanguage) {
    EXPECT_FALSE(zk::test::await(service->remembered(1, QStringLiteral("n1"))));
    zk::test::await(service->remember(1, QStringLiteral("n1")));
    EXPECT_TRUE(zk::test::await(service->remembered(1, QStringLiteral("n1"))));
    EXPECT_TRUE(db->hasTranslateOn(sn, QStringLiteral("1:n1:zh_CN")));

    lang = QStringLiteral("en_US");  // a choice belongs to the language it was made in
    EXPECT_FALSE(zk::test::await(service->remembered(1, QStringLiteral("n1"))));
    lang = QStringLiteral("zh_CN");

    zk::test::await(service->forget(1, QStringLiteral("n1")));
    EXPECT_FALSE(zk::test::await(service->remembered(1, QStringLiteral("n1"))));

    sn = QStringLiteral("2002");
    zk::test::await(service->remember(1, QStringLiteral("other")));
    sn = QStringLiteral("1001");
    for (int i = 0; i < 3; ++i) zk::test::await(service->remember(19, QString::number(i)));
    zk::test::await(service->remember(19, QStringLiteral("0")));  // used again: now the newest
    zk::test::await(service->remember(19, QStringLiteral("3")));
    EXPECT_FALSE(zk::test::await(service->remembered(19, QStringLiteral("1"))));
    EXPECT_TRUE(zk::test::await(service->remembered(19, QStringLiteral("0"))));
    EXPECT_TRUE(zk::test::await(service->remembered(19, QStringLiteral("3"))));
    EXPECT_TRUE(db->hasTranslateOn(QStringLiteral("2002"), QStringLiteral("1:other:zh_CN")));

    sn.clear();  // signed out
    EXPECT_FALSE(zk::test::await(service->remembered(19, QStringLiteral("3"))));
    zk::test::await(service->remember(19, QStringLiteral("x")));
    EXPECT_FALSE(db->hasTranslateOn(QString(), QStringLiteral("19:x:zh_CN")));
}

TEST(TranslateRulesTest, AppLanguageAndWhetherContentNeedsTranslating) {
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(ServerTranslateService::appLang(), QStringLiteral("en_US"));
    EXPECT_TRUE(ServerTranslateService::entryOf(1, QStringLiteral("9"), ServerTranslateService::appLang())
                    .endsWith(QStringLiteral(":en_US")));
    QLocale::setDefault(QLocale(QLocale::Hebrew, QLocale::Israel));
    EXPECT_EQ(ServerTranslateService::appLang(), QStringLiteral("he_IL"));
    QLocale::setDefault(before);

    const struct {
        const char* content;
        const char* reader;
        bool needs;
    } cases[] = {{"", "zh_CN", false},       {"zh_TW", "zh_CN", false}, {"en", "ms_MY", true},
                 {"EN-us", "en_GB", false},  {"EN-us", "zh_CN", true},  {"ms", "ms_MY", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ServerTranslateService::needs(QString::fromLatin1(c.content), QString::fromLatin1(c.reader)), c.needs)
            << c.content << " for " << c.reader;
    }
}

}  // namespace
}  // namespace zk::test
