// The claim, risk and history pages' logic over a scripted server: what the
// proof counts as seen, which verdicts the sheet offers and when it sends, the
// risk bodies, paging and the newest load winning, the figures and order ids
// of a case, the close sheet's checks and conflict, the penalty it offers and starts
// once closed, and the history's kept list.
#include "core/keep_captures.h"
#include "core/net/not_known.h"
#include "features/staff/shop_ops/shop_ops_claim_controller.h"
#include "features/staff/shop_ops/shop_ops_claim_verdict.h"
#include "features/staff/shop_ops/shop_ops_qr_controller.h"
#include "features/staff/shop_ops/shop_ops_qr_history_controller.h"
#include "features/staff/shop_ops/shop_ops_risk_close.h"
#include "features/staff/shop_ops/shop_ops_risk_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_qr_view.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"
#include "core/uncaught_error.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "widgets/ui/app_row_column.h"

#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

namespace zk::shop_ops_claim_rules_test {

// Answers each path with the next scripted reply (the last one again once
// they run out); the gate of a path holds its replies while set.
struct Server {
    // Scripted per path. Assigning a new list replaces what is left of the old script, which the
    // tests use to start a new phase.
    QHash<QString, QList<Json>> replies;
    // Every body sent, in call order, from plain and step-up calls alike.
    QHash<QString, QList<Json>> bodies;
    // Borrowed pointers to gates that live in the test body. A path without an entry answers at
    // once.
    QHash<QString, test::ReplyGate*> gates;
    QString stepKey;  // the step-up call's failing key, "" to accept
};

// Records the body before it waits at the gate, so a held request already counts as sent. The
// reply is chosen after the gate, so held calls take their replies in the order they resume, not
// the order they were sent. The list reference is also taken after the wait, since an insertion
// into the hash meanwhile could invalidate it.
QCoro::Task<Result> answer(Server* s, QString path, Json body, bool) {
    s->bodies[path] << body;
    if (test::ReplyGate* gate = s->gates.value(path)) co_await gate->pass();
    QList<Json>& list = s->replies[path];
    // With replies A and B, three calls get A, B and B: the last one is read without being
    // removed. A path with no script answers success with a null value.
    const Json reply = list.size() > 1 ? list.takeFirst() : list.value(0, Json{{"state", 1}, {"value", nullptr}});
    co_return Result::fromMap(reply);
}

// The step-up route ignores gates and scripted replies; stepKey alone decides its outcome. That
// lets a test hold the reload after a write while the write itself answers at once.
QCoro::Task<WriteOutcome<Json>> stepped(Server* s, QString path, Json body) {
    s->bodies[path] << body;
    if (!s->stepKey.isEmpty()) {
        const Result r = Result::fromMap(Json{{"state", -1}, {"key", toStd(s->stepKey)}, {"message", "refused"}});
        // A failure has two forms here, refused or outcome unknown, and outcomeNotKnown chooses
        // between them from the reply.
        co_return outcomeNotKnown(r) ? WriteOutcome<Json>::unknown(r) : WriteOutcome<Json>::refused(r);
    }
    co_return WriteOutcome<Json>::done(Json::object());
}

Json ok(Json value) { return Json{{"state", 1}, {"value", std::move(value)}}; }
Json refused(const char* key) { return Json{{"state", -1}, {"key", key}, {"message", "refused"}}; }

class ShopOpsClaimRulesTest : public ::testing::Test {
protected:
    // Each call makes a new api over the same server, so several controllers in one test share its
    // scripts and recorded bodies. The default home carries no acts added by the test, while
    // nullopt stands for a summary that could not be had. The callbacks capture the fixture, which
    // outlives the controllers in a test body.
    ShopOpsClaimDeps deps(std::optional<AdminShopOpsHome> home = AdminShopOpsHome{}) {
        ShopOpsClaimDeps d;
        d.api = std::make_shared<AdminShopOpsApi>(
            [this](QString path, Json body, bool silent) { return answer(&server, path, body, silent); },
            [this](QString path, Json body) { return stepped(&server, path, body); },
            AdminShopOpsApi::StepUpBlobs{});
        d.access = [home]() -> QCoro::Task<std::optional<AdminShopOpsHome>> { co_return home; };
        d.nowMs = [] { return qint64(1000); };
        // Taking a hold counts up and the function it returns counts down, so holds is back at 0
        // once each hold taken was released.
        d.holdSecure = [this](QString, std::function<bool()>) -> std::function<void()> {
            ++holds;
            return [this] { --holds; };
        };
        // The title is noted before the answer is given, so a question that was declined is
        // recorded too.
        d.confirm = [this](ShopOpsConfirm ask) -> QCoro::Task<bool> {
            asked << ask.title;
            co_return confirmAnswer;
        };
        return d;
    }
    static AdminShopOpsHome acts(QStringList keys) {
        AdminShopOpsHome h;
        for (const QString& k : keys) h.acts.insert(k);
        return h;
    }
    // The has_ flags say what the buyer's claim came with, and ref and shot what this reply
    // reveals of it. A set flag with an empty string is therefore a part that exists but is
    // hidden. State 2 is an open claim; the tests pass 3 for a closed one.
    static Json claimDetail(const char* ref, const char* shot, bool hasRef, bool hasShot, int state = 2) {
        return Json{{"merchantid", "3001"}, {"payid", "5001"}, {"state", state}, {"ref", ref},      {"shot", shot},
                    {"has_ref", hasRef},   {"has_shot", hasShot}, {"payable", "4590"}, {"currency", "MYR"}};
    }
    // Counts requests made, including those refused or still waiting at a gate.
    int sent(const char* path) const { return int(server.bodies.value(QString::fromLatin1(path)).size()); }

