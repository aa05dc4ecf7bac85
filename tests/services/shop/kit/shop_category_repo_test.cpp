/*
 * Checks how the category repository chooses between its memory, the device copy and the server,
 * with a peer fixture answering the requests. The repository reaches the outside through function
 * ports, wired here to plain members: a test sets the device value and the language, calls tree(),
 * then looks at the versions sent and the number of device writes. The version sent is empty when
 * no tree of the language is held, and otherwise that of the held copy. The last tests cover
 * templates and the naming of categories from the dictionary.
 */
#include "services/shop/kit/shop_peer_fixture.h"

#include "services/shop/kit/shop_category_repo.h"
#include "widgets/dict_service.h"

namespace zk::test {

class ShopCategoryRepoTest : public ShopPeerFixture {
protected:
    // The lambdas capture the fixture, not its values, so a test may change device or lang after
    // building the repository and the next call sees it. The repository must not outlive the
    // fixture.
    ShopCategoryRepo makeRepo() {
        ShopCategoryPorts ports;
        ports.send = sender();
        ports.readDevice = [this] { return device; };
        ports.writeDevice = [this](const Json& value) { device = value; ++deviceWrites; };
        ports.localeCode = [this] { return lang; };
        return ShopCategoryRepo(std::move(ports));
    }
    // Template requests go through the same sender, so the path is filtered; the length of the
    // list is then the number of tree requests.
    QStringList versionsSent() const {
        QStringList out;
        for (const Sent& s : sent)
            if (s.path == QLatin1String("/shop/category/tree")) out << QString::fromStdString(s.body["version"].get<std::string>());
        return out;
    }

    // Empty stands for a device that has no stored tree yet.
    std::optional<Json> device;
    int deviceWrites = 0;
};

TEST_F(ShopCategoryRepoTest, ATreeIsAskedOncePerLanguageAndKeptOnTheDevice) {
    ShopCategoryRepo repo = makeRepo();
    EXPECT_FALSE(repo.cached());
    const std::optional<ShopCategoryTree> tree = await(repo.tree());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->lang, QStringLiteral("en"));
    EXPECT_EQ(tree->version, shop.treeVersion());
    ASSERT_EQ(tree->tree.size(), 4);
    const ShopCategoryNode* beans = tree->find(QStringLiteral("111"));
    ASSERT_NE(beans, nullptr);
    EXPECT_EQ(beans->name, QStringLiteral("Coffee beans"));
    EXPECT_TRUE(beans->hasTemplate);
    EXPECT_EQ(tree->find(QStringLiteral("1"))->viewMode, 2);  // read from "meta"
    EXPECT_EQ(tree->imageUrl(*beans), QStringLiteral("https://img.zemko.test/shop/cat/111.png"));
    EXPECT_EQ(deviceWrites, 1);
    // The view mode checked above was taken from "meta", yet the stored copy no longer carries
    // "meta", neither at the top nor in its first node.
    EXPECT_FALSE(device->contains("meta") || (*device)["tree"][0].contains("meta"));

    // Fresh for the process: no second request.
    await(repo.tree());
    EXPECT_EQ(versionsSent(), QStringList{QString()});

    // Another language: memory and device hold English, so Chinese is asked afresh.
    lang = QStringLiteral("zh_CN");
    EXPECT_FALSE(repo.cached());
    const std::optional<ShopCategoryTree> zh = await(repo.tree());
    ASSERT_TRUE(zh);
    EXPECT_EQ(zh->find(QStringLiteral("111"))->name, QStringLiteral("咖啡豆"));
    // The second version is empty too: sending the English one for Chinese could bring a "same"
    // reply, with no Chinese tree to show for it.
    EXPECT_EQ(versionsSent(), (QStringList{QString(), QString()}));
    // The locale zh_CN is stored as plain "zh", and the device has one slot, so the Chinese tree
    // has replaced the English one.
    EXPECT_EQ((*device)["lang"], "zh");
}

TEST_F(ShopCategoryRepoTest, ADeviceCopyOfTheLanguageAsksOnlyForChanges) {
    device = shop.treeOf(QStringLiteral("ms"));
    lang = QStringLiteral("ms_MY");
    ShopCategoryRepo repo = makeRepo();
    // The device copy is enough for cached(): its "ms" matches the locale ms_MY, and no request
    // has been made.
    ASSERT_TRUE(repo.cached());
    // The peer answers "same": the device copy stays, and later calls ask nothing.
    const std::optional<ShopCategoryTree> tree = await(repo.tree());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->find(QStringLiteral("1"))->name, QStringLiteral("Makanan & Minuman"));
    await(repo.tree());
    EXPECT_EQ(versionsSent(), QStringList{shop.treeVersion()});
    // A "same" reply brings nothing new, so the device is not written again.
    EXPECT_EQ(deviceWrites, 0);
    // force asks even so.
    await(repo.tree(true));
    EXPECT_EQ(versionsSent().size(), 2);
}

