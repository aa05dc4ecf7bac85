/*
 * Checks the account set-up controller, first its static rules and then whole runs against
 * in-memory peers on a manual clock. The fixture's `deps()` ties each controller callback to the
 * peers or to a counter, and `fill` takes a controller past the password to the code step. Each
 * generated secret is reported to the account peer, which lets the set-up call judge codes against
 * it. Time moves only when a test advances it, so locks and expiry can be checked to the second.
 */
#include "core/ready_task.h"
#include "features/staff/sys_roles/account_setup_controller.h"
#include "peer/account_peer.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/sysadmin_peer.h"
#include "services/account/authenticator/totp_util.h"
#include "services/clipboard/clipboard_guard.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <limits>

namespace zk {
namespace account_setup_test_detail {

using test::await;

TEST(AccountSetupRules, PasswordCodeLockAndSecretGroups) {
    struct Pwd {
        const char* pwd;
        const char* confirm;
        bool ok;
    };
    // The two entries must match exactly: a trailing space or another case in the confirmation
    // refuses them. A matching pair still fails when the password is weak or empty.
    for (const Pwd& c : {Pwd{"Strong#Pass1", "Strong#Pass1", true}, Pwd{"Strong#Pass1", "Strong#Pass1 ", false},
                         Pwd{"weak", "weak", false}, Pwd{"", "", false}, Pwd{"Strong#Pass1", "strong#Pass1", false}})
        EXPECT_EQ(AccountSetupController::pwdOk(QString::fromLatin1(c.pwd), QString::fromLatin1(c.confirm)), c.ok)
            << c.pwd << "|" << c.confirm;
    struct Code {
        const char* code;
        bool ok;
    };
    // Blanks around the code are dropped, blanks inside are not. What remains must be exactly six
    // digits.
    for (const Code& c : {Code{"123456", true}, Code{"  123456 ", true}, Code{"1234567", false}, Code{"123 456", false},
                          Code{"12345", false}, Code{"12a456", false}, Code{"", false}})
        EXPECT_EQ(AccountSetupController::codeOk(QString::fromLatin1(c.code)), c.ok) << c.code;
    // `now` is in milliseconds while the lock time is in seconds. Here now / 1000 is 1767261600: a
    // lock until 1767261601 holds, one until 1767261600 is already over, and 0 means no lock.
    const qint64 now = 1767261600000;
    EXPECT_TRUE(AccountSetupController::setupLocked(QStringLiteral("locked"), 0, now));
    EXPECT_TRUE(AccountSetupController::setupLocked({}, now / 1000 + 1, now));
    EXPECT_FALSE(AccountSetupController::setupLocked({}, now / 1000, now));
    EXPECT_FALSE(AccountSetupController::setupLocked({}, 0, now));
    // A lock whose milliseconds do not fit 64 bits is far off, still locked.
    EXPECT_TRUE(AccountSetupController::setupLocked({}, 10'000'000'000'000'000, now));
    EXPECT_TRUE(AccountSetupController::setupLocked({}, std::numeric_limits<qint64>::max(), now));
    // The other end of the range lies far in the past, so it must not wrap round into a lock.
    EXPECT_FALSE(AccountSetupController::setupLocked({}, std::numeric_limits<qint64>::min(), now));
    // Groups of four are joined by single blanks; a length that is a multiple of four gets no
    // blank at the end.
    EXPECT_EQ(AccountSetupController::groupSecret(QStringLiteral("ABCDEFGHIJ")), "ABCD EFGH IJ");
    EXPECT_EQ(AccountSetupController::groupSecret(QStringLiteral("ABCDEFGH")), "ABCD EFGH");
    EXPECT_EQ(AccountSetupController::groupSecret(QString()), "");
}

// The set-up against the account administration's peer, on a manual clock.
class AccountSetupTest : public ::testing::Test {
protected:
    // Members are built in the order declared. The clock comes first because the peers read it,
    // and `accounts` and `sysadmin` take references to the peers above them, so keep this order.
    test::ManualTime time{1767261600000};
    peer::AuthPeer auth{[this] { return time.clock.nowMs(); }};
    peer::AccountPeer accounts{auth};
    peer::AdminPeer admin;
    peer::SysadminPeer sysadmin{accounts, admin, auth, [this] { return time.clock.nowMs(); }};
    QString sn;
    // Counts the secrets generated, and also makes each one different.
    int secrets = 0;
    int finished = 0;
    QStringList copies;
    int cleared = 0;
    ClipboardGuard* guard = nullptr;  // the copies go through it when set
    std::optional<Result> scripted;  // answers the set-up call instead of the peer

    void SetUp() override {
        peer::SysadminPeer::User& u =
            sysadmin.addStaff(QStringLiteral("newstaff"), QStringLiteral("New"), QStringLiteral("c2FsdA==:aGFzaA=="), {10});
        sn = u.sn;
        // The peer keeps the deadline in milliseconds; `deps()` hands it to the controller in
        // seconds.
        u.deadlineMs = time.clock.nowMs() + peer::SysadminPeer::kSetupWindowMs;
    }
    AccountSetupDeps deps() {
        AccountSetupDeps d;
        d.sn = sn;
        // Reads the peer's user afresh on each call, so a deadline changed by the set-up is seen;
        // an unknown user gives 0.
        d.deadline = [this] {
            const peer::SysadminPeer::User* u = sysadmin.user(sn);
            return u ? u->deadlineMs / 1000 : 0;
        };
        d.time = time.source();
        d.hash = [](QString plain) { return readyTask(QStringLiteral("c2FsdA==:") + QString::fromLatin1(plain.toUtf8().toBase64())); };
        d.setup = [this](QString hash, QString code) {
            // The exchange empties `scripted`, so one scripted answer serves one submit and the
            // next goes to the peer again.
            if (scripted) return readyTask(*std::exchange(scripted, std::nullopt));
            peer::PeerSession s;
            s.sn = sn;
            return readyTask(Result::fromMap(
                sysadmin.setup(Json{{"password", hash.toStdString()}, {"code", code.toStdString()}}, s).map));
        };
        d.generateTotp = [this] {
            TotpInfo info;
            // The counter picks the letter: the first secret has B in that place, the second C, so
            // tests can tell a new secret from the old.
            info.secret = QStringLiteral("SECRET%1ABCDEFGHIJ").arg(QChar(u'A' + ++secrets));
            info.url = QStringLiteral("otpauth://totp/zemko:%1?secret=%2").arg(sn, info.secret);
            // Handed out by the server, which then checks the set-up's code against it.
            if (accounts.onTotpIssued) accounts.onTotpIssued(sn, info.secret);
            return readyTask(std::optional<TotpInfo>(info));
        };
        d.finishSetup = [this] {
            ++finished;
            return readyTask();
        };
        // The text is recorded in any case, but reaches a clipboard only in the test that sets
        // `guard`. The pointer is read at the time of the call, so it may be set after the
        // controller is built.
        d.copy = [this](QString t) {
            copies << t;
            if (guard) guard->copy(t);
        };
        d.clearCopy = [this](QString secret) {
            ++cleared;
            if (guard) guard->clearIfHolds(secret);
        };
        return d;
    }
    // Both passwords must be set before `next()`, which otherwise stays on step 0. The code may be
    // empty when a test just needs the secret.
    void fill(AccountSetupController& c, const QString& code) {
        c.setPwd(QStringLiteral("Strong#Pass1"));
        c.setConfirm(QStringLiteral("Strong#Pass1"));
        c.next();
        c.codeText().setText(code);
    }
};

TEST_F(AccountSetupTest, FiveWrongCodesLockUntilTheTimeAndTheRightOneFinishes) {
    AccountSetupController c(deps());
    ASSERT_TRUE(c.deadline());
    c.next();
    EXPECT_EQ(c.step(), 0);  // the password first
    fill(c, QStringLiteral("111111"));
    EXPECT_EQ(c.step(), 1);
    ASSERT_TRUE(c.totp());
    // Back and forth keeps the secret.
    c.back();
    c.next();
    EXPECT_EQ(secrets, 1);
    // The wrong code is typed once and must stay in the field, as `canFinish` has to hold before
    // each try without typing again.
    for (int i = 0; i < peer::SysadminPeer::kSetupTries; ++i) {
        ASSERT_TRUE(c.canFinish()) << i;
        await(c.submit());
    }
    ASSERT_TRUE(c.setupLocked());
    EXPECT_TRUE(c.lockMsg().isEmpty());
    // The clock stood still during the tries, so the lock end is known exactly. The empty
    // `lockMsg` above shows that this lock has a time, unlike one known only by the server's
    // message.
    EXPECT_EQ(c.lockUntil(), (time.clock.nowMs() + peer::SysadminPeer::kLoginLockMs) / 1000);
    EXPECT_FALSE(c.canFinish());
    // The lock ends on the clock, judged afresh; by then the secret has expired, and the server's answer
    // brings a new one, whose code finishes.
    time.clock.advance(peer::SysadminPeer::kLoginLockMs + 1000);
    EXPECT_FALSE(c.setupLocked());
    const QString old = c.totp()->secret;
    // The code is right for the old secret, so the refusal comes from the secret's age and not
    // from a wrong digit.
    c.codeText().setText(TotpUtil::generate(old, time.clock.nowMs()));
    await(c.submit());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(c.codeText().value().isEmpty());
    ASSERT_TRUE(c.totp());
    EXPECT_NE(c.totp()->secret, old);
    c.codeText().setText(TotpUtil::generate(c.totp()->secret, time.clock.nowMs()));
    await(c.submit());
    EXPECT_EQ(finished, 1);
    // A finished set-up leaves no deadline on the account.
    EXPECT_EQ(sysadmin.user(sn)->deadlineMs, 0);
}

TEST_F(AccountSetupTest, AnExpiredSecretGivesANewOneAndALockWithoutTimeStays) {
    AccountSetupController c(deps());
    fill(c, QStringLiteral("123456"));
    const QString first = c.totp()->secret;
    // An expiry answer must empty the code field and bring another secret, without locking the
    // page.
    scripted = Result::fromMap(Json{{"state", -1}, {"code", 1006}, {"key", "verify.expired"}, {"message", "expired"}});
    await(c.submit());
    EXPECT_TRUE(c.codeText().value().isEmpty());
    ASSERT_TRUE(c.totp());
    EXPECT_NE(c.totp()->secret, first);
    EXPECT_FALSE(c.setupLocked());

    c.codeText().setText(QStringLiteral("123456"));
    // This answer carries no end time. The controller keeps the message, and the lock still holds
    // after the clock has moved a whole day.
    scripted = Result::fromMap(Json{{"state", -1}, {"key", "account.setup_locked"}, {"message", "Locked by the server"}});
    await(c.submit());
    EXPECT_EQ(c.lockMsg(), "Locked by the server");
    time.clock.advance(24LL * 3600 * 1000);
    EXPECT_TRUE(c.setupLocked());
    EXPECT_EQ(finished, 0);
}

// The copied secret leaves the clipboard when the page goes.
TEST_F(AccountSetupTest, TheCopiedSecretIsClearedWhenThePageCloses) {
    auto c = std::make_unique<AccountSetupController>(deps());
    fill(*c, QString());
    c->copySecret();
    // The bare secret is copied, not the text grouped in fours.
    EXPECT_EQ(copies, QStringList{c->totp()->secret});
    EXPECT_EQ(cleared, 0);
    c->onClose();
    EXPECT_EQ(cleared, 1);
}

// However the secret got to the clipboard, it is not left there by the page.
TEST_F(AccountSetupTest, ThePageTakesTheSecretOffTheClipboardWhenItStillHoldsIt) {
    enum class Then { close, newSecret };
    struct Case {
        const char* name;
        bool away;      // the window is elsewhere from the copy on
        qint64 waitMs;  // before the page goes
        Then then;
    } cases[] = {
        {"closed at once", false, 0, Then::close},
        {"closed after the window was away 11 minutes", true, 11 * 60 * 1000, Then::close},
        {"a new secret replaced the copied one", true, 11 * 60 * 1000, Then::newSecret},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `board` plays the clipboard and `front` tells whether the window is in the foreground.
        // Both are made anew for each case, so nothing carries over.
        QString board;
        Rx<bool> front{true};
        ClipboardGuard clipboard(&time.clock);
        clipboard.setTimerFactory(time.source().oneShot);
        clipboard.setForeground([&] { return &front; });
        clipboard.setClipboard({[&] { return std::optional<QString>(board); }, [&](const QString& t) { board = t; }});
        guard = &clipboard;
        auto page = std::make_unique<AccountSetupController>(deps());
        fill(*page, QString());
        ASSERT_TRUE(page->totp());
        const QString secret = page->totp()->secret;
        // Set before the copy, so that the guard sees the window away from the very start.
        front.set(!c.away);
        page->copySecret();
        time.advance(c.waitMs);
        front.set(true);
        ASSERT_EQ(board, secret);  // the guard gave up or had no time yet
        if (c.then == Then::close) {
            page->onClose();
        } else {
            // The page stays open here, so the replaced secret has to leave the clipboard on the
            // refresh itself.
            await(page->refreshOtp());
            ASSERT_NE(page->totp()->secret, secret);
        }
        EXPECT_TRUE(board.isEmpty());
        // Something else the user copied stays.
        board = QStringLiteral("a note");
        page->onClose();
        EXPECT_EQ(board, QStringLiteral("a note"));
        // `clipboard` ends with this pass of the loop. Dropping the pointer first keeps the page's
        // callbacks, and the next case, from reaching a guard that is gone.
        guard = nullptr;
    }
}

}  // namespace account_setup_test_detail
}  // namespace zk
