/*
 * Drives the send flow from confirmation to answer against a ledger in memory, mainly to show that
 * a retried payment is debited once. A Page calls prepareConfirm and submit; its send hook calls
 * BalanceApi::transfer, which posts, compares the returned summary and opens the step-up dialog,
 * where the ledger commits and answers through the request's callbacks. The idempotency key ties
 * these steps together: it stays with unchanged parts until the payment is settled.
 * BalanceUncertainKeys carries it across pages and restarts through KvBox, which the tests share,
 * so those that use it first close it and point it at a fresh directory.
 */
#include "services/money/balance/balance_api.h"
#include "services/money/balance/balance_prefs.h"
#include "services/money/balance/balance_send_flow.h"
#include "services/money/balance/balance_uncertain_keys.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <QFile>

#include <gtest/gtest.h>

namespace zk::test {

namespace balance_send_flow_test_detail {

// The key doubles as the message. The value is left out when null, so a plain failure has no value
// member at all.
Json failure(const char* key, Json value = nullptr) {
    Json m{{"state", -1}, {"key", key}, {"message", key}};
    if (!value.is_null()) m["value"] = std::move(value);
    return m;
}

// A ledger that answers "/balance/transfer" with a trading-password plan whose
// summary is built from the request, and pays each idempotency key once.
struct FakeLedger {
    // How the step-up dialog ends. With finish it commits, with close it returns without calling
    // back, and with businessFailure it reports an error without touching the ledger, so nothing
    // is debited.
    enum class Dialog { finish, close, businessFailure };
    int posts = 0;
    int debits = 0;
    int dialogs = 0;
    int prompts = 0;
    // Makes the summary show 999 in its text and its amount alike: it agrees with itself but not
    // with the request.
    bool alterSummary = false;
    bool tradingPwdFirst = false;
    // Works once: commit clears it, so the retry is answered.
    bool dropNextReply = false;
    bool planWithoutTx = false;
    Dialog dialog = Dialog::finish;
    // Filled by the first post of a transfer, whether or not a commit follows, so it also shows
    // the keys of attempts that ended at the dialog.
    QStringList idemsSeen;
    QHash<QString, Json> byIdem;  // idem -> the body first paid with it
    Json lastBody;

    Json summaryOf(const Json& body) const {
        const QString idem = toQString(body["idem"].get<std::string>());
        const QString sn = toQString(body["peer_sn"].get<std::string>());
        const QString amount = toQString(body["amount"].get<std::string>());
        // The reference uses the full route, although the client posts to the shorter path
        // "/balance/transfer".
        const QString ref = TransferTxExpect::reference(QStringLiteral("/api/v1/balance/transfer"), idem);
        const QString shown = alterSummary ? QStringLiteral("999") : amount;
        const QString text = QStringLiteral("tx2|transfer|%1|%2|%3|%4")
                                 .arg(toQString(body["asset"].get<std::string>()), shown, TxSummary::maskSn(sn), ref);
        return Json{{"text", toStd(text)}, {"op", "transfer"}, {"asset", body["asset"]}, {"amount", toStd(shown)},
                    {"decimals", 2}, {"payee", toStd(TxSummary::maskSn(sn))}, {"payee_sn", body["peer_sn"]},
                    {"payee_name", "Ann Lee"}};
    }

    // Acts as an idempotent server. A new key stores its body and debits; a known key with the
    // same body is answered again without a debit; a known key with another body is a conflict.
    Result commit(const Json& body) {
        const QString idem = toQString(body["idem"].get<std::string>());
        Json withoutKey = body;
        if (byIdem.contains(idem)) {
            if (byIdem[idem] != withoutKey) return Result::fromMap(failure("balance.idem_conflict"));
        } else {
            byIdem.insert(idem, withoutKey);
            ++debits;
        }
        // Checked after the debit, so a dropped reply stands for the worst case: the money has
        // moved and the client has not heard of it.
        if (dropNextReply) {
            dropNextReply = false;
            return Result();
        }
        return Result::fromMap(Json{{"state", 1},
                                    {"value",
                                     {{"peer", {{"sn", body["peer_sn"]}}},
                                      {"txnid", std::to_string(100 + byIdem.keys().indexOf(idem))},
                                      {"state", 20},
                                      {"asset", body["asset"]},
                                      {"amount", body["amount"]}}}});
    }

