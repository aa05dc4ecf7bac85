/*
 * Checks that a one-time secret leaves the clipboard in time and that its characters are
 * overwritten when it is dropped. The clipboard tests build a fresh guard per case whose clock,
 * board and foreground flag are all local, so time moves only when a test advances it. Text gets
 * onto the board through the secret's own copy or by a direct write; then time passes or the
 * secret is closed, and the board is read back. The last test needs no guard and looks at the
 * string buffers themselves.
 */
#include "page_parts/staff/kit/one_time_secret.h"

#include "services/clipboard/clipboard_guard.h"
#include "support/manual_time.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zk {

namespace one_time_secret_test_detail {

// A clipboard guard on manual time over a clipboard of its own.
struct GuardedClipboard {
    GuardedClipboard() : guard(&time.clock) {
        guard.setTimerFactory(time.source().oneShot);
        guard.setClipboard({[this] { return std::optional<QString>(board); }, [this](const QString& t) { board = t; }});
        guard.setForeground([this] { return &foreground; });
    }
    // Member order matters: guard takes the clock's address and its callbacks reach board and
    // foreground, so it is declared last, built last and destroyed first.
    test::ManualTime time;
    QString board;
    Rx<bool> foreground{true};
    ClipboardGuard guard;
};

}  // namespace one_time_secret_test_detail

TEST(OneTimeSecret, ACopyLeavesTheClipboardAfterAMinuteOrWhenTheSheetCloses) {
    struct Case {
        const char* name;
        qint64 waitMs;
        bool closeSheet;
        bool onBoard;
    } cases[] = {
        {"still there before the minute", 59'999, false, true},
        {"gone after the minute", 60'000, false, false},
        {"gone at once when the sheet closes", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        one_time_secret_test_detail::GuardedClipboard g;
        // Repeating the literal makes a 16-character string in a buffer of its own, so the text
        // under test is writable memory.
        OneTimeSecret secret(QStringLiteral("Xk7#mP2q").repeated(2));
        ASSERT_TRUE(secret.copy(&g.guard, secret.text()));
        EXPECT_EQ(g.board, secret.text());
        g.time.advance(c.waitMs);
        if (c.closeSheet) secret.close(&g.guard);
        EXPECT_EQ(!g.board.isEmpty(), c.onBoard);
    }
}

TEST(OneTimeSecret, ClosingClearsTheSecretHoweverItReachedTheClipboard) {
    const QString plain = QStringLiteral("Xk7#mP2qXk7#mP2q");
    struct Case {
        const char* name;
        std::function<void(one_time_secret_test_detail::GuardedClipboard&, OneTimeSecret&)> put;
    } cases[] = {
        {"selected and copied by hand", [&](auto& g, auto&) { g.board = plain; }},
        {"within a longer text copied by hand", [&](auto& g, auto&) { g.board = QStringLiteral("pwd: ") + plain + QStringLiteral("\n"); }},
        {"copied while the window was away past the guard's patience",
         [&](auto& g, OneTimeSecret& secret) {
             g.foreground.set(false);
             ASSERT_TRUE(secret.copy(&g.guard, QStringLiteral("sn: 7\npwd: ") + plain));
             // The board still has to hold the text after the guard has dropped it, so closing
             // must find the secret by looking at the board, not by asking what is pending.
             g.time.advance(11 * 60 * 1000);
             ASSERT_FALSE(g.guard.pendingText());  // the guard gave up
             g.foreground.set(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        one_time_secret_test_detail::GuardedClipboard g;
        // A deep copy: wiping this secret must not touch plain, which the later cases and the
        // search of the board still use.
        OneTimeSecret secret(QString(plain.constData(), plain.size()));
        ASSERT_NO_FATAL_FAILURE(c.put(g, secret));
        // Without this check a put that wrote nothing would pass, since the board starts empty.
        ASSERT_NE(g.board.indexOf(plain), -1);
        secret.close(&g.guard);
        EXPECT_TRUE(g.board.isEmpty());
    }
}

TEST(OneTimeSecret, ClosingLeavesAnotherCopyAlone) {
    one_time_secret_test_detail::GuardedClipboard g;
    OneTimeSecret secret(QStringLiteral("Xk7#mP2qXk7#mP2q"));
    secret.copy(&g.guard, secret.text());
    // The administrator copied something else meanwhile.
    g.board = QStringLiteral("a note");
    secret.close(&g.guard);
    EXPECT_EQ(g.board, QStringLiteral("a note"));
}

TEST(OneTimeSecret, TheTextIsZeroFilledWhenItGoes) {
    QString plain = QStringLiteral("Xk7#mP2q");
    plain.detach();
    plain += QStringLiteral("Yz8$nQ3r");  // a buffer of its own
    const QString shared = plain;          // the sheet's copy shares it
    {
        OneTimeSecret secret(plain);
        // Dropping this reference leaves the buffer to the secret and shared alone.
        plain.clear();
        secret.close(nullptr);
        EXPECT_TRUE(secret.isEmpty());
    }
    // All 16 characters read zero through the other reference, so the fill wrote into the shared
    // buffer. A write that detached first would have left the old text here.
    EXPECT_EQ(shared, QString(16, QChar(0)));
    // Without a clipboard nothing is copied.
    OneTimeSecret other(QStringLiteral("abc"));
    EXPECT_FALSE(other.copy(nullptr, other.text()));
    QString literal = QStringLiteral("literal");
    OneTimeSecret::zeroFill(literal);  // read-only data: left as it is, no crash
    EXPECT_TRUE(literal.isEmpty());
}

}  // namespace zk
