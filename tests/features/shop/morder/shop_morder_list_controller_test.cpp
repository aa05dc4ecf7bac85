// The store's order list over a scripted merchant server reached through the
// real client: the route's input, tab labels, an answer of a tab left behind
// dropped, "shop.forbidden" with and without a buyer search, the search rules,
// one accept per row in flight, paging by cursor and the broken link.
#include "features/shop/morder/shop_morder_list_controller.h"
#include "features/shop/morder/shop_morder_page_deps.h"

#include "core/async_util.h"
#include "core/registry.h"
#include "core/translator.h"
#include "services/shop/morder/shop_morder_api.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_morder_list_test {

// Each text as its key and parameters, so a test sees what was asked for.
class ListTexts : public Translator {
public:
    // The fixture holds one of these as a member, so the binding is in place before a test body
    // builds a controller and goes when the test ends.
    ListTexts() { Registry::instance().bind<Translator>(this); }
    ~ListTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    // QMap walks its keys in sorted order, so the text is the same whatever order the parameters
    // were given in: {name=x, n=1} under key k gives "[k n=1 name=x]". A parameter that is itself
    // a translated text shows as nested brackets.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QStringList parts{key};
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return "[" + parts.join(' ') + "]";
    }
};


// A row in state 10 with a single action. Only the id, the number ending in it and the action
// differ between rows.
Json card(const std::string& id, const std::string& action = "accept") {
    return Json{{"orderid", id}, {"no", "M000000000000000" + id}, {"merchantid", "5"}, {"locationid", "0"},
                {"state", 10}, {"actions", Json::array({action})}};
}

// Requests run through the real api object into serve(), which records them and answers, refuses
// or holds them as the fields below say. Toasts, closing and opening end in plain fields that a
// test can compare.
class ShopMOrderListControllerTest : public ::testing::Test {
protected:
    ListTexts texts;
    struct Call {
        QString path;
        Json body;
    };

