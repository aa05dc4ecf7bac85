// The orders section's controllers over scripted calls: the search's query,
// time window and pages; the order page's offers (the invoice's among them) and the adjustments it
// lists; the sensitive sheets' reasons, refusals, screen holds and files.
#include "core/keep_captures.h"
#include "features/staff/shop_ops/shop_ops_address_controller.h"
#include "features/staff/shop_ops/shop_ops_invoice_controller.h"
#include "features/staff/shop_ops/shop_ops_order_controller.h"
#include "features/staff/shop_ops/shop_ops_order_search_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_order_view.h"
#include "core/registry.h"
#include "peer/admin_peer.h"
#include "peer/shop_ops_peer.h"
#include "peer/shop_peer.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"
#include "support/english_pack.h"
#include "support/kit_fakes.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QScrollArea>

#include <gtest/gtest.h>

namespace zk {
namespace shop_ops_orders_test {

// Parses a minimal order through the same maybe() reader that yields an optional. The result is
// dereferenced without a check, so the literal has to keep whatever fields maybe() insists on. Ids
// are written as JSON strings.
AdminShopOrderItem orderItem(const QString& orderid) {
    return *AdminShopOrderItem::maybe(Json{{"merchantid", "3001"}, {"orderid", toStd(orderid)}, {"currency", "MYR"}});
}

// ---- the search

class ShopOpsOrderSearchTest : public ::testing::Test {
protected:
    // Builds a search controller whose calls are scripted by the fixture's members. The lambdas
    // read those members when they run, so a test can change failures, picked or a gate after
    // make() and the next request sees it. No search is sent from here: the tests count their
    // first query after the first submit.
    std::unique_ptr<ShopOpsOrderSearchController> make() {
        ShopOpsOrderSearchDeps deps;
        // A lambda coroutine's captures live in the closure object and not in the coroutine frame.
        // This one still uses this after waiting at the gate, which is why it goes through
        // keepCaptures.
        deps.search = keepCaptures([this](AdminShopOrderQuery q) -> QCoro::Task<ShopOpsPage<AdminShopOrderItem>> {
            // Recorded before the gate, so a request that is being held already counts as sent.
            queries << q;
            const bool more = !q.cursor.isEmpty();
            // First and further pages wait at separate gates. A test can then hold a further page
            // while a new first page runs to its end.
            test::ReplyGate& held = more ? moreGate : gate;
            co_await held.pass();
            // One scripted failure is used up per request, first or further page alike, and an
            // empty list means success. The check comes after the gate, so a failure can still be
            // added while the request waits.
            if (!failures.isEmpty()) {
                const QString key = failures.takeFirst();
                throw AdminShopOpsError(key, QStringLiteral("refused"));
            }
            ShopOpsPage<AdminShopOrderItem> page;
            page.items << orderItem(more ? QStringLiteral("2") : QStringLiteral("1"));
            // The first page holds order 1 and hands out cursor 20; the page asked for with a
            // cursor holds order 2 and no cursor, so the whole list is two orders long.
            page.cursor = more ? QString() : QStringLiteral("20");
            co_return page;
        });
        deps.time = time.source();
        // The filter passed in is ignored and the answer is whatever picked holds at that moment,
        // so a test sets picked first and then awaits filterTask().
        deps.pickFilter = [this](AdminShopOrderFilter) -> QCoro::Task<std::optional<AdminShopOrderFilter>> {
            co_return picked;
        };
        auto c = std::make_unique<ShopOpsOrderSearchController>(std::move(deps));
        c->onInit();
        return c;
    }