    Server server;
    QStringList asked;
    bool confirmAnswer = true;
    int holds = 0;
};

// One reply's mix of given and revealed parts, with what proofShown must say right after the load,
// before any picture is reported as painted.
struct ProofCase {
    const char* name;
    const char* ref;
    const char* shot;
    bool hasRef, hasShot;
    bool shownBeforePaint;
};
// gtest prints a parameter it cannot name as its bytes, padding and all.
void PrintTo(const ProofCase& c, std::ostream* os) { *os << c.name; }

class ShopOpsProofTest : public ShopOpsClaimRulesTest, public ::testing::WithParamInterface<ProofCase> {};

// Loads one claim, reports a foreign picture and then its own, and checks the proof after each
// step. The window hold is checked beside it because it follows a different rule.
TEST_P(ShopOpsProofTest, TheProofCountsAsSeenOnlyOnceEveryGivenPartIsShown) {
    const ProofCase& c = GetParam();
    server.replies[QStringLiteral("/admin/shop/qr_pending/detail")] = {ok(claimDetail(c.ref, c.shot, c.hasRef, c.hasShot))};
    ShopOpsClaimController page(deps(), {}, QStringLiteral("3001"), QStringLiteral("5001"));
    test::await(page.load());
    EXPECT_EQ(page.proofShown(), c.shownBeforePaint);
    // A painted picture counts only for its own key.
    page.shotShown(QStringLiteral("other"));
    EXPECT_EQ(page.proofShown(), c.shownBeforePaint);
    page.shotShown(QString::fromLatin1(c.shot));
    // At least one part must have been given, and each given part must be revealed. For
    // reference_hidden the flag is set and the text empty, so the second term fails even after k1
    // is painted; for no_proof the first term fails.
    const bool complete = (c.hasRef || c.hasShot) && (!c.hasRef || *c.ref) && (!c.hasShot || *c.shot);
    // One revealed part is enough to secure the window. screenshot_hidden shows its reference, so
    // it holds the window although its proof never becomes complete.
    EXPECT_EQ(page.proofShown(), complete);
    // Holding revealed proof holds the window secure, until the page goes.
    EXPECT_EQ(page.secure(), *c.ref || *c.shot);
    EXPECT_EQ(holds, (*c.ref || *c.shot) ? 1 : 0);
    page.onClose();
    EXPECT_EQ(holds, 0);
}

// The case name becomes the suffix of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Proofs, ShopOpsProofTest,
    ::testing::Values(ProofCase{"reference_only", "TX-1", "", true, false, true},
                      ProofCase{"both_shown_after_paint", "TX-1", "k1", true, true, false},
                      ProofCase{"reference_hidden", "", "k1", true, true, false},
                      ProofCase{"screenshot_hidden", "TX-1", "", true, true, false},
                      ProofCase{"no_proof", "", "", false, false, false}),
    [](const ::testing::TestParamInfo<ProofCase>& info) { return std::string(info.param.name); });

