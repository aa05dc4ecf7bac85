/*
 * Checks how dictionary trees are decoded, kept in memory and in the default box, and refreshed
 * from the data peer. A load runs from the service through DictRepository and the sealed transport
 * to the peer, which answers by path, body and "lang" header. One Rx holds the language for both
 * the header and the storage key, so a single set() switches both. Tests age the copies by moving
 * the clock by hand, and read data.calls to tell an answer from memory from one that was fetched.
 */
#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "models/common/json_read.h"
#include "peer/data_peer.h"
#include "repositories/system/dict/dict_repository.h"
#include "services/dict/dict_tree_codec.h"
#include "services/dict/server_dict_service.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {
namespace {

// The app language as the transport's "lang" header and the service see it.
class RxTranslator : public Translator {
public:
    explicit RxTranslator(const Rx<QString>& lang) : m_lang(lang) {}
    QString languageCode() const override { return m_lang.get(); }
    QString translate(const QString& key, const QMap<QString, QString>&) const override { return key; }

private:
    // A reference, not a copy: the next request after language.set() already carries the new
    // language. The Rx has to outlive the translator.
    const Rx<QString>& m_lang;
};

// Serves the data peer's areas over the fake sealing of the transport fixture.
inline void serveData(peer::TestPeer& api, peer::DataPeer& data) {
    for (const QString& path : peer::DataPeer::paths()) {
        // The handler runs long after this loop, so it copies path but refers to data, which must
        // live as long as the peer can be called.
        api.on(path, [&data, path](const peer::PeerRequest& req) {
            const Json body = Json::parse(FakeSealer::open(req.body, FakeSession::kKey).toStdString());
            return sealedJsonReply(data.answer(path, body, QString::fromUtf8(req.header("lang"))));
        });
    }
}

// The inner name stays "shop_category" even where a test serves the tree as "news_sort"; the name
// given to putDict() decides which request gets it.
Json dictJson(const char* version, const char* rootName) {
    return Json{{"name", "shop_category"},
                {"version", version},
                {"maxdepth", 2},
                {"items", Json::array({Json{{"id", "a"}, {"name", rootName}, {"children", Json::array()}}})}};
}

class DictServiceTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        KvBox::setDirectory(dir.path());
        Registry::instance().remove<Translator>({}, true);
        // Takes the place of any translator registered before, so that the "lang" header follows
        // the fixture's language.
        Registry::instance().bind<Translator>(&langTexts);
        serveData(peer, data);
        repo = std::make_unique<DictRepository>(provider.get());
        // The default box is taken only after setDirectory(), so that it lives in the temporary
        // folder. The service is not created through the registry, so onInit() is called by hand.
        service = std::make_unique<ServerDictService>(repo.get(), &KvBox::defaultBox(), &language, &clock);
        service->onInit();
    }
    void TearDown() override {
        // The service points at the default box, so it goes before closeAll().
        service.reset();
        KvBox::closeAll();
        TransportFixture::TearDown();
    }
    int dictCalls() const {
        int n = 0;
        for (const auto& c : data.calls) n += c.path.endsWith(QStringLiteral("/dict/get"));
        return n;
    }
    static QString storedKey(const char* lang) {
        return ServerDictService::storageKey(QStringLiteral("shop_category"), QString::fromLatin1(lang));
    }

    QTemporaryDir dir;
    // Declared before langTexts and service, which both refer to it, and therefore destroyed after
    // them.
    Rx<QString> language{QStringLiteral("en_US")};
    RxTranslator langTexts{language};
    peer::DataPeer data;
    std::unique_ptr<DictRepository> repo;
    std::unique_ptr<ServerDictService> service;
};