    // The path and body are taken by value because the coroutine may be suspended long after its
    // caller's arguments are gone. The request is recorded before anything can suspend, so a test
    // can count a request that is still held.
    QCoro::Task<Result> serve(QString path, Json body) {
        calls.append({path, body});
        // A held list request always succeeds once released; failWith is not looked at on this
        // branch.
        if (holdList && path == QLatin1String("/shop/m/order/list")) {
            // The gate is shared between holds and this coroutine's frame, so a test may take it
            // out of the list without destroying the signal the coroutine still waits on.
            auto gate = std::make_shared<FlightSignal>();
            holds.append(gate);
            // The page is made when the request arrives, so counts changed during the wait do not
            // reach it.
            const Json answer = pageFor(body);
            co_await qCoro(gate.get(), &FlightSignal::done);
            ++answered;
            co_return ok(answer);
        }
        // Unlike a held list, a held accept goes on to the lines below after its release, so it
        // can still end in a refusal.
        if (holdAccept && path == QLatin1String("/shop/m/order/accept")) {
            auto gate = std::make_shared<FlightSignal>();
            holds.append(gate);
            co_await qCoro(gate.get(), &FlightSignal::done);
            ++answered;
        }
        // The entry stays in the map, so each later request that gets here for this path is
        // refused too, until a test takes it out.
        if (failWith.contains(path)) co_return Result::fromMap(failWith.value(path));
        if (path == QLatin1String("/shop/m/order/list")) co_return ok(pageFor(body));
        co_return ok(Json::object());
    }
    // The tab's own rows, so a page shows which tab it answered.
    Json pageFor(const Json& body) const {
        // The ship tab gets order 21 and the others 11, while cursor "c2" gives order 12 on
        // whichever tab. Only a request without a cursor is given a next one, so a list has
        // exactly two pages.
        const std::string tab = body.value("tab", "");
        const std::string cursor = body.value("cursor", "");
        Json items = Json::array({card(tab == "ship" ? "21" : "11", tab == "ship" ? "ship" : "accept")});
        if (cursor == "c2") items = Json::array({card("12")});
        return Json{{"items", items}, {"cursor", cursor.empty() ? "c2" : ""}, {"counts", counts}};
    }
    static Result ok(const Json& value) { return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}}); }
    // The negative state is what sets a refusal apart from ok(), whose state is 1; the key says
    // which refusal it is.
    static Json refusal(const char* key, const char* message = "") {
        return Json{{"state", -1}, {"key", key}, {"message", message}};
    }
    // Lets one held request go on and waits until it has. The ASSERT leaves just this function, so
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void release(std::shared_ptr<FlightSignal> gate) {
        // Read before the signal goes out, since the coroutine may resume inside the emit and
        // raise the count there.
        const int before = answered;
        Q_EMIT gate->done();
        ASSERT_TRUE(test::spinUntil([&] { return answered > before; }));
    }
    // The matching requests in the order they were sent. Tests read them with value(i), which
    // gives an empty Call rather than a crash when there were fewer.
    QList<Call> sent(const char* path) const {
        QList<Call> out;
        for (const Call& c : calls)
            if (c.path == QLatin1String(path)) out << c;
        return out;
    }
    // The callbacks point back into the fixture, so the controller must go first; tests keep it in
    // a local, which does.
    std::unique_ptr<ShopMOrderListController> make(Json arguments = Json{{"merchantid", "5"}},
                                                   std::optional<ShopManage> manage = std::nullopt) {
        auto api = std::make_shared<ShopMOrderApi>([this](QString path, Json body) { return serve(path, body); });
        // The server calls come from the production wiring over the scripted api; the page effects
        // are then replaced by recorders.
        ShopMOrderListDeps d = shopMOrderListCalls(api);
        d.toast = [this](QString text, MessageType) { toasts << text; };
        d.close = [this] { ++closed; };
        d.open = [this](ShopOrderCard order) -> QCoro::Task<> {
            opened << order.orderid;
            co_return;
        };
        ShopMOrderListArgs args;
        args.arguments = std::move(arguments);
        args.manage = std::move(manage);
        return std::make_unique<ShopMOrderListController>(std::move(d), std::move(args));
    }
    // A first load and a further page raise different flags, so both must be down. With neither up
    // it returns at once, so it waits only for work whose flag was raised before the call.
    void settle(ShopMOrderListController& c) {
        ASSERT_TRUE(test::spinUntil([&] { return !c.state().get().loading && !c.state().get().loadingMore; }));
    }
    static QStringList ids(const ShopMOrderListController& c) {
        QStringList out;
        for (const ShopOrderCard& o : c.state().get().items) out << o.orderid;
        return out;
    }

    QList<Call> calls;
    // Gates in order of arrival: the first belongs to the oldest request still held.
    QList<std::shared_ptr<FlightSignal>> holds;
    // From a path to the whole answer it gets, as refusal() builds it.
    QMap<QString, Json> failWith;
    // Copied into each list page as the numbers for the tab labels.
    Json counts = Json::object();
    QStringList toasts;
    QStringList opened;
    int closed = 0;
    // Counts held requests that went on after their gate, not those answered straight away;
    // release() waits on it.
    int answered = 0;
    // Read when a request arrives, so a change here does not free one already waiting.
    bool holdList = false;
    bool holdAccept = false;
};

// Tabs are numbered from 0 for confirm; ship is 2 and all is 5. The second case shows arguments
// winning over the query for both values, the third an unknown tab falling back to 0 while the
// store still comes from the query. A store id of "0" counts as none.
TEST_F(ShopMOrderListControllerTest, RouteInputPicksStoreAndTab) {
    struct Case {
        Json arguments;
        QMap<QString, QString> query;
        QString mid;
        int tab;
    };
    const QList<Case> cases = {
        {Json::object(), {{"merchantid", "123"}, {"tab", "ship"}}, "123", 2},
        {Json{{"merchantid", "9"}, {"tab", "all"}}, {{"merchantid", "123"}, {"tab", "ship"}}, "9", 5},
        {Json{{"tab", "foo"}}, {{"merchantid", "123"}}, "123", 0},
        {Json{{"merchantid", "0"}}, {}, "", 0},
    };
    for (const Case& k : cases) {
        // The calls stay empty because the controller is never started: its constructor alone
        // settles the store and the tab.
        ShopMOrderListDeps d;
        ShopMOrderListArgs args;
        args.arguments = k.arguments;
        args.query = k.query;
        ShopMOrderListController c(std::move(d), std::move(args));
        EXPECT_EQ(c.merchantid(), k.mid) << k.arguments.dump();
        EXPECT_EQ(c.tab().get(), k.tab) << k.arguments.dump();
    }
}