// Same claim, two replies: the picture's key changes from k1 to k2 between the loads, and what was
// painted for k1 must not carry over.
TEST_F(ShopOpsClaimRulesTest, AReloadWithAnotherScreenshotCountsOnlyOnceThatOneIsPainted) {
    server.replies[QStringLiteral("/admin/shop/qr_pending/detail")] = {ok(claimDetail("", "k1", false, true)),
                                                                        ok(claimDetail("", "k2", false, true))};
    ShopOpsClaimController page(deps(), {}, QStringLiteral("3001"), QStringLiteral("5001"));
    test::await(page.load());
    page.shotShown(QStringLiteral("k1"));
    ASSERT_TRUE(page.proofShown());
    test::await(page.load());
    EXPECT_FALSE(page.proofShown());
    page.shotShown(QStringLiteral("k1"));  // the old picture, late
    EXPECT_FALSE(page.proofShown());
    page.shotShown(QStringLiteral("k2"));
    EXPECT_TRUE(page.proofShown());
}

// The two buttons follow separate acts, so qr_claim alone allows claiming but not judging. Each
// controller below loads under a different summary or claim state.
TEST_F(ShopOpsClaimRulesTest, ActionsFollowTheSummaryAndAFailedReloadKeepsTheDetail) {
    server.replies[QStringLiteral("/admin/shop/qr_pending/detail")] = {ok(claimDetail("TX", "", true, false)),
                                                                        refused("system.busy")};
    ShopOpsClaimController granted(deps(acts({QStringLiteral("qr_claim")})), {}, QStringLiteral("3001"), QStringLiteral("5001"));
    test::await(granted.load());
    EXPECT_TRUE(granted.mayClaim());
    EXPECT_FALSE(granted.mayJudge());
    test::await(granted.load());
    ASSERT_TRUE(granted.detail().has_value());
    // With a detail on screen the refusal goes to errorText with the server's message, and
    // failText stays empty.
    EXPECT_EQ(granted.errorText(), std::optional<QString>(QStringLiteral("refused")));
    EXPECT_EQ(granted.failText(), std::nullopt);

    // No summary: nothing offered.
    server.replies[QStringLiteral("/admin/shop/qr_pending/detail")] = {ok(claimDetail("TX", "", true, false))};
    ShopOpsClaimController unknown(deps(std::nullopt), {}, QStringLiteral("3001"), QStringLiteral("5001"));
    test::await(unknown.load());
    EXPECT_FALSE(unknown.mayClaim());
    EXPECT_FALSE(unknown.mayJudge());
    // A closed claim neither.
    server.replies[QStringLiteral("/admin/shop/qr_pending/detail")] = {ok(claimDetail("TX", "", true, false, 3))};
    // Both acts are granted here, so the closed state alone is what takes the actions away.
    ShopOpsClaimController closed(deps(acts({QStringLiteral("qr_claim"), QStringLiteral("qr_verdict")})), {},
                                  QStringLiteral("3001"), QStringLiteral("5001"));
    test::await(closed.load());
    EXPECT_FALSE(closed.mayClaim());
    EXPECT_FALSE(closed.mayJudge());
}

TEST_F(ShopOpsClaimRulesTest, AFirstLoadRefusedForTheRateShowsItsTextAndARefusedVerdictItsKey) {
    server.replies[QStringLiteral("/admin/shop/qr_pending/detail")] = {refused("system.rate_limit")};
    ShopOpsClaimController page(deps(), {}, QStringLiteral("3001"), QStringLiteral("5001"));
    test::await(page.load());
    EXPECT_FALSE(page.detail().has_value());
    // This refusal shows a translated text chosen by its key, not the server's own message.
    EXPECT_EQ(page.failText(), std::optional<QString>(zk::tr(QStringLiteral("shopops_qr_rate_limit"))));

    // A refused verdict's key shows until the reload after it succeeds.
    const QString detail = QStringLiteral("/admin/shop/qr_pending/detail");
    server.replies[detail] = {ok(claimDetail("TX", "", true, false))};
    test::await(page.load());
    test::ReplyGate gate;
    gate.held = true;
    // Put in place after the page has loaded, so that it catches just the reload that follows the
    // verdict. With that reload held, the verdict's failure can be looked at before it is cleared.
    server.gates.insert(detail, &gate);
    server.stepKey = QStringLiteral("shop.forbidden");
    // Starts true, so the false checked at the end must have come from submitVerdict.
    bool recorded = true;
    bool ended = false;
    // A coroutine lambda reads its captures from the closure object, not from its own frame, so
    // the closure must be kept alive while the run is suspended.
    auto run = keepCaptures([&]() -> QCoro::Task<> {
        recorded = co_await page.submitVerdict(1);
        ended = true;
    });
    // Awaiting the run here would never return, because the gate that ends it is released further
    // down.
    runDetached(run(), QStringLiteral("test"));
    // The verdict stops being in flight before the reload has answered, which is why both
    // conditions can hold while the gate is shut.
    ASSERT_TRUE(test::spinUntil([&] { return !page.inFlight() && !page.failKey().isEmpty(); }));
    EXPECT_EQ(page.failKey(), QStringLiteral("shop.forbidden"));
    EXPECT_EQ(page.failText(), std::optional<QString>(zk::tr(QStringLiteral("shopops_qr_forbidden"))));
    gate.release();
    ASSERT_TRUE(test::spinUntil([&] { return ended; }));
    EXPECT_FALSE(recorded);
    EXPECT_TRUE(page.failKey().isEmpty());
}