    // The three hooks hold this ledger by pointer, so it must outlive the client and stay where it
    // is.
    BalanceApi api() {
        auto post = [this](QString path, Json body, bool) -> QCoro::Task<Result> {
            ++posts;
            lastBody = body;
            if (path != QLatin1String("/balance/transfer")) co_return Result::fromMap(failure("bad.path"));
            idemsSeen << toQString(body["idem"].get<std::string>());
            // This answer comes in place of a plan, so the client has no summary to check and no
            // dialog to open.
            if (tradingPwdFirst) co_return Result::fromMap(failure("account.tradingpwd_first"));
            Json plan{{"sn", "1"}, {"steps", {{"tradingpwd", false}}}};
            if (!planWithoutTx) plan["tx"] = summaryOf(body);
            co_return Result::fromMap(failure("verify.required", plan));
        };
        // The dialog waits on onFinish. A lambda coroutine reads its captures from the closure
        // object, not from its own frame, so the closure has to live as long as the coroutine
        // runs.
        auto open = keepCaptures([this](StepUpRequest request, StepUpCompletion onFinish) -> QCoro::Task<> {
            ++dialogs;
            if (dialog == Dialog::close) co_return;
            if (dialog == Dialog::businessFailure) {
                request.onBusinessError(Result::fromMap(failure("balance.insufficient")));
                co_return;
            }
            // As the real dialog: the last step goes out; a reply that says
            // nothing of the outcome is heard as unknown.
            const Result answer = commit(request.data);
            if (answer.isSuccess()) {
                co_await onFinish(*answer.value());
            } else if (outcomeNotKnown(answer)) {
                request.onUnknown(answer);
            } else {
                request.onBusinessError(answer);
            }
        });
        auto ask = [this]() -> QCoro::Task<> {
            ++prompts;
            co_return;
        };
        return BalanceApi(post, open, ask);
    }
};

// A transfer page's use of the flow, reduced to its fields.
struct Page {
    // The order of these members matters, since they are initialised from top to bottom: api needs
    // the ledger, and flow calls hooks(), which copies the uncertain pointer. Declared after flow,
    // that pointer would be read before the constructor had set it.
    FakeLedger ledger;
    BalanceApi api = ledger.api();
    QString amountText = QStringLiteral("15.00");
    QString remark = QStringLiteral("lunch");
    BalanceUncertainKeys* uncertain = nullptr;
    BalanceSendFlow flow{hooks()};

    // The closures hold this page and read its fields when called, so a test may change the
    // remark, the amount or the client between two submits. The page must therefore not be copied
    // or moved.
    BalanceSendHooks hooks() {
        BalanceSendHooks h;
        h.readyToConfirm = [this] { return flow.payee().get().has_value() && flow.asset().get().has_value(); };
        // Knows just the two texts the tests use; another text counts as a form that cannot be
        // sent.
        h.checkForm = [this]() -> std::optional<BigInt> {
            if (amountText == QLatin1String("15.00")) return BigInt(1500);
            if (amountText == QLatin1String("16.00")) return BigInt(1600);
            return std::nullopt;
        };
        h.sendRemark = [this] { return remark; };
        h.send = [this](BigInt amount, QString idem) {
            return api.transfer(amount, flow.asset().get()->asset, flow.asset().get()->decimals, idem, flow.payee().get()->realname,
                                flow.payee().get()->sn, remark, 1);
        };
        h.sendNav = [](RouteId, std::any) {};
        h.uncertain = uncertain;
        // Kept keys are filed under this account, so tests that count them must ask for the same
        // one.
        h.account = [] { return QStringLiteral("10001"); };
        return h;
    }

    // The name and the two decimals have to equal what summaryOf puts in the summary, or each
    // transfer would end as a mismatch.
    explicit Page(BalanceUncertainKeys* keys = nullptr) : uncertain(keys) {
        BalancePeer peer;
        peer.sn = QStringLiteral("12345678");
        peer.realname = QStringLiteral("Ann Lee");
        flow.setPayee(peer);
        BalanceAsset asset = BalanceAsset::placeholder(QStringLiteral("MYR"));
        asset.decimals = 2;
        flow.setAsset(asset);
    }

