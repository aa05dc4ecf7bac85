#include "services/account/authenticator/authenticator_fakes.h"
#include "core/controller/controller_test_env.h"
#include "support/snackbar_recorder.h"
#include "core/controller/dialogs.h"
#include "core/snackbar_util.h"
#include "features/account/authenticator/authenticator_controller.h"
#include "services/account/authenticator/totp_util.h"
#include "services/clipboard/clipboard_guard.h"
#include "support/manual_time.h"

#include <QStringList>

namespace zk::authenticator_test {
namespace {

using test::await;

class FakeDialogs : public Dialogs {
public:
    bool answer = true;
    int asked = 0;
    ConfirmDialogArgs last;
    QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args) override {
        ++asked;
        last = args;
        co_return answer;
    }
    void closeGetDialog(const QVariant&) override {}
};

class ControllerFixture : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        env = std::make_unique<test::ControllerEnv>();
        test::onToast([this](const QString& text, int kind) { snacks << QStringLiteral("%1:%2").arg(kind).arg(text); });
        auto owned = std::make_unique<FakeDialogs>();
        dialogs = owned.get();
        Registry::instance().put<Dialogs>(std::unique_ptr<Dialogs>(std::move(owned)));
        controller = std::make_unique<AuthenticatorController>(store.get(), time.source());
        controller->setDialogs(dialogs);
        controller->setTimeSync([]() -> QCoro::Task<bool> { co_return true; });
        controller->onInit();
    }
    void TearDown() override {
        controller.reset();
        env.reset();
    }

    // True when the add went through; waits for the add the intent started.
    bool add(const char* account, const char* issuer, const char* secret) {
        controller->addManual(QString::fromUtf8(account), QString::fromUtf8(issuer), QString::fromUtf8(secret));
        EXPECT_TRUE(test::spinUntil([this] { return controller->addPhase().get() != AuthenticatorController::AddPhase::adding; }));
        return controller->addPhase().get() == AuthenticatorController::AddPhase::added;
    }
    void download(AuthenticatorController& c) {
        c.downloadGoogleAuthenticator();
        ASSERT_TRUE(test::spinUntil([&c] { return !c.downloadRunning(); }));
    }

    test::ManualTime time{1111111109000};  // inside one step, 1 s before its end at ...110000
    QStringList snacks;
    FakeDialogs* dialogs = nullptr;
    std::unique_ptr<test::ControllerEnv> env;
    std::unique_ptr<AuthenticatorController> controller;
};

// RFC 6238's SHA-1 seed "12345678901234567890" in base32.
const QString kRfcSecret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
const QString kWarn = QString::number(static_cast<int>(MessageType::warn));
const QString kSuccess = QString::number(static_cast<int>(MessageType::success));

TEST_F(ControllerFixture, ManualAddValidatesNormalisesAndDefaultsTheIssuer) {
    struct Case {
        const char* account;
        const char* issuer;
        const char* secret;
        bool added;
        const char* snack;
    } cases[] = {
        {"  ", "X", "JBSWY3DPEHPK3PXP", false, "totp_account_required"},
        {"bob", "X", "JBSWY3DPEHPK3PX", false, "totp_secret_invalid"},  // 15 characters: 9 bytes
        {"bob", "X", "JBSWY3DPEHPK3PX1", false, "totp_secret_invalid"},
        {"bob", "X", "", false, "totp_secret_invalid"},
        {" bob ", "", "jbsw y3dp-ehpk 3pxp", true, "totp_added"},  // 16 characters once normalised
        {"bob", "  ", "JBSWY3DPEHPK3PXP", false, "totp_already_added"},
    };
    for (const auto& c : cases) {
        snacks.clear();
        const bool added = add(c.account, c.issuer, c.secret);
        EXPECT_EQ(added, c.added) << c.secret;
        ASSERT_EQ(snacks.size(), 1) << c.secret;
        EXPECT_TRUE(snacks.front().endsWith(QString::fromUtf8(c.snack))) << snacks.front().toStdString();
    }
    ASSERT_EQ(store->accounts().get().size(), 1);
    EXPECT_EQ(store->accounts().get().front(), (AuthenticatorAccount{"", "Zem Ko", "bob", "JBSWY3DPEHPK3PXP"}));
    EXPECT_EQ(controller->codes().get().value(QStringLiteral("Zem Ko:bob")),
              TotpUtil::generate(QStringLiteral("JBSWY3DPEHPK3PXP"), time.clock.nowMs()));

    lock.open = false;
    snacks.clear();
    EXPECT_FALSE(add("amy", "", "GEZDGNBVGY3TQOJQ"));
    EXPECT_EQ(snacks, QStringList{kWarn + QStringLiteral(":totp_unsupported")});
}