    // A fixed start moved by hand, so the start of the time window can be compared to the
    // millisecond.
    test::ManualTime time{1'767'000'000'000};
    test::ReplyGate gate, moreGate;
    QList<AdminShopOrderQuery> queries;
    QStringList failures;
    std::optional<AdminShopOrderFilter> picked;
};

// Under "no" the text is just trimmed, and the space inside "SO 12" stays. Under the id keys a
// text that is not a plain id becomes an empty query: a leading zero, 20 digits, or full-width
// digits, which QChar::isDigit() would accept as digits. The accepted 19-digit value fits a signed
// 64-bit integer; the refused 20-digit one does not.
TEST(ShopOpsOrderSearchRules, TheQueryIsTrimmedAndIdKeysTakeIdsOnly) {
    struct Case {
        const char* key;
        QString typed;
        QString query;
    };
    const QList<Case> cases = {
        {"no", QStringLiteral("  SO 12 "), QStringLiteral("SO 12")},
        {"no", QStringLiteral("   "), QString()},
        {"buyer_sn", QStringLiteral(" 42 "), QStringLiteral("42")},
        {"buyer_sn", QStringLiteral("0123"), QString()},
        {"merchantid", QStringLiteral("12345678901234567890"), QString()},
        {"merchantid", QStringLiteral("1234567890123456789"), QStringLiteral("1234567890123456789")},
        {"merchantid", QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92"), QString()},  // full-width digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopOpsOrderSearchController::normalise(QString::fromLatin1(c.key), c.typed), c.query)
            << c.key << " " << c.typed.toStdString();
}

TEST_F(ShopOpsOrderSearchTest, AnEmptyQuerySendsNothingAndKeepsTheList) {
    auto c = make();
    test::await(c->submit(QStringLiteral("SO-1")));
    ASSERT_EQ(c->items().size(), 1);
    // The blank text replaces the earlier SO-1 as the current query. The filter applied below
    // therefore has nothing to search for, and the count stays at the one query sent by the first
    // submit.
    test::await(c->submit(QStringLiteral("  ")));
    EXPECT_EQ(queries.size(), 1);
    EXPECT_TRUE(c->queryNeeded());
    EXPECT_EQ(c->items().size(), 1);
    // A filter applied without a query sends nothing either.
    picked = AdminShopOrderFilter{20, 0, 0, false};
    test::await(c->filterTask());
    EXPECT_EQ(c->filter().state, 20);
    EXPECT_EQ(queries.size(), 1);
}

// The filter's third value is a number of days: 7 days are 7 x 86,400,000 = 604,800,000 ms. The
// window's start is that much before the clock at the moment of each request and is not stored
// with the first page.
TEST_F(ShopOpsOrderSearchTest, TheTimeWindowIsTakenAtEachRequest) {
    auto c = make();
    picked = AdminShopOrderFilter{0, 2, 7, true};
    // Applied before there is a query, so this sends nothing; the submit that follows is the first
    // request and already carries the filter.
    test::await(c->filterTask());
    test::await(c->submit(QStringLiteral("SO")));
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(queries[0].fromMs, time.clock.nowMs() - 604800000);
    EXPECT_EQ(queries[0].method, 2);
    EXPECT_TRUE(queries[0].riskOnly);
    // The further page's window starts 5,000 ms later than the first page's, although it continues
    // the same list through cursor 20.
    time.clock.advance(5000);
    test::await(c->load(true));
    ASSERT_EQ(queries.size(), 2);
    EXPECT_EQ(queries[1].cursor, QStringLiteral("20"));
    EXPECT_EQ(queries[1].fromMs, time.clock.nowMs() - 604800000);
    EXPECT_EQ(c->items().size(), 2);
    // The default filter has no day limit, which is sent as a start of 0. As SO is still the
    // current query, applying the filter searches again at once, and that request is the last one
    // recorded.
    picked = AdminShopOrderFilter{};
    test::await(c->filterTask());
    EXPECT_EQ(queries.last().fromMs, 0);
}

// A first page started while a further one is in flight drops the further one's reply.
TEST_F(ShopOpsOrderSearchTest, AFirstPageInvalidatesAFurtherPageInFlight) {
    auto c = make();
    test::await(c->submit(QStringLiteral("SO")));
    moreGate.held = true;
    // more() starts the page without a task to wait for. The closed gate keeps it in flight, which
    // loadingMore() confirms before the new search starts.
    c->more();
    ASSERT_TRUE(c->loadingMore());
    test::await(c->submit(QStringLiteral("SO")));
    moreGate.release();
    // Lets the late reply reach the controller. Were it still accepted, order 2 would be appended
    // and the list would hold two items.
    QCoreApplication::processEvents();
    EXPECT_EQ(c->items().size(), 1);
    EXPECT_EQ(c->items()[0].orderid, QStringLiteral("1"));
}

// A further page's failure shows nothing and keeps the list; a first page's
// shows the message; a denial turns the page into the denied state.
TEST_F(ShopOpsOrderSearchTest, FailuresOfFurtherAndFirstPages) {
    auto c = make();
    test::await(c->submit(QStringLiteral("SO")));
    failures << QStringLiteral("system.busy");
    // load(true) asks for a further page and load() for the first. The cursor has to survive this
    // failure, or the same page could not be asked for again.
    test::await(c->load(true));
    EXPECT_FALSE(c->errorText().has_value());
    EXPECT_EQ(c->items().size(), 1);
    EXPECT_EQ(c->cursor(), QStringLiteral("20"));
    failures << QStringLiteral("system.busy");
    test::await(c->load());
    EXPECT_EQ(c->errorText().value_or(QString()), QStringLiteral("refused"));
    // Unlike a further page, a failed first page leaves no rows behind, so the message does not
    // stand above the results of an earlier request.
    EXPECT_TRUE(c->items().isEmpty());
    failures << QStringLiteral("system.permission_denied");
    test::await(c->load());
    EXPECT_TRUE(c->denied());
}

// ---- the order page

struct PageScript {
    // The tests fill this struct by position, for example {detail, true, k.may}, so the order of
    // the fields matters and a new one belongs at the end with a default.
    Json detail;
    // No value stands for an answer that could not be had, which the page treats differently from
    // false.
    std::optional<bool> mayAdjust, mayRefund;
    // The default summary is known but grants no act, while std::nullopt means the summary itself
    // is unknown. The invoice is offered in neither case.
    std::optional<AdminShopOpsHome> home = AdminShopOpsHome{};
    int adjustPages = 1;  // pages of adjustments the merchant has
    Json adjusts = Json::array();
};

// The order page over a PageScript. The script decides what the detail, the summary, the start
// checks and the adjustment list answer, and the fixture records what the page launches or opens.
// Counters and lists add up over all controllers made in one test, so tests clear them between
// cases or count on from the earlier ones.
class ShopOpsOrderPageTest : public ::testing::Test {
protected:
    std::unique_ptr<ShopOpsOrderController> make(PageScript s) {
        // The script belongs to the fixture and is read at each call, so a later make() also
        // changes what an earlier controller would get on a reload.
        script = std::move(s);
        ShopOpsOrderDeps deps;
        deps.detail = keepCaptures([this](QString, QString) -> QCoro::Task<AdminShopOrderDetail> {
            ++detailCalls;
            co_await gate.pass();
            // Read after the gate, so a test can start a reload and choose its failure while the
            // request is still held.
            if (!detailFailure.isEmpty()) throw AdminShopOpsError(detailFailure, {});
            co_return *AdminShopOrderDetail::maybe(script.detail);
        });
        deps.home = [this]() -> QCoro::Task<std::optional<AdminShopOpsHome>> { co_return std::optional<AdminShopOpsHome>(script.home); };
        // Only shop_adjust is told apart; any other business type gets the refund's answer.
        deps.canStart = [this](QString biztype) -> QCoro::Task<std::optional<bool>> {
            co_return biztype == QLatin1String("shop_adjust") ? script.mayAdjust : script.mayRefund;
        };
        deps.adjusts = [this](QString, QString cursor) -> QCoro::Task<ShopOpsPage<AdminShopFundAdjust>> {
            adjustCursors << cursor;
            // The cursor is simply the page's index, and an empty one means page 0. With
            // adjustPages = 2, page 0 returns the items and cursor 1, and page 1 returns nothing
            // and no cursor, which ends the list.
            const int at = cursor.isEmpty() ? 0 : cursor.toInt();
            ShopOpsPage<AdminShopFundAdjust> page = ShopOpsPage<AdminShopFundAdjust>::of(
                at == 0 ? Json{{"items", script.adjusts}} : Json::object(), AdminShopFundAdjust::maybe);
            if (at + 1 < script.adjustPages) page.cursor = QString::number(at + 1);
            co_return page;
        };
        deps.launch = [this](QString biztype, Json data) -> QCoro::Task<std::optional<ShopOpsStartResult>> {
            launches << qMakePair(biztype, data);
            // No value means the launched form was left without an outcome; a test sets
            // launchOutcome to have the page reload afterwards.
            co_return launchOutcome;
        };
        deps.openInvoice = [this](bool hasFile, QString, QString) -> QCoro::Task<> {
            invoiceOpens << hasFile;
            co_return;
        };
        auto c = std::make_unique<ShopOpsOrderController>(std::move(deps), QStringLiteral("3001"), QStringLiteral("7101"));
        c->onInit();
        // Runs the load begun by onInit() to its end, so tests can read the detail right after
        // make(). With the gate held the load would still be pending here.
        QCoreApplication::processEvents();
        return c;
    }

    // The base order is a paid MYR order. Each key given in order replaces the base value or is
    // added to it, so {"paid_ms", 0} alone makes it unpaid and an empty object leaves it as it is.
    static Json detail(Json order, Json lines, Json funds = Json::array()) {
        Json o{{"merchantid", "3001"}, {"orderid", "7101"}, {"currency", "MYR"}, {"paid_ms", 5}, {"payable", "4590"}};
        for (auto it = order.begin(); it != order.end(); ++it) o[it.key()] = it.value();
        return Json{{"order", o}, {"lines", lines}, {"funds", funds}};
    }
    // Amounts are strings in minor units. What remains of a fund is paid minus settled: 1000 and 0
    // leave 1000, while 1000 and 1200 leave -200.
    static Json fund(const char* id, int escrow, const char* paid, const char* settled) {
        return Json{{"fundid", id}, {"escrow", escrow}, {"asset", "MYR"}, {"paid", paid}, {"settled", settled}};
    }

    PageScript script;
    test::ReplyGate gate;
    QString detailFailure;
    int detailCalls = 0;
    QStringList adjustCursors;
    QList<QPair<QString, Json>> launches;
    std::optional<ShopOpsStartResult> launchOutcome;
    QList<bool> invoiceOpens;  // the has-file flag of each invoice sheet opened
};

TEST_F(ShopOpsOrderPageTest, TheForcedRefundIsOfferedOnlyWhenItCanStart) {
    const Json lines = Json::array({Json{{"pay_amt", "1000"}, {"refunded", "200"}}});
    struct Case {
        const char* name;
        Json order;
        Json lines;
        std::optional<bool> may;
        bool offered, noUnit, unknown;
    };
    // Each row after the first changes one thing about an order that can be refunded. In
    // nothing_left the line has 300 - 500 = -200 to give back. The chain token and the unknown
    // answer each raise a flag of their own besides withholding the offer, so the page can tell
    // them from a plain refusal.
    const QList<Case> cases = {
        {"startable", Json::object(), lines, true, true, false, false},
        {"not_paid", Json{{"paid_ms", 0}}, lines, true, false, false, false},
        {"nothing_left", Json::object(), Json::array({Json{{"pay_amt", "300"}, {"refunded", "500"}}}), true, false, false, false},
        {"chain_token", Json{{"currency", "1:77"}}, lines, true, false, true, false},
        {"refused", Json::object(), lines, false, false, false, false},
        {"unknown", Json::object(), lines, std::nullopt, false, false, true},
    };
    for (const Case& k : cases) {
        auto c = make({detail(k.order, k.lines), true, k.may});
        ASSERT_TRUE(c->detail().has_value()) << k.name;
        EXPECT_EQ(c->forceRefundOffered(), k.offered) << k.name;
        EXPECT_EQ(c->refundNoUnit(), k.noUnit) << k.name;
        EXPECT_EQ(c->startableUnknown(), k.unknown) << k.name;
    }
    auto c = make({detail(Json::object(), lines), true, true});
    c->forceRefund();
    QCoreApplication::processEvents();
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0].first, QStringLiteral("shop_force_refund"));
    // The cap is what the line still has to give back, 1000 - 200 = 800, sent as a string.
    // Comparing dumps also pins the order of the keys.
    EXPECT_EQ(launches[0].second.dump(),
              Json({{"_ctx", {{"merchantid", "3001"}, {"orderid", "7101"}, {"currency", "MYR"}, {"cap", "800"}}}}).dump());
    // Left without an outcome: no reload.
    EXPECT_EQ(detailCalls, 7);
}

TEST_F(ShopOpsOrderPageTest, AdjustmentsAreListedOnlyForAnEscrowFundThatCanBeAdjusted) {
    // Four funds, each with one deciding trait: 81 has 1000 left, 82 has 1000 - 1200 = -200, 83 is
    // out of escrow, and 84 is named by a pending adjustment.
    const Json funds = Json::array({fund("81", 1, "1000", "0"), fund("82", 1, "1000", "1200"), fund("83", 0, "1000", "0"),
                                    fund("84", 1, "1000", "0")});
    // The list is the merchant's and not the order's, so both ids have to match. Adjustment 91
    // blocks fund 84 of order 7101; 92 names fund 81 but under order 7999.
    const Json adjusts = Json::array({Json{{"instid", "91"}, {"fundid", "84"}, {"orderid", "7101"}, {"state", 1}},
                                      Json{{"instid", "92"}, {"fundid", "81"}, {"orderid", "7999"}, {"state", 1}}});
    auto c = make({detail(Json::object(), Json::array(), funds), true, false, AdminShopOpsHome{}, 2, adjusts});
    EXPECT_EQ(adjustCursors, (QStringList{QString(), QStringLiteral("1")}));
    ASSERT_TRUE(c->adjusts().has_value());
    const QList<AdminShopOrderFund>& f = c->detail()->funds;
    EXPECT_TRUE(c->adjustOffered(f[0]));   // another order's adjustment does not count
    EXPECT_FALSE(c->adjustOffered(f[1]));  // a negative remainder
    EXPECT_FALSE(c->adjustOffered(f[2]));  // not in escrow
    EXPECT_FALSE(c->adjustOffered(f[3]));  // one in flight
    EXPECT_TRUE(c->fundInFlight(f[3]));

    c->adjust(f[0]);
    QCoreApplication::processEvents();
    ASSERT_EQ(launches.size(), 1);
    // The form gets the remainder r in minor units together with the currency's decimals, so it
    // can convert what is typed without looking the currency up.
    EXPECT_EQ(launches[0].second.dump(), Json({{"op", "owner"},
                                               {"_ctx",
                                                {{"merchantid", "3001"},
                                                 {"fundid", "81"},
                                                 {"asset", "MYR"},
                                                 {"symbol", ""},
                                                 {"decimals", 2},
                                                 {"r", "1000"},
                                                 {"escrow", true}}}})
                                             .dump());

    // More than five pages: not known whole, so nothing is offered.
    adjustCursors.clear();
    // Of the six pages five are asked for, and the fifth still returns a cursor. Fund 81, offered
    // above with the same data, is withheld here because an unread page could hold an adjustment
    // for it.
    auto many = make({detail(Json::object(), Json::array(), funds), true, false, AdminShopOpsHome{}, 6, adjusts});
    EXPECT_EQ(adjustCursors.size(), 5);
    EXPECT_TRUE(many->adjustsWanted());
    EXPECT_FALSE(many->adjusts().has_value());
    EXPECT_FALSE(many->adjustOffered(many->detail()->funds[0]));

    // Not startable: not even asked.
    adjustCursors.clear();
    auto no = make({detail(Json::object(), Json::array(), funds), false, false});
    EXPECT_TRUE(adjustCursors.isEmpty());
    EXPECT_FALSE(no->adjustsWanted());
}

TEST_F(ShopOpsOrderPageTest, AReloadKeepsTheDetailAndAnOutcomeReloads) {
    const Json lines = Json::array({Json{{"pay_amt", "1000"}}});
    auto c = make({detail(Json::object(), lines), true, true});
    ASSERT_TRUE(c->detail().has_value());
    gate.held = true;
    // The reload waits at the gate while busy() is checked, and its failure is chosen only then.
    // Once released it fails, yet the loaded detail stays and the error appears beside it.
    c->reload();
    EXPECT_FALSE(c->busy());  // the kept detail shows, no busy logo
    detailFailure = QStringLiteral("system.busy");
    gate.release();
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->detail().has_value());
    EXPECT_TRUE(c->errorText().has_value());
    detailFailure.clear();
    launchOutcome = ShopOpsStartResult::ok;
    // Counted from here because the first load and the failed reload have already been added. The
    // outcome causes exactly one more load, and its success clears the earlier error.
    const int before = detailCalls;
    c->forceRefund();
    QCoreApplication::processEvents();
    EXPECT_EQ(detailCalls, before + 1);
    EXPECT_FALSE(c->errorText().has_value());
    detailFailure = QStringLiteral("system.permission_denied");
    test::await(c->load());
    EXPECT_TRUE(c->denied());
}

TEST_F(ShopOpsOrderPageTest, TheInvoiceOpensOnlyWithThePermissionForAnUnmaskedIssuedInvoice) {
    AdminShopOpsHome allowed;
    allowed.acts.insert(QStringLiteral("invoice_view"));
    struct Case {
        const char* name;
        std::optional<AdminShopOpsHome> home;
        int state;
        bool hasFile, masked, offered;
    };
    // States 1 and 3 are offered, 0 and 4 are not. The rows with state 2 carry a mask, lack the
    // act or have no summary, and each of these is enough to withhold the invoice.
    const QList<Case> cases = {
        {"requested", allowed, 1, false, false, true},
        {"issued with file", allowed, 3, true, false, true},
        {"none yet", allowed, 0, false, false, false},
        {"past the issued states", allowed, 4, true, false, false},
        {"masked", allowed, 2, true, true, false},
        {"without the act", AdminShopOpsHome{}, 2, false, false, false},
        {"summary unknown", std::nullopt, 2, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        invoiceOpens.clear();
        Json d = detail(Json::object(), Json::array({Json{{"pay_amt", "1000"}}}));
        d["invoice"] = Json{{"state", k.state}, {"has_file", k.hasFile}, {"masked", k.masked}};
        PageScript s{d, true, true};
        s.home = k.home;
        auto c = make(std::move(s));
        ASSERT_TRUE(c->detail().has_value());
        ShopOpsOrderView view(c.get());
        view.rebuild();
        // Widgets given to deleteLater() stay children of the view until their delete event is
        // delivered, and processEvents() does not deliver it here. Without this flush findChild()
        // could still find a part from before the rebuild.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(view.findChild<QWidget*>(QStringLiteral("admin_shopinv_block")), nullptr);
        // The block itself is present in every row. The open button follows the offer, while the
        // mask and file marks follow the invoice's own flags; the state 4 row shows its file mark
        // without a button.
        EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("admin_shopinv_open")) != nullptr, k.offered);
        EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("admin_shopinv_block_masked")) != nullptr, k.masked);
        EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("admin_shopinv_block_file")) != nullptr, k.hasFile);
        // The page opens nothing it does not offer.
        c->openInvoice();
        QCoreApplication::processEvents();
        // As a vector: Qt 6.4's QList<bool> == reaches memcmp(p, nullptr, 0) when one side is empty.
        const std::vector<bool> opened(invoiceOpens.begin(), invoiceOpens.end());
        EXPECT_EQ(opened, k.offered ? std::vector<bool>{k.hasFile} : std::vector<bool>{});
    }
}

