// The transfer page's controller against a scripted balance client: who can
// be picked, how a look-up is guarded, what the form lets through, which asset
// is chosen, and that answers arriving after the page closed change nothing.
#include "features/money/balance/balance_transfer_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "support/test_util.h"

#include <coroutine>

#include <gtest/gtest.h>

namespace zk::test {

namespace balance_transfer_controller_test_detail {

// Holds a reply until the test opens it.
struct Gate {
    // Room for a single suspended coroutine: a second one awaiting the same closed gate would
    // overwrite the first handle.
    std::coroutine_handle<> waiter;
    bool open = false;
    bool await_ready() const noexcept { return open; }
    void await_suspend(std::coroutine_handle<> h) noexcept { waiter = h; }
    void await_resume() const noexcept {}
    void release() {
        open = true;
        if (auto h = std::exchange(waiter, nullptr)) h.resume();
    }
};

// The reason is blanked when ok is true, so whatever text is passed with an allowed capability is
// dropped.
Json cap(bool ok, const char* reason) { return Json{{"ok", ok}, {"reason", ok ? "" : reason}}; }

// Amounts are strings in minor units: a min of "100" with 2 decimals means 1.00. Kind 2 gets an
// empty symbol, and any other kind gets RM whatever its code.
Json asset(const char* code, int kind, int decimals, Json transfer, const char* min = "1") {
    return Json{{"asset", code}, {"kind", kind},   {"decimals", decimals}, {"state", 1},
                {"symbol", kind == 2 ? "" : "RM"}, {"min", min}, {"caps", {{"transfer", transfer}}}};
}

// Plays the server. Its fields are read when a request runs, not when the api is built, so a test
// can change them between two calls and the next reply follows.
struct Ledger {
    // MYR and PTS allow transfer and JPY does not, so two assets can be chosen. MYR comes first,
    // and it is the one the tests find selected after onInit.
    Json assets = Json::array({asset("MYR", 1, 2, cap(true, ""), "100"), asset("PTS", 2, 0, cap(true, "")),
                               asset("JPY", 1, 0, cap(false, "paused"))});
    // In minor units: 5000 is RM50.00 for MYR, while 70 is 70 whole PTS. JPY has no account.
    Json accounts = Json::array({Json{{"asset", "MYR"}, {"avail", "5000"}, {"frozen", "0"}, {"state", 1}},
                                 Json{{"asset", "PTS"}, {"avail", "70"}, {"frozen", "0"}, {"state", 1}}});
    QString answerSn;  // the sn a look-up answers; "" the one asked
    // Keyed by the sn asked for, and checked before answerSn, so a refusal wins when both are set.
    QHash<QString, Json> refusals;  // sn -> the failure its look-up answers
    QList<bool> silent;             // of each look-up posted
    QStringList posted;
    Gate* hold = nullptr;  // the next reply waits for it