// The claim call answers with a conflict, and the detail is read again all the same. A declined
// question sends neither the claim nor a reload.
TEST_F(ShopOpsClaimRulesTest, TheClaimAsksFirstAndReloadsWhateverTheServerSaid) {
    server.replies[QStringLiteral("/admin/shop/qr_pending/detail")] = {ok(claimDetail("", "", true, false))};
    server.replies[QStringLiteral("/admin/shop/qr_pending/claim")] = {refused("shop.conflict")};
    ShopOpsClaimController page(deps(acts({QStringLiteral("qr_claim")})), {}, QStringLiteral("3001"), QStringLiteral("5001"));
    test::await(page.load());
    confirmAnswer = false;
    test::await(page.claimTask());
    EXPECT_EQ(sent("/admin/shop/qr_pending/claim"), 0);
    confirmAnswer = true;
    test::await(page.claimTask());
    EXPECT_EQ(sent("/admin/shop/qr_pending/claim"), 1);
    // The first load and the reload after the refused claim; the declined attempt added none.
    EXPECT_EQ(sent("/admin/shop/qr_pending/detail"), 2);
    EXPECT_FALSE(page.inFlight());
}

TEST_F(ShopOpsClaimRulesTest, TheVerdictSheetOffersWithdrawingAloneUntilTheProofWasSeen) {
    // 0 stands for nothing sent, as the verdicts on offer are 1 to 3.
    int sentResult = 0;
    bool recorded = false;
    auto submit = [&](qint64 r) -> QCoro::Task<bool> {
        sentResult = int(r);
        co_return recorded;
    };
    auto confirm = [&](ShopOpsConfirm ask) -> QCoro::Task<bool> {
        asked << ask.content;
        co_return confirmAnswer;
    };
    ShopOpsVerdictController unseen(false, submit, confirm);
    EXPECT_EQ(unseen.options(), (QList<qint64>{3}));
    // The pick is dropped, not kept for later: the submit that follows reports a missing pick and
    // sends nothing.
    unseen.pick(1);  // not offered
    test::await(unseen.submit());
    EXPECT_TRUE(unseen.pickError());
    EXPECT_EQ(sentResult, 0);

    ShopOpsVerdictController seen(true, submit, confirm);
    QSignalSpy done(&seen, &ShopOpsVerdictController::done);
    EXPECT_EQ(seen.options(), (QList<qint64>{1, 2, 3}));
    test::await(seen.submit());
    EXPECT_TRUE(seen.pickError());
    seen.pick(2);
    // Choosing a verdict clears the error at once, without another submit.
    EXPECT_FALSE(seen.pickError());
    confirmAnswer = false;
    test::await(seen.submit());
    EXPECT_EQ(sentResult, 0);  // cancelled: nothing sent
    // The question's content is the effect text of the verdict picked, here number 2.
    EXPECT_EQ(asked.last(), zk::tr(QStringLiteral("shopops_qr_effect_2")));
    confirmAnswer = true;
    test::await(seen.submit());
    EXPECT_EQ(sentResult, 2);
    EXPECT_EQ(done.count(), 0);  // not recorded: stays open with its pick
    EXPECT_EQ(seen.picked(), std::optional<qint64>(2));
    EXPECT_FALSE(seen.inFlight());
    recorded = true;
    // The same pick is sent again without being chosen anew, and done now fires because the submit
    // port reported true.
    test::await(seen.submit());
    EXPECT_EQ(done.count(), 1);
}