// Funds of other units show the same minor amounts each in its own unit,
// whatever the page read in another unit before.
TEST_F(ShopOpsOrderPageTest, EachFundsRemainderReadsInItsOwnUnit) {
    // The same 3908 minor units read with two decimals, none and three. MYR comes again at the end
    // to show that the units read in between leave nothing behind.
    const struct {
        const char* asset;
        const char* remainder;
    } cases[] = {{"MYR", "MYR 39.08"}, {"JPY", "JPY 3908"}, {"KWD", "KWD 3.908"}, {"MYR", "MYR 39.08"}};
    Json funds = Json::array();
    // No settled amount is given, so the whole 3908 remains of each fund.
    for (int i = 0; i < 4; ++i)
        funds.push_back(Json{{"fundid", std::to_string(81 + i)}, {"escrow", 1}, {"asset", cases[i].asset}, {"paid", "3908"}});
    auto c = make({detail(Json::object(), Json::array({Json{{"pay_amt", "3908"}}}), funds), true, true});
    ASSERT_TRUE(c->detail().has_value());
    ShopOpsOrderView view(c.get());
    // The fund cards may come on later turns of the event loop, so the view has to be complete
    // before they are looked up.
    ASSERT_TRUE(test::spinUntil([&] { return view.complete(); }));
    for (int i = 0; i < 4; ++i) {
        const QString key = QStringLiteral("shopops_fund_r_%1").arg(81 + i);
        QObject* shown = view.findChild<QObject*>(key);
        ASSERT_NE(shown, nullptr) << key.toStdString();
        EXPECT_EQ(shown->property("text").toString(), QString::fromUtf8(cases[i].remainder)) << key.toStdString();
    }
}