    // The reply function captures this, so the ledger has to outlive each BalanceApi made here.
    BalanceApi api() {
        // A coroutine lambda keeps its captures in the closure object, not in the coroutine frame,
        // so the closure must still exist when a held reply resumes.
        auto post = keepCaptures([this](QString path, Json body, bool quiet) -> QCoro::Task<Result> {
            // Recorded before the gate, so a request that is still waiting for its reply already
            // counts as posted.
            posted << path;
            // Taking the pointer out and leaving null makes the hold one-shot: this reply waits,
            // and later ones answer at once unless hold is set again.
            if (Gate* g = std::exchange(hold, nullptr)) {
                Gate& gate = *g;
                co_await gate;
            }
            // Built from the current assets and accounts on each call, which is how a reload sees
            // capabilities a test has just edited.
            if (path == QLatin1String("/balance/home")) {
                co_return Result::fromMap(Json{{"state", 1},
                                               {"value",
                                                {{"enable", true}, {"kyc", true}, {"assets", assets},
                                                 {"accounts", accounts}, {"recent", Json::array()},
                                                 {"fx", {{"fiat", "MYR"}, {"source", ""}, {"rates", Json::object()}}}}}});
            }
            if (path == QLatin1String("/balance/peer/lookup")) {
                const QString asked = toQString(body["sn"].get<std::string>());
                // Noted before the refusal check, so refused look-ups are listed too.
                silent << quiet;
                if (refusals.contains(asked)) co_return Result::fromMap(refusals.value(asked));
                const QString sn = answerSn.isEmpty() ? asked : answerSn;
                co_return Result::fromMap(Json{
                    {"state", 1},
                    {"value", {{"peer", {{"sn", toStd(sn)}, {"name", "Ann"}, {"avatar", ""}, {"realname", "Ann Lee"}}},
                               {"first", true}}}});
            }
            // An unscripted path gets an ordinary failure reply, so the caller goes through its
            // error handling instead of waiting for ever.
            co_return Result::fromMap(Json{{"state", -1}, {"key", "bad.path"}, {"message", "bad path"}});
        });
        return BalanceApi(post, {}, {});
    }
};

// The dependencies hand the controller lambdas over this and a pointer to friends. The controller
// is declared last and so destroyed first, while everything it refers to still exists; keep that
// order, and do not move a fixture once it is built.
struct TransferPageFixture {
    Ledger ledger;
    Rx<QList<Friend>> friends;
    QStringList warnings;
    std::unique_ptr<BalanceTransferController> c;