TEST_F(ShopCategoryRepoTest, AFailedOrUnusableReplyYieldsTheCachedTree) {
    device = shop.treeOf(QStringLiteral("en"));
    (*device)["version"] = "old";
    ShopCategoryRepo repo = makeRepo();
    struct Case {
        const char* name;
        Json reply;
    };
    // A refusal, a success without a version and a value of the wrong type must all end the same
    // way: the device copy is returned and nothing is written over it. Each case gets its own
    // repository, so no memory carries over from the case before.
    for (const Case& c : {Case{"failure", Json{{"state", -1}, {"key", "shop.busy"}}},
                          Case{"empty version", Json{{"state", 1}, {"value", {{"version", ""}, {"tree", Json::array()}}}}},
                          Case{"not a map", Json{{"state", 1}, {"value", "x"}}}}) {
        SCOPED_TRACE(c.name);
        ShopCategoryPorts ports;
        // A coroutine lambda reads its captures through the closure, so the closure has to live
        // until the reply is made. These calls bypass the fixture's sender and do not show up in
        // versionsSent().
        ports.send = [reply = c.reply](QString, Json) -> QCoro::Task<Result> { co_return Result::fromMap(reply); };
        ports.readDevice = [this] { return device; };
        ports.writeDevice = [this](const Json&) { ++deviceWrites; };
        ports.localeCode = [] { return QStringLiteral("en_US"); };
        ShopCategoryRepo scripted(std::move(ports));
        const std::optional<ShopCategoryTree> tree = await(scripted.tree());
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->version, QStringLiteral("old"));
    }
    EXPECT_EQ(deviceWrites, 0);
    // Concurrent calls of one language share one request.
    auto a = repo.tree();
    auto b = repo.tree();
    EXPECT_EQ(await(std::move(a))->version, shop.treeVersion());
    EXPECT_EQ(await(std::move(b))->version, shop.treeVersion());
    EXPECT_EQ(versionsSent(), QStringList{QStringLiteral("old")});
}

TEST_F(ShopCategoryRepoTest, TemplatesAreReadAndOfferTheirFilters) {
    ShopCategoryRepo repo = makeRepo();
    const std::optional<ShopTemplate> coffee = await(repo.templateOf(QStringLiteral("111"), 3));
    ASSERT_TRUE(coffee);
    EXPECT_EQ(coffee->templateid, QStringLiteral("coffee"));
    EXPECT_EQ(sent.last().body, (Json{{"dictitem", "111"}, {"version", 3}, {"platform", "linux"}}));
    QStringList filters;
    for (const ShopField& f : coffee->filterFields()) filters << f.key;
    EXPECT_EQ(filters, (QStringList{QStringLiteral("origin"), QStringLiteral("roast"), QStringLiteral("organic")}));
    ASSERT_EQ(coffee->rules.size(), 1);
    // A category without a template answers none; a refusal throws.
    EXPECT_FALSE(await(repo.templateOf(QStringLiteral("112"))));
    ShopCategoryPorts ports;
    // The refusal has to differ from the empty answer above, so that a caller can tell "no
    // template" from "could not be read".
    ports.send = [](QString, Json) -> QCoro::Task<Result> { co_return Result::fromErrorCode(QStringLiteral("1000"), QStringLiteral("no")); };
    ShopCategoryRepo refused(std::move(ports));
    EXPECT_THROW(await(refused.templateOf(QStringLiteral("111"))), ShopTemplateError);
}

}  // namespace zk::test

namespace zk::test {

namespace shop_category_repo_test_detail {
// Id 7 occurs twice, as "Beans" below 1 and 11 and as "Later" at the top level, so the name that
// comes back reveals the order of the search.
class OneTree : public DictService {
public:
    std::shared_ptr<const DictTree> tree(const QString& name) const override {
        if (name != QLatin1String("shop_category")) return nullptr;
        auto t = std::make_shared<DictTree>();
        t->name = name;
        t->items = {DictItem{"1", "Food", {}, {}, {DictItem{"11", "Coffee", {}, {}, {DictItem{"7", "Beans"}}}}}, DictItem{"7", "Later"}};
        return t;
    }
    QCoro::Task<std::shared_ptr<const DictTree>> load(QString name, bool) override { co_return tree(name); }
    const Rx<quint64>& revision() const override { return m_revision; }

private:
    Rx<quint64> m_revision{0};
};
}  // namespace shop_category_repo_test_detail

TEST(ShopCategoryNameTest, NamesComeFromTheDictionaryDepthFirst) {
    shop_category_repo_test_detail::OneTree dicts;
    // Depth first visits 1, 11 and then the nested 7, so "Beans" wins; a search level by level
    // would meet "Later" first.
    EXPECT_EQ(shopCategoryName(&dicts, QStringLiteral("7")), QStringLiteral("Beans"));
    EXPECT_EQ(shopCategoryName(&dicts, QStringLiteral("11")), QStringLiteral("Coffee"));
    // An id that is not found, or a missing dictionary, falls back to "#" and the id, so there is
    // still something to show.
    EXPECT_EQ(shopCategoryName(&dicts, QStringLiteral("99")), QStringLiteral("#99"));
    EXPECT_EQ(shopCategoryName(nullptr, QStringLiteral("7")), QStringLiteral("#7"));
}

}  // namespace zk::test