// A long order's parts below its first screens come on the turns after, in
// the page's order and once each, also when the page is drawn again before
// they were all made.
TEST_F(ShopOpsOrderPageTest, ALongOrdersLowerPartsComeInOrderAndOnceEach) {
    // Forty lines and twelve funds make the page long enough for its lower parts to be put off.
    // The lines share one section, so seventeen names are expected: four at the top, twelve funds
    // and the refund.
    Json lines = Json::array();
    for (int i = 0; i < 40; ++i) lines.push_back(Json{{"title", "Tea " + std::to_string(i)}, {"pay_amt", "1000"}});
    Json funds = Json::array();
    QStringList expected{QStringLiteral("shopops_ordd_head"), QStringLiteral("shopops_ordd_addr"),
                         QStringLiteral("admin_shopinv_block"), QStringLiteral("shopops_ordd_lines")};
    for (int i = 0; i < 12; ++i) {
        funds.push_back(Json{{"fundid", std::to_string(8100 + i)}, {"escrow", 1}, {"asset", "MYR"}, {"paid", "1000"}});
        expected << QStringLiteral("shopops_fund_%1").arg(8100 + i);
    }
    expected << QStringLiteral("shopops_ordd_force_refund");
    auto c = make({detail(Json::object(), lines, funds), true, true});
    ASSERT_TRUE(c->detail().has_value());
    ShopOpsOrderView view(c.get());
    // The page's own parts in the list's order (sections and plain cards carry the kit's names).
    const auto named = [&view] {
        QStringList out;
        // Names are read from the layout and not from the view's children. This gives the order on
        // screen and leaves out widgets that were taken out of the layout but not yet deleted.
        auto* list = view.findChild<QScrollArea*>(QStringLiteral("shopops_ordd_list"));
        QLayout* body = list ? list->widget()->layout() : nullptr;
        for (int i = 0; body && i < body->count(); ++i) {
            // A layout item without a widget, such as a spacer, gives a null pointer here and is
            // passed over.
            const QWidget* part = body->itemAt(i)->widget();
            const QString name = part ? part->objectName() : QString();
            if (name.startsWith(QLatin1String("shopops_")) || name.startsWith(QLatin1String("admin_shopinv_"))) out << name;
        }
        return out;
    };
    EXPECT_EQ(named(), expected.mid(0, 4));
    EXPECT_FALSE(view.complete());
    // Drawn again before the parts below came, and again once some of them came.
    view.rebuild();
    EXPECT_EQ(named(), expected.mid(0, 4));
    // How many parts one turn adds is left open. The test waits for at least one beyond the first
    // four and then compares as many names as have come.
    ASSERT_TRUE(test::spinUntil([&] { return named().size() > 4; }));
    const QStringList some = named();
    EXPECT_EQ(some, expected.mid(0, some.size()));
    view.rebuild();
    ASSERT_TRUE(test::spinUntil([&] { return view.complete(); }));
    // One more turn after completion gives work queued by the earlier drawings a chance to run. If
    // it still added parts, they would show up as duplicates in the comparison below.
    QCoreApplication::processEvents();
    EXPECT_EQ(named(), expected);
}