// With no usable store id, start() must end in an error text and not in a request or a loading
// state that stays up.
TEST_F(ShopMOrderListControllerTest, BrokenLinkAsksNothing) {
    auto c = make(Json{{"merchantid", "0"}});
    c->start();
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(c->state().get().error, zk::tr(QStringLiteral("shopm_ord_bad_link")));
}

TEST_F(ShopMOrderListControllerTest, TabLabelsCountUpTo99) {
    // Set before start(), because the server copies the counts into the page as the request
    // arrives.
    counts = Json{{"confirm", 0}, {"accept", 99}, {"ship", 150}, {"all", 7}};
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    const QStringList labels = c->labels();
    // A count of zero leaves the plain name, with no number.
    EXPECT_EQ(labels.value(0), QStringLiteral("[shopm_ord_tab_confirm]"));
    EXPECT_EQ(labels.value(1), QStringLiteral("[shopm_ord_tab_n n=99 name=[shopm_ord_tab_accept]]"));
    // 99 is still shown as it is; 150 is above the limit and becomes "99+".
    EXPECT_EQ(labels.value(2), QStringLiteral("[shopm_ord_tab_n n=99+ name=[shopm_ord_tab_ship]]"));
    // "all" counts nothing, whatever the server sends.
    EXPECT_EQ(labels.value(5), QStringLiteral("[shopm_ord_tab_all]"));
}

TEST_F(ShopMOrderListControllerTest, AnswerOfATabLeftBehindChangesNothing) {
    holdList = true;
    auto c = make();
    c->start();
    // Waiting for the first request to be held before changing tab fixes the order: holds has the
    // confirm tab's gate first and the ship tab's last.
    ASSERT_TRUE(test::spinUntil([&] { return holds.size() == 1; }));
    c->setTab(2);
    ASSERT_TRUE(test::spinUntil([&] { return holds.size() == 2; }));
    EXPECT_EQ(sent("/shop/m/order/list").value(1).body.value("tab", ""), "ship");
    // The ship tab answers first, then the confirm tab's late answer.
    ASSERT_NO_FATAL_FAILURE(release(holds.takeLast()));
    EXPECT_EQ(ids(*c), QStringList{"21"});
    // This answer carries order 11, so had it been applied the rows would no longer be 21.
    ASSERT_NO_FATAL_FAILURE(release(holds.takeFirst()));
    EXPECT_EQ(ids(*c), QStringList{"21"});
    EXPECT_FALSE(c->state().get().loading);
    // The tab already shown sends nothing.
    c->setTab(2);
    EXPECT_EQ(sent("/shop/m/order/list").size(), 2);
}

