// The receive page's controller against a scripted balance client on manual
// time: the stored choice it opens on, amount codes issued, replaced, expired
// and withdrawn, the static code's reset behind the danger question, the
// method picture and the card number races, the secure screen and clipboard,
// and the crypto look-up whose newest answer wins.
#include "features/money/balance/receive/balance_receive_controller.h"

#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/rx.h"
#include "services/money/balance/receive_prefs.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <qcoro/qcorosignal.h>
#include <deque>

#include <gtest/gtest.h>

namespace zk::test {

namespace balance_receive_controller_test_detail {

// Holds a reply until the test releases it; the reply then goes on from the event loop.
struct ReceiveGate {
    // Once cleared it stays cleared, so a reply that reaches pass() after the release does not
    // wait.
    bool held = true;
    RxNotifier signal;
    QCoro::Task<> pass() {
        // The flag is checked first because a signal sent before anyone waits for it is lost, and
        // the reply would then hang.
        if (held) co_await qCoro(&signal, &RxNotifier::changed);
    }
    void release() {
        // Cleared before the signal, so a reply that arrives while the signal is being handled
        // already finds the gate open.
        held = false;
        Q_EMIT signal.changed();
    }
};

Json receiveOk(Json value) { return Json{{"state", 1}, {"value", std::move(value)}}; }
Json receiveFail(const char* key) { return Json{{"state", -1}, {"key", key}, {"message", key}}; }

// Each item has seq 1, so seq gives no order among them. The tests pick methods by their place in
// the reply: 0 is bank 11, and 1 and 2 are the QR methods 12 and 13.
Json pmItem(const char* pmid, int kind, const char* last4 = "", qint64 coolUntil = 0) {
    return Json{{"pmid", pmid}, {"kind", kind}, {"card_last4", last4}, {"bank_name", "Maybank"},
                {"label", "Shop"}, {"cool_until", coolUntil}, {"seq", 1}};
}

// A real PNG of 40 by 30, so a test can tell from the size that the picture was decoded.
QByteArray pngBytes() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The server: answers per path, each reply may wait for a gate.
struct ReceiveServer {
    qint64 nowSec = 0;
    Json staticReply = receiveOk(Json{{"content", "zemko://p/STATIC"}});
    Json methodsReply;
    // Replies by pmid that replace the default card number; a method without an entry gets the
    // number in the handler below.
    QHash<QString, Json> cardNos;
    QString qrContent = QStringLiteral("EMV-TEXT");
    int issued = 0;
    bool failHome = false;
    bool failReceive = false;
    QStringList posted;
    QStringList cancelled;
    QHash<QString, ReceiveGate*> holds;  // path -> the next reply waits