    // Closes the last confirmation first, because prepareConfirm refuses while one is open.
    // Nullopt can mean that the confirmation was refused or that the submit gave no result, so
    // tests also look at posts, keys or the notice.
    std::optional<BalanceSendResult> confirmAndSubmit() {
        flow.confirmClosed();
        if (!flow.prepareConfirm()) return std::nullopt;
        return await(flow.submit());
    }
};

// Seals by a reversible mark, so a test sees that no key is stored in clear;
// closed: the app lock's key is not open.
BalanceUncertainKeys::Sealing markSealing(const bool* closed = nullptr) {
    BalanceUncertainKeys::Sealing s;
    // The flag is read through the pointer on each call, so a test can close the seal at run time,
    // and the flag must outlive the store.
    s.seal = [closed](QString plain) -> QCoro::Task<QString> {
        if (closed && *closed) throw std::runtime_error("closed");
        co_return QStringLiteral("sealed:") + QString::fromLatin1(plain.toUtf8().toBase64());
    };
    s.open = [closed](QString sealed) -> QCoro::Task<QString> {
        // A text without the mark is refused just like a closed key, so a value stored in clear
        // would not be read back. The mark is seven characters long, which mid(7) drops.
        if ((closed && *closed) || !sealed.startsWith(QLatin1String("sealed:"))) throw std::runtime_error("closed");
        co_return QString::fromUtf8(QByteArray::fromBase64(sealed.mid(7).toLatin1()));
    };
    return s;
}

}  // namespace balance_send_flow_test_detail

using namespace balance_send_flow_test_detail;

TEST(BalanceSendFlowTest, ARetriedPaymentKeepsItsKeyAndIsPaidOnce) {
    Page page;
    // The dialog closed before its last step went out: nothing happened, nothing to say.
    page.ledger.dialog = FakeLedger::Dialog::close;
    EXPECT_FALSE(page.confirmAndSubmit().has_value());
    EXPECT_FALSE(page.flow.notice().get().has_value());
    page.ledger.dialog = FakeLedger::Dialog::finish;
    // Forgets the key of the closed attempt, so index 0 below is the payment whose answer gets
    // lost.
    page.ledger.idemsSeen.clear();

    // The last step's answer is lost: paid or not, nobody knows, and the page says so.
    page.ledger.dropNextReply = true;
    EXPECT_FALSE(page.confirmAndSubmit().has_value());
    EXPECT_EQ(page.flow.notice().get(), SendNotice::uncertain);
    EXPECT_FALSE(page.flow.busy().get());
    // The ledger has already paid, though the page has no result to show.
    EXPECT_EQ(page.ledger.debits, 1);

    // The parts are unchanged, so the same key goes out. The ledger finds the same body under it
    // and answers without a second debit.
    const auto result = page.confirmAndSubmit();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->state, 20);
    ASSERT_EQ(page.ledger.idemsSeen.size(), 2);
    EXPECT_EQ(page.ledger.idemsSeen[0], page.ledger.idemsSeen[1]);
    EXPECT_EQ(page.ledger.debits, 1);

    // Settled: the same parts again are a new payment with a new key.
    ASSERT_TRUE(page.confirmAndSubmit().has_value());
    EXPECT_NE(page.ledger.idemsSeen[2], page.ledger.idemsSeen[1]);
    EXPECT_EQ(page.ledger.debits, 2);
}