// Three list requests are expected: the first load, the search with "q", and the repeat without
// it. The same refusal means something else for the last two, depending on whether a search was
// active.
TEST_F(ShopMOrderListControllerTest, ForbiddenClosesUnlessABuyerSearchCausedIt) {
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    // Put in after the first load, so that one succeeds while the search and the repeat that
    // follows are both refused.
    failWith.insert(QStringLiteral("/shop/m/order/list"), refusal("shop.forbidden"));
    c->search(QStringLiteral("12345"));
    ASSERT_TRUE(test::spinUntil([&] { return toasts.contains(zk::tr(QStringLiteral("shopm_ord_search_forbidden"))); }));
    // The search is cleared and the list asked again, without the buyer.
    EXPECT_TRUE(c->query().get().isEmpty());
    EXPECT_TRUE(c->searchText().value().isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return closed == 1; }));
    const QList<Call> lists = sent("/shop/m/order/list");
    EXPECT_EQ(lists.value(1).body.value("q", ""), "12345");
    EXPECT_FALSE(lists.value(2).body.contains("q"));
    // That second refusal concerns the list itself: the page closes.
    EXPECT_TRUE(toasts.contains(zk::tr(QStringLiteral("shopm_ord_forbidden"))));
    // Being forbidden drops the rows already shown, whereas another failed reload, such as
    // "shop.busy", keeps them.
    EXPECT_TRUE(c->state().get().items.isEmpty());
    EXPECT_EQ(c->state().get().error, zk::tr(QStringLiteral("shopm_ord_forbidden")));
}

// Staff may look up an order number, M and 16 digits, with spaces around it trimmed and a small m
// refused. A buyer number such as 12345 is open to the owner, and also when the role is not known;
// for staff it is refused before anything is sent.
TEST_F(ShopMOrderListControllerTest, SearchRules) {
    ShopManage staff;
    staff.merchantid = QStringLiteral("5");
    staff.my.rel = 2;
    staff.my.perms = {QStringLiteral("cashier")};
    // A copy that differs in rel alone, so the differing outcome for 12345 comes from that field.
    ShopManage owner = staff;
    owner.my.rel = 1;
    struct Case {
        std::optional<ShopManage> manage;
        QString text;
        QString toast;  // empty: searched
    };
    const QList<Case> cases = {
        {staff, QStringLiteral(" M1234567890123456 "), {}},
        {staff, QStringLiteral("m1234567890123456"), QStringLiteral("shopm_ord_search_bad")},
        {staff, QStringLiteral("12345"), QStringLiteral("shopm_ord_search_bad")},
        {owner, QStringLiteral("12345"), {}},
        {owner, QStringLiteral("abc"), QStringLiteral("shopm_ord_search_bad_sn")},
        {std::nullopt, QStringLiteral("12345"), {}},
    };
    for (const Case& k : cases) {
        // The cases share one fixture, so the records are emptied to let each count its own
        // requests: one for the load, two if the search was sent.
        calls.clear();
        toasts.clear();
        auto c = make(Json{{"merchantid", "5"}}, k.manage);
        c->start();
        ASSERT_NO_FATAL_FAILURE(settle(*c));
        c->search(k.text);
        ASSERT_NO_FATAL_FAILURE(settle(*c));
        if (k.toast.isEmpty()) {
            EXPECT_EQ(sent("/shop/m/order/list").size(), 2) << k.text.toStdString();
            EXPECT_EQ(QString::fromStdString(sent("/shop/m/order/list").value(1).body.value("q", "")), k.text.trimmed());
        } else {
            EXPECT_EQ(toasts, QStringList{zk::tr(k.toast)}) << k.text.toStdString();
            EXPECT_EQ(sent("/shop/m/order/list").size(), 1) << k.text.toStdString();
        }
    }
}

TEST_F(ShopMOrderListControllerTest, ClearingTheFieldReloadsAtOnce) {
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    c->search(QStringLiteral("M1234567890123456"));
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    // Editing to a text that is not empty sends nothing by itself, so the count stays at the load
    // and the search.
    c->searchEdited(QStringLiteral("M12"));
    EXPECT_EQ(sent("/shop/m/order/list").size(), 2);
    c->searchEdited(QString());
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    ASSERT_EQ(sent("/shop/m/order/list").size(), 3);
    EXPECT_FALSE(sent("/shop/m/order/list").value(2).body.contains("q"));
}

