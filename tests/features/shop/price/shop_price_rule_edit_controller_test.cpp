// The price rule editor over the pricing client and scripted replies: the
// body a save sends, the busy flag that holds every action while it runs, the
// local check's error at its field until the next edit, a conflict merged with
// the server's fresh copy (a field both changed listed before the next save),
// a rule gone meanwhile, a new rule whose save got no answer looked for before
// it goes again, the scope's pickers and names, the condition list,
// leaving with edits and a locked store; on the page, a comma typed into a money
// field groups thousands or is refused, never dropped.
#include "features/shop/price/shop_price_rule_edit_controller.h"

#include "features/shop/price/ui/shop_price_rule_edit_view.h"

#include "core/translator.h"
#include "core/waker.h"
#include "services/shop/price/shop_price_texts.h"
#include "support/test_util.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_price_rule_edit_test {

Result ok(Json value = Json::object()) { return Result::fromMap(Json{{"state", 1}, {"value", value}}); }
Result failure(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", ""}}); }

template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

// The pricing server as the editor meets it: bodies per path, replies in turn
// (the last one again), and an optional gate holding the save's reply.
struct Server {
    QList<QPair<QString, Json>> posts;
    QMap<QString, QList<Result>> replies;
    std::shared_ptr<Waker> gate;
    QList<Json> bodies(const QString& path) const {
        QList<Json> out;
        for (const auto& [p, b] : posts)
            if (p == path) out << b;
        return out;
    }
};

QCoro::Task<Result> answer(Server* s, QString path, Json body) {
    s->posts.append({path, body});
    if (path == QLatin1String("/shop/pricerule/save") && s->gate) co_await s->gate->next();
    QList<Result>& queue = s->replies[path];
    if (queue.isEmpty()) co_return failure("not.served");
    const Result r = queue.size() > 1 ? queue.takeFirst() : queue.first();
    co_return r;
}

Json ruleJson(const char* version, Json changes = Json::object()) {
    Json r{{"ruleid", "7"},
           {"version", version},
           {"name", {{"zh", ""}, {"en", "Two or more"}, {"ms", ""}}},
           {"scope", {{"products", Json::array({"41"})}}},
           {"conds", Json::array({Json{{"t", "qty"}, {"min", "2"}, {"max", ""}}})},
           {"action", {{"a", "pct"}, {"bp", 9000}}},
           {"priority", 20},
           {"excl", ""},
           {"stop", false},
           {"floor", "0"},
           {"start_ms", 0},
           {"end_ms", 0},
           {"state", 1},
           {"seq", 4}};
    for (auto it = changes.begin(); it != changes.end(); ++it) r[it.key()] = it.value();
    return r;
}

ShopManage store(qint64 state = 1) {
    ShopManage m;
    m.merchantid = QStringLiteral("1001");
    m.state = state;
    m.lang = QStringLiteral("en");
    m.currency = QStringLiteral("MYR");
    m.my.rel = 1;
    return m;
}

ShopLocation location(const char* id, const char* name, qint64 state = 1) {
    ShopLocation l;
    l.locationid = QString::fromLatin1(id);
    l.name = ShopLabels({{QStringLiteral("en"), QString::fromLatin1(name)}});
    l.state = state;
    return l;
}

ShopSection section(const char* id, const char* name, qint64 state = 1) {
    ShopSection s;
    s.sectionid = QString::fromLatin1(id);
    s.name = ShopLabels({{QStringLiteral("en"), QString::fromLatin1(name)}});
    s.state = state;
    return s;
}

class ShopPriceRuleEditTest : public ::testing::Test {
protected:
    ShopPriceRuleEditDeps deps() {
        ShopPriceRuleEditDeps d;
        d.api = &api;
        d.locations = [this](QString) { return ready(locations); };
        d.sections = [this](QString) { return ready(sections); };
        d.pickProduct = [this](QString, QSet<QString> exclude) {
            excluded << exclude;
            return ready(productPick);
        };
        d.pickOne = [this](QString title, QString prefix, AppSelectOptions<QString> options) {
            QStringList values;
            for (const auto& o : options) values << o.value + (o.subtitle ? QStringLiteral("|") + *o.subtitle : QString());
            offered.append({prefix, values});
            titles << title;
            return ready(picks.isEmpty() ? std::optional<QString>() : std::optional<QString>(picks.takeFirst()));
        };
        d.pickDict = [this](QString dict, QString) {
            dicts << dict;
            return ready(picks.isEmpty() ? std::optional<QString>() : std::optional<QString>(picks.takeFirst()));
        };
        d.editCond = [this](ShopPriceCond c, QList<ShopLocation> locs, ShopManage) {
            condsOpened << c;
            condLocations = locs;
            return ready(condAnswer);
        };
        d.pickTime = [this](QString, qint64) { return ready(timeAnswer); };
        d.confirmDelete = [this] { return ready(confirm); };
        d.confirmLeave = [this] {
            ++leaveAsked;
            return ready(confirm);
        };
        d.toast = [this](const QString& text, MessageType type) { toasts.append({text, type}); };
        d.uiLang = QStringLiteral("en");
        return d;
    }
    std::unique_ptr<ShopPriceRuleEditController> open(std::optional<ShopPriceRule> rule, ShopManage m = store()) {
        auto c = std::make_unique<ShopPriceRuleEditController>(deps(), std::move(m), std::move(rule));
        QObject::connect(c.get(), &ShopPriceRuleEditController::closeWith, [this](bool r) { closedWith = r; });
        return c;
    }
    // The last toast's text, translated.
    QString lastToast() const { return toasts.isEmpty() ? QString() : toasts.last().first; }

    Server server;
    ShopPriceApi api{[this](QString path, Json body, bool) { return answer(&server, std::move(path), std::move(body)); }};
    QList<ShopLocation> locations{location("1", "Bangsar"), location("2", "Closed branch", 0)};
    QList<ShopSection> sections{section("s1", "Coffee"), section("s2", "Cakes"), section("s3", "Old", 0)};
    std::optional<QPair<QString, QString>> productPick;
    QList<QSet<QString>> excluded;
    QList<QPair<QString, QStringList>> offered;  // (key prefix, values with "|subtitle")
    QStringList titles;
    QStringList picks;
    QStringList dicts;
    QList<ShopPriceCond> condsOpened;
    QList<ShopLocation> condLocations;
    std::optional<ShopPriceCond> condAnswer;
    std::optional<qint64> timeAnswer;
    bool confirm = true;
    int leaveAsked = 0;
    QList<QPair<QString, MessageType>> toasts;
    std::optional<bool> closedWith;
};

TEST_F(ShopPriceRuleEditTest, ANewRuleSavesItsFourteenKeysWhileEveryActionWaits) {
    auto c = open(std::nullopt);
    c->start();
    c->nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Two or more"));
    c->setScopeKind(QStringLiteral("products"));
    productPick = QPair<QString, QString>{QStringLiteral("41"), QStringLiteral("Kopi")};
    test::await(c->addScopeTask());
    picks = {QStringLiteral("qty")};
    condAnswer = ShopPriceCond::fromJson(Json{{"t", "qty"}, {"min", "2"}, {"max", ""}});
    test::await(c->addCondTask());
    ASSERT_EQ(condsOpened.size(), 1);
    EXPECT_EQ(condsOpened.first().kind(), QStringLiteral("qty"));
    c->actValueInput().setText(QStringLiteral("90"));
    EXPECT_TRUE(c->state().get().dirty);

    server.gate = std::make_shared<Waker>();
    server.replies[QStringLiteral("/shop/pricerule/save")] = {ok()};
    c->saveNow();
    ASSERT_TRUE(test::spinUntil([&] { return server.bodies(QStringLiteral("/shop/pricerule/save")).size() == 1; }));
    EXPECT_TRUE(c->state().get().saving);
    EXPECT_FALSE(c->editable());
    c->saveNow();
    c->setAct(QStringLiteral("set"));
    c->addCond();
    QCoreApplication::processEvents();
    EXPECT_EQ(server.bodies(QStringLiteral("/shop/pricerule/save")).size(), 1) << "one request at a time";
    EXPECT_EQ(c->state().get().act, QStringLiteral("pct"));
    EXPECT_EQ(offered.size(), 1) << "no pick list opens while saving";
    server.gate->notify();
    ASSERT_TRUE(test::spinUntil([&] { return closedWith.has_value(); }));
    EXPECT_EQ(closedWith, true);
    EXPECT_FALSE(c->state().get().dirty);

    const Json body = server.bodies(QStringLiteral("/shop/pricerule/save")).first();
    QStringList keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys << QString::fromStdString(it.key());
    EXPECT_EQ(keys, QStringList({"merchantid", "ruleid", "version", "name", "scope", "conds", "action", "priority", "excl", "stop",
                                 "floor", "start_ms", "end_ms", "state", "seq"}));
    EXPECT_EQ(body.value("ruleid", ""), "0");
    EXPECT_EQ(body["name"], (Json{{"zh", ""}, {"en", "Two or more"}, {"ms", ""}}));
    EXPECT_EQ(body["scope"], (Json{{"products", Json::array({"41"})}}));
    EXPECT_EQ(body["conds"], Json::array({Json{{"t", "qty"}, {"min", "2"}, {"max", ""}}}));
    EXPECT_EQ(body["action"], (Json{{"a", "pct"}, {"bp", 9000}}));
    EXPECT_EQ(body.value("priority", 0), 100);
    EXPECT_EQ(body.value("floor", ""), "0");
    EXPECT_EQ(body.value("state", 0), 1);
}

TEST_F(ShopPriceRuleEditTest, ACheckShowsUnderItsFieldAndGoesWithTheNextEdit) {
    struct Case {
        const char* what;
        std::function<void(ShopPriceRuleEditController&)> spoil;
        const char* field;
        const char* key;
    };
    const std::vector<Case> cases{
        {"no name in the store's language",
         [](ShopPriceRuleEditController& c) {
             c.nameInputs().of(QStringLiteral("en"))->setText(QString());
             c.nameInputs().of(QStringLiteral("zh"))->setText(QStringLiteral("两件起"));
         },
         "name", "shopr_err_name"},
        {"a products scope without ids", [](ShopPriceRuleEditController& c) { c.setScopeKind(QStringLiteral("skus")); }, "scope",
         "shopr_err_scope"},
        {"another kind empties the value", [](ShopPriceRuleEditController& c) { c.setAct(QStringLiteral("set")); }, "action",
         "shopr_err_amount"},
        {"pct to points", [](ShopPriceRuleEditController& c) { c.setAct(QStringLiteral("points_pct")); }, "action", "shopr_err_pct"},
        {"an empty priority", [](ShopPriceRuleEditController& c) { c.priorityInput().setText(QString()); }, "priority",
         "shopr_err_priority"},
        {"a floor of two points", [](ShopPriceRuleEditController& c) { c.floorInput().setText(QStringLiteral("1.2.3")); }, "floor",
         "shopr_err_amount"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        server = Server{};
        toasts.clear();
        auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
        k.spoil(*c);
        test::await(c->save());
        EXPECT_TRUE(server.posts.isEmpty()) << "nothing is sent";
        const QString field = QString::fromLatin1(k.field);
        EXPECT_EQ(c->errAt(field), zk::tr(QString::fromLatin1(k.key)));
        ASSERT_FALSE(toasts.isEmpty());
        EXPECT_EQ(toasts.last(), (QPair<QString, MessageType>{zk::tr(QString::fromLatin1(k.key)), MessageType::error}));
        for (const QString& other : {QStringLiteral("name"), QStringLiteral("scope"), QStringLiteral("floor")})
            if (other != field) EXPECT_FALSE(c->errAt(other));
        c->exclInput().setText(QStringLiteral("x"));
        EXPECT_FALSE(c->errAt(field)) << "the next edit clears it";
    }

    // A period of 5 to 5 fails only on saving; clearing one end lets it pass.
    auto c = open(ShopPriceRule::fromJson(ruleJson("3", Json{{"start_ms", 5}, {"end_ms", 5}})));
    test::await(c->save());
    EXPECT_EQ(c->errAt(QStringLiteral("period")), zk::tr(QStringLiteral("shopr_err_period")));
    c->clearEnd();
    EXPECT_FALSE(c->errAt(QStringLiteral("period")));
    // A condition that fails is marked in its row, the others not.
    auto bad = open(ShopPriceRule::fromJson(
        ruleJson("3", Json{{"conds", Json::array({Json{{"t", "login"}}, Json{{"t", "qty"}, {"min", ""}, {"max", ""}}})}})));
    test::await(bad->save());
    EXPECT_EQ(bad->errAt(QStringLiteral("conds")), zk::tr(QStringLiteral("shopr_err_cond_qty")));
    EXPECT_FALSE(bad->condBad(bad->state().get().conds.at(0)));
    EXPECT_TRUE(bad->condBad(bad->state().get().conds.at(1)));
}

TEST_F(ShopPriceRuleEditTest, AConflictKeepsMineTakesTheirsAndShowsWhatBothChangedBeforeTheNextSave) {
    auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
    c->priorityInput().setText(QStringLiteral("5"));     // only mine
    c->actValueInput().setText(QStringLiteral("85"));    // both
    // Another staff member meanwhile: a group (theirs alone) and 80 %.
    const Json theirs = ruleJson("4", Json{{"excl", "vip"}, {"action", {{"a", "pct"}, {"bp", 8000}}}});
    server.replies[QStringLiteral("/shop/pricerule/save")] = {failure("shop.conflict"), ok()};
    server.replies[QStringLiteral("/shop/pricerule/list")] = {ok(Json{{"rules", Json::array({theirs})}})};
    test::await(c->save());
    EXPECT_EQ(c->orig().version, QStringLiteral("4"));
    EXPECT_EQ(c->exclInput().value(), QStringLiteral("vip")) << "their change of a field left alone here";
    EXPECT_EQ(c->priorityInput().value(), QStringLiteral("5"));
    EXPECT_EQ(c->actValueInput().value(), QStringLiteral("85")) << "a clash stays mine until the user keeps theirs";
    EXPECT_EQ(c->state().get().clashes, QStringList{QStringLiteral("action")});
    EXPECT_EQ(c->theirText(QStringLiteral("action")), shopActionText(ShopPriceAction{QStringLiteral("pct"), QStringLiteral("8000")},
                                                                     QStringLiteral("MYR")));
    EXPECT_EQ(toasts.last(), (QPair<QString, MessageType>{zk::tr(QStringLiteral("shopr_conflict_clash")), MessageType::warn}))
        << "never the plain merged note over an overwrite";
    EXPECT_TRUE(c->state().get().dirty);
    EXPECT_FALSE(closedWith);

    c->keepTheirs(QStringLiteral("action"));
    EXPECT_EQ(c->actValueInput().value(), QStringLiteral("80"));
    EXPECT_TRUE(c->state().get().clashes.isEmpty());
    test::await(c->save());
    const QList<Json> saves = server.bodies(QStringLiteral("/shop/pricerule/save"));
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(saves[1].value("version", ""), "4");
    EXPECT_EQ(saves[1].value("excl", ""), "vip");
    EXPECT_EQ(saves[1].value("priority", 0), 5);
    EXPECT_EQ(saves[1]["action"], (Json{{"a", "pct"}, {"bp", 8000}}));
    EXPECT_EQ(closedWith, true);
}

TEST_F(ShopPriceRuleEditTest, ANewRuleWhoseSaveGotNoAnswerIsLookedForBeforeItGoesAgain) {
    const Json made = ruleJson("1", Json{{"ruleid", "9"}, {"scope", {{"all", true}}}, {"conds", Json::array()},
                                         {"action", {{"a", "pct"}, {"bp", 9000}}}, {"priority", 100}});
    const Json namesake = ruleJson("1", Json{{"ruleid", "8"}, {"scope", {{"all", true}}}, {"conds", Json::array()},
                                             {"action", {{"a", "pct"}, {"bp", 8000}}}, {"priority", 100}});
    struct Case {
        const char* name;
        Json rules;
        const char* toast;
        int saves;
    };
    for (const Case& k : {Case{"made", Json::array({namesake, made}), "shop_create_found", 1},
                          Case{"not made", Json::array({namesake}), "shop_create_absent", 2}}) {
        SCOPED_TRACE(k.name);
        server = Server{};
        toasts.clear();
        closedWith.reset();
        server.replies[QStringLiteral("/shop/pricerule/save")] = {Result::fromError(QStringLiteral("unable to connect")), ok()};
        server.replies[QStringLiteral("/shop/pricerule/list")] = {ok(Json{{"rules", k.rules}})};
        auto c = open(std::nullopt);
        c->nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Two or more"));
        c->actValueInput().setText(QStringLiteral("90"));
        test::await(c->save());
        EXPECT_FALSE(closedWith);
        test::await(c->save());
        ASSERT_FALSE(toasts.isEmpty());
        EXPECT_EQ(toasts.first().first, zk::tr(QString::fromLatin1(k.toast)));
        const QList<Json> saves = server.bodies(QStringLiteral("/shop/pricerule/save"));
        ASSERT_EQ(saves.size(), k.saves) << "a rule made once is not made again";
        EXPECT_EQ(saves.last().value("ruleid", ""), "0");
        EXPECT_EQ(closedWith, true);
    }
}

TEST_F(ShopPriceRuleEditTest, AConflictWithoutAClashSaysMergedAndAGoneRuleClosesTheEditor) {
    {
        auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
        c->priorityInput().setText(QStringLiteral("5"));
        server.replies[QStringLiteral("/shop/pricerule/save")] = {failure("shop.conflict")};
        server.replies[QStringLiteral("/shop/pricerule/list")] = {ok(Json{{"rules", Json::array({ruleJson("4", Json{{"stop", true}})})}})};
        test::await(c->save());
        EXPECT_EQ(lastToast(), zk::tr(QStringLiteral("shopm_conflict_merged")));
        EXPECT_TRUE(c->state().get().stop);
        EXPECT_TRUE(c->state().get().clashes.isEmpty());
        // Keeping mine of a later clash: the next conflict lists again only what differs.
        c->setStop(false);
        server.replies[QStringLiteral("/shop/pricerule/list")] = {ok(Json{{"rules", Json::array({ruleJson("5", Json{{"stop", true}, {"priority", 9}})})}})};
        test::await(c->save());
        EXPECT_EQ(c->state().get().clashes, QStringList{QStringLiteral("priority")});
        c->keepMine(QStringLiteral("priority"));
        EXPECT_EQ(c->priorityInput().value(), QStringLiteral("5"));
        EXPECT_TRUE(c->state().get().clashes.isEmpty());
    }
    {
        server = Server{};
        server.replies[QStringLiteral("/shop/pricerule/delete")] = {failure("shop.conflict")};
        server.replies[QStringLiteral("/shop/pricerule/list")] = {failure("system.error")};
        auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
        test::await(c->remove());
        EXPECT_EQ(lastToast(), zk::tr(QStringLiteral("shopm_conflict_refresh_failed")));
        EXPECT_EQ(c->orig().version, QStringLiteral("3"));
        EXPECT_FALSE(closedWith);
        server.replies[QStringLiteral("/shop/pricerule/list")] = {ok(Json{{"rules", Json::array()}})};
        test::await(c->remove());
        EXPECT_EQ(lastToast(), zk::tr(QStringLiteral("shopr_rule_gone")));
        EXPECT_EQ(closedWith, true);
        EXPECT_EQ(server.bodies(QStringLiteral("/shop/pricerule/delete")).last(),
                  (Json{{"merchantid", "1001"}, {"ruleid", "7"}, {"version", "3"}}));
    }
    {
        // A save the server answers "not found": the rule went meanwhile.
        closedWith.reset();
        server.replies[QStringLiteral("/shop/pricerule/save")] = {failure("shop.not_found")};
        auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
        c->setStop(true);
        test::await(c->save());
        EXPECT_EQ(lastToast(), zk::tr(QStringLiteral("shopr_rule_gone")));
        EXPECT_EQ(closedWith, true);
        EXPECT_FALSE(c->state().get().dirty);
    }
}

TEST_F(ShopPriceRuleEditTest, ScopePickersOfferWhatIsLeftAndNamesAreGatheredOnce) {
    server.replies[QStringLiteral("/shop/product/list")] = {ok(Json{{"items", Json::array({Json{{"productid", "41"}, {"title", "Kopi"}}})}})};
    server.replies[QStringLiteral("/shop/product/get")] = {failure("shop.not_found")};
    auto c = open(ShopPriceRule::fromJson(ruleJson("3", Json{{"scope", {{"products", Json::array({"41", "99"})}}}})));
    c->start();
    ASSERT_TRUE(test::spinUntil([&] { return server.bodies(QStringLiteral("/shop/product/get")).size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.bodies(QStringLiteral("/shop/product/get")).first().value("productid", ""), "99") << "only the unnamed one";
    EXPECT_EQ(c->scopeName(QStringLiteral("41")), QStringLiteral("Kopi"));
    EXPECT_EQ(c->scopeName(QStringLiteral("99")), QStringLiteral("#99")) << "neither listed nor answered";
    EXPECT_EQ(c->refs().locName(QStringLiteral("2")), QStringLiteral("#2")) << "an inactive location";
    EXPECT_EQ(c->refs().locName(QStringLiteral("1")), QStringLiteral("Bangsar"));

    // Products leave out the chosen ones.
    productPick = QPair<QString, QString>{QStringLiteral("42"), QStringLiteral("Teh")};
    test::await(c->addScopeTask());
    EXPECT_EQ(excluded.last(), (QSet<QString>{QStringLiteral("41"), QStringLiteral("99")}));
    EXPECT_EQ(c->state().get().scopeIds, (QStringList{"41", "99", "42"}));
    c->removeScopeId(QStringLiteral("99"));
    EXPECT_EQ(c->state().get().scopeIds, (QStringList{"41", "42"}));

    // Another kind starts empty; sections offer only the active ones not chosen.
    c->setScopeKind(QStringLiteral("sections"));
    EXPECT_TRUE(c->state().get().scopeIds.isEmpty());
    picks = {QStringLiteral("s2")};
    test::await(c->addScopeTask());
    EXPECT_EQ(offered.last(), (QPair<QString, QStringList>{QStringLiteral("shopr_pick_sec_"), {"s1", "s2"}}));
    picks = {QStringLiteral("s1")};
    test::await(c->addScopeTask());
    EXPECT_EQ(offered.last().second, QStringList{"s1"});
    const int lists = offered.size();
    test::await(c->addScopeTask());
    EXPECT_EQ(offered.size(), lists) << "nothing left to offer opens nothing";
    EXPECT_EQ(c->scopeName(QStringLiteral("s2")), QStringLiteral("Cakes"));

    // A category picked twice is listed once.
    c->setScopeKind(QStringLiteral("categories"));
    picks = {QStringLiteral("111"), QStringLiteral("111")};
    test::await(c->addScopeTask());
    test::await(c->addScopeTask());
    EXPECT_EQ(dicts, (QStringList{"shop_category", "shop_category"}));
    EXPECT_EQ(c->state().get().scopeIds, QStringList{"111"});

    // SKUs: the product again each time, its SKUs not yet chosen; a failed read adds nothing.
    c->setScopeKind(QStringLiteral("skus"));
    productPick = QPair<QString, QString>{QStringLiteral("43"), QStringLiteral("Nasi")};
    server.replies[QStringLiteral("/shop/product/skus")] = {failure("system.error"),
                                                            ok(Json{{"skus", Json::array({Json{{"skuid", "5"}, {"spec", "Large"}},
                                                                                          Json{{"skuid", "6"}, {"spec", ""}}})}})};
    test::await(c->addScopeTask());
    EXPECT_EQ(toasts.last(), (QPair<QString, MessageType>{zk::tr(QStringLiteral("sys_load_failed")), MessageType::error}));
    EXPECT_TRUE(c->state().get().scopeIds.isEmpty());
    EXPECT_TRUE(excluded.last().isEmpty()) << "a product may be opened again for more of its SKUs";
    picks = {QStringLiteral("5")};
    test::await(c->addScopeTask());
    EXPECT_EQ(offered.last(), (QPair<QString, QStringList>{QStringLiteral("shopr_pick_sku_"), {"5|Nasi", "6"}}));
    EXPECT_EQ(titles.last(), QStringLiteral("Nasi"));
    EXPECT_EQ(c->scopeName(QStringLiteral("5")), QStringLiteral("Nasi · Large"));
    EXPECT_EQ(c->scopeName(QStringLiteral("6")), zk::tr(QStringLiteral("shopr_sku_n"), {{QStringLiteral("id"), QStringLiteral("6")}}));
    picks = {QStringLiteral("6")};
    test::await(c->addScopeTask());
    EXPECT_EQ(offered.last().second, QStringList{"6"});
    EXPECT_EQ(c->scopeName(QStringLiteral("6")), QStringLiteral("Nasi"));
}

TEST_F(ShopPriceRuleEditTest, ConditionsComeOnceEachUpToEightAndLoginNeedsNoPage) {
    auto c = open(std::nullopt);
    c->start();
    ASSERT_TRUE(test::spinUntil([&] { return c->refs().state().get().locations().size() == 1; }));
    EXPECT_TRUE(server.bodies(QStringLiteral("/shop/product/list")).isEmpty()) << "no product names for another scope";
    picks = {QStringLiteral("login")};
    test::await(c->addCondTask());
    EXPECT_TRUE(condsOpened.isEmpty());
    ASSERT_EQ(c->state().get().conds.size(), 1);
    EXPECT_EQ(c->condText(c->state().get().conds.first()), zk::tr(QStringLiteral("shopr_cond_login_v")));
    c->editCond(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(condsOpened.isEmpty()) << "login has nothing to edit";

    picks = {QStringLiteral("location")};
    condAnswer = ShopPriceCond::fromJson(Json{{"t", "location"}, {"ids", Json::array({"1", "9"})}});
    test::await(c->addCondTask());
    EXPECT_FALSE(offered.last().second.contains(QStringLiteral("login")));
    ASSERT_EQ(condLocations.size(), 1) << "the active locations only";
    EXPECT_EQ(c->condText(c->state().get().conds.at(1)), shopTextJoin({QStringLiteral("Bangsar"), QStringLiteral("#9")}));

    // Left without confirming: nothing changes; confirmed: replaced in place.
    condAnswer.reset();
    test::await(c->editCondTask(1, c->state().get().conds.at(1)));
    EXPECT_EQ(c->state().get().conds.size(), 2);
    condAnswer = ShopPriceCond::fromJson(Json{{"t", "location"}, {"ids", Json::array({"1"})}});
    test::await(c->editCondTask(1, c->state().get().conds.at(1)));
    EXPECT_EQ(c->state().get().conds.at(1).strs("ids"), QStringList{"1"});

    for (const char* kind : {"tier", "qty", "week", "date", "use_week", "channel"}) {
        picks = {QString::fromLatin1(kind)};
        condAnswer = ShopPriceCond::blank(QString::fromLatin1(kind));
        test::await(c->addCondTask());
    }
    EXPECT_EQ(c->state().get().conds.size(), 8);
    EXPECT_FALSE(c->canAddCond());
    const int lists = offered.size();
    test::await(c->addCondTask());
    EXPECT_EQ(offered.size(), lists);
    c->removeCond(0);
    EXPECT_TRUE(c->canAddCond());
}

TEST_F(ShopPriceRuleEditTest, LeavingWithEditsAsksAndALockedStoreChangesNothing) {
    auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
    test::await(c->leave());
    EXPECT_EQ(leaveAsked, 0);
    EXPECT_EQ(closedWith, false);
    closedWith.reset();
    c->setStop(true);
    confirm = false;
    test::await(c->leave());
    EXPECT_EQ(leaveAsked, 1);
    EXPECT_FALSE(closedWith) << "cancelled: the page and its edits stay";
    EXPECT_TRUE(c->state().get().stop);
    confirm = true;
    test::await(c->leave());
    EXPECT_EQ(closedWith, false);

    // The time wheel's pick lands; a locked store takes no edit, save or delete.
    timeAnswer = 1'700'000'000'000;
    test::await(c->pickTimeTask(true));
    EXPECT_EQ(c->state().get().startMs, 1'700'000'000'000);
    auto locked = open(ShopPriceRule::fromJson(ruleJson("3")), store(3));
    EXPECT_FALSE(locked->editable());
    locked->setStop(true);
    locked->setScopeKind(QStringLiteral("all"));
    test::await(locked->pickTimeTask(false));
    test::await(locked->save());
    test::await(locked->remove());
    EXPECT_FALSE(locked->state().get().stop);
    EXPECT_EQ(locked->state().get().endMs, 0);
    EXPECT_TRUE(server.posts.isEmpty());
}

// A set price and the floor take "1,500.00" as 1500.00; "2,75" is refused at the
// field instead of being sent as 275.00.
TEST_F(ShopPriceRuleEditTest, ACommaTypedIntoAMoneyFieldGroupsThousandsOrIsRefused) {
    struct Case {
        const char* field;  // "shopr_act_value" (a set price) or "shopr_floor"
        const char* typed;
        std::optional<std::string> sent;  // none: refused with the field's error
    };
    const QList<Case> cases{{"shopr_act_value", "2,75", std::nullopt},
                            {"shopr_act_value", "1,500.00", "150000"},
                            {"shopr_floor", "100,50", std::nullopt},
                            {"shopr_floor", "1,500.00", "150000"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.field) + " " + k.typed);
        server = Server{};
        server.replies[QStringLiteral("/shop/pricerule/save")] = {ok()};
        auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
        c->setAct(QStringLiteral("set"));
        c->actValueInput().setText(QStringLiteral("9.90"));
        ShopPriceRuleEditView view(*c);
        view.show();
        const QString field = QString::fromLatin1(k.field);
        QLineEdit* edit = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            edit = nullptr;
            for (QLineEdit* e : view.findChildren<QLineEdit*>(field + QStringLiteral("_input")))
                if (e->isVisible()) edit = e;
            return edit != nullptr;
        }));
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(k.typed));
        EXPECT_EQ(c->state().get().act, QStringLiteral("set"));
        EXPECT_EQ((field == QLatin1String("shopr_floor") ? c->floorInput() : c->actValueInput()).value(),
                  QString::fromLatin1(k.typed))
            << "nothing typed is dropped";
        test::await(c->save());
        const QList<Json> bodies = server.bodies(QStringLiteral("/shop/pricerule/save"));
        if (!k.sent) {
            EXPECT_TRUE(bodies.isEmpty());
            EXPECT_EQ(c->errAt(field == QLatin1String("shopr_floor") ? QStringLiteral("floor") : QStringLiteral("action")),
                      zk::tr(QStringLiteral("shopr_err_amount")));
            continue;
        }
        ASSERT_EQ(bodies.size(), 1);
        const Json& body = bodies.first();
        if (field == QLatin1String("shopr_floor"))
            EXPECT_EQ(body.value("floor", ""), *k.sent);
        else
            EXPECT_EQ(body["action"], (Json{{"a", "set"}, {"price", *k.sent}}));
    }
}

}  // namespace shop_price_rule_edit_test
}  // namespace zk