TEST(DictTreeCodecTest, ReadsLenientlyWritesCompactlyAndRefusesWrongTypes) {
    const Json map = Json::parse(R"({"name":"n","version":7,"items":[
        {"id":1,"name":"A","flags":["hot","",3],"children":[{"id":"a1","name":"A1"},{"id":"x","name":"first x"}]},
        {"id":"x","name":"second x","flags":"hot"}]})");
    // Scalars are read leniently: version 7 becomes "7" and id 1 becomes "1". Of the flags
    // ["hot","",3] only "hot" stays, and flags that are no list count as none. A missing
    // "maxdepth" reads as 1, while depth() measures the real tree, here 2.
    const DictTree t = dictTreeFromMap(map);
    EXPECT_EQ(t.version, QStringLiteral("7"));
    EXPECT_EQ(t.maxDepth, 1);
    ASSERT_EQ(t.items.size(), 2);
    EXPECT_EQ(t.items[0].id, QStringLiteral("1"));
    EXPECT_EQ(t.items[0].flags, QStringList{QStringLiteral("hot")});
    EXPECT_TRUE(t.items[1].flags.isEmpty());
    EXPECT_EQ(t.depth(), 2);
    // The first occurrence in pre-order wins.
    EXPECT_EQ(t.path(QStringLiteral("x")).last().name, QStringLiteral("first x"));
    EXPECT_TRUE(t.path(QString()).isEmpty());
    EXPECT_TRUE(t.path(QStringLiteral("nope")).isEmpty());

    const Json leaf = dictItemToMap(t.items[0].children[0]);
    EXPECT_EQ(leaf.dump(), R"({"id":"a1","name":"A1","children":[]})");
    // Compares the written forms, not the input: writing normalises, but a second pass must change
    // nothing more.
    EXPECT_EQ(dictTreeToMap(dictTreeFromMap(dictTreeToMap(t))), dictTreeToMap(t));
    EXPECT_EQ(dictTreeFromMap(Json::object()).items.size(), 0);

    // The leniency ends at the structure: a "maxdepth" given as text, or items and children of the
    // wrong kind, throw instead of yielding a partial tree.
    for (const char* bad : {R"({"maxdepth":"2"})", R"({"items":{}})", R"({"items":[1]})",
                            R"({"items":[{"children":"x"}]})", R"([])"}) {
        EXPECT_THROW(dictTreeFromMap(Json::parse(bad)), ModelTypeError) << bad;
    }
}