TEST_F(ShopMOrderListControllerTest, AcceptOnTheRowRunsOncePerOrderThenReloads) {
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    // Raised after the first load; only accepts are held, so the reload that follows can finish.
    holdAccept = true;
    // A copy, so it stays usable after the reload has replaced the rows.
    const ShopOrderCard order = c->state().get().items.value(0);
    c->act(order, QStringLiteral("accept"));
    // The second call comes while the first is in flight and is dropped; the count of one accept
    // further down proves it.
    c->act(order, QStringLiteral("accept"));
    ASSERT_TRUE(test::spinUntil([&] { return holds.size() == 1; }));
    EXPECT_TRUE(c->accepting().get().contains(order.orderid));
    ASSERT_NO_FATAL_FAILURE(release(holds.takeFirst()));
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    EXPECT_EQ(sent("/shop/m/order/accept").size(), 1);
    EXPECT_EQ(sent("/shop/m/order/accept").value(0).body.value("orderid", ""), "11");
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("shopm_ord_accepted"))});
    EXPECT_FALSE(c->accepting().get().contains(order.orderid));
    // One load from start() and one after the accept.
    EXPECT_EQ(sent("/shop/m/order/list").size(), 2);

    // A refused accept shows no success and still reloads.
    holdAccept = false;
    // The refusal now comes without a wait, and the same order can be accepted again because its
    // mark was cleared.
    toasts.clear();
    failWith.insert(QStringLiteral("/shop/m/order/accept"), refusal("shop.state"));
    c->act(order, QStringLiteral("accept"));
    ASSERT_TRUE(test::spinUntil([&] { return sent("/shop/m/order/list").size() == 3; }));
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    EXPECT_TRUE(toasts.isEmpty());
    // Any other action opens the order.
    c->act(order, QStringLiteral("ship"));
    ASSERT_TRUE(test::spinUntil([&] { return opened == QStringList{"11"}; }));
}

TEST_F(ShopMOrderListControllerTest, PagesByCursorAndKeepsRowsWhenAPageFails) {
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    c->more();
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    EXPECT_EQ(ids(*c), (QStringList{"11", "12"}));
    EXPECT_EQ(sent("/shop/m/order/list").value(1).body.value("cursor", ""), "c2");
    // The last page had no cursor: nothing more is asked.
    c->more();
    EXPECT_EQ(sent("/shop/m/order/list").size(), 2);

    // The fresh first page brings back cursor "c2" and the single row 11, so the next more() has a
    // page to ask for and fail.
    c->reload();
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    failWith.insert(QStringLiteral("/shop/m/order/list"), refusal("shop.busy", "busy"));
    c->more();
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    EXPECT_EQ(ids(*c), QStringList{"11"});
    // A failed further page leaves the page's error empty; just a failed fresh load, below, fills
    // it.
    EXPECT_FALSE(c->state().get().error);
    // A failed fresh load keeps the rows and shows the server's message.
    c->reload();
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    EXPECT_EQ(ids(*c), QStringList{"11"});
    EXPECT_EQ(c->state().get().error, QStringLiteral("busy"));
}

TEST_F(ShopMOrderListControllerTest, FilterGoesIntoTheRequest) {
    auto c = make();
    c->start();
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    ShopMOrderFilter f;
    f.methods = {4, 5};
    f.days = 7;
    f.location = QStringLiteral("8");
    // Applying a filter asks for the list again by itself, so the request to look at is the second
    // one.
    c->applyFilter(f);
    ASSERT_NO_FATAL_FAILURE(settle(*c));
    const Json body = sent("/shop/m/order/list").value(1).body;
    EXPECT_EQ(body.value("locationid", ""), "8");
    EXPECT_EQ(body["methods"], Json::array({4, 5}));
    EXPECT_EQ(body.value("days", 0), 7);
}

TEST_F(ShopMOrderListControllerTest, FeatureOffReplacesThePage) {
    failWith.insert(QStringLiteral("/shop/m/order/list"), refusal("feature.off"));
    auto c = make();
    c->start();
    // Waits on the flag itself, since the outcome of this refusal is a state of its own and not an
    // error text.
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().featureOff; }));
}

}  // namespace shop_morder_list_test
}  // namespace zk