// The key belongs to the exact parts of a payment. The first two submits are alike and share a
// key; after the change the third must carry another, or the server would see one key with two
// bodies.
TEST(BalanceSendFlowTest, ChangedPartsMakeANewKey) {
    struct Case {
        const char* what;
        std::function<void(Page&)> change;
    };
    const std::vector<Case> cases = {
        {"remark", [](Page& p) { p.remark = QStringLiteral("dinner"); }},
        {"amount", [](Page& p) { p.amountText = QStringLiteral("16.00"); }},
        {"payee", [](Page& p) {
             // Works on a copy and sets it through the flow, so the change takes the same way as a
             // payee picked on the page.
             BalancePeer other = *p.flow.payee().get();
             other.sn = QStringLiteral("87654321");
             p.flow.setPayee(other);
         }},
    };
    for (const Case& c : cases) {
        Page page;
        // A closed dialog never reaches commit, so the key stays unsettled between submits and the
        // debits stay at zero.
        page.ledger.dialog = FakeLedger::Dialog::close;
        EXPECT_FALSE(page.confirmAndSubmit().has_value());
        EXPECT_FALSE(page.confirmAndSubmit().has_value());
        c.change(page);
        EXPECT_FALSE(page.confirmAndSubmit().has_value());
        ASSERT_EQ(page.ledger.idemsSeen.size(), 3) << c.what;
        EXPECT_EQ(page.ledger.idemsSeen[0], page.ledger.idemsSeen[1]) << c.what;
        EXPECT_NE(page.ledger.idemsSeen[1], page.ledger.idemsSeen[2]) << c.what;
        EXPECT_EQ(page.ledger.debits, 0);
    }
    // Parts that read alike when run together still differ.
    EXPECT_NE(BalanceSendFlow::fingerprintOf({"123", "4MYR"}), BalanceSendFlow::fingerprintOf({"1234", "MYR"}));
}

TEST(BalanceSendFlowTest, FailuresSetTheirNoticeAndKeepOrForgetTheKey) {
    {
        Page page;
        // The summary says 999 where 1500 was asked. The client refuses before a dialog opens, so
        // no password is entered for the wrong amount.
        page.ledger.alterSummary = true;
        EXPECT_FALSE(page.confirmAndSubmit().has_value());
        EXPECT_EQ(page.flow.notice().get(), SendNotice::txMismatch);
        EXPECT_EQ(page.ledger.dialogs, 0);
        EXPECT_EQ(page.ledger.posts, 1);
        // The refusal was the client's own and the server has settled nothing, so the key stays
        // for a retry with the same parts.
        EXPECT_TRUE(page.flow.idems.contains(page.flow.fingerprint));
    }
    {
        Page page;
        // A plan without a summary leaves nothing to compare, and counts as a mismatch rather than
        // as agreement.
        page.ledger.planWithoutTx = true;
        EXPECT_FALSE(page.confirmAndSubmit().has_value());
        EXPECT_EQ(page.flow.notice().get(), SendNotice::txMismatch);
        EXPECT_EQ(page.ledger.dialogs, 0);
    }
    {
        Page page;
        page.ledger.tradingPwdFirst = true;
        EXPECT_FALSE(page.confirmAndSubmit().has_value());
        // The user is asked to set a trading password first. That prompt is the whole message, so
        // there is no notice and no repeated post.
        EXPECT_EQ(page.ledger.prompts, 1);
        EXPECT_EQ(page.ledger.posts, 1);
        EXPECT_EQ(page.ledger.dialogs, 0);
        EXPECT_FALSE(page.flow.notice().get().has_value());
    }
    {
        // The same key with another body: the server refuses it and the key is forgotten.
        Page page;
        page.ledger.dialog = FakeLedger::Dialog::close;
        EXPECT_FALSE(page.confirmAndSubmit().has_value());
        const QString key = *page.flow.idem;
        // Plants a different body under the page's key, so that the next commit answers with a
        // conflict.
        page.ledger.byIdem.insert(key, Json{{"other", 1}});
        page.ledger.dialog = FakeLedger::Dialog::finish;
        EXPECT_FALSE(page.confirmAndSubmit().has_value());
        EXPECT_FALSE(page.flow.idem.has_value());
        EXPECT_FALSE(page.flow.notice().get().has_value());
        // With the key gone and no new confirmation, submit has nothing to send: the posts stay at
        // two, the closed attempt and the conflict.
        EXPECT_FALSE(await(page.flow.submit()).has_value());
        EXPECT_EQ(page.ledger.posts, 2);
        // A new confirmation makes a new key. Had the old one been kept, each further try would
        // meet the same conflict.
        ASSERT_TRUE(page.confirmAndSubmit().has_value());
        EXPECT_NE(page.ledger.idemsSeen.last(), key);
    }
    {
        Page page;
        page.ledger.dialog = FakeLedger::Dialog::businessFailure;
        EXPECT_FALSE(page.confirmAndSubmit().has_value());
        // The outcome is known here, so the uncertain notice must not appear, and the page must be
        // free for another try.
        EXPECT_FALSE(page.flow.notice().get().has_value());
        EXPECT_FALSE(page.flow.busy().get());
    }
}