TEST_F(ControllerFixture, TickRebuildsCodesOnlyWhenTheStepChanges) {
    putSaved({AuthenticatorAccount{"", "A", "a", kRfcSecret}, AuthenticatorAccount{"", "B", "b", "not*base32"}});
    await(store->reload());
    controller->tick();
    EXPECT_EQ(controller->codes().get().value(QStringLiteral("A:a")), QStringLiteral("081804"));  // RFC 6238
    EXPECT_EQ(controller->codes().get().value(QStringLiteral("B:b")), AuthenticatorController::kNoCode);
    EXPECT_EQ(controller->periodEnd().get(), 1111111110000);

    int codeChanges = 0;
    QObject ctx;
    controller->codes().changes(&ctx, [&](const auto&) { ++codeChanges; });
    time.advance(500);
    controller->tick();
    EXPECT_EQ(codeChanges, 0);
    EXPECT_EQ(controller->nowTick().get(), time.clock.nowMs());

    time.advance(1500);  // into the next step: the page's timer ticks on its own, once a second
    EXPECT_EQ(controller->nowTick().get(), 1111111111000);
    EXPECT_EQ(codeChanges, 1);
    EXPECT_EQ(controller->codes().get().value(QStringLiteral("A:a")), QStringLiteral("050471"));
    EXPECT_EQ(controller->periodEnd().get(), 1111111140000);

    const auto [code, end] = controller->snapshot(store->accounts().get().front());
    EXPECT_EQ(code, QStringLiteral("050471"));
    EXPECT_EQ(end, 1111111140000);
}

TEST_F(ControllerFixture, PauseAndResumeTheTick) {
    EXPECT_TRUE(controller->ticking());
    controller->pauseTick();
    EXPECT_FALSE(controller->ticking());
    putSaved({AuthenticatorAccount{"", "A", "a", "GEZDGNBVGY3TQOJQ"}});
    await(store->reload());
    controller->resumeTick();  // computes at once
    EXPECT_TRUE(controller->ticking());
    EXPECT_TRUE(controller->codes().get().contains(QStringLiteral("A:a")));
}

TEST_F(ControllerFixture, ScanningOpensTheAuthenticatorScannerAndCloseStopsTheTick) {
    QStringList visited;
    controller->setNavigator([&](const QString& location) { visited << location; });
    controller->startScan();
    EXPECT_EQ(visited, QStringList{QStringLiteral("/totp_scan")});
    controller->onClose();
    EXPECT_FALSE(controller->ticking());
}

TEST_F(ControllerFixture, RemovalAsksFirst) {
    const AuthenticatorAccount a{"", "A", "a", "GEZDGNBVGY3TQOJQ"};
    ASSERT_EQ(await(store->add(a)), AddResult::added);
    controller->tick();
    dialogs->answer = false;
    controller->removeAccount(a);
    ASSERT_TRUE(test::spinUntil([&] { return dialogs->asked == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(store->accounts().get().size(), 1);
    EXPECT_TRUE(dialogs->last.danger);
    EXPECT_EQ(dialogs->last.content, QStringLiteral("totp_remove_confirm"));

    dialogs->answer = true;
    controller->removeAccount(a);
    ASSERT_TRUE(test::spinUntil([&] { return store->accounts().get().isEmpty(); }));
    EXPECT_FALSE(controller->codes().get().contains(a.id()));
    EXPECT_TRUE(saved().isEmpty());
}

TEST_F(ControllerFixture, DownloadAsksTheServerOnceAndOpensOnlyWebLinks) {
    int fetches = 0;
    Reply<TotpInfo> reply;
    controller->setInfoFetcher([&]() -> QCoro::Task<Reply<TotpInfo>> {
        ++fetches;
        co_return reply;
    });
    QStringList opened;
    controller->setDownloadOpener([&](QString link) -> QCoro::Task<> {
        opened << link;
        co_return;
    });

    ASSERT_NO_FATAL_FAILURE(download(*controller));  // failed answer: nothing cached
    EXPECT_EQ(fetches, 1);
    EXPECT_FALSE(controller->totpInfo().has_value());

    reply.value = TotpInfo{.ios = QStringLiteral("x"), .mac = QStringLiteral("https://example.com/app")};
    ASSERT_NO_FATAL_FAILURE(download(*controller));
    ASSERT_NO_FATAL_FAILURE(download(*controller));
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("https://example.com/app"), QStringLiteral("https://example.com/app")}));

    for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "smb://host/share", "https://", "http://u:p@host/",
                             ""}) {
        AuthenticatorController fresh(store.get());
        fresh.setInfoFetcher([link]() -> QCoro::Task<Reply<TotpInfo>> {
            Reply<TotpInfo> r;
            r.value = TotpInfo{.mac = QString::fromUtf8(link)};
            co_return r;
        });
        bool called = false;
        fresh.setDownloadOpener([&](QString) -> QCoro::Task<> {
            called = true;
            co_return;
        });
        ASSERT_NO_FATAL_FAILURE(download(fresh));
        EXPECT_FALSE(called) << link;
    }
    EXPECT_TRUE(AuthenticatorController::isWebLink(QStringLiteral("HTTP://Example.com/x")));
}

TEST_F(ControllerFixture, CopyGoesThroughTheGuardUntilTheStepEnds) {
    ClipboardGuard guard;
    QString board;
    guard.setClipboard({[&] { return std::optional<QString>(board); }, [&](const QString& t) { board = t; }});
    qint64 delay = -1;
    guard.setTimerFactory([&](qint64 ms, std::function<void()>) -> std::unique_ptr<ClipboardGuard::Timer> {
        delay = ms;
        return std::make_unique<ClipboardGuard::Timer>();
    });
    controller->setClipboardGuard(&guard);
    const AuthenticatorAccount a{"", "A", "a", kRfcSecret};
    controller->copyCode(a);
    EXPECT_EQ(board, QStringLiteral("081804"));
    EXPECT_EQ(delay, 1000);  // the code's step ends one second later

    board.clear();
    controller->copyCode(AuthenticatorAccount{"", "B", "b", "bad!"});
    EXPECT_TRUE(board.isEmpty());
}

}  // namespace
}  // namespace zk::authenticator_test