    QCoro::Task<Result> post(QString path, Json body, bool) {
        // Recorded on arrival, before any gate, so the list shows the order in which requests were
        // made and not the order of their answers.
        posted << path;
        // Taking the entry removes it, so one request for the path is held and the next passes.
        // Switches such as failReceive are read after the wait and so at the time of the release.
        if (ReceiveGate* g = holds.take(path)) co_await g->pass();
        if (path == QLatin1String("/balance/code/static")) co_return Result::fromMap(staticReply);
        if (path == QLatin1String("/balance/code/static/reset"))
            co_return Result::fromMap(receiveOk(Json{{"content", "zemko://p/RESET"}}));
        if (path == QLatin1String("/balance/paymethod/list")) co_return Result::fromMap(methodsReply);
        if (path == QLatin1String("/balance/code/receive")) {
            // A refused request does not raise the count, so the hashes h1, h2, h3 number the
            // codes really issued.
            if (failReceive) co_return Result::fromMap(receiveFail("balance.receive_off"));
            ++issued;
            co_return Result::fromMap(receiveOk(Json{{"content", toStd(QStringLiteral("zemko://p/AMT%1").arg(issued))},
                                              {"code_hash", toStd(QStringLiteral("h%1").arg(issued))},
                                              {"exp", nowSec + 60}}));
        }
        if (path == QLatin1String("/balance/code/cancel")) {
            cancelled << toQString(body["code_hash"].get<std::string>());
            co_return Result::fromMap(receiveOk(Json::object()));
        }
        if (path == QLatin1String("/balance/paymethod/qr")) {
            // The url carries the pmid, while the text comes from qrContent, which a test clears
            // to leave the page with neither picture nor text.
            co_return Result::fromMap(receiveOk(Json{{"url", "http://files/" + body["pmid"].get<std::string>()},
                                              {"contentkey", "a2V5"},
                                              {"qr_content", toStd(qrContent)}}));
        }
        if (path == QLatin1String("/balance/paymethod/cardno")) {
            const QString pmid = toQString(body["pmid"].get<std::string>());
            co_return Result::fromMap(receiveOk(cardNos.value(pmid, Json{{"cardno", "4111111111111111"}})));
        }
        if (path == QLatin1String("/balance/home")) {
            if (failHome) co_return Result::fromMap(receiveFail("balance.busy"));
            co_return Result::fromMap(receiveOk(Json{{"enable", true}, {"kyc", true}, {"assets", Json::array()}, {"accounts", Json::array()},
                                              {"recent", Json::array()}}));
        }
        co_return Result::fromMap(receiveFail("bad.path"));
    }
};

struct ReceiveFixture {
    // The first member and so the last destroyed: the directory is still there when the destructor
    // body closes the boxes.
    QTemporaryDir dir;
    ManualTime time{1'800'000'000'000};
    ReceiveServer server;
    QStringList toasts;
    QStringList copied;
    bool copyWorks = true;
    // The secure screen taken and given back; equal counts mean that no hold is left over.
    int holds = 0, releases = 0;
    QStringList routes;
    bool fetchWorks = true;
    // Each look-up takes the front entry: a gate to wait for, or null to answer at once, and the
    // answer. With the queue empty there is no account.
    std::deque<std::pair<ReceiveGate*, std::optional<QString>>> accounts;  // crypto look-ups in order
    std::unique_ptr<BalanceReceiveController> c;
    // Copied into the deps when the controller is built, so it has to be set before open().
    std::function<void(BalanceReceiveController&)> amountSheet;