// ---- the seeded ringgit order against the console's peer

class ShopOpsOrderPeerTest : public ::testing::Test {
protected:
    // The translator has to be bound before a view is built, as its texts come from there. The
    // staff member then gets the grants without which the peer could refuse the calls, and the
    // order the tests open is seeded.
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        admin.setStaff(kStaff, {});
        ops.grantAll(kStaff);
        ops.seedOrder(QStringLiteral("20002"));
    }

    // Builds the page over the real AdminShopOpsApi, with the peer answering in place of a server.
    // Requests and replies thus go through the api's own paths and parsing, while the start check
    // and the launch remain scripted.
    std::unique_ptr<ShopOpsOrderController> make() {
        api = std::make_shared<AdminShopOpsApi>(
            [this](QString path, Json body, bool) { return post(this, std::move(path), std::move(body)); },
            AdminShopOpsApi::StepUp{}, AdminShopOpsApi::StepUpBlobs{});
        ShopOpsOrderDeps deps;
        deps.detail = [this](QString m, QString id) { return api->orderDetail(std::move(m), std::move(id)); };
        deps.home = keepCaptures([this]() -> QCoro::Task<std::optional<AdminShopOpsHome>> { co_return co_await api->home(); });
        deps.canStart = [](QString) -> QCoro::Task<std::optional<bool>> { co_return true; };
        deps.adjusts = [this](QString m, QString cursor) { return api->fundAdjusts(std::move(m), std::move(cursor)); };
        deps.launch = [this](QString biztype, Json data) -> QCoro::Task<std::optional<ShopOpsStartResult>> {
            launches << qMakePair(biztype, data);
            co_return std::nullopt;
        };
        auto c = std::make_unique<ShopOpsOrderController>(std::move(deps), QStringLiteral("3001"), QStringLiteral("7101"));
        c->onInit();
        // Several turns instead of one, as the answers pass through the api's tasks before they
        // reach the controller. The tests read the detail straight after make().
        for (int k = 0; k < 4; ++k) QCoreApplication::processEvents();
        return c;
    }

    // A static coroutine that takes the fixture as a parameter: parameters are kept in the
    // coroutine frame, so nothing depends on the lambda that called it still being there.
    static QCoro::Task<Result> post(ShopOpsOrderPeerTest* self, QString path, Json body) {
        peer::PeerSession s;
        s.sn = kStaff;
        co_return Result::fromMap(self->ops.answer(path, body, s).map);
    }

    static inline const QString kStaff = QStringLiteral("100000000000000021");
    test::EnglishPack texts;
    peer::AdminPeer admin;
    peer::ShopPeer shop;
    // Declared after admin and shop because it is built with pointers to them; members are
    // constructed in this order and destroyed in reverse. The clock is fixed.
    peer::ShopOpsPeer ops{&admin, nullptr, [] { return qint64(1'767'261'600'000); }, &shop.orders};
    std::shared_ptr<AdminShopOpsApi> api;
    QList<QPair<QString, Json>> launches;
};