TEST_F(DictServiceTest, ConcurrentLoadsShareOneRequestAndFreshCopiesAnswerFromMemory) {
    data.putDict(QStringLiteral("shop_category"), QStringLiteral("en_US"), dictJson("3", "Food"));
    auto first = service->load(QStringLiteral("shop_category"));
    // Started before the first load is awaited, so it joins the request under way.
    auto second = service->load(QStringLiteral("shop_category"));
    const auto a = zk::test::await(std::move(first));
    const auto b = zk::test::await(std::move(second));
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(dictCalls(), 1);
    EXPECT_EQ(data.calls[0].body.dump(), R"({"name":"shop_category","version":""})");
    EXPECT_EQ(service->tree(QStringLiteral("shop_category"))->items[0].name, QStringLiteral("Food"));
    EXPECT_TRUE(KvBox::defaultBox().value(storedKey("en_US")).is_string());
    EXPECT_TRUE(toasts.isEmpty());  // silent

    clock.advance(599'000);
    EXPECT_EQ(zk::test::await(service->load(QStringLiteral("shop_category"))), a);
    EXPECT_EQ(dictCalls(), 1);

    // Forced: the known version goes along and "unchanged" keeps the tree.
    const quint64 revision = service->revision().get();
    EXPECT_EQ(zk::test::await(service->load(QStringLiteral("shop_category"), true)), a);
    EXPECT_EQ(dictCalls(), 2);
    EXPECT_EQ(data.calls[1].body.dump(), R"({"name":"shop_category","version":"3"})");
    EXPECT_EQ(service->revision().get(), revision);

    // The copy was confirmed by the forced load at 599 s. Another 601 s make it stale, so this
    // load asks without being forced; at 599 s after the first load memory still answered.
    clock.advance(601'000);
    data.putDict(QStringLiteral("shop_category"), QStringLiteral("en_US"), dictJson("4", "Groceries"));
    EXPECT_EQ(zk::test::await(service->load(QStringLiteral("shop_category")))->items[0].name,
              QStringLiteral("Groceries"));
    EXPECT_GT(service->revision().get(), revision);
}

TEST_F(DictServiceTest, StoredCopiesAreRevalidatedAndFailuresAskAgain) {
    // Built through the codec, so the text is in the form the service writes and can be compared
    // exactly below.
    const QString stored = QString::fromStdString(dictTreeToMap(dictTreeFromMap(dictJson("3", "Stored"))).dump());
    KvBox::defaultBox().put(storedKey("en_US"), stored.toStdString());
    EXPECT_EQ(service->tree(QStringLiteral("shop_category"))->items[0].name, QStringLiteral("Stored"));

    // Not served: the stored copy stays, nothing counts as loaded.
    EXPECT_EQ(zk::test::await(service->load(QStringLiteral("shop_category")))->items[0].name, QStringLiteral("Stored"));
    // The second call to the server shows that a failed load does not make the copy fresh, even
    // though the clock has not moved.
    EXPECT_EQ(zk::test::await(service->load(QStringLiteral("shop_category")))->version, QStringLiteral("3"));
    EXPECT_EQ(dictCalls(), 2);

    data.putDict(QStringLiteral("shop_category"), QStringLiteral("en_US"), dictJson("3", "Server"));
    KvBox::defaultBox().put(QStringLiteral("marker"), 1);
    const auto kept = zk::test::await(service->load(QStringLiteral("shop_category")));
    // The server's version is also "3", so its different name, "Server", never arrives; versions
    // decide, not contents.
    EXPECT_EQ(kept->items[0].name, QStringLiteral("Stored"));  // unchanged: the copy is confirmed
    EXPECT_EQ(KvBox::defaultBox().text(storedKey("en_US")), stored);

    // A damaged copy counts as absent.
    KvBox::defaultBox().put(ServerDictService::storageKey(QStringLiteral("news_sort"), QStringLiteral("en_US")), "{oops");
    EXPECT_FALSE(service->tree(QStringLiteral("news_sort")));
}

TEST_F(DictServiceTest, UnchangedWithoutATreeAsksForTheTreeAndNeverStoresAnEmptyOne) {
    const QString key = ServerDictService::storageKey(QStringLiteral("news_sort"), QStringLiteral("en_US"));
    // "unchanged" while nothing is held: the tree is asked for again, and kept when it comes.
    int asked = 0;
    data.putDict(QStringLiteral("news_sort"), QStringLiteral("en_US"), Json{{"unchanged", true}});
    data.onCall = [&](const QString&, const Json&) {
        // The tree appears only when the second request comes in, so the first one is still
        // answered with "unchanged".
        if (++asked == 2) data.putDict(QStringLiteral("news_sort"), QStringLiteral("en_US"), dictJson("2", "News"));
    };
    const auto loaded = zk::test::await(service->load(QStringLiteral("news_sort")));
    // The hook refers to the local variable asked, while data lives on in the fixture.
    data.onCall = nullptr;
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->items.size(), 1);
    EXPECT_EQ(loaded->items[0].name, QStringLiteral("News"));
    EXPECT_EQ(dictCalls(), 2);
    EXPECT_TRUE(KvBox::defaultBox().value(key).is_string());

    // A server that keeps answering "unchanged": nothing is stored or counts as loaded.
    const QString other = ServerDictService::storageKey(QStringLiteral("apps_category"), QStringLiteral("en_US"));
    data.putDict(QStringLiteral("apps_category"), QStringLiteral("en_US"), Json{{"unchanged", true}});
    EXPECT_FALSE(zk::test::await(service->load(QStringLiteral("apps_category"))));
    EXPECT_FALSE(service->tree(QStringLiteral("apps_category")));
    EXPECT_FALSE(KvBox::defaultBox().contains(other));
    // One load asks at most twice and then gives up: 2 requests for news_sort and 2 here. The next
    // load starts over and brings the count to 6.
    EXPECT_EQ(dictCalls(), 4);
    EXPECT_FALSE(zk::test::await(service->load(QStringLiteral("apps_category"))));
    EXPECT_EQ(dictCalls(), 6);  // asked again at once
}

TEST_F(DictServiceTest, AMalformedTreeFailsEveryWaiterAndTheNextLoadAsksAgain) {
    data.putDict(QStringLiteral("entity_doc"), QStringLiteral("en_US"), Json{{"items", "nope"}});
    auto first = service->load(QStringLiteral("entity_doc"));
    auto second = service->load(QStringLiteral("entity_doc"));
    // Both waiters share the one failed request, and each gets the exception.
    EXPECT_THROW(zk::test::await(std::move(first)), ModelTypeError);
    EXPECT_THROW(zk::test::await(std::move(second)), ModelTypeError);
    EXPECT_EQ(dictCalls(), 1);
    EXPECT_FALSE(service->tree(QStringLiteral("entity_doc")));

    // Not loaded: the next load asks at once and keeps the good tree.
    data.putDict(QStringLiteral("entity_doc"), QStringLiteral("en_US"), dictJson("5", "Passport"));
    // The clock has not moved since the failure, so no waiting time applies after a malformed
    // reply.
    const auto good = zk::test::await(service->load(QStringLiteral("entity_doc")));
    ASSERT_TRUE(good);
    ASSERT_EQ(good->items.size(), 1);
    EXPECT_EQ(good->items[0].name, QStringLiteral("Passport"));
    EXPECT_EQ(dictCalls(), 2);
}

TEST_F(DictServiceTest, ALanguageSwitchDropsTheLateReplyAndReloadsEveryName) {
    data.putDict(QStringLiteral("shop_category"), QStringLiteral("en_US"), dictJson("1", "Food"));
    data.putDict(QStringLiteral("shop_category"), QStringLiteral("zh_CN"), dictJson("1", "食品"));
    data.putDict(QStringLiteral("news_sort"), QStringLiteral("zh_CN"), dictJson("1", "新闻"));
    // Although it brings nothing, this load makes the name known to the service, and the language
    // switch below has to reload it too.
    zk::test::await(service->load(QStringLiteral("news_sort")));  // not served in English: asked for, nothing held
    EXPECT_FALSE(service->tree(QStringLiteral("news_sort")));

    // The switch happens while the server works on the English request.
    data.onCall = [this](const QString&, const Json&) {
        data.onCall = nullptr;
        language.set(QStringLiteral("zh_CN"));
    };
    zk::test::await(service->load(QStringLiteral("shop_category"), true));
    // The reply belongs to a language that is no longer current. Storing it, even under the
    // English key, would keep a tree that arrived after the switch.
    EXPECT_FALSE(KvBox::defaultBox().contains(storedKey("en_US")));
    // The reloads start by themselves and leave no result to await, so the test polls. The checks
    // for a tree and for items guard the access to items[0].
    ASSERT_TRUE(spinUntil([&] { return service->tree(QStringLiteral("news_sort")) &&
                                       service->tree(QStringLiteral("shop_category")) &&
                                       !service->tree(QStringLiteral("shop_category"))->items.isEmpty() &&
                                       service->tree(QStringLiteral("shop_category"))->items[0].name ==

                                           QStringLiteral("食品"); }));
    EXPECT_EQ(service->tree(QStringLiteral("news_sort"))->items[0].name, QStringLiteral("新闻"));
    EXPECT_TRUE(KvBox::defaultBox().contains(storedKey("zh_CN")));
    QStringList langs;
    for (const auto& c : data.calls) langs << c.body["name"].get<std::string>().c_str() + QStringLiteral("/") + c.lang;
    // Two English requests, then one Chinese request per name: the dropped reply is not asked for
    // again. The reloads may come in either order, hence the sort.
    ASSERT_EQ(langs.size(), 4);
    EXPECT_EQ(langs.mid(0, 2), (QStringList{"news_sort/en_US", "shop_category/en_US"}));
    QStringList reloads = langs.mid(2);
    reloads.sort();
    EXPECT_EQ(reloads, (QStringList{"news_sort/zh_CN", "shop_category/zh_CN"}));
}

}  // namespace
}  // namespace zk::test