// The list's value should be an array. An object, even one with an items key, is read as an empty
// queue and raises no error.
TEST_F(ShopOpsClaimRulesTest, TheQueueAsksItsTabsStateAndReadsAMapAsNoClaims) {
    server.replies[QStringLiteral("/admin/shop/qr_pending/list")] = {ok(Json{{"items", Json::array()}})};
    ShopOpsQrController queue(deps(), {});
    test::await(queue.load());
    EXPECT_TRUE(queue.claims().isEmpty());
    EXPECT_FALSE(queue.errorText().has_value());
    queue.selectTab(1);
    // selectTab starts its load by itself and gives nothing to await, so the test turns the event
    // loop until the second request has been answered.
    ASSERT_TRUE(test::spinUntil([&] { return sent("/admin/shop/qr_pending/list") == 2 && !queue.busy(); }));
    EXPECT_EQ(server.bodies.value(QStringLiteral("/admin/shop/qr_pending/list")).at(0).dump(), R"({"state":0})");
    // The tab's index is not the state it asks for: tab 1 sends state 3.
    EXPECT_EQ(server.bodies.value(QStringLiteral("/admin/shop/qr_pending/list")).at(1).dump(), R"({"state":3})");
    // A denial stays.
    server.replies[QStringLiteral("/admin/shop/qr_pending/list")] = {refused("system.permission_denied"),
                                                                      ok(Json::array())};
    test::await(queue.load());
    // This load gets a good, empty list, yet denied stays set from the refusal before it.
    test::await(queue.load());
    EXPECT_TRUE(queue.denied());
}

// A long queue's cards past its first screens come on the turns after, in the
// reply's order and once each, also when a reload lands before they all came.
TEST_F(ShopOpsClaimRulesTest, ALongQueuesLaterCardsComeInOrderAndOnceEach) {
    Json items = Json::array();
    QStringList expected;
    for (int i = 0; i < 30; ++i) {
        items.push_back(Json{{"merchantid", "3001"}, {"payid", std::to_string(5000 + i)}, {"orderid", "7101"}, {"state", 1}});
        expected << QStringLiteral("shopops_qr_%1").arg(5000 + i);
    }
    // Two equal replies, one for the first load and one for the reload that arrives while cards
    // are still due.
    server.replies[QStringLiteral("/admin/shop/qr_pending/list")] = {ok(items), ok(items)};
    ShopOpsQrController queue(deps(), {});
    ShopOpsQrView view(queue);
    // Looks the column up afresh each time, so a rebuild by a reload cannot leave it reading an
    // old one.
    const auto cards = [&view] {
        QStringList out;
        if (auto* column = view.findChild<AppRowColumn*>())
            for (int i = 0; i < column->count(); ++i) out << column->rowAt(i)->objectName();
        return out;
    };
    test::await(queue.load());
    const QStringList first = cards();
    EXPECT_GT(first.size(), 0);
    // Proves that cards are still outstanding. If all 30 were built at once, the reload below
    // would not meet a half-filled list.
    EXPECT_LT(first.size(), expected.size());
    EXPECT_EQ(first, expected.mid(0, first.size()));
    test::await(queue.load());
    // Waits for at least 30, not exactly 30, so a surplus ends the wait and fails the comparison
    // below instead of timing out.
    ASSERT_TRUE(test::spinUntil([&] { return cards().size() >= expected.size(); }));
    // One more turn lets a leftover batch of the first load arrive, so duplicates would show.
    QCoreApplication::processEvents();
    EXPECT_EQ(cards(), expected);
    EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("shopops_cap_100")), nullptr);
}