// MYR 45.90 paid into escrow: the head and the fund read in ringgit, and the
// adjustment form is told the currency's decimals so "5" means MYR 5.00.
TEST_F(ShopOpsOrderPeerTest, EscrowRinggitReadsAsTheOrderAndTheAdjustmentCarriesItsDecimals) {
    auto c = make();
    ASSERT_TRUE(c->detail().has_value());
    ShopOpsOrderView view(c.get());
    ASSERT_TRUE(test::spinUntil([&] { return view.complete(); }));
    // The seeded order is payable at 4590 minor units and its fund has 3908 left, which two
    // decimals turn into 45.90 and 39.08.
    const struct {
        const char* key;
        const char* text;
    } amounts[] = {
        {"shopops_ordd_payable", "MYR 45.90"},
        {"shopops_fund_r_8101", "MYR 39.08"},
    };
    // Labels and the keyed lines the cards paint both carry their text as "text".
    for (const auto& k : amounts) {
        QObject* shown = view.findChild<QObject*>(QString::fromLatin1(k.key));
        ASSERT_NE(shown, nullptr) << k.key;
        EXPECT_EQ(shown->property("text").toString(), QString::fromUtf8(k.text)) << k.key;
    }
    // Looks at every object below the view, since the unit goes before the amount everywhere on
    // the page. Objects without a text property give an empty string and pass.
    for (QObject* o : view.findChildren<QObject*>()) {
        const QString text = o->property("text").toString();
        EXPECT_FALSE(text.endsWith(QStringLiteral(" MYR"))) << text.toStdString();
    }

    const AdminShopOrderFund& fund = c->detail()->funds.front();
    ASSERT_TRUE(c->adjustOffered(fund));
    c->adjust(fund);
    QCoreApplication::processEvents();
    ASSERT_EQ(launches.size(), 1);
    // Written out as raw text to pin the exact JSON, with op before _ctx. The remainder stays in
    // minor units as 3908, and decimals tells the form how to read it.
    EXPECT_EQ(launches[0].second.dump(),
              R"({"op":"owner","_ctx":{"merchantid":"3001","fundid":"8101","asset":"MYR","symbol":"","decimals":2,"r":"3908","escrow":true}})");
}