    ReceiveFixture() {
        // Closes boxes an earlier fixture may have left before the directory changes. A stored
        // choice has to be written after the fixture is built and before open().
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        // The server counts in seconds and the clock in milliseconds; exp and the cooling times
        // are compared in seconds.
        server.nowSec = time.clock.nowMs() / 1000;
        server.methodsReply = receiveOk(Json{{"kyc", true}, {"max", 5},
                                      {"items", Json::array({pmItem("11", 1, "1111"), pmItem("12", 2),
                                                             pmItem("13", 2), pmItem("14", 1, "4444", 9'999'999'999)})}});
    }
    ~ReceiveFixture() {
        // The controller goes while the boxes are open and all members still exist. Left to the
        // member order, amountSheet would be destroyed before it.
        c.reset();
        KvBox::closeAll();
    }

    ReceivePageDeps deps() {
        ReceivePageDeps d;
        d.api = [this] {
            return BalanceApi([this](QString p, Json b, bool s) { return server.post(std::move(p), std::move(b), s); },
                              {}, {});
        };
        d.me = [] { return BalancePeer{QStringLiteral("10001"), QStringLiteral("Mei"), {}, {}}; };
        d.time = time.source();
        d.askDanger = [](QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        d.toast = [this](QString text, MessageType) { toasts << text; };
        d.cryptoAccount = keepCaptures([this]() -> QCoro::Task<std::optional<QString>> {
            if (accounts.empty()) co_return std::nullopt;
            // This copies the entry, so the pop below does not touch it. The pop comes before the
            // wait, so a second look-up started meanwhile takes the next entry.
            auto [gate, answer] = accounts.front();
            accounts.pop_front();
            if (gate) co_await gate->pass();
            co_return answer;
        });
        d.fetchSealed = [this](QString) -> QCoro::Task<std::optional<QByteArray>> {
            if (!fetchWorks) co_return std::nullopt;
            co_return QByteArray("sealed");
        };
        // Ignores what was fetched and returns the picture, so fetchSealed alone decides whether
        // one is available.
        d.openSealed = [](QByteArray, QByteArray) -> QCoro::Task<std::optional<QByteArray>> { co_return pngBytes(); };
        d.go = [this](RouteId r) -> QCoro::Task<> {
            routes << routePath(r);
            co_return;
        };
        d.copy = [this](QString text) {
            // Recorded even when copyWorks is false, so this list shows what was tried, not what
            // succeeded.
            copied << text;
            return copyWorks;
        };
        d.holdSecure = [this](std::function<bool()>) {
            ++holds;
            // Taking the hold counts one and calling the returned function counts the release.
            return std::function<void()>([this] { ++releases; });
        };
        d.walletOn = [] { return true; };
        d.showAmountSheet = amountSheet;
        return d;
    }

    // Waits for the load before handing out the controller. The fixture keeps ownership, so the
    // reference lasts until c is replaced or reset.
    BalanceReceiveController& open() {
        c = std::make_unique<BalanceReceiveController>(deps());
        await(c->load());
        return *c;
    }
    void advanceSec(int s) {
        time.advance(qint64(s) * 1000);
        server.nowSec = time.clock.nowMs() / 1000;
    }
};

BalanceAsset myrAsset() {
    BalanceAsset a = BalanceAsset::placeholder(QStringLiteral("MYR"));
    a.decimals = 2;
    return a;
}

}  // namespace balance_receive_controller_test_detail

using namespace balance_receive_controller_test_detail;

TEST(ReceivePrefsTest, PlatformIsNeverStoredAndAccountsStayApart) {
    QTemporaryDir dir;
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    ReceivePrefs::writeMethod("1001", "crypto");
    ReceivePrefs::writeMethod("1002", "pm:7");
    // A write without an account id stores nothing readable, so users who are signed out do not
    // share a choice.
    ReceivePrefs::writeMethod("", "pm:8");
    EXPECT_EQ(ReceivePrefs::readMethod(""), "");
    EXPECT_EQ(ReceivePrefs::readMethod("1001"), "crypto");
    // Writing the platform choice over crypto removes the key. Having no entry is what stands for
    // platform.
    ReceivePrefs::writeMethod("1001", "platform");
    EXPECT_FALSE(KvBox::defaultBox().get("pay_receive_method:1001").has_value());
    EXPECT_EQ(ReceivePrefs::readMethod("1002"), "pm:7");
    // A value of the wrong type, here a number, reads as no choice.
    KvBox::defaultBox().put("pay_receive_method:1003", 5);
    EXPECT_EQ(ReceivePrefs::readMethod("1003"), "");
    await(ReceivePrefs::clearAccount("1002"));
    EXPECT_EQ(ReceivePrefs::readMethod("1002"), "");
    KvBox::closeAll();
}

TEST(ReceiveChoiceTest, AccountDecisionAndMethodOrder) {
    struct Case {
        const char* ext;
        bool local;
        std::optional<QString> want;
    };
    // The local account wins even when an external one is set. Otherwise the text needs the ext:
    // prefix and something after it, so a bare prefix and a bare address both give no account.
    for (const Case& k : {Case{"", true, "local"}, Case{"ext:0xab", true, "local"}, Case{"ext:0xab", false, "ext:0xab"},
                          Case{"ext:", false, std::nullopt}, Case{"0xab", false, std::nullopt}}) {
        EXPECT_EQ(receiveCryptoAccount(QString::fromLatin1(k.ext), k.local), k.want) << k.ext;
    }
    // A device that can sign asks only its vault; one that cannot asks the server.
    int asked = 0;
    auto registered = [&](QString) -> QCoro::Task<bool> {
        ++asked;
        co_return true;
    };
    // This host can sign and its vault says no. The answer is no account, and asked stays at 0
    // although the server would have said yes.
    ReceiveWalletHost signing{{}, [] { return true; }, [](QString) -> QCoro::Task<bool> { co_return false; }};
    EXPECT_EQ(await(receiveCryptoAccountFor({}, signing, registered, "1001")), std::nullopt);
    EXPECT_EQ(asked, 0);
    // This host cannot sign and has no vault callback, so the server's yes makes the account
    // local. With an empty user id, as below, the same host gets none.
    ReceiveWalletHost plain{{}, [] { return false; }, {}};
    EXPECT_EQ(await(receiveCryptoAccountFor({}, plain, registered, "1001")), QStringLiteral("local"));
    EXPECT_EQ(await(receiveCryptoAccountFor({}, plain, registered, "")), std::nullopt);

    BalancePayMethod a, b, d;
    a.pmid = "1", a.seq = 2;
    b.pmid = "2", b.seq = 1;
    d.pmid = "3", d.seq = 9, d.isDefault = true;
    QStringList order;
    for (const auto& m : receiveSortedMethods({a, b, d})) order << m.pmid;
    // The default method 3 comes first in spite of its seq of 9; the others follow by seq, 2 with
    // 1 and then 1 with 2.
    EXPECT_EQ(order, QStringList({"3", "2", "1"}));
}

TEST(BalanceReceiveControllerTest, OpensOnTheStoredChoiceOnlyWhenItIsStillUsable) {
    struct Case {
        const char* stored;
        ReceiveKind want;
    };
    // Methods 11 and 12 are usable. Method 14 cools until 9'999'999'999, far past the fixture's
    // 1'800'000'000, and 99 is not in the list. Crypto finds an empty look-up queue and so no
    // account.
    for (const Case& k : {Case{"pm:11", ReceiveKind::bank}, Case{"pm:12", ReceiveKind::qr},
                          Case{"pm:14", ReceiveKind::platform}, Case{"pm:99", ReceiveKind::platform},
                          Case{"crypto", ReceiveKind::platform}, Case{"", ReceiveKind::platform}}) {
        ReceiveFixture f;
        ReceivePrefs::writeMethod("10001", k.stored);
        BalanceReceiveController& c = f.open();
        EXPECT_EQ(c.choice().get().kind, k.want) << k.stored;
        EXPECT_EQ(c.phase().get(), BalancePagePhase::ready);
        // The static code is loaded whatever the choice, so going back to platform needs no
        // further request.
        EXPECT_EQ(c.content(), "zemko://p/STATIC");
    }
    // The crypto choice waits for the wallet look-up; a failed method list keeps the page ready,
    // a failed static code does not.
    ReceiveFixture f;
    ReceivePrefs::writeMethod("10001", "crypto");
    // Answered at once, and needed before the stored crypto choice can be shown.
    f.accounts.push_back({nullptr, QStringLiteral("local")});
    f.server.methodsReply = receiveFail("balance.busy");
    BalanceReceiveController& c = f.open();
    EXPECT_EQ(c.choice().get().kind, ReceiveKind::crypto);
    EXPECT_EQ(c.cryptoPane().get(), QStringLiteral("local"));
    EXPECT_TRUE(c.methodsFailed().get());
    EXPECT_EQ(c.phase().get(), BalancePagePhase::ready);

    // Building this second fixture moves the boxes to its own directory, so the crypto choice
    // stored above does not reach it.
    ReceiveFixture broken;
    broken.server.staticReply = receiveFail("balance.busy");
    EXPECT_EQ(broken.open().phase().get(), BalancePagePhase::error);
    broken.server.staticReply = receiveOk(Json{{"content", "zemko://p/STATIC"}});
    // The retry alone brings the page from error to ready; load() is not called again.
    broken.c->retryStatic();
    ASSERT_TRUE(spinUntil([&] { return broken.c->phase().get() == BalancePagePhase::ready; }));
}

TEST(BalanceReceiveControllerTest, TheAmountSheetOpensOnceTheAssetsLoadAndCountsTheCodesItIssued) {
    ReceiveFixture f;
    int sheets = 0;
    f.amountSheet = [&](BalanceReceiveController&) { ++sheets; };
    BalanceReceiveController& c = f.open();
    f.server.failHome = true;
    // The assets come from the home request, which fails here, so the user gets a toast in place
    // of a sheet.
    c.requestAmountSheet();
    ASSERT_TRUE(spinUntil([&] { return f.toasts.contains(zk::tr("msg_load_failed")); }));
    EXPECT_EQ(sheets, 0) << "no sheet without the assets";
    f.server.failHome = false;
    c.requestAmountSheet();
    ASSERT_TRUE(spinUntil([&] { return sheets == 1; }));
    // A refused code leaves the sheet open; an issued one is counted (the sheet closes on it).
    f.server.failReceive = true;
    c.requestAmountCode(myrAsset(), 900, "");
    ASSERT_TRUE(spinUntil([&] { return !c.issuingAmount().get(); }));
    // The count goes up on success only. A sheet that watched for the end of issuing alone would
    // also close on a refusal.
    EXPECT_EQ(c.amountIssued().get(), 0);
    f.server.failReceive = false;
    c.requestAmountCode(myrAsset(), 1250, "tea");
    ASSERT_TRUE(spinUntil([&] { return c.amountIssued().get() == 1; }));
    EXPECT_FALSE(c.issuingAmount().get());
    EXPECT_EQ(c.amount().get()->remark, QStringLiteral("tea"));
}

TEST(BalanceReceiveControllerTest, AmountCodesAreReplacedExpiredAndWithdrawn) {
    ReceiveFixture f;
    BalanceReceiveController& c = f.open();
    ASSERT_TRUE(await(c.makeAmountCode(myrAsset(), 1250, "tea")));
    EXPECT_EQ(c.content(), "zemko://p/AMT1");
    EXPECT_EQ(c.secondsLeft().get(), 60);
    f.advanceSec(10);
    EXPECT_EQ(c.secondsLeft().get(), 50);

    // A failed second code keeps the first; a good one withdraws it after it exists.
    f.server.failReceive = true;
    // The old code must outlive a failed replacement, or the payer would be left with a code the
    // server no longer accepts.
    EXPECT_FALSE(await(c.makeAmountCode(myrAsset(), 900, "")));
    EXPECT_EQ(c.content(), "zemko://p/AMT1");
    EXPECT_TRUE(f.server.cancelled.isEmpty());
    f.server.failReceive = false;
    ASSERT_TRUE(await(c.makeAmountCode(myrAsset(), 900, "")));
    ASSERT_TRUE(spinUntil([&] { return f.server.cancelled == QStringList({"h1"}); }));
    // The first cancel comes directly after the last receive request, so h1 was given up only once
    // h2 had been issued.
    EXPECT_EQ(f.server.posted.indexOf("/balance/code/cancel"), f.server.posted.lastIndexOf("/balance/code/receive") + 1);

    // Expiry seen by the tick: back to the static code with a toast, not withdrawn.
    f.advanceSec(60);
    EXPECT_FALSE(c.amountCode().get().has_value());
    EXPECT_EQ(c.content(), "zemko://p/STATIC");
    EXPECT_TRUE(f.toasts.contains(zk::tr("balance_receive_expired")));
    // Still h1 alone: h2 ran out by itself and needed no withdrawal.
    EXPECT_EQ(f.server.cancelled, QStringList({"h1"}));

    // Cleared: withdrawn in the background.
    ASSERT_TRUE(await(c.makeAmountCode(myrAsset(), 100, "")));
    c.clearAmount();
    EXPECT_EQ(c.content(), "zemko://p/STATIC");
    // The hash is h3 because the refused request in between used no number.
    ASSERT_TRUE(spinUntil([&] { return f.server.cancelled.contains("h3"); }));

    // Closing while a code is being issued withdraws it when it arrives.
    ReceiveGate gate;
    f.server.holds.insert("/balance/code/receive", &gate);
    // The task is kept and not awaited, since its reply is held. The page closes while the request
    // is out, so the code h4 arrives with nobody to show it to.
    auto issuing = c.makeAmountCode(myrAsset(), 100, "");
    c.onClose();
    gate.release();
    ASSERT_TRUE(spinUntil([&] { return f.server.cancelled.contains("h4"); }));
    EXPECT_FALSE(c.amountCode().get().has_value());
}

TEST(BalanceReceiveControllerTest, ResetRunsOnlyAfterTheDangerQuestion) {
    for (bool confirm : {false, true}) {
        ReceiveFixture f;
        ReceivePageDeps deps = f.deps();
        // The danger question is replaced before the controller is built, which is why this test
        // does not go through open().
        deps.askDanger = [confirm](QString, QString, QString) -> QCoro::Task<bool> { co_return confirm; };
        f.c = std::make_unique<BalanceReceiveController>(deps);
        await(f.c->load());
        await(f.c->resetTask());
        EXPECT_EQ(f.server.posted.contains("/balance/code/static/reset"), confirm);
        EXPECT_EQ(f.c->content(), confirm ? "zemko://p/RESET" : "zemko://p/STATIC");
        EXPECT_FALSE(f.c->resetting().get());
    }
}

TEST(BalanceReceiveControllerTest, MethodPictureNewestLoadWinsAndFallsBackToTheText) {
    ReceiveFixture f;
    BalanceReceiveController& c = f.open();
    const auto list = c.methods().get()->items;
    ReceiveGate first;
    // One hold for the path: the request for method 12 takes it and the one for 13 goes through.
    f.server.holds.insert("/balance/paymethod/qr", &first);
    c.select(ReceiveChoice::of(list[1]));  // pm 12, held
    EXPECT_EQ(c.qrPhase().get(), ReceiveQrPhase::loading);
    c.select(ReceiveChoice::of(list[2]));  // pm 13
    ASSERT_TRUE(spinUntil([&] { return c.qrPhase().get() == ReceiveQrPhase::ready; }));
    first.release();
    // Lets the late answer for 12 run to its end, so the checks below would see it if it replaced
    // the picture of 13.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.choice().get().method->pmid, "13");
    EXPECT_EQ(c.qrImage().size(), QSize(40, 30));
    // Selecting also stores the choice, so the next visit opens on method 13.
    EXPECT_EQ(ReceivePrefs::readMethod("10001"), "pm:13");

    // Covered: the picture is dropped and comes back on return.
    c.onCovered();
    EXPECT_EQ(c.qrPhase().get(), ReceiveQrPhase::none);
    c.onAppState(BalanceReceiveController::AppState::resumed);
    ASSERT_TRUE(spinUntil([&] { return c.qrPhase().get() == ReceiveQrPhase::ready; }));

    // No picture: the known text is redrawn, without it an error.
    f.fetchWorks = false;
    c.retryQr();
    ASSERT_TRUE(spinUntil([&] { return c.qrPhase().get() == ReceiveQrPhase::redrawn; }));
    EXPECT_EQ(c.qrContent().get(), "EMV-TEXT");
    // With the text gone as well there is nothing to draw, so the phase is error and not redrawn.
    f.server.qrContent.clear();
    c.retryQr();
    ASSERT_TRUE(spinUntil([&] { return c.qrPhase().get() == ReceiveQrPhase::error; }));
}

TEST(BalanceReceiveControllerTest, CardNumberShowsThirtySecondsUnderTheSecureScreen) {
    ReceiveFixture f;
    BalanceReceiveController& c = f.open();
    c.select(ReceiveChoice::of(c.methods().get()->items[0]));
    await(c.showCardNoTask());
    EXPECT_EQ(c.cardNo().get(), "4111111111111111");
    EXPECT_EQ(f.holds, 1);
    EXPECT_TRUE(c.secureHeld());
    c.copyCardNo();
    EXPECT_EQ(f.copied, QStringList({"4111111111111111"}));
    EXPECT_TRUE(f.toasts.contains(zk::tr("copied")));
    // One millisecond before the limit the number is still shown; the next one hides it and gives
    // back the secure screen.
    f.time.advance(BalanceReceiveController::kCardShowMs - 1);
    EXPECT_FALSE(c.cardNo().get().isEmpty());
    f.time.advance(1);
    EXPECT_TRUE(c.cardNo().get().isEmpty());
    EXPECT_EQ(f.releases, 1);

    // Hidden while the request runs: the answer never shows.
    ReceiveGate gate;
    f.server.holds.insert("/balance/paymethod/cardno", &gate);
    // Started and held at the gate, so the number is hidden before its answer comes.
    auto asking = c.showCardNoTask();
    c.hideCardNo();
    gate.release();
    // Waits until the request has fully ended; without this an empty number would prove only that
    // no answer had come yet.
    await(std::move(asking));
    EXPECT_TRUE(c.cardNo().get().isEmpty());
    // Unchanged from the first showing: an answer that is dropped does not take the secure screen
    // either.
    EXPECT_EQ(f.holds, 1);

    // Covered, the sheet opening and a failed copy.
    for (auto hide : std::initializer_list<std::function<void()>>{[&] { c.onCovered(); }, [&] { c.onSheetOpen(); },
                                                                  [&] { c.onAppState(BalanceReceiveController::AppState::inactive); }}) {
        await(c.showCardNoTask());
        ASSERT_FALSE(c.cardNo().get().isEmpty());
        hide();
        EXPECT_TRUE(c.cardNo().get().isEmpty());
        EXPECT_FALSE(c.secureHeld());
    }
    EXPECT_EQ(f.holds, f.releases);
    f.copyWorks = false;
    c.copyBankCode("MBBEMYKL");
    // The toast depends on what the copy callback returns, so a failed copy is not reported as
    // copied.
    EXPECT_EQ(f.toasts.last(), zk::tr("balance_copy_failed"));

    // An answer without a number is refused.
    f.server.cardNos.insert("11", Json{{"cardno", ""}});
    await(c.showCardNoTask());
    EXPECT_TRUE(c.cardNo().get().isEmpty());
    EXPECT_EQ(f.toasts.last(), zk::tr("msg_load_failed"));
}

TEST(BalanceReceiveControllerTest, OnlyTheNewestCryptoLookupSetsTheAccount) {
    ReceiveFixture f;
    f.accounts.push_back({nullptr, QStringLiteral("local")});
    BalanceReceiveController& c = f.open();
    ASSERT_TRUE(spinUntil([&] { return c.hasCrypto().get() == true; }));
    c.select(ReceiveChoice::crypto());
    EXPECT_EQ(c.cryptoPane().get(), QStringLiteral("local"));

    // An older look-up finishing last never replaces the newer answer.
    ReceiveGate older;
    // Entries go out in the order the look-ups start: the slow one takes the gated empty answer
    // and the second takes ext:0xabc.
    f.accounts.push_back({&older, std::nullopt});
    f.accounts.push_back({nullptr, QStringLiteral("ext:0xabc")});
    auto slow = c.checkWallet();
    await(c.checkWallet());
    EXPECT_EQ(c.cryptoPane().get(), QStringLiteral("ext:0xabc"));
    older.release();
    // Runs the older look-up to its end. Had its empty answer been used, the pane would be empty
    // and the choice back on platform.
    await(std::move(slow));
    EXPECT_EQ(c.cryptoPane().get(), QStringLiteral("ext:0xabc"));
    EXPECT_EQ(c.choice().get().kind, ReceiveKind::crypto);

    // The account going away sends the page back to the platform code.
    f.accounts.push_back({nullptr, std::nullopt});
    await(c.checkWallet());
    EXPECT_EQ(c.choice().get().kind, ReceiveKind::platform);
    EXPECT_FALSE(c.cryptoPane().get().has_value());
}

TEST(BalanceReceiveControllerTest, RefreshKeepsAChoiceWithTheSameCardAndDropsACoolingOne) {
    ReceiveFixture f;
    BalanceReceiveController& c = f.open();
    c.select(ReceiveChoice::of(c.methods().get()->items[0]));
    await(c.showCardNoTask());
    // The reply is the same as before, with last four 1111, so the number on show still belongs to
    // the card.
    await(c.refreshMethods());
    EXPECT_FALSE(c.cardNo().get().isEmpty());  // same last four: kept without showing anew

    // The same pmid 11 with other last digits: the choice stays on the method but takes the new
    // record, and the old card's number has to go.
    f.server.methodsReply = receiveOk(Json{{"kyc", true}, {"max", 5}, {"items", Json::array({pmItem("11", 1, "9999")})}});
    await(c.refreshMethods());
    EXPECT_EQ(c.choice().get().method->cardLast4, "9999");
    EXPECT_TRUE(c.cardNo().get().isEmpty());

    // Cooling ends one second from now, which is still in the future, so the method cannot be used
    // and the page falls back to the platform code.
    f.server.methodsReply = receiveOk(Json{{"kyc", true}, {"max", 5},
                                    {"items", Json::array({pmItem("11", 1, "9999", f.server.nowSec + 1)})}});
    await(c.refreshMethods());
    EXPECT_EQ(c.choice().get().kind, ReceiveKind::platform);

    c.openManage();
    // Compares the whole list, so one call opens the methods page exactly once and nothing else.
    ASSERT_TRUE(spinUntil([&] { return f.routes == QStringList({routePath(RouteId::balanceMethods)}); }));
}

}  // namespace zk::test