TEST_F(ShopOpsClaimRulesTest, RiskBodiesPagingAndTheNewestLoadWinning) {
    const QString path = QStringLiteral("/admin/shop/risk/list");
    const Json case1{{"caseid", "9001"}, {"state", 1}, {"kind", 1}};
    const Json case2{{"caseid", "9002"}, {"state", 1}, {"kind", 2}};
    // A page with more to come, a failure, then the last page, whose empty cursor ends the paging.
    server.replies[path] = {ok(Json{{"items", {case1}}, {"cursor", "1"}}), refused("system.busy"),
                            ok(Json{{"items", {case2}}, {"cursor", ""}})};
    ShopOpsRiskController page(deps(), {});
    test::await(page.load(false));
    ASSERT_EQ(page.cases().size(), 1);
    EXPECT_EQ(page.cursor(), QStringLiteral("1"));
    // A failed next page keeps the list and its cursor, shows nothing.
    test::await(page.load(true));
    EXPECT_EQ(page.cases().size(), 1);
    EXPECT_EQ(page.cursor(), QStringLiteral("1"));
    EXPECT_FALSE(page.errorText().has_value());
    // true asks for the next page and adds to the list; false starts from the first.
    test::await(page.load(true));
    EXPECT_EQ(page.cases().size(), 2);
    EXPECT_TRUE(page.cursor().isEmpty());
    // The third request repeats cursor 1, since the failed second one left it unchanged.
    EXPECT_EQ(server.bodies.value(path).at(2).dump(), R"({"what":"cases","cursor":"1"})");

    // The filter's state alone is sent, and counts one.
    server.replies[path] = {ok(Json{{"items", Json::array()}})};
    ShopOpsRiskController::Ports ports;
    ports.filter = [](AdminShopRiskFilter) -> QCoro::Task<std::optional<AdminShopRiskFilter>> {
        // The second field is 0, which counts as not set: it is missing from the body and from
        // active().
        co_return AdminShopRiskFilter{2, 0};
    };
    ShopOpsRiskController filtered(deps(), ports);
    test::await(filtered.filterTask());
    EXPECT_EQ(filtered.filter().active(), 1);
    EXPECT_EQ(server.bodies.value(path).last().dump(), R"({"what":"cases","state":2})");

    // The orders tab chosen while the cases load: only the orders show.
    test::ReplyGate gate;
    gate.held = true;
    server.gates.insert(path, &gate);
    // The replies are in request order, cases first and orders second. Both requests wait at the
    // gate and resume together.
    server.replies[path] = {ok(Json{{"items", {case1}}}),
                            ok(Json{{"items", {Json{{"merchantid", "3001"}, {"orderid", "7001"}, {"risk", 1}}}}})};
    ShopOpsRiskController racing(deps(), {});
    racing.reload();
    racing.selectTab(1);
    gate.release();
    ASSERT_TRUE(test::spinUntil([&] { return !racing.busy(); }));
    // The cases' answer does arrive, but it belongs to a load that a newer one replaced, so its
    // row is dropped.
    EXPECT_TRUE(racing.cases().isEmpty());
    ASSERT_EQ(racing.orders().size(), 1);
    EXPECT_EQ(server.bodies.value(path).last().dump(), R"({"what":"orders"})");
}

TEST_F(ShopOpsClaimRulesTest, ACasesFiguresAndOrdersAreTheLabelledAndValidOnes) {
    // Mixes what is accepted with what is not. refunds_7d is a plain number and is still left out,
    // so being a number is not enough to get a line; the numeric string in hours is accepted.
    const Json detail = parseJsonOrThrow(
        R"({"orders_24h": 14, "note": "x", "hours": "36", "days": [1], "stores": 2.5, "refunds_7d": 3,
            "orderids": ["7001", 7002, "0123", "7003", ""]})");
    const QList<QPair<QString, QString>> lines = adminShopRiskDetailLines(detail);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), (QPair<QString, QString>{QStringLiteral("orders_24h"), QStringLiteral("14")}));
    EXPECT_EQ(lines.at(1), (QPair<QString, QString>{QStringLiteral("hours"), QStringLiteral("36")}));
    EXPECT_EQ(lines.at(2), (QPair<QString, QString>{QStringLiteral("stores"), QStringLiteral("2.5")}));
    // 7002 is dropped for being a number and not a string, 0123 for its leading zero, and the last
    // entry for being empty.
    EXPECT_EQ(adminShopRiskOrderIds(detail), (QStringList{QStringLiteral("7001"), QStringLiteral("7003")}));
    // A single id in place of the array gives no ids; it is not read as a list of one.
    EXPECT_TRUE(adminShopRiskOrderIds(Json{{"orderids", "7001"}}).isEmpty());

    // Close only an open case, and only with the act.
    ShopOpsRiskController page(deps(acts({QStringLiteral("risk_close")})), {});
    // The acts come from the access call, so mayClose has nothing to go by until it has finished.
    test::await(page.access());
    AdminShopRiskCase open;
    open.state = 1;
    AdminShopRiskCase done;
    done.state = 2;
    EXPECT_TRUE(page.mayClose(open));
    EXPECT_FALSE(page.mayClose(done));
    ShopOpsRiskController unknown(deps(std::nullopt), {});
    test::await(unknown.access());
    EXPECT_FALSE(unknown.mayClose(open));
}