// ---- the sheets

struct Holds {
    // Stands in for the screen hold a sheet takes. It records the tag, counts how often the hold
    // is given back and keeps the sheet's own alive check for the test to ask. The callbacks point
    // back to this object, so it has to outlive the sheet.
    QStringList taken;
    int released = 0;
    std::function<bool()> alive;
    std::function<std::function<void()>(QString, std::function<bool()>)> fn() {
        return [this](QString tag, std::function<bool()> a) -> std::function<void()> {
            taken << tag;
            alive = std::move(a);
            return [this] { ++released; };
        };
    }
};

TEST(ShopOpsAddressSheetTest, AReasonFirstAndTheServersRefusals) {
    Holds holds;
    // Used up one per call, so the reveal may run twice and no more; the count of two at the end
    // checks that the other views were stopped before it.
    QStringList failKeys = {QStringLiteral("shop.address_view_limit"), QStringLiteral("shop.forbidden")};
    int calls = 0;
    ShopOpsSheetDeps deps;
    deps.holdSecure = holds.fn();
    auto reveal = [&](QString, QString, QString reason) -> QCoro::Task<WriteOutcome<ShopOrderAddress>> {
        ++calls;
        EXPECT_EQ(reason, QStringLiteral("legal"));
        co_return WriteOutcome<ShopOrderAddress>::refused(
            Result::fromMap(Json{{"state", -1}, {"key", toStd(failKeys.takeFirst())}}));
    };
    auto c = std::make_unique<ShopOpsAddressController>(deps, reveal, QStringLiteral("3001"), QStringLiteral("7101"));
    // The hold is taken on construction, before any address is asked for.
    EXPECT_EQ(holds.taken, QStringList{QStringLiteral("admin_shop_addr")});
    test::await(c->view());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(c->reasonMissing());
    c->setReason(QStringLiteral("legal"));
    EXPECT_FALSE(c->reasonMissing());
    test::await(c->view());
    EXPECT_EQ(ShopOpsAddressController::failTextKey(c->failKey()), QStringLiteral("admin_shopaddr_limit"));
    // The limit leaves the view available, so the next call goes out and meets the second refusal.
    // The forbidden answer closes it for good, and the view after that sends nothing.
    EXPECT_TRUE(c->canView());
    test::await(c->view());
    EXPECT_EQ(ShopOpsAddressController::failTextKey(c->failKey()), QStringLiteral("admin_shopaddr_forbidden"));
    EXPECT_FALSE(c->canView());
    test::await(c->view());
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(holds.alive());
    c.reset();
    EXPECT_EQ(holds.released, 1);
    // The check is called after the controller has been destroyed, so it must be able to answer
    // without touching it.
    EXPECT_FALSE(holds.alive());
}

// A reply after the sheet was released or closed changes nothing; a released sheet gave its hold back.
TEST(ShopOpsAddressSheetTest, AReplyAfterReleaseOrCloseChangesNothing) {
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "released" : "closed");
        Holds holds;
        test::ReplyGate gate;
        gate.held = true;
        ShopOpsSheetDeps deps;
        deps.holdSecure = holds.fn();
        int closes = 0;
        deps.close = [&closes] { ++closes; };
        bool answered = false;
        auto reveal = keepCaptures([&](QString, QString, QString) -> QCoro::Task<WriteOutcome<ShopOrderAddress>> {
            co_await gate.pass();
            answered = true;
            ShopOrderAddress a;
            a.name = QStringLiteral("Siti");
            co_return WriteOutcome<ShopOrderAddress>::done(a);
        });
        ShopOpsAddressController c(deps, reveal, QStringLiteral("3001"), QStringLiteral("7101"));
        c.setReason(QStringLiteral("dispute"));
        // Starts the view without waiting for it, so the sheet can go while the reply is held at
        // the gate.
        c.requestView();
        ASSERT_TRUE(c.busy());
        if (released) c.release();
        else c.close();
        gate.release();
        // Waits until the reply has really been produced; otherwise an absent address would prove
        // nothing.
        ASSERT_TRUE(test::spinUntil([&] { return answered; }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(c.address().has_value());
        // release() gives the hold back at once and does not ask to be closed. close() calls the
        // close hook once and leaves the hold in place, which at this point has not been given
        // back.
        EXPECT_EQ(holds.released, released ? 1 : 0);
        EXPECT_EQ(closes, released ? 0 : 1);
    }
}