TEST(BalanceSendFlowTest, SubmitIsSingleFlightAndLateAnswersChangeNothing) {
    Page page;
    ASSERT_TRUE(page.flow.prepareConfirm());
    // A second confirmation cannot open over the first, as after a double tap.
    EXPECT_FALSE(page.flow.prepareConfirm());
    // While one submit is in flight another gives nothing and posts nothing.
    page.flow.setBusy(true);
    EXPECT_FALSE(await(page.flow.submit()).has_value());
    EXPECT_EQ(page.ledger.posts, 0);
    page.flow.setBusy(false);
    // The confirmation prepared above still stands: the refused submit did not use it up.
    EXPECT_TRUE(await(page.flow.submit()).has_value());
    EXPECT_EQ(page.ledger.posts, 1);

    Page closing;
    // An answer may arrive after the page has closed; showResult must then leave the result unset.
    closing.flow.closed = true;
    BalanceSendResult r;
    r.state = 10;
    closing.flow.showResult(r);
    EXPECT_FALSE(closing.flow.result().get().has_value());
}

TEST(BalanceApiTest, StepUpAnswersAndBodies) {
    int posts = 0;
    Json lastBody;
    QString lastPath;
    auto post = [&](QString path, Json body, bool) -> QCoro::Task<Result> {
        ++posts;
        lastPath = path;
        lastBody = body;
        co_return Result::fromMap(Json{{"state", 1}});
    };
    // The dialog and the prompt are empty functions, as a post that succeeds at once needs
    // neither.
    BalanceApi api(post, {}, {});
    const auto map = await(api.stepUpTrading(QStringLiteral("/shop/pay"), Json{{"a", 1}}));
    ASSERT_TRUE(map.has_value());
    // Success without a value becomes an empty object, so a caller can tell it from nullopt, which
    // means that no payment was made.
    EXPECT_EQ(*map, Json::object());

    // A success without a value is no entries page.
    EXPECT_THROW(await(api.entries(std::nullopt, {}, 0, std::nullopt, std::nullopt, {})), BalanceFormatError);
    // Filters that are not set are left out of the body, while the cursor is sent even when empty.
    EXPECT_EQ(lastBody, (Json{{"cursor", ""}}));
    try {
        await(api.home(QStringLiteral("USD")));
    } catch (const BalanceFormatError& e) {
        EXPECT_EQ(e.message(), "balance.home");
    }
    // The fiat code goes out in lower case, whatever the caller passed.
    EXPECT_EQ(lastBody, (Json{{"fiat", "usd"}}));
}