// Checks the note rule by itself first, then the sheet: missing inputs, a refusal that keeps it
// open, and a conflict that ends it.
TEST_F(ShopOpsClaimRulesTest, TheCloseSheetChecksFirstAndClosesAfterAConflict) {
    struct NoteCase {
        QString note;
        std::optional<QString> error;
    };
    // The length is counted after trimming. The third note is 202 characters with its two spaces
    // and fits as 200, while 201 letters without spaces do not. The errors are text keys, not
    // translated texts.
    for (const NoteCase& c : QList<NoteCase>{{QStringLiteral("   "), QStringLiteral("shopops_err_note_required")},
                                              {QString(200, QLatin1Char('a')), std::nullopt},
                                              {QStringLiteral(" ") + QString(200, QLatin1Char('a')) + QStringLiteral(" "), std::nullopt},
                                              {QString(201, QLatin1Char('a')), QStringLiteral("shopops_err_note_long")}}) {
        EXPECT_EQ(shopOpsNoteError(c.note, true), c.error) << c.note.size();
    }
    // 200 characters outside the basic plane are 400 UTF-16 units and still fit.
    QString wide;
    // Each of these characters takes two UTF-16 units, so a check on QString::size() would see 400
    // and refuse the note.
    for (int i = 0; i < 200; ++i) wide += QString::fromUcs4(U"\U0001F600", 1);
    EXPECT_EQ(shopOpsNoteError(wide, true), std::nullopt);

    AdminShopRiskCase rc;
    rc.caseid = QStringLiteral("9001");
    rc.state = 1;
    ShopOpsRiskCloseController sheet(rc, deps().api, {});
    QSignalSpy done(&sheet, &ShopOpsRiskCloseController::done);
    test::await(sheet.submit());
    // Both missing inputs are reported by one submit, and neither lets a request out.
    EXPECT_EQ(sheet.errors().value(QStringLiteral("state")), QStringLiteral("shopops_err_pick"));
    EXPECT_EQ(sheet.errors().value(QStringLiteral("note")), QStringLiteral("shopops_err_note_required"));
    EXPECT_EQ(sent("/admin/shop/risk/close"), 0);
    sheet.pickOutcome(3);
    sheet.setNote(QStringLiteral("  checked  "));
    server.stepKey = QStringLiteral("shop.forbidden");
    test::await(sheet.submit());
    EXPECT_EQ(done.count(), 0);  // refused: open with its inputs
    EXPECT_EQ(sheet.outcome(), std::optional<qint64>(3));
    // The note goes out trimmed, though it was set with spaces around it.
    EXPECT_EQ(server.bodies.value(QStringLiteral("/admin/shop/risk/close")).last().dump(),
              R"({"caseid":"9001","state":3,"note":"checked"})");
    server.stepKey = QStringLiteral("shop.conflict");
    test::await(sheet.submit());
    // The spy counts over both submits, so this single signal came from the conflict, which
    // finishes the sheet just as a success would.
    EXPECT_EQ(done.count(), 1);
}