    // Without args the payee is picked on the page; with args it is locked from the start. onInit
    // is left to the test, so that the ledger can be scripted before the first request.
    explicit TransferPageFixture(std::optional<BalanceTransferArgs> args = std::nullopt) {
        BalancePageDeps deps;
        deps.api = [this] { return ledger.api(); };
        // The user's own sn in all these tests: 10001 must be neither listed as a friend nor
        // looked up.
        deps.selfSn = [] { return QStringLiteral("10001"); };
        deps.warn = [this](QString text) { warnings << text; };
        deps.friends = &friends;
        c = std::make_unique<BalanceTransferController>(deps, std::move(args));
    }
};

Friend friendOf(const char* sn, qint64 state = Friend::kActive) {
    Friend f;
    f.sn = QString::fromLatin1(sn);
    f.name = QStringLiteral("F") + f.sn;
    f.state = state;
    return f;
}

}  // namespace balance_transfer_controller_test_detail

using namespace balance_transfer_controller_test_detail;

// One friend per rule: 20002 is not in the active state, "abc" is not a number, 10001 is the user,
// and the last has 21 digits where an sn may have 20. Only 20001 passes.
TEST(BalanceTransferControllerTest, ListsOnlyActiveFriendsWithAnSnOtherThanTheUsersOwn) {
    TransferPageFixture page;
    page.friends.set({friendOf("20001"), friendOf("20002", 2), friendOf("abc"), friendOf("10001"),
                      friendOf("123456789012345678901")});
    QStringList sns;
    for (const Friend& f : page.c->pick().friends()) sns << f.sn;
    EXPECT_EQ(sns, QStringList{QStringLiteral("20001")});
}

// A friend the server has no payee for: the page's own text (never the
// server's), and the friend is not offered again on this visit; any other
// refusal says the load failed and keeps the friend.
TEST(BalanceTransferControllerTest, AFriendNobodyCanPayIsLeftOutWithThePagesText) {
    struct Case {
        const char* name;
        const char* key;
        const char* text;
        QStringList listed;
    };
    const Case cases[] = {
        {"no such payee", "balance.peer_not_found", "balance_peer_unknown", {QStringLiteral("20002")}},
        {"another refusal", "balance.disabled", "msg_load_failed", {QStringLiteral("20001"), QStringLiteral("20002")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferPageFixture page;
        page.friends.set({friendOf("20001"), friendOf("20002")});
        // The refusal carries its own message, "no such user", so the warning check below would
        // fail if the server's text were shown.
        page.ledger.refusals.insert(QStringLiteral("20001"),
                                    Json{{"state", -1}, {"key", c.key}, {"message", "no such user"}});
        await(page.c->pick().pickFriend(friendOf("20001")));
        EXPECT_EQ(page.warnings, QStringList{zk::tr(QString::fromLatin1(c.text))});
        // The look-up is posted with the quiet flag set, and the page gives exactly one warning of
        // its own.
        EXPECT_EQ(page.ledger.silent, QList<bool>{true});
        EXPECT_EQ(page.c->step().get(), TransferStep::pick);
        // The look-up mark has to be cleared after a failure as well, since a look-up still marked
        // as running makes the page ignore the next one.
        EXPECT_TRUE(page.c->pick().lookingUp().get().isEmpty());
        QStringList sns;
        for (const Friend& f : page.c->pick().friends()) sns << f.sn;
        EXPECT_EQ(sns, c.listed);
    }
}

TEST(BalanceTransferControllerTest, LookupsAreGuarded) {
    struct Case {
        const char* typed;
        const char* answers;  // "" the sn asked
        bool found;
        QString warning;  // "" none
        int posts;
    };
    const QString notAnSn = tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QStringLiteral("20")}});
    // An sn that can be refused locally costs no post. An answer for 20009 when 20001 was asked
    // costs one, because the mismatch shows only once the reply is in. An empty field gives
    // neither a post nor a warning.
    const Case cases[] = {
        {"20001", "", true, "", 1},
        {" 20001 ", "", true, "", 1},                                          // trimmed
        {"10001", "", false, tr(QStringLiteral("balance_self_transfer")), 0},  // the user's own sn never leaves
        {"20001", "20009", false, tr(QStringLiteral("balance_peer_unknown")), 1},  // an answer for another sn
        {"20a01", "", false, notAnSn, 0},      // not an sn: kept as typed, refused with the field's error
        {"2000,1", "", false, notAnSn, 0},     // never the sn 20001
        {"", "", false, "", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        TransferPageFixture page;
        page.c->onInit();
        // Drops what onInit posted, so the count below is of look-ups alone.
        page.ledger.posted.clear();
        page.ledger.answerSn = QString::fromLatin1(k.answers);
        page.c->pick().snCtl.setText(QString::fromLatin1(k.typed));
        await(page.c->pick().searchSn());
        EXPECT_EQ(page.c->pick().found().get().has_value(), k.found);
        EXPECT_EQ(page.warnings, k.warning.isEmpty() ? QStringList{} : QStringList{k.warning});
        EXPECT_EQ(page.ledger.posted.size(), k.posts);
        EXPECT_TRUE(page.c->pick().lookingUp().get().isEmpty());
    }
}

TEST(BalanceTransferControllerTest, OneLookupAtATime) {
    TransferPageFixture page;
    page.c->onInit();
    Gate gate;
    // Set after onInit, because the next request of any kind takes the gate and a home load would
    // use it up.
    page.ledger.hold = &gate;
    // The task is kept, not awaited: it runs as far as the closed gate and stops there, with its
    // request posted and 20001 marked as being looked up.
    auto first = page.c->pick().pickFriend(friendOf("20001"));
    EXPECT_EQ(page.c->pick().lookingUp().get(), QStringLiteral("20001"));
    // A second pick or search while the first runs is ignored.
    const qsizetype posted = page.ledger.posted.size();
    await(page.c->pick().pickFriend(friendOf("20002")));
    page.c->pick().snCtl.setText(QStringLiteral("20003"));
    await(page.c->pick().searchSn());
    EXPECT_EQ(page.ledger.posted.size(), posted);
    EXPECT_EQ(page.c->step().get(), TransferStep::pick);
    // Closes the page while the first look-up is still waiting for its reply.
    page.c->onClose();
}

// The real name and the first-time flag come from the look-up reply, not from the friend entry,
// whose name is "F20001".
TEST(BalanceTransferControllerTest, PickingAFriendMovesToTheAmountWithTheFirstTimeFlag) {
    TransferPageFixture page;
    page.c->onInit();
    await(page.c->pick().pickFriend(friendOf("20001")));
    EXPECT_EQ(page.c->step().get(), TransferStep::amount);
    ASSERT_TRUE(page.c->flow().payee().get().has_value());
    EXPECT_EQ(page.c->flow().payee().get()->realname, QStringLiteral("Ann Lee"));
    EXPECT_TRUE(page.c->flow().firstTime().get());
    // A payee picked from the friends reports source 1; a locked one reports the number given in
    // its args.
    EXPECT_EQ(page.c->source(), 1);
    // Back to the pick keeps the payee and the inputs.
    page.c->amountCtl().setText(QStringLiteral("12"));
    page.c->back();
    EXPECT_EQ(page.c->step().get(), TransferStep::pick);
    EXPECT_EQ(page.c->amountCtl().value(), QStringLiteral("12"));
    EXPECT_TRUE(page.c->flow().payee().get().has_value());
}

// The bounds are inclusive and compared in minor units: "0.99" is 99, under the minimum of 100,
// and "50.01" is 5001, over the available 5000, while "1" and "50" sit exactly on the limits and
// pass.
TEST(BalanceTransferControllerTest, TheFormLetsThroughAmountsBetweenTheMinimumAndTheAvailable) {
    struct Case {
        const char* amount;
        const char* remark;
        std::optional<int> minor;  // none: refused
        const char* amountError;
        const char* remarkError;
    };
    // One character over the limit of fifty. The table says "long" for it, and the loop swaps in
    // the real text.
    const QString longRemark = QString(51, QLatin1Char('r'));
    const Case cases[] = {
        {"0", "", std::nullopt, "balance_transfer_amount_bad", ""},
        {"", "", std::nullopt, "balance_transfer_amount_bad", ""},
        {"1.", "", std::nullopt, "balance_transfer_amount_bad", ""},
        {"0.99", "", std::nullopt, "balance_transfer_amount_min", ""},
        {"1", "", 100, "", ""},          // the minimum
        {"50", "  lunch  ", 5000, "", ""},  // all that is available
        {"50.01", "", std::nullopt, "balance_transfer_amount_over", ""},
        {"2", "long", std::nullopt, "", "balance_remark_too_long"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.amount);
        TransferPageFixture page;
        page.c->onInit();
        // Checked first because the limits come from the loaded asset: the expected numbers hold
        // only for MYR.
        ASSERT_EQ(page.c->assetLoad().get(), TransferLoad::ready);
        ASSERT_EQ(page.c->flow().asset().get()->asset, QStringLiteral("MYR"));
        page.c->amountCtl().setText(QString::fromLatin1(k.amount));
        page.c->remarkCtl().setText(QString::fromLatin1(k.remark) == QLatin1String("long") ? longRemark
                                                                                           : QString::fromLatin1(k.remark));
        const std::optional<BigInt> got = page.c->checkForm();
        EXPECT_EQ(got.has_value(), k.minor.has_value());
        if (got && k.minor) EXPECT_EQ(*got, BigInt(*k.minor));
        // Stays empty when no amount error is expected. Only the minimum error takes a parameter,
        // the limit formatted with symbol and decimals: 100 becomes RM1.00.
        QString wantAmount;
        if (*k.amountError) {
            wantAmount = QLatin1String(k.amountError) == QLatin1String("balance_transfer_amount_min")
                             ? tr(QStringLiteral("balance_transfer_amount_min"), {{QStringLiteral("min"), QStringLiteral("RM1.00")}})
                             : tr(QString::fromLatin1(k.amountError));
        }
        EXPECT_EQ(page.c->amountError().get(), wantAmount);
        EXPECT_EQ(page.c->remarkError().get(), *k.remarkError ? tr(QString::fromLatin1(k.remarkError)) : QString());
    }
}

// Each flag is two code points of two UTF-16 units each, so 25 flags make 50 code points but a
// QString size of 100. A limit on size() would refuse them; one more "x" makes 51 code points and
// is refused.
TEST(BalanceTransferControllerTest, ARemarkOfFiftyCodePointsPassesWhateverItsUtf16Length) {
    TransferPageFixture page;
    page.c->onInit();
    page.c->amountCtl().setText(QStringLiteral("2"));
    QString flags;
    for (int i = 0; i < 25; ++i) flags += QString::fromUtf8("\xF0\x9F\x87\xB2\xF0\x9F\x87\xBE");  // two code points each
    page.c->remarkCtl().setText(flags);
    EXPECT_TRUE(page.c->checkForm().has_value());
    page.c->remarkCtl().setText(flags + QStringLiteral("x"));
    EXPECT_FALSE(page.c->checkForm().has_value());
}

TEST(BalanceTransferControllerTest, AnAssetOfFewerDecimalsClearsAnAmountItCannotHold) {
    TransferPageFixture page;
    page.c->onInit();
    page.c->amountCtl().setText(QStringLiteral("1.25"));
    const std::optional<BalanceHome>& home = page.c->home().get();
    ASSERT_TRUE(home.has_value());
    // Paused: not chosen.
    page.c->selectAsset(*home->assetOf(QStringLiteral("JPY")));
    EXPECT_EQ(page.c->flow().asset().get()->asset, QStringLiteral("MYR"));
    EXPECT_EQ(page.c->amountCtl().value(), QStringLiteral("1.25"));
    // PTS has no decimals, so 1.25 cannot be expressed in it and the field is emptied rather than
    // rounded. The refused switch to JPY above left the amount alone.
    page.c->selectAsset(*home->assetOf(QStringLiteral("PTS")));
    EXPECT_EQ(page.c->flow().asset().get()->asset, QStringLiteral("PTS"));
    EXPECT_TRUE(page.c->amountCtl().value().isEmpty());
    // MYR and PTS; the paused JPY is not counted.
    EXPECT_EQ(page.c->transferableCount(), 2);
    EXPECT_TRUE(page.c->canPickAsset());
}

TEST(BalanceTransferControllerTest, AReloadReplacesAnAssetThatNoLongerAllowsTransfer) {
    TransferPageFixture page;
    page.c->onInit();
    // Index 0 is MYR, the selected asset. Once it is barred, the reload moves on to PTS, the next
    // one that allows transfer.
    page.ledger.assets[0]["caps"]["transfer"] = cap(false, "kyc_required");
    await(page.c->loadAssets());
    EXPECT_EQ(page.c->flow().asset().get()->asset, QStringLiteral("PTS"));
    // Now none of the three allows transfer, so the selection becomes empty and the form cannot
    // proceed.
    page.ledger.assets[1]["caps"]["transfer"] = cap(false, "paused");
    await(page.c->loadAssets());
    EXPECT_FALSE(page.c->flow().asset().get().has_value());
    EXPECT_FALSE(page.c->canProceed());
}

TEST(BalanceTransferControllerTest, ALockedPayeeStartsOnTheAmountAndAnAnswerForAnotherSnIsAnError) {
    for (const bool other : {false, true}) {
        SCOPED_TRACE(other);
        TransferPageFixture page(BalanceTransferArgs{QStringLiteral("20001"), QStringLiteral("Ann"), 2});
        // Has to be set before onInit, which looks up the locked payee itself. With no gate in
        // place the reply arrives during that call, so the load state can be checked right after
        // it.
        if (other) page.ledger.answerSn = QStringLiteral("20009");
        page.c->onInit();
        EXPECT_EQ(page.c->step().get(), TransferStep::amount);
        EXPECT_EQ(page.c->peerLoad().get(), other ? TransferLoad::error : TransferLoad::ready);
        // A payee that failed to load blocks the form, although the page is already on the amount
        // step.
        EXPECT_EQ(page.c->canProceed(), !other);
        EXPECT_EQ(page.c->source(), 2);
        page.c->back();  // a locked payee cannot change: nothing to pick
        EXPECT_EQ(page.c->step().get(), TransferStep::amount);
    }
}

}  // namespace zk::test