// A transfer whose answer was lost, left, and sent again on a later visit (or
// after a restart) goes with the same key: the server pays it once. Once
// answered it is settled, and the same transfer again is a new payment.
TEST(BalanceSendFlowTest, AnUnansweredTransferKeepsItsKeyAcrossVisits) {
    QTemporaryDir dir;
    // Closing first makes the box open anew in this test's directory instead of keeping entries of
    // an earlier test.
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    const QString me = QStringLiteral("10001");
    BalanceUncertainKeys keys(markSealing());
    await(keys.load(me));
    Page first(&keys);
    first.ledger.dropNextReply = true;
    EXPECT_FALSE(first.confirmAndSubmit().has_value());
    EXPECT_EQ(first.flow.notice().get(), SendNotice::uncertain);
    EXPECT_EQ(keys.count(me), 1);
    const QString key = first.ledger.idemsSeen.first();
    // The sealed copy is written after submit has returned, so the test has to wait for it.
    ASSERT_TRUE(test::spinUntil([&] { return KvBox::defaultBox().contains(BalanceUncertainKeys::storageKey(me)); }));
    // What is stored must not show the key as plain text.
    EXPECT_FALSE(KvBox::defaultBox().text(BalanceUncertainKeys::storageKey(me)).contains(key));

    // The app starts again: a new store reads the sealed copy back.
    BalanceUncertainKeys restarted(markSealing());
    // Shares nothing with the first store but the box, so the count below proves that the sealed
    // copy was read back.
    await(restarted.load(me));
    EXPECT_EQ(restarted.count(me), 1);
    Page second(&restarted);
    // Points the second page at the first page's ledger, which remembers the paid key. Its send
    // hook reads api at call time, so the swap takes effect, and the counts to check are those of
    // first.ledger.
    second.api = first.ledger.api();
    const auto paid = second.confirmAndSubmit();
    ASSERT_TRUE(paid.has_value());
    EXPECT_EQ(paid->state, 20);
    EXPECT_EQ(first.ledger.idemsSeen.last(), key);
    // The ledger has now seen the key twice and debited once.
    EXPECT_EQ(first.ledger.debits, 1);
    EXPECT_EQ(restarted.count(me), 0);
    // The stored copy goes a moment after the one in memory. Left behind, it would make a later
    // payment with the same parts reuse a settled key.
    ASSERT_TRUE(test::spinUntil([&] { return !KvBox::defaultBox().contains(BalanceUncertainKeys::storageKey(me)); }));

    Page third(&restarted);
    third.api = first.ledger.api();
    ASSERT_TRUE(third.confirmAndSubmit().has_value());
    EXPECT_NE(first.ledger.idemsSeen.last(), key);
    EXPECT_EQ(first.ledger.debits, 2);
}