TEST_F(ShopOpsClaimRulesTest, ThePenaltyIsOfferedForStoresItMayStartForAndStartsOnceTheSheetHasClosed) {
    // mayStart has three values: yes, no and not known. Only a yes, together with a store as
    // subject and an id for it, leads to an offer.
    struct PenaltyCase {
        const char* name;
        std::optional<bool> mayStart;
        qint64 subjectKind;
        const char* subject;
        bool offered;
    };
    for (const PenaltyCase& pc : QList<PenaltyCase>{{"store", true, 1, "3001", true},
                                                    {"buyer", true, 2, "20002", false},
                                                    {"store without id", true, 1, "", false},
                                                    {"not startable", false, 1, "3001", false},
                                                    {"startable unknown", std::nullopt, 1, "3001", false}}) {
        SCOPED_TRACE(pc.name);
        QStringList events;
        QList<Json> launched;
        ShopOpsClaimDeps d = deps(acts({QStringLiteral("risk_close")}));
        // Hides the fixture's list of the same name. This one collects the process types asked
        // about, afresh for each case.
        QStringList asked;
        d.canStart = [&asked, pc](QString biztype) -> QCoro::Task<std::optional<bool>> {
            asked << biztype;
            co_return std::optional<bool>(pc.mayStart);
        };
        // Notes the start in the same list as the sheet's closing, so one comparison settles which
        // came first.
        d.launch = [&](QWidget*, QString biztype, Json data) -> QCoro::Task<std::optional<ShopOpsStartResult>> {
            events << QStringLiteral("launch ") + biztype;
            launched << data;
            co_return std::nullopt;
        };
        bool offered = false;
        ShopOpsRiskController::Ports ports;
        ports.closeSheet = [&](ShopOpsRiskCloseController* sheet) -> QCoro::Task<> {
            // The port takes ownership of the sheet it is handed, so the sheet is gone once this
            // coroutine ends.
            std::unique_ptr<ShopOpsRiskCloseController> owned(sheet);
            offered = sheet->hasPenalty();
            QSignalSpy closing(sheet, &ShopOpsRiskCloseController::penaltyAsked);
            // Called in every case, also where no penalty is offered; there it must neither signal
            // nor start anything later.
            sheet->penaltyNow();
            // The sheet asks to close; nothing starts while it is still up.
            EXPECT_EQ(closing.count(), offered ? 1 : 0);
            EXPECT_TRUE(events.isEmpty());
            // Written as the port's last act, so a launch entry after it shows that the controller
            // waited for the port to return.
            events << QStringLiteral("closed");
            co_return;
        };
        ShopOpsRiskController page(d, ports);
        test::await(page.access());
        EXPECT_EQ(asked, QStringList{QStringLiteral("shop_penalty")});
        AdminShopRiskCase rc;
        rc.caseid = QStringLiteral("9001");
        rc.state = 1;
        rc.subjectKind = pc.subjectKind;
        rc.subject = QString::fromLatin1(pc.subject);
        // Taken after access, so the difference below belongs to closeTask alone.
        const int lists = sent("/admin/shop/risk/list");
        test::await(page.closeTask(rc));
        EXPECT_EQ(offered, pc.offered);
        if (pc.offered) {
            EXPECT_EQ(events, (QStringList{QStringLiteral("closed"), QStringLiteral("launch shop_penalty")}));
            ASSERT_EQ(launched.size(), 1);
            // The case's subject becomes the merchantid, and nothing else about the case is passed
            // on.
            EXPECT_EQ(launched.first().dump(), R"({"merchantid":"3001"})");
        } else {
            EXPECT_EQ(events, QStringList{QStringLiteral("closed")});
        }
        // Whatever the sheet ended with, the list reads again.
        EXPECT_EQ(sent("/admin/shop/risk/list"), lists + 1);
    }
}

// Four loads take the four replies in order: a failure with nothing to keep, two entries, a
// failure over them, and a reply without items.
TEST_F(ShopOpsClaimRulesTest, TheHistoryKeepsItsEntriesThroughAFailedReload) {
    const QString path = QStringLiteral("/admin/shop/store/qr_history");
    server.replies[path] = {refused("system.busy"), ok(Json{{"items", {Json{{"action", 206}}, Json{{"action", 9}}}}}),
                            refused("system.busy"), ok(Json::object())};
    ShopOpsQrHistoryController page(deps(), QStringLiteral("3001"));
    test::await(page.load());
    // No value means never loaded, which differs from the empty list that the last load gives.
    EXPECT_FALSE(page.entries().has_value());
    EXPECT_TRUE(page.errorText().has_value());
    test::await(page.load());
    ASSERT_TRUE(page.entries().has_value());
    ASSERT_EQ(page.entries()->size(), 2);
    EXPECT_EQ(adminShopQrHistActionKey(page.entries()->at(0).action), QStringLiteral("shopops_qrh_206"));
    // Action 206 has its own label, while 9 falls back to the common one and its entry is still
    // kept.
    EXPECT_EQ(adminShopQrHistActionKey(page.entries()->at(1).action), QStringLiteral("shopops_other"));
    test::await(page.load());
    // The failed third load leaves both entries in place.
    EXPECT_EQ(page.entries()->size(), 2);
    // Without "items": no entries, not an error.
    test::await(page.load());
    // A successful reply replaces the kept entries even when it brings none, and clears the error
    // of the load before.
    EXPECT_TRUE(page.entries()->isEmpty());
    EXPECT_FALSE(page.errorText().has_value());
    EXPECT_EQ(server.bodies.value(path).first().dump(), R"({"merchantid":"3001"})");
}

}  // namespace zk::shop_ops_claim_rules_test