// The invoice sheet over scripted view, PDF and save calls. Both the view and the PDF call note
// the reason they were given, so a test can see which requests went out and with what reason.
class ShopOpsInvoiceSheetTest : public ::testing::Test {
protected:
    std::unique_ptr<ShopOpsInvoiceController> make(bool hasFile = true) {
        ShopOpsSheetDeps deps;
        deps.holdSecure = holds.fn();
        deps.toast = [this](QString text, MessageType type) { toasts << qMakePair(text, type); };
        ShopOpsInvoiceController::Calls calls;
        calls.view = [this](QString, QString, QString reason) -> QCoro::Task<WriteOutcome<AdminShopInvoiceView>> {
            reasons << reason;
            co_return WriteOutcome<AdminShopInvoiceView>::done(AdminShopInvoiceView::fromJson(view));
        };
        calls.pdf = keepCaptures([this](QString, QString, QString reason, std::function<void(QString)> onFail)
            -> QCoro::Task<std::optional<QByteArray>> {
            reasons << reason;
            co_await gate.pass();
            // An empty pdf plays the reply without a file: the failure is reported through onFail
            // and the result has no value.
            if (pdf.isEmpty()) {
                onFail(QStringLiteral("shop.not_found"));
                co_return std::nullopt;
            }
            co_return QByteArray(pdf.constData(), pdf.size());  // a buffer of its own, as the runner hands over
        });
        calls.saveFile = [this](QByteArray bytes, QString name) -> QCoro::Task<QString> {
            // QByteArray shares its buffer on plain copies. The saved entry is therefore a deep
            // copy that keeps the content, while writerHold shares the buffer and shows what the
            // controller later does to it.
            saved << qMakePair(name, QByteArray(bytes.constData(), bytes.size()));
            writerHold = bytes;
            // Thrown after the bytes were recorded, so a failed write also adds an entry to saved.
            if (saveFails) throw std::runtime_error("disk full");
            co_return QStringLiteral("/downloads/") + name;
        };
        // Built as local time, so the stamp in the file name reads 20240131-235959 in whatever
        // time zone the test runs.
        calls.nowMs = [] { return QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)).toMSecsSinceEpoch(); };
        return std::make_unique<ShopOpsInvoiceController>(deps, std::move(calls), hasFile, QStringLiteral("3001"),
                                                          QStringLiteral("123"));
    }

    Holds holds;
    test::ReplyGate gate;
    Json view = Json{{"state", 2}, {"title", "Siti"}, {"has_file", false}};
    QByteArray pdf = QByteArray("%PDF-1.4 body");
    bool saveFails = false;
    QStringList reasons;
    QList<QPair<QString, QByteArray>> saved;
    QByteArray writerHold;  // the bytes as the writer's worker shares them
    QList<QPair<QString, MessageType>> toasts;
};

TEST_F(ShopOpsInvoiceSheetTest, ThePdfIsSavedUnderItsNameWithTheChosenReason) {
    auto c = make();
    EXPECT_EQ(holds.taken, QStringList{QStringLiteral("admin_shop_invoice")});
    // Without a reason no request is made; the sheet just marks the reason as missing.
    test::await(c->savePdf());
    EXPECT_TRUE(reasons.isEmpty());
    EXPECT_TRUE(c->reasonMissing());
    c->setReason(QStringLiteral("complaint"));
    test::await(c->savePdf());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].first, QStringLiteral("shop-invoice-123-20240131-235959.pdf"));
    EXPECT_EQ(saved[0].second, pdf);
    // The PDF the writer shared reads zeros where it lies once written.
    ASSERT_EQ(writerHold.size(), pdf.size());
    // Zeros show up here only if the shared buffer was overwritten in place. Clearing a detached
    // copy would leave these bytes as they were.
    EXPECT_EQ(writerHold.count('\0'), writerHold.size());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].second, MessageType::success);
    EXPECT_FALSE(c->fileBusy());
    // After the view the field is gone, and the same reason is used again.
    test::await(c->view());
    EXPECT_TRUE(c->invoice().has_value());
    EXPECT_FALSE(c->hasFile());  // the view says there is no file
    saveFails = true;
    test::await(c->savePdf());
    // The three entries are the first save, the view and the second save. The second save still
    // asks for the file although hasFile() has become false.
    EXPECT_EQ(reasons, (QStringList{QStringLiteral("complaint"), QStringLiteral("complaint"), QStringLiteral("complaint")}));
}

TEST_F(ShopOpsInvoiceSheetTest, AFailedWriteAndASheetThatWentWriteNothingMore) {
    auto c = make();
    c->setReason(QStringLiteral("other"));
    saveFails = true;
    test::await(c->savePdf());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].second, MessageType::fail);
    // The exception from the writer must still end both flags, or the sheet would stay busy after
    // a failed save.
    EXPECT_FALSE(c->fileBusy());
    EXPECT_FALSE(c->saving());
    // The sheet goes while the file is fetched: nothing is written.
    saveFails = false;
    gate.held = true;
    c->requestPdf();
    c->release();
    gate.release();
    QCoreApplication::processEvents();
    // The one entry is from the failed write above, recorded before it threw, so the released
    // sheet added neither a file nor a message.
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(toasts.size(), 1);
    // No PDF in the reply: "not found".
    auto d = make();
    d->setReason(QStringLiteral("other"));
    pdf.clear();
    // The gate was opened above, so this request runs straight through to the empty reply.
    test::await(d->savePdf());
    EXPECT_EQ(ShopOpsInvoiceController::failTextKey(d->failKey()), QStringLiteral("admin_shopinv_not_found"));
}

}  // namespace shop_ops_orders_test
}  // namespace zk
