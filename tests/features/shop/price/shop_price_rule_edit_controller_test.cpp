// The price rule editor over the pricing client and scripted replies: the
// body a save sends, the busy flag that holds every action while it runs, the
// local check's error at its field until the next edit, a conflict merged with
// the server's fresh copy (a field both changed listed before the next save),
// a rule gone meanwhile, a new rule whose save got no answer looked for before
// it goes again, the scope's pickers and names, the condition list,
// leaving with edits and a locked store; on the page, a comma typed into a money
// field groups thousands or is refused, never dropped; and every pricing number
// field (the rule's, the list's, the item sheet's, the quantity condition's and
// the simulation's) keeps what it refuses and sends nothing.
#include "features/shop/price/shop_price_rule_edit_controller.h"

#include "features/shop/price/ui/shop_price_cond_page.h"
#include "features/shop/price/ui/shop_price_items_view.h"
#include "features/shop/price/ui/shop_price_list_edit_view.h"
#include "features/shop/price/ui/shop_price_rule_edit_view.h"
#include "features/shop/price/ui/shop_price_sim_sheet.h"

#include "core/translator.h"
#include "core/waker.h"
#include "services/shop/price/shop_price_texts.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_price_rule_edit_test {

// A reply the server accepted, state 1 with its payload. The default empty object does for saves,
// where these tests need no content back.
Result ok(Json value = Json::object()) { return Result::fromMap(Json{{"state", 1}, {"value", value}}); }
Result failure(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", ""}}); }

// Wraps a value the test already has into a finished task, so a dialog or picker answers without
// an event loop turn.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

// The pricing server as the editor meets it: bodies per path, replies in turn
// (the last one again), and an optional gate holding the save's reply.
struct Server {
    // In the order the requests were made, recorded when they arrive and not when they are
    // answered.
    QList<QPair<QString, Json>> posts;
    QMap<QString, QList<Result>> replies;
    // When set, a save waits here until the test calls notify(). The other paths never wait. A
    // fresh Server has no gate.
    std::shared_ptr<Waker> gate;
    QList<Json> bodies(const QString& path) const {
        QList<Json> out;
        for (const auto& [p, b] : posts)
            if (p == path) out << b;
        return out;
    }
};

// The transport behind the pricing client. Path and body are taken by value because the coroutine
// can pause at the gate, when references to the caller's strings might no longer be valid.
QCoro::Task<Result> answer(Server* s, QString path, Json body) {
    // Recorded before the wait, so a test can see that the request went out while its reply is
    // still held back.
    s->posts.append({path, body});
    if (path == QLatin1String("/shop/pricerule/save") && s->gate) co_await s->gate->next();
    // Looked up after the wait, so replies scripted meanwhile count and the reference can't go
    // stale. A path without a script gets an empty queue and a refusal, not a success by accident.
    QList<Result>& queue = s->replies[path];
    if (queue.isEmpty()) co_return failure("not.served");
    const Result r = queue.size() > 1 ? queue.takeFirst() : queue.first();
    co_return r;
}

// A rule that passes the checks, with every key the editor reads. An entry in changes replaces
// that key's whole value, so a new action or scope has to be given in full.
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

// A user with the whole store whose language is English, which decides the name that must be
// filled. State 3 makes the store locked.
ShopManage store(qint64 state = 1) {
    ShopManage m;
    m.merchantid = QStringLiteral("1001");
    m.state = state;
    m.lang = QStringLiteral("en");
    m.currency = QStringLiteral("MYR");
    m.my.rel = 1;
    return m;
}

// State 0 is an inactive location, which the editor leaves out of its names and of what the
// condition page gets.
ShopLocation location(const char* id, const char* name, qint64 state = 1) {
    ShopLocation l;
    l.locationid = QString::fromLatin1(id);
    l.name = ShopLabels({{QStringLiteral("en"), QString::fromLatin1(name)}});
    l.state = state;
    return l;
}

// State 0 works as for locations: an inactive section is not offered in the picker.
ShopSection section(const char* id, const char* name, qint64 state = 1) {
    ShopSection s;
    s.sectionid = QString::fromLatin1(id);
    s.name = ShopLabels({{QStringLiteral("en"), QString::fromLatin1(name)}});
    s.state = state;
    return s;
}

// Stands in for every picker, dialog and toast, and records what each was given. Controllers keep
// a pointer to api and callbacks into the fixture, so they live in the test bodies and die first.
class ShopPriceRuleEditTest : public ::testing::Test {
protected:
    ShopPriceRuleEditDeps deps() {
        ShopPriceRuleEditDeps d;
        d.api = &api;
        // The lists are handed over whole, inactive entries included, so leaving those out is the
        // controller's work and can be tested.
        d.locations = [this](QString) { return ready(locations); };
        d.sections = [this](QString) { return ready(sections); };
        d.pickProduct = [this](QString, QSet<QString> exclude) {
            excluded << exclude;
            return ready(productPick);
        };
        d.pickOne = [this](QString title, QString prefix, AppSelectOptions<QString> options) {
            QStringList values;
            // Flattens an option to one string, value and subtitle joined by "|", so a whole pick
            // list compares in one line: "5|Nasi" has a subtitle, "6" has none.
            for (const auto& o : options) values << o.value + (o.subtitle ? QStringLiteral("|") + *o.subtitle : QString());
            offered.append({prefix, values});
            titles << title;
            // Each call uses up one scripted pick. With none left the picker answers none, as if
            // the user had closed it.
            return ready(picks.isEmpty() ? std::optional<QString>() : std::optional<QString>(picks.takeFirst()));
        };
        // Takes from the same picks as pickOne, so a test has to queue its answers in the order
        // the pickers open.
        d.pickDict = [this](QString dict, QString) {
            dicts << dict;
            return ready(picks.isEmpty() ? std::optional<QString>() : std::optional<QString>(picks.takeFirst()));
        };
        d.editCond = [this](ShopPriceCond c, QList<ShopLocation> locs, ShopManage) {
            condsOpened << c;
            condLocations = locs;
            // None stands for a page left without confirming.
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
    // A real pricing client over the scripted transport, so the tests check the bodies it builds
    // and not just the controller's calls. The transport's bool is not looked at.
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
    // Toasts and closedWith are not part of Server. A test that resets the server inside a loop
    // has to clear them itself.
    QList<QPair<QString, MessageType>> toasts;
    std::optional<bool> closedWith;
};

// Builds a rule the way the page does, then holds its save open to see what the editor still
// accepts. The body has the fourteen keys of the rule and the merchantid.
TEST_F(ShopPriceRuleEditTest, ANewRuleSavesItsFourteenKeysWhileEveryActionWaits) {
    auto c = open(std::nullopt);
    c->start();
    c->nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Two or more"));
    c->setScopeKind(QStringLiteral("products"));
    productPick = QPair<QString, QString>{QStringLiteral("41"), QStringLiteral("Kopi")};
    // The Task variants can be awaited to the end. saveNow() and addCond() further down just start
    // the work, which is what pressing again during a save needs.
    test::await(c->addScopeTask());
    // Two answers for one action: the pick list gives the kind, then the condition page opens with
    // that kind and returns condAnswer.
    picks = {QStringLiteral("qty")};
    condAnswer = ShopPriceCond::fromJson(Json{{"t", "qty"}, {"min", "2"}, {"max", ""}});
    test::await(c->addCondTask());
    ASSERT_EQ(condsOpened.size(), 1);
    EXPECT_EQ(condsOpened.first().kind(), QStringLiteral("qty"));
    c->actValueInput().setText(QStringLiteral("90"));
    EXPECT_TRUE(c->state().get().dirty);

    // The gate has to stand before saveNow(), because the transport looks for it when the request
    // arrives.
    server.gate = std::make_shared<Waker>();
    server.replies[QStringLiteral("/shop/pricerule/save")] = {ok()};
    c->saveNow();
    ASSERT_TRUE(test::spinUntil([&] { return server.bodies(QStringLiteral("/shop/pricerule/save")).size() == 1; }));
    EXPECT_TRUE(c->state().get().saving);
    EXPECT_FALSE(c->editable());
    // A second save, a new action kind and a new condition all come while the reply is held. Each
    // must be ignored, since the body is already on its way.
    c->saveNow();
    c->setAct(QStringLiteral("set"));
    c->addCond();
    // Gives anything wrongly started a turn to run before the counts are read. Without it a second
    // request could go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.bodies(QStringLiteral("/shop/pricerule/save")).size(), 1) << "one request at a time";
    EXPECT_EQ(c->state().get().act, QStringLiteral("pct"));
    // The one entry is the pick list opened earlier for the qty condition.
    EXPECT_EQ(offered.size(), 1) << "no pick list opens while saving";
    server.gate->notify();
    ASSERT_TRUE(test::spinUntil([&] { return closedWith.has_value(); }));
    EXPECT_EQ(closedWith, true);
    EXPECT_FALSE(c->state().get().dirty);

    const Json body = server.bodies(QStringLiteral("/shop/pricerule/save")).first();
    QStringList keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys << QString::fromStdString(it.key());
    // The comparison includes the order in which the body writes its keys.
    EXPECT_EQ(keys, QStringList({"merchantid", "ruleid", "version", "name", "scope", "conds", "action", "priority", "excl", "stop",
                                 "floor", "start_ms", "end_ms", "state", "seq"}));
    // "0" asks for a new rule, as an existing one sends its own id.
    EXPECT_EQ(body.value("ruleid", ""), "0");
    EXPECT_EQ(body["name"], (Json{{"zh", ""}, {"en", "Two or more"}, {"ms", ""}}));
    EXPECT_EQ(body["scope"], (Json{{"products", Json::array({"41"})}}));
    EXPECT_EQ(body["conds"], Json::array({Json{{"t", "qty"}, {"min", "2"}, {"max", ""}}}));
    // 90 % is sent as 9000, hundredths of a percent.
    EXPECT_EQ(body["action"], (Json{{"a", "pct"}, {"bp", 9000}}));
    // The test never touched the priority, so 100 is the default of a new rule.
    EXPECT_EQ(body.value("priority", 0), 100);
    EXPECT_EQ(body.value("floor", ""), "0");
    EXPECT_EQ(body.value("state", 0), 1);
}

// Every check runs before anything is sent, and its error appears in two places: at the field and
// as a toast.
TEST_F(ShopPriceRuleEditTest, ACheckShowsUnderItsFieldAndGoesWithTheNextEdit) {
    struct Case {
        // spoil breaks one thing in a rule that is otherwise good, so the error must come from
        // that change.
        const char* what;
        std::function<void(ShopPriceRuleEditController&)> spoil;
        const char* field;
        const char* key;
    };
    const std::vector<Case> cases{
        {"no name in the store's language",
         [](ShopPriceRuleEditController& c) {
             // The store's language is English. A name in Chinese alone is not enough, so the
             // check has to look at that one language and not for any filled name.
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
        // A fresh controller for every row, since spoiling can also empty other values, as a new
        // scope or action kind does.
        auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
        k.spoil(*c);
        test::await(c->save());
        EXPECT_TRUE(server.posts.isEmpty()) << "nothing is sent";
        const QString field = QString::fromLatin1(k.field);
        EXPECT_EQ(c->errAt(field), zk::tr(QString::fromLatin1(k.key)));
        ASSERT_FALSE(toasts.isEmpty());
        EXPECT_EQ(toasts.last(), (QPair<QString, MessageType>{zk::tr(QString::fromLatin1(k.key)), MessageType::error}));
        // The other fields must stay free of errors, so a message can't appear at a field the user
        // got right.
        for (const QString& other : {QStringLiteral("name"), QStringLiteral("scope"), QStringLiteral("floor")})
            if (other != field) EXPECT_FALSE(c->errAt(other));
        // The exclusion group has nothing to do with the failed check. Any edit clears the error,
        // which comes back with the next save if the cause is still there.
        c->exclInput().setText(QStringLiteral("x"));
        EXPECT_FALSE(c->errAt(field)) << "the next edit clears it";
    }

    // A period of 5 to 5 fails only on saving; clearing one end lets it pass.
    auto c = open(ShopPriceRule::fromJson(ruleJson("3", Json{{"start_ms", 5}, {"end_ms", 5}})));
    // The end has to come after the start, so two equal times make an empty period and are
    // refused.
    test::await(c->save());
    EXPECT_EQ(c->errAt(QStringLiteral("period")), zk::tr(QStringLiteral("shopr_err_period")));
    c->clearEnd();
    EXPECT_FALSE(c->errAt(QStringLiteral("period")));
    // A condition that fails is marked in its row, the others not.
    auto bad = open(ShopPriceRule::fromJson(
        ruleJson("3", Json{{"conds", Json::array({Json{{"t", "login"}}, Json{{"t", "qty"}, {"min", ""}, {"max", ""}}})}})));
    // Login needs no values and passes. The qty condition has neither a lowest nor a highest
    // quantity, so it fails and the save reports it for the list as a whole.
    test::await(bad->save());
    EXPECT_EQ(bad->errAt(QStringLiteral("conds")), zk::tr(QStringLiteral("shopr_err_cond_qty")));
    // The message is kept for the whole list, while condBad() tells the rows apart, so the user
    // can see which one to correct.
    EXPECT_FALSE(bad->condBad(bad->state().get().conds.at(0)));
    EXPECT_TRUE(bad->condBad(bad->state().get().conds.at(1)));
}

// Follows three fields through a merge: the group changed by them, the priority by this user, the
// action by both. Just the last needs a decision.
TEST_F(ShopPriceRuleEditTest, AConflictKeepsMineTakesTheirsAndShowsWhatBothChangedBeforeTheNextSave) {
    auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
    c->priorityInput().setText(QStringLiteral("5"));     // only mine
    c->actValueInput().setText(QStringLiteral("85"));    // both
    // Another staff member meanwhile: a group (theirs alone) and 80 %.
    const Json theirs = ruleJson("4", Json{{"excl", "vip"}, {"action", {{"a", "pct"}, {"bp", 8000}}}});
    // The conflict answers the first save and ok the second. The rule list in between supplies the
    // fresh copy.
    server.replies[QStringLiteral("/shop/pricerule/save")] = {failure("shop.conflict"), ok()};
    server.replies[QStringLiteral("/shop/pricerule/list")] = {ok(Json{{"rules", Json::array({theirs})}})};
    test::await(c->save());
    // The base moves to version 4 although the clash is still open. The next save can then pass
    // the server's version check, and the clash list is what protects their value.
    EXPECT_EQ(c->orig().version, QStringLiteral("4"));
    EXPECT_EQ(c->exclInput().value(), QStringLiteral("vip")) << "their change of a field left alone here";
    EXPECT_EQ(c->priorityInput().value(), QStringLiteral("5"));
    EXPECT_EQ(c->actValueInput().value(), QStringLiteral("85")) << "a clash stays mine until the user keeps theirs";
    // The action counts as one field with its kind and value together: 9000 opened, 8500 typed and
    // 8000 fresh are three different values, hence a clash.
    EXPECT_EQ(c->state().get().clashes, QStringList{QStringLiteral("action")});
    // Their value is worded by the same function that describes an action elsewhere, so the user
    // compares like with like and not a raw 8000.
    EXPECT_EQ(c->theirText(QStringLiteral("action")), shopActionText(ShopPriceAction{QStringLiteral("pct"), QStringLiteral("8000")},
                                                                     QStringLiteral("MYR")));
    EXPECT_EQ(toasts.last(), (QPair<QString, MessageType>{zk::tr(QStringLiteral("shopr_conflict_clash")), MessageType::warn}))
        << "never the plain merged note over an overwrite";
    // The priority of 5 still differs from the 20 of the fresh copy, so the merge must not mark
    // the page as saved.
    EXPECT_TRUE(c->state().get().dirty);
    EXPECT_FALSE(closedWith);

    // Writes their 8000 back into the input as 80 and drops the clash. Both are needed: the save
    // reads the input, and an open clash would hold it.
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

// A new rule has no id to ask for after an unanswered save, so the editor finds it in the rule
// list by its content.
TEST_F(ShopPriceRuleEditTest, ANewRuleWhoseSaveGotNoAnswerIsLookedForBeforeItGoesAgain) {
    // Equal to what the save below sends: the name, scope all, no conditions, 90 % and the default
    // priority 100.
    const Json made = ruleJson("1", Json{{"ruleid", "9"}, {"scope", {{"all", true}}}, {"conds", Json::array()},
                                         {"action", {{"a", "pct"}, {"bp", 9000}}}, {"priority", 100}});
    // The same name with 80 %. Taking it for the rule just made would close the editor with the
    // user's rule never stored.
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
        // Kept outside Server, so the rows would otherwise see the toast and the closing of the
        // row before.
        toasts.clear();
        closedWith.reset();
        server.replies[QStringLiteral("/shop/pricerule/save")] = {Result::fromError(QStringLiteral("unable to connect")), ok()};
        server.replies[QStringLiteral("/shop/pricerule/list")] = {ok(Json{{"rules", k.rules}})};
        auto c = open(std::nullopt);
        c->nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Two or more"));
        c->actValueInput().setText(QStringLiteral("90"));
        // No answer: the editor stays open and shows no toast of its own, since the first one
        // recorded belongs to the next save.
        test::await(c->save());
        EXPECT_FALSE(closedWith);
        // This save reads the rule list first. If the rule is there it closes without sending, and
        // if not it sends the same new rule again.
        test::await(c->save());
        ASSERT_FALSE(toasts.isEmpty());
        EXPECT_EQ(toasts.first().first, zk::tr(QString::fromLatin1(k.toast)));
        const QList<Json> saves = server.bodies(QStringLiteral("/shop/pricerule/save"));
        ASSERT_EQ(saves.size(), k.saves) << "a rule made once is not made again";
        // Also with a namesake in the list the second attempt is a create with id "0", never an
        // update of that other rule.
        EXPECT_EQ(saves.last().value("ruleid", ""), "0");
        EXPECT_EQ(closedWith, true);
    }
}

// Three ways a rule can change behind the editor: merged without a clash, missing from the fresh
// list, or answered "not found". Each block ends its controller before the next begins.
TEST_F(ShopPriceRuleEditTest, AConflictWithoutAClashSaysMergedAndAGoneRuleClosesTheEditor) {
    {
        auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
        c->priorityInput().setText(QStringLiteral("5"));
        // One reply that repeats, so both saves of this block meet a conflict.
        server.replies[QStringLiteral("/shop/pricerule/save")] = {failure("shop.conflict")};
        // Their copy changes stop alone and this user changed the priority alone, so both changes
        // fit together and there is nothing to decide.
        server.replies[QStringLiteral("/shop/pricerule/list")] = {ok(Json{{"rules", Json::array({ruleJson("4", Json{{"stop", true}})})}})};
        test::await(c->save());
        EXPECT_EQ(lastToast(), zk::tr(QStringLiteral("shopm_conflict_merged")));
        EXPECT_TRUE(c->state().get().stop);
        EXPECT_TRUE(c->state().get().clashes.isEmpty());
        // Keeping mine of a later clash: the next conflict lists again only what differs.
        c->setStop(false);
        // The base is now version 4 with stop on and priority 20. Their stop is unchanged since
        // then, so this user's false simply stays. The priority is 20 in the base, 5 here and 9
        // there, which is a clash.
        server.replies[QStringLiteral("/shop/pricerule/list")] = {ok(Json{{"rules", Json::array({ruleJson("5", Json{{"stop", true}, {"priority", 9}})})}})};
        test::await(c->save());
        EXPECT_EQ(c->state().get().clashes, QStringList{QStringLiteral("priority")});
        // Keeping mine leaves the input at 5 and just removes the clash. Their value is not
        // written anywhere.
        c->keepMine(QStringLiteral("priority"));
        EXPECT_EQ(c->priorityInput().value(), QStringLiteral("5"));
        EXPECT_TRUE(c->state().get().clashes.isEmpty());
    }
    {
        server = Server{};
        server.replies[QStringLiteral("/shop/pricerule/delete")] = {failure("shop.conflict")};
        // The delete meets a conflict and the fresh copy can't be read. The editor can't know what
        // became of the rule, so it stays open on its old version.
        server.replies[QStringLiteral("/shop/pricerule/list")] = {failure("system.error")};
        auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
        test::await(c->remove());
        EXPECT_EQ(lastToast(), zk::tr(QStringLiteral("shopm_conflict_refresh_failed")));
        EXPECT_EQ(c->orig().version, QStringLiteral("3"));
        EXPECT_FALSE(closedWith);
        // The list can be read and has no rule 7, which is what tells "deleted" from "changed".
        // Closing with true follows, as after a save.
        server.replies[QStringLiteral("/shop/pricerule/list")] = {ok(Json{{"rules", Json::array()}})};
        test::await(c->remove());
        EXPECT_EQ(lastToast(), zk::tr(QStringLiteral("shopr_rule_gone")));
        EXPECT_EQ(closedWith, true);
        // The second delete still carries version 3, because the failed refresh left the base
        // alone.
        EXPECT_EQ(server.bodies(QStringLiteral("/shop/pricerule/delete")).last(),
                  (Json{{"merchantid", "1001"}, {"ruleid", "7"}, {"version", "3"}}));
    }
    {
        // A save the server answers "not found": the rule went meanwhile.
        closedWith.reset();
        // Here the save's own answer says that the rule is gone.
        server.replies[QStringLiteral("/shop/pricerule/save")] = {failure("shop.not_found")};
        auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
        c->setStop(true);
        test::await(c->save());
        EXPECT_EQ(lastToast(), zk::tr(QStringLiteral("shopr_rule_gone")));
        EXPECT_EQ(closedWith, true);
        // The edit of stop is dropped with the rule, so leaving the page afterwards has nothing to
        // ask about.
        EXPECT_FALSE(c->state().get().dirty);
    }
}

// The chosen ids need names for display, gathered from the product list, single reads and the
// picks themselves. An id without a name shows as a number and never as an empty text.
TEST_F(ShopPriceRuleEditTest, ScopePickersOfferWhatIsLeftAndNamesAreGatheredOnce) {
    // Names 41 but not 99, so the editor has to ask for 99 by itself, and the server refuses that
    // too.
    server.replies[QStringLiteral("/shop/product/list")] = {ok(Json{{"items", Json::array({Json{{"productid", "41"}, {"title", "Kopi"}}})}})};
    server.replies[QStringLiteral("/shop/product/get")] = {failure("shop.not_found")};
    auto c = open(ShopPriceRule::fromJson(ruleJson("3", Json{{"scope", {{"products", Json::array({"41", "99"})}}}})));
    c->start();
    ASSERT_TRUE(test::spinUntil([&] { return server.bodies(QStringLiteral("/shop/product/get")).size() == 1; }));
    // The request has been seen but its reply may not have landed yet. This turn lets it arrive
    // before the names are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.bodies(QStringLiteral("/shop/product/get")).first().value("productid", ""), "99") << "only the unnamed one";
    EXPECT_EQ(c->scopeName(QStringLiteral("41")), QStringLiteral("Kopi"));
    EXPECT_EQ(c->scopeName(QStringLiteral("99")), QStringLiteral("#99")) << "neither listed nor answered";
    EXPECT_EQ(c->refs().locName(QStringLiteral("2")), QStringLiteral("#2")) << "an inactive location";
    EXPECT_EQ(c->refs().locName(QStringLiteral("1")), QStringLiteral("Bangsar"));

    // Products leave out the chosen ones.
    productPick = QPair<QString, QString>{QStringLiteral("42"), QStringLiteral("Teh")};
    // The picker gets the ids already in the scope, so the user can't choose one twice. The new id
    // goes at the end.
    test::await(c->addScopeTask());
    EXPECT_EQ(excluded.last(), (QSet<QString>{QStringLiteral("41"), QStringLiteral("99")}));
    EXPECT_EQ(c->state().get().scopeIds, (QStringList{"41", "99", "42"}));
    c->removeScopeId(QStringLiteral("99"));
    EXPECT_EQ(c->state().get().scopeIds, (QStringList{"41", "42"}));

    // Another kind starts empty; sections offer only the active ones not chosen.
    c->setScopeKind(QStringLiteral("sections"));
    // Ids of one kind mean nothing in another. Kept, 41 would be sent as a section.
    EXPECT_TRUE(c->state().get().scopeIds.isEmpty());
    picks = {QStringLiteral("s2")};
    test::await(c->addScopeTask());
    // s3 is inactive and left out. After s2 is picked, the next list holds s1 alone, and after
    // that no list opens.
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
    // The category picker is not told what is chosen, so the same answer can come twice. The
    // controller has to drop the second one itself.
    picks = {QStringLiteral("111"), QStringLiteral("111")};
    test::await(c->addScopeTask());
    test::await(c->addScopeTask());
    EXPECT_EQ(dicts, (QStringList{"shop_category", "shop_category"}));
    EXPECT_EQ(c->state().get().scopeIds, QStringList{"111"});

    // SKUs: the product again each time, its SKUs not yet chosen; a failed read adds nothing.
    c->setScopeKind(QStringLiteral("skus"));
    productPick = QPair<QString, QString>{QStringLiteral("43"), QStringLiteral("Nasi")};
    // The first read of the SKUs fails and the later ones succeed, the last reply repeating for
    // the third visit.
    server.replies[QStringLiteral("/shop/product/skus")] = {failure("system.error"),
                                                            ok(Json{{"skus", Json::array({Json{{"skuid", "5"}, {"spec", "Large"}},
                                                                                          Json{{"skuid", "6"}, {"spec", ""}}})}})};
    test::await(c->addScopeTask());
    EXPECT_EQ(toasts.last(), (QPair<QString, MessageType>{zk::tr(QStringLiteral("sys_load_failed")), MessageType::error}));
    EXPECT_TRUE(c->state().get().scopeIds.isEmpty());
    // For SKUs the exclusion is empty, because a product chosen before can still have SKUs left.
    // What is already chosen is left out of the SKU list instead.
    EXPECT_TRUE(excluded.last().isEmpty()) << "a product may be opened again for more of its SKUs";
    picks = {QStringLiteral("5")};
    test::await(c->addScopeTask());
    // SKU 5 has a spec, so the product's title comes along as its subtitle. SKU 6 has none and
    // gets no subtitle.
    EXPECT_EQ(offered.last(), (QPair<QString, QStringList>{QStringLiteral("shopr_pick_sku_"), {"5|Nasi", "6"}}));
    EXPECT_EQ(titles.last(), QStringLiteral("Nasi"));
    EXPECT_EQ(c->scopeName(QStringLiteral("5")), QStringLiteral("Nasi · Large"));
    // SKU 6 was offered but not picked, and being offered doesn't give it a name. Once it is
    // picked below it is called "Nasi", without a separator because its spec is empty.
    EXPECT_EQ(c->scopeName(QStringLiteral("6")), zk::tr(QStringLiteral("shopr_sku_n"), {{QStringLiteral("id"), QStringLiteral("6")}}));
    picks = {QStringLiteral("6")};
    test::await(c->addScopeTask());
    EXPECT_EQ(offered.last().second, QStringList{"6"});
    EXPECT_EQ(c->scopeName(QStringLiteral("6")), QStringLiteral("Nasi"));
}

// Walks the condition list from empty to its limit of eight. A kind is offered just once, and
// login goes in without opening the condition page.
TEST_F(ShopPriceRuleEditTest, ConditionsComeOnceEachUpToEightAndLoginNeedsNoPage) {
    auto c = open(std::nullopt);
    c->start();
    // The names load in the background after start(). The size is one because the closed branch is
    // filtered out.
    ASSERT_TRUE(test::spinUntil([&] { return c->refs().state().get().locations().size() == 1; }));
    EXPECT_TRUE(server.bodies(QStringLiteral("/shop/product/list")).isEmpty()) << "no product names for another scope";
    picks = {QStringLiteral("login")};
    test::await(c->addCondTask());
    EXPECT_TRUE(condsOpened.isEmpty());
    ASSERT_EQ(c->state().get().conds.size(), 1);
    EXPECT_EQ(c->condText(c->state().get().conds.first()), zk::tr(QStringLiteral("shopr_cond_login_v")));
    // Starts without waiting, so the event loop gets a turn before the test concludes that no page
    // opened.
    c->editCond(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(condsOpened.isEmpty()) << "login has nothing to edit";

    picks = {QStringLiteral("location")};
    // Location 9 is not among the loaded ones, so the text has to fall back to "#9" and still show
    // that the condition names it.
    condAnswer = ShopPriceCond::fromJson(Json{{"t", "location"}, {"ids", Json::array({"1", "9"})}});
    test::await(c->addCondTask());
    EXPECT_FALSE(offered.last().second.contains(QStringLiteral("login")));
    ASSERT_EQ(condLocations.size(), 1) << "the active locations only";
    EXPECT_EQ(c->condText(c->state().get().conds.at(1)), shopTextJoin({QStringLiteral("Bangsar"), QStringLiteral("#9")}));

    // Left without confirming: nothing changes; confirmed: replaced in place.
    condAnswer.reset();
    // With condAnswer reset the page returns none, and the condition must stay as it was and keep
    // its place.
    test::await(c->editCondTask(1, c->state().get().conds.at(1)));
    EXPECT_EQ(c->state().get().conds.size(), 2);
    condAnswer = ShopPriceCond::fromJson(Json{{"t", "location"}, {"ids", Json::array({"1"})}});
    test::await(c->editCondTask(1, c->state().get().conds.at(1)));
    EXPECT_EQ(c->state().get().conds.at(1).strs("ids"), QStringList{"1"});

    // Six more kinds on top of login and location make eight. Each is new, as a kind already in
    // the list would not be offered.
    for (const char* kind : {"tier", "qty", "week", "date", "use_week", "channel"}) {
        picks = {QString::fromLatin1(kind)};
        condAnswer = ShopPriceCond::blank(QString::fromLatin1(kind));
        test::await(c->addCondTask());
    }
    EXPECT_EQ(c->state().get().conds.size(), 8);
    EXPECT_FALSE(c->canAddCond());
    const int lists = offered.size();
    // The limit also holds when the action is called directly: the pick list stays shut, not just
    // the button.
    test::await(c->addCondTask());
    EXPECT_EQ(offered.size(), lists);
    c->removeCond(0);
    EXPECT_TRUE(c->canAddCond());
}

// Closing with false tells the page's owner that nothing was stored. The locked store is tried
// through the controller's own methods, so each has to check for itself.
TEST_F(ShopPriceRuleEditTest, LeavingWithEditsAsksAndALockedStoreChangesNothing) {
    auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
    test::await(c->leave());
    EXPECT_EQ(leaveAsked, 0);
    EXPECT_EQ(closedWith, false);
    closedWith.reset();
    c->setStop(true);
    confirm = false;
    test::await(c->leave());
    // The first leave() had no edits and asked nothing, so this is the first question.
    EXPECT_EQ(leaveAsked, 1);
    EXPECT_FALSE(closedWith) << "cancelled: the page and its edits stay";
    EXPECT_TRUE(c->state().get().stop);
    confirm = true;
    test::await(c->leave());
    EXPECT_EQ(closedWith, false);

    // The time wheel's pick lands; a locked store takes no edit, save or delete.
    timeAnswer = 1'700'000'000'000;
    // The argument chooses the end of the period: true sets the start, false the end.
    test::await(c->pickTimeTask(true));
    EXPECT_EQ(c->state().get().startMs, 1'700'000'000'000);
    auto locked = open(ShopPriceRule::fromJson(ruleJson("3")), store(3));
    EXPECT_FALSE(locked->editable());
    locked->setStop(true);
    locked->setScopeKind(QStringLiteral("all"));
    // The time wheel's answer and confirm are both still set, so a pick or a delete that got past
    // the guard would change endMs or reach the server.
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
    // Which input is used, what is typed there, and the amount in cents that must be sent.
    struct Case {
        const char* field;  // "shopr_act_value" (a set price) or "shopr_floor"
        const char* typed;
        std::optional<std::string> sent;  // none: refused with the field's error
    };
    // "1,500.00" is 1500.00 and goes as 150000. "2,75" and "100,50" have two digits after the
    // comma, which makes no group of thousands.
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
        // Changing the kind to set has emptied the value. The floor rows need a good one here, or
        // the action's error would stop the save first.
        c->actValueInput().setText(QStringLiteral("9.90"));
        ShopPriceRuleEditView view(*c);
        view.show();
        const QString field = QString::fromLatin1(k.field);
        QLineEdit* edit = nullptr;
        // The form may be drawn again while older inputs still exist, so the visible one is taken
        // and the pointer is reset on each pass.
        ASSERT_TRUE(test::spinUntil([&] {
            edit = nullptr;
            for (QLineEdit* e : view.findChildren<QLineEdit*>(field + QStringLiteral("_input")))
                if (e->isVisible()) edit = e;
            return edit != nullptr;
        }));
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(k.typed));
        // Typing must not switch the action's kind, or the checks below would be about another
        // value.
        EXPECT_EQ(c->state().get().act, QStringLiteral("set"));
        EXPECT_EQ((field == QLatin1String("shopr_floor") ? c->floorInput() : c->actValueInput()).value(),
                  QString::fromLatin1(k.typed))
            << "nothing typed is dropped";
        test::await(c->save());
        const QList<Json> bodies = server.bodies(QStringLiteral("/shop/pricerule/save"));
        if (!k.sent) {
            EXPECT_TRUE(bodies.isEmpty());
            // The action's value reports under "action" and the floor under its own name, so the
            // error key differs from the input's name.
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

// The input of that name shown now: a form drawn again hides the old one before it goes.
QLineEdit* shownEdit(QWidget& root, const QString& name) {
    // Returns null if no such input shows in time, and callers have to check for that. Ask again
    // after any step that may redraw the form, since the pointer found before can then be hidden
    // or deleted.
    QLineEdit* edit = nullptr;
    const bool shown = test::spinUntil([&] {
        edit = nullptr;
        for (QLineEdit* e : root.findChildren<QLineEdit*>(name))
            if (e->isVisible()) edit = e;
        return edit != nullptr;
    });
    return shown ? edit : nullptr;
}

// Climbs from the inner line edit to the form field around it, which is what holds the error text.
// Null if there is none above it.
AppTextField* fieldOf(QWidget* input) {
    for (QWidget* w = input; w; w = w->parentWidget())
        if (auto* f = qobject_cast<AppTextField*>(w)) return f;
    return nullptr;
}

// Over what the field starts with, as a user would.
void enter(QLineEdit* edit, const QString& text, bool paste) {
    edit->setFocus();
    // Selecting everything makes the first key or the paste replace the old text, so the field
    // never passes through a cleared state as it would with clear().
    edit->selectAll();
    if (paste) {
        // A paste arrives in one piece, which a length limit or a validator treats differently
        // from keys. It replaces what the clipboard held before.
        QApplication::clipboard()->setText(text);
        edit->paste();
    } else {
        QTest::keyClicks(edit, text);
    }
}

// What a pricing number field cannot take stays in it as typed or pasted, with the
// field's error, and its save, confirm or run sends nothing: no "12.5" points as
// 125, no sixteen digits as fifteen, no "+5" or "5\0abc" priority as 5, no "1,5"
// pieces as 15. The same field then takes a text it can read, and that one goes.
TEST_F(ShopPriceRuleEditTest, APricingNumberFieldKeepsWhatItRefusesAndSendsNothing) {
    // The page a field belongs to. It decides below which controller and view are built and how a
    // sent value is caught.
    enum class On { rule, list, item, cond, sim };
    // One field with a text it must refuse and one it must take, so a field that refuses
    // everything fails as well.
    struct Case {
        const char* name;
        On on;
        const char* field;  // the input's object name
        QString typed;
        bool paste;
        QString good;             // a text the field takes, which is then sent
        const char* act = "pct";  // the rule's action kind
    };
    // The nul stands in the middle, so a reader that stops there sees a plain 5 and would accept
    // it.
    const QString nul = QStringLiteral("5") + QChar(u'\0') + QStringLiteral("abc");
    // One digit more than the points fields take. The good text of those rows is its first fifteen
    // digits, and cutting the pasted text short would produce exactly that by mistake.
    const QString sixteen(16, QLatin1Char('7'));
    // Most refused texts become a plausible wrong number once a character is dropped: "12.5"
    // points turn into 125, "7,5" into 75, "-5" into 5. Both typing and pasting are used, as
    // either could lose it.
    const Case cases[] = {
        {"points price with a point", On::rule, "shopr_act_value_input", "12.5", false, "125", "points_set"},
        {"points price of 16 digits", On::rule, "shopr_act_value_input", sixteen, true, sixteen.left(15), "points_set"},
        {"rate with a decimal comma", On::rule, "shopr_act_value_input", "7,5", true, "7.5"},
        {"negative price cut", On::rule, "shopr_act_value_input", "-5", false, "5", "minus"},
        {"signed priority", On::rule, "shopr_priority_input", "+5", false, "5"},
        {"negative priority", On::rule, "shopr_priority_input", "-3", false, "3"},
        {"priority with a comma", On::rule, "shopr_priority_input", "1,0", true, "10"},
        {"priority pasted with a nul", On::rule, "shopr_priority_input", nul, true, "5"},
        {"priority of 5 digits", On::rule, "shopr_priority_input", "10000", false, "9999"},
        {"negative floor", On::rule, "shopr_floor_input", "-5", false, "5"},
        {"adjustment with a decimal comma", On::list, "shopr_pl_adjust", "110,5", false, "110.5"},
        {"rounding with a decimal comma", On::list, "shopr_pl_round", "0,50", true, "0.50"},
        {"item points with a point", On::item, "shopr_item_points", "12.5", false, "125"},
        {"item points of 16 digits", On::item, "shopr_item_points", sixteen, true, sixteen.left(15)},
        {"negative item points", On::item, "shopr_item_points", "-5", false, "5"},
        {"item price of 16 whole digits", On::item, "shopr_item_price", "1234567890123456", true, "1,000,000,000,000.99"},
        {"negative item price", On::item, "shopr_item_price", "-5", false, "5"},
        {"lowest quantity with a decimal comma", On::cond, "shopr_qty_min_input", "1,5", false, "1.5"},
        {"negative highest quantity", On::cond, "shopr_qty_max_input", "-2", true, "2"},
        {"simulated quantity with a decimal comma", On::sim, "shopr_sim_qty_input", "1,5", false, "1.5"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        server = Server{};
        server.replies[QStringLiteral("/shop/pricerule/save")] = {ok()};
        // Counts what the scripted save, done or run receives on the pages other than the rule's,
        // whose requests are counted at the server.
        int sent = 0;
        QString last;  // the last value sent of the field's kind
        // The view refers to the controller, so root is declared after owner and destroyed before
        // it when the row ends.
        std::unique_ptr<QObject> owner;
        std::unique_ptr<QWidget> root;
        // One name for the different actions that send: save, confirm or run. The rest of the row
        // doesn't need to know which page it has.
        std::function<QCoro::Task<>()> send;
        switch (k.on) {
        case On::rule: {
            auto c = open(ShopPriceRule::fromJson(ruleJson("3")));
            c->setAct(QString::fromLatin1(k.act));
            // Changing the kind empties the value. Priority and floor rows need a good one, so
            // that the field under test is the one thing that can stop the save.
            c->actValueInput().setText(QStringLiteral("9"));
            root = std::make_unique<ShopPriceRuleEditView>(*c);
            // Taken before the unique_ptr moves into owner. The controller itself stays where it
            // is, so the pointer remains good.
            auto* ctl = c.get();
            send = [ctl] { return ctl->save(); };
            owner = std::move(c);
            break;
        }
        case On::list: {
            ShopPriceListEditDeps d;
            d.save = [&](QString, ShopPriceList list, QString, std::optional<QStringList>) -> QCoro::Task<Result> {
                ++sent;
                // Both numbers go into one string, so a row also notices if the field it did not
                // touch has changed.
                last = QString::number(list.adjustBp) + QLatin1Char('/') + list.roundTo;
                co_return ok(Json{{"plid", "31"}, {"version", "1"}});
            };
            d.lists = [](QString) -> QCoro::Task<QList<ShopPriceList>> { co_return QList<ShopPriceList>{}; };
            auto c = std::make_unique<ShopPriceListEditController>(std::move(d), store(), std::nullopt, QList<ShopLocation>{});
            // Good starting values for all three fields: 90 sends 9000 and 0.10 sends 10. The
            // expectations at the end build on them.
            c->nameInput().setText(QStringLiteral("Members"));
            c->adjustInput().setText(QStringLiteral("90"));
            c->roundInput().setText(QStringLiteral("0.10"));
            root = std::make_unique<ShopPriceListEditPage>(*c);
            auto* ctl = c.get();
            send = [ctl] { return ctl->save(); };
            owner = std::move(c);
            break;
        }
        case On::item: {
            ShopPriceItemSheetDeps d;
            d.save = [&](QString, QString, QList<ShopPriceItemRow> rows, QString) -> QCoro::Task<Result> {
                ++sent;
                // Price and points joined by a slash. value(0) gives an empty row if none was
                // sent, so a missing row shows up as a wrong string and not as a crash.
                last = rows.value(0).price.value_or(QString()) + QLatin1Char('/') + rows.value(0).points.value_or(QString());
                co_return Result::fromSuccess({});
            };
            ShopPriceItem item;
            item.skuid = QStringLiteral("a0");
            item.title = QStringLiteral("Latte");
            item.base = QStringLiteral("1250");
            item.follow = QStringLiteral("1130");
            // The points rows leave this price alone, which is why they expect "990/" in front of
            // the points.
            item.price = QStringLiteral("990");
            auto c = std::make_unique<ShopPriceItemSheetController>(std::move(d), store(), QStringLiteral("31"), QString(),
                                                                    item, true);
            root.reset(shopPriceItemSheet(*c));
            auto* ctl = c.get();
            send = [ctl] { return ctl->save(); };
            owner = std::move(c);
            break;
        }
        case On::cond: {
            // Starts as 1 to 9, so the good texts 1.5 as lowest and 2 as highest both keep the
            // lowest below the highest.
            auto c = std::make_unique<ShopPriceCondController>(
                ShopPriceCondDeps{}, ShopPriceCondArgs{ShopPriceCond::fromJson(Json{{"t", "qty"}, {"min", "1"}, {"max", "9"}}), {}, {}});
            // done comes when the condition is accepted, so a refused ok() leaves the count at
            // zero.
            QObject::connect(c.get(), &ShopPriceCondController::done, c.get(), [&](const ShopPriceCond& r) {
                ++sent;
                last = r.str("min") + QLatin1Char('/') + r.str("max");
            });
            root = std::make_unique<ShopPriceCondPage>(*c, [] {});
            auto* ctl = c.get();
            // ok() returns at once and is wrapped in a task just to fit send. The coroutine never
            // pauses, so its capture is read while the lambda is still there.
            send = [ctl]() -> QCoro::Task<> {
                ctl->ok();
                co_return;
            };
            owner = std::move(c);
            break;
        }
        case On::sim: {
            ShopPriceSimDeps d;
            d.locations = [](QString) -> QCoro::Task<QList<ShopLocation>> { co_return QList<ShopLocation>{}; };
            d.productSkus = [](QString, QString) -> QCoro::Task<QList<QPair<QString, QString>>> {
                co_return QList<QPair<QString, QString>>{{"71", "Size M"}, {"72", "Size L"}};
            };
            d.pickProduct = [](QString) -> QCoro::Task<std::optional<QPair<QString, QString>>> {
                co_return QPair<QString, QString>{"7", "Iced kopi"};
            };
            d.simulate = [&](QString, ShopSimQuery q) -> QCoro::Task<std::optional<ShopPriceBreakdown>> {
                ++sent;
                last = q.qty;
                co_return ShopPriceBreakdown::fromJson(Json{{"currency", "MYR"}, {"line", "2250"}});
            };
            auto c = std::make_unique<ShopPriceSimController>(std::move(d), store());
            root.reset(shopPriceSimSheet(*c));
            // A simulation needs a product and one of its SKUs. Load, choose and setSku come first
            // and in this order, so the quantity is the one thing left that can stop the run.
            test::await(c->load());
            test::await(c->choose());
            c->setSku(QStringLiteral("71"));
            auto* ctl = c.get();
            send = [ctl] { return ctl->run(); };
            owner = std::move(c);
            break;
        }
        }
        root->show();
        const QString name = QString::fromLatin1(k.field);
        // Rule saves pass through the pricing client and are counted by their bodies, the others
        // by the counter.
        const auto sentNow = [&] { return k.on == On::rule ? int(server.bodies(QStringLiteral("/shop/pricerule/save")).size()) : sent; };

        QLineEdit* edit = shownEdit(*root, name);
        ASSERT_NE(edit, nullptr);
        enter(edit, k.typed, k.paste);
        // Checked before sending as well, so a text changed while typing is told apart from one
        // changed by the save.
        EXPECT_EQ(edit->text(), k.typed);
        test::await(send());
        // The refused save may have drawn the form again, so the input is looked up anew and not
        // reused.
        edit = shownEdit(*root, name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), k.typed) << "kept as typed after the form is drawn again";
        ASSERT_NE(fieldOf(edit), nullptr);
        EXPECT_TRUE(fieldOf(edit)->shownError().has_value()) << "the field says why";
        EXPECT_EQ(sentNow(), 0);

        enter(edit, k.good, false);
        edit = shownEdit(*root, name);
        ASSERT_NE(edit, nullptr);
        // The error has to go with the edit, before the next save is tried.
        EXPECT_FALSE(fieldOf(edit)->shownError().has_value()) << "a text the field takes shows no error";
        test::await(send());
        // Exactly one also shows that the refused attempt was not kept back and sent later.
        EXPECT_EQ(sentNow(), 1) << "the same field's readable text goes";
        if (k.on == On::rule) {
            const QList<Json> bodies = server.bodies(QStringLiteral("/shop/pricerule/save"));
            // The id and the JSON key are checked for priority and floor. A floor of "5" must
            // arrive as "500" cents.
            if (!bodies.isEmpty() && name == QLatin1String("shopr_priority_input"))
                EXPECT_EQ(bodies.first().value("priority", qint64(-1)), k.good.toLongLong());
            if (!bodies.isEmpty() && name == QLatin1String("shopr_floor_input")) EXPECT_EQ(bodies.first().value("floor", ""), "500");
        }
        // 1,000,000,000,000.99 has to arrive as 100000000000099, so the amount can't lose its last
        // digits on the way.
        if (k.on == On::item && name == QLatin1String("shopr_item_price"))
            EXPECT_TRUE(last.startsWith(k.good == QLatin1String("5") ? QStringLiteral("500/") : QStringLiteral("100000000000099/")))
                << "the cents stay: " << last.toStdString();
        if (k.on == On::item && name == QLatin1String("shopr_item_points")) EXPECT_EQ(last, QStringLiteral("990/") + k.good);
        // The lowest quantity gives "1.5/9" and the highest "1/2", so looking for the good text
        // serves both rows.
        if (k.on == On::cond) EXPECT_TRUE(last.contains(k.good)) << last.toStdString();
        if (k.on == On::sim) EXPECT_EQ(last, k.good);
        // An adjustment of 110.5 gives 11050 beside the untouched rounding of 10. A rounding of
        // 0.50 gives 50 beside the untouched 9000.
        if (k.on == On::list)
            EXPECT_EQ(last, name == QLatin1String("shopr_pl_adjust") ? QStringLiteral("11050/10") : QStringLiteral("9000/50"));
    }
}

}  // namespace shop_price_rule_edit_test
}  // namespace zk