// What settles a kept key: any answer of the server; a refusal of the client
// (the summary did not match) and a closed dialog leave it open. Without the
// app lock's key the keys last for the run only.
TEST(BalanceSendFlowTest, KeptKeysSettleOnTheServersAnswer) {
    QTemporaryDir dir;
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    const QString me = QStringLiteral("10001");
    struct Case {
        const char* name;
        FakeLedger::Dialog dialog;
        bool alterSummary;
        int keptAfter;
    };
    const Case cases[] = {
        {"business failure", FakeLedger::Dialog::businessFailure, false, 0},
        {"summary mismatch", FakeLedger::Dialog::finish, true, 1},
        {"dialog closed", FakeLedger::Dialog::close, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays closed for the whole case, so sealing throws and the key is held in memory alone.
        // Declared before the store, which keeps a pointer to it.
        bool closed = true;
        BalanceUncertainKeys keys(markSealing(&closed));
        await(keys.load(me));
        Page page(&keys);
        page.ledger.dropNextReply = true;
        EXPECT_FALSE(page.confirmAndSubmit().has_value());
        ASSERT_EQ(keys.count(me), 1);
        // A key that cannot be sealed is not written at all, rather than written in clear.
        EXPECT_FALSE(KvBox::defaultBox().contains(BalanceUncertainKeys::storageKey(me)));
        // A later visit with the same parts: it finds the kept key in the shared store and meets
        // the ending named by the case.
        Page again(&keys);
        again.ledger.dialog = c.dialog;
        again.ledger.alterSummary = c.alterSummary;
        EXPECT_FALSE(again.confirmAndSubmit().has_value());
        // value(0) gives an empty string when nothing was posted, so the comparison fails instead
        // of reading past the end of the list.
        EXPECT_EQ(again.ledger.idemsSeen.value(0), page.ledger.idemsSeen.first());
        EXPECT_EQ(keys.count(me), c.keptAfter);
    }
}

// The page holding a client closes while the first post of a payment is out,
// and another client takes its place in memory: the payment goes on with the
// hooks of the client that started it.
TEST(BalanceApiTest, AStepUpKeepsTheHooksOfTheClientThatStartedIt) {
    struct Case {
        const char* name;
        Json firstReply;
        int promptsOfFirst;
        int dialogsOfFirst;
    };
    // The plan here has no tx and still opens the dialog, because stepUpTrading is given no
    // expectation to compare; a transfer with such a plan ends as txMismatch.
    const Case cases[] = {
        {"trading password first", failure("account.tradingpwd_first"), 1, 0},
        {"step-up plan", failure("verify.required", Json{{"sn", "1"}, {"steps", {{"tradingpwd", false}}}}), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the reply back, so the client can be replaced while the payment waits for it.
        FlightSignal answered;
        int counts[2][2] = {};  // [client][prompts, dialogs]
        const Json reply = c.firstReply;
        auto post = keepCaptures([&answered, reply](QString, Json, bool) -> QCoro::Task<Result> {
            const Json mine = reply;  // the closure goes with the client
            co_await qCoro(&answered, &FlightSignal::done);
            co_return Result::fromMap(mine);
        });
        auto clientOf = [&](int i) {
            // Each client counts in its own row, so a hook called on the wrong client shows up
            // there.
            int* mine = counts[i];
            BalanceApi::OpenValidate open = [mine](StepUpRequest, StepUpCompletion) -> QCoro::Task<> {
                ++mine[1];
                co_return;
            };
            BalanceApi::AskTradingPwd ask = [mine]() -> QCoro::Task<> {
                ++mine[0];
                co_return;
            };
            return BalanceApi(post, open, ask);
        };
        // An optional reuses its storage: after reset and emplace the second client sits at the
        // address of the first. A payment that still went through a pointer to its client would
        // call the second one's hooks without crashing.
        std::optional<BalanceApi> client;
        client.emplace(clientOf(0));
        // Runs up to the wait inside post and stops there, having to keep for itself the hooks it
        // will need.
        auto paying = client->stepUpTrading(QStringLiteral("/shop/pay"), Json{{"a", 1}});
        client.reset();
        client.emplace(clientOf(1));
        // Must come after the swap, or the payment would finish while its first client was still
        // alive.
        Q_EMIT answered.done();
        // Neither hook completes the step-up, so there is no result; the counts tell which hooks
        // ran.
        EXPECT_FALSE(await(std::move(paying)).has_value());
        EXPECT_EQ(counts[0][0], c.promptsOfFirst);
        EXPECT_EQ(counts[0][1], c.dialogsOfFirst);
        EXPECT_EQ(counts[1][0] + counts[1][1], 0);
    }
}

TEST(BalancePrefsTest, HiddenAndPayMethodPerAccount) {
    QTemporaryDir dir;
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    EXPECT_FALSE(BalancePrefs::readHidden("1001"));
    BalancePrefs::writeHidden("1001", true);
    // The text "true" under the other account's key does not count as hidden.
    KvBox::defaultBox().put("balance_hide:1002", "true");
    EXPECT_TRUE(BalancePrefs::readHidden("1001"));
    EXPECT_FALSE(BalancePrefs::readHidden("1002"));
    BalancePrefs::writePayMethod("1001", "balance:MYR");
    // An empty method is ignored, so the one chosen before stays.
    BalancePrefs::writePayMethod("1001", "");
    EXPECT_EQ(BalancePrefs::readPayMethod("1001"), "balance:MYR");

    QStringList cleared;
    auto receive = [&](QString sn) -> QCoro::Task<> {
        cleared << sn;
        co_return;
    };
    // Without an account there is nothing to clear, and the callback must not run with an empty
    // name.
    await(BalancePrefs::clearAccount({}, receive));
    EXPECT_TRUE(cleared.isEmpty());
    await(BalancePrefs::clearAccount("1001", receive));
    EXPECT_EQ(cleared, QStringList({"1001"}));
    EXPECT_FALSE(BalancePrefs::readHidden("1001"));
    EXPECT_EQ(BalancePrefs::readPayMethod("1001"), "");

    // A box that cannot be saved still loses both keys (they stay away for this run).
    BalancePrefs::writeHidden("1002", true);
    BalancePrefs::writePayMethod("1002", "balance:MYR");
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path leads through a regular file, so no directory can be made there and saving fails.
    KvBox::setDirectory(blocker.fileName() + QStringLiteral("/box"));
    await(BalancePrefs::clearAccount("1002", receive));
    EXPECT_FALSE(BalancePrefs::readHidden("1002"));
    EXPECT_EQ(BalancePrefs::readPayMethod("1002"), "");
    // The callback still runs for the account although the box could not be saved.
    EXPECT_EQ(cleared, QStringList({"1001", "1002"}));
    // Drops the box with the unusable path, so that it does not carry over into later tests.
    KvBox::closeAll();
}

}  // namespace zk::test
