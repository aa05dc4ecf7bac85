/*
 * Checks that copied text leaves the clipboard again when it is due, and that other text stays.
 * Most tests run the guard over a string as the clipboard, a clock set by hand and timers the test
 * fires itself. A copy writes the text and arms a timer; when that fires, the guard reads the
 * clipboard back and clears it if its own text is still there, or waits while the app is in the
 * background. The last tests use the application's real clipboard, real timers, and the code
 * display that copies through the port.
 */
#include "services/clipboard/clipboard_guard.h"
#include "services/clipboard/clipboard_guard_port.h"
#include "core/registry.h"
#include "support/manual_time.h"
#include "widgets/ui/app_code_display.h"
#include "widgets/kit_ports.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

namespace zk {
namespace {

// Timers the test fires by hand; a destroyed handle is cancelled.
class ManualTimers {
public:
    // Held by both the list and the handle, so the test can still read an entry's delay and state
    // after the guard has dropped its handle.
    struct Entry {
        qint64 delay;
        std::function<void()> fire;
        bool cancelled = false;
    };
    class Handle : public ClipboardGuard::Timer {
    public:
        explicit Handle(std::shared_ptr<Entry> e) : m_entry(std::move(e)) {}
        // Destroying the handle is the one way a timer is cancelled. Firing does not mark the
        // entry, so a fired timer counts as live until the guard lets go of it.
        ~Handle() override { m_entry->cancelled = true; }

    private:
        std::shared_ptr<Entry> m_entry;
    };

    // The factory keeps a pointer to this object, so the timers must outlive the guard that uses
    // it.
    ClipboardGuard::TimerFactory factory() {
        return [this](qint64 delay, std::function<void()> fire) -> std::unique_ptr<ClipboardGuard::Timer> {
            auto e = std::make_shared<Entry>(Entry{delay, std::move(fire)});
            entries.push_back(e);
            return std::make_unique<Handle>(e);
        };
    }
    // Fires the newest live timer with that delay; false when there is none.
    bool fire(qint64 delay) {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            // The shared pointer is copied because firing may arm a new timer, and the push_back
            // can move the list's storage under the iterator. The function returns right after
            // firing, so the iterator is not used again.
            auto e = *it;
            if (!e->cancelled && e->delay == delay) {
                e->fire();
                return true;
            }
        }
        return false;
    }
    int live() const {
        int n = 0;
        for (const auto& e : entries) n += e->cancelled ? 0 : 1;
        return n;
    }

    std::vector<std::shared_ptr<Entry>> entries;
};

class ClipboardGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        guard.setTimerFactory(timers.factory());
        // The reader answers nullopt when the clipboard cannot be read, which is not the same as
        // an empty one. The second function is the writer.
        guard.setClipboard({[this]() -> std::optional<QString> {
                                if (readFails) return std::nullopt;
                                return board;
                            },
                            [this](const QString& t) { board = t; }});
        guard.setForeground([this] { return &foreground; });
    }

    ManualTimers timers;
    // The clock stands at 1000000 unless a test moves it, so an expiry of 1025000 is 25 seconds
    // away. Timers and clock are declared before the guard, which uses both.
    test::ManualClock clock{1000000};
    ClipboardGuard guard{&clock};
    QString board;
    bool readFails = false;
    Rx<bool> foreground{true};
};

// The delay is expiry minus now, held between 0 and 60000. An expiry of 1000 at time 5000 gives
// -4000 and so 0; one of 10000000 at time 0 is cut to 60000. A time passed in takes the place of
// the clock's.
TEST_F(ClipboardGuardTest, DelayIsSixtySecondsOrTheTimeToExpiry) {
    const struct {
        std::optional<qint64> expireAt;
        std::optional<qint64> now;
        qint64 delay;
    } cases[] = {
        {std::nullopt, std::nullopt, 60000},
        {1025000, std::nullopt, 25000},  // against the clock
        {500, 400, 100},
        {1000, 5000, 0},                 // expired already: at once
        {10000000, 0, 60000},            // never longer than a minute
    };
    for (const auto& c : cases) {
        // The list is emptied so that its last entry is sure to come from this copy.
        timers.entries.clear();
        guard.copy(QStringLiteral("123456"), c.expireAt, c.now);
        ASSERT_FALSE(timers.entries.empty());
        EXPECT_EQ(timers.entries.back()->delay, c.delay);
    }
    EXPECT_EQ(board, QStringLiteral("123456"));
}

TEST_F(ClipboardGuardTest, ClearsOnlyItsOwnTextWhenDue) {
    guard.copy(QStringLiteral("secret"));
    EXPECT_EQ(board, QStringLiteral("secret"));
    ASSERT_TRUE(timers.fire(60000));
    EXPECT_TRUE(board.isEmpty());
    EXPECT_FALSE(guard.pendingText());

    guard.copy(QStringLiteral("secret"));
    // The board is changed behind the guard's back, as another program would do it. The timer
    // still fires, but the text found is no longer the guard's own.
    board = QStringLiteral("user copied this");
    ASSERT_TRUE(timers.fire(60000));
    EXPECT_EQ(board, QStringLiteral("user copied this"));

    guard.copy(QStringLiteral("secret"));
    readFails = true;
    ASSERT_TRUE(timers.fire(60000));
    EXPECT_EQ(board, QStringLiteral("secret"));  // unreadable clipboard: left alone
}

TEST_F(ClipboardGuardTest, ASecondCopyReplacesTheFirstAndKeepsItsOwnDelay) {
    // Against the clock at 1000000 the delays are 10000 and 30000. They differ so that each timer
    // can be asked for by its delay.
    guard.copy(QStringLiteral("first"), 1010000);
    guard.copy(QStringLiteral("second"), 1030000);
    EXPECT_FALSE(timers.fire(10000));  // the first timer was cancelled
    EXPECT_EQ(board, QStringLiteral("second"));
    ASSERT_TRUE(timers.fire(30000));
    EXPECT_TRUE(board.isEmpty());
}

TEST_F(ClipboardGuardTest, InTheBackgroundItWaitsForTheForegroundOrGivesUp) {
    foreground.set(false);
    guard.copy(QStringLiteral("code"));
    ASSERT_TRUE(timers.fire(60000));
    EXPECT_EQ(board, QStringLiteral("code"));
    // Due in the background, the guard clears nothing yet: it watches the foreground and arms a
    // second timer of kGiveUpMs, which bounds the wait.
    EXPECT_TRUE(guard.waitingForForeground());
    foreground.set(true);
    EXPECT_TRUE(board.isEmpty());
    EXPECT_FALSE(guard.waitingForForeground());
    // Coming to the front must drop the give-up timer as well, so no timer is left.
    EXPECT_EQ(timers.live(), 0);

    foreground.set(false);
    guard.copy(QStringLiteral("code"));
    ASSERT_TRUE(timers.fire(60000));
    ASSERT_TRUE(timers.fire(ClipboardGuard::kGiveUpMs));
    EXPECT_FALSE(guard.pendingText());
    foreground.set(true);
    // Gives any clearing that might have been queued a chance to run, so the check below would
    // notice it.
    QCoreApplication::processEvents();
    EXPECT_EQ(board, QStringLiteral("code"));  // given up: never cleared later
}

TEST_F(ClipboardGuardTest, ANewCopyWhileWaitingRearms) {
    foreground.set(false);
    guard.copy(QStringLiteral("old"));
    ASSERT_TRUE(timers.fire(60000));
    // The first text is already due and waiting here. The new copy ends that wait and gets a full
    // delay of its own, so returning to the front must not clear it early.
    guard.copy(QStringLiteral("new"));
    EXPECT_FALSE(guard.waitingForForeground());
    foreground.set(true);
    EXPECT_EQ(board, QStringLiteral("new"));  // the old wait is gone
    ASSERT_TRUE(timers.fire(60000));
    EXPECT_TRUE(board.isEmpty());
}

// Disabling stops the clearing, not the copying: the text is still written and a timer armed. When
// it is due, the text stays on the clipboard and the guard forgets it.
TEST_F(ClipboardGuardTest, DisabledGuardForgetsTheText) {
    guard.setEnabled([] { return false; });
    guard.copy(QStringLiteral("x"));
    ASSERT_TRUE(timers.fire(60000));
    EXPECT_EQ(board, QStringLiteral("x"));
    EXPECT_FALSE(guard.pendingText());
}

// The comparison looks for the secret inside the clipboard's text, and a match empties the whole
// clipboard, surrounding words included. Holding a part of the secret is no match.
TEST_F(ClipboardGuardTest, ClearIfHoldsTakesAnyTextWithTheSecretAndLeavesTheRest) {
    const struct {
        const char* name;
        QString board;
        bool fails;
        QString after;
    } cases[] = {
        {"the secret itself", QStringLiteral("Xk7#mP2q"), false, QString()},
        {"a text holding it", QStringLiteral("pwd: Xk7#mP2q\nsteps"), false, QString()},
        {"another text", QStringLiteral("a note"), false, QStringLiteral("a note")},
        {"a part of it only", QStringLiteral("Xk7#"), false, QStringLiteral("Xk7#")},
        {"an unreadable clipboard", QStringLiteral("Xk7#mP2q"), true, QStringLiteral("Xk7#mP2q")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set directly, without copy(), so the clearing cannot depend on the guard having written
        // the text itself.
        board = c.board;
        readFails = c.fails;
        guard.clearIfHolds(QStringLiteral("Xk7#mP2q"));
        EXPECT_EQ(board, c.after);
    }
    readFails = false;
    board = QStringLiteral("x");
    // Every text contains the empty string, so without its own check an empty secret would wipe
    // whatever the user has copied.
    guard.clearIfHolds(QString());  // no secret: nothing to look for
    EXPECT_EQ(board, QStringLiteral("x"));

    // A pending copy holding the secret is done with; another one keeps its clear.
    guard.copy(QStringLiteral("pwd: Xk7#mP2q"));
    guard.clearIfHolds(QStringLiteral("Xk7#mP2q"));
    EXPECT_TRUE(board.isEmpty());
    EXPECT_FALSE(guard.armed());
    guard.copy(QStringLiteral("123456"));
    guard.clearIfHolds(QStringLiteral("Xk7#mP2q"));
    EXPECT_EQ(board, QStringLiteral("123456"));
    // The pending code does not hold the secret, so its timer must survive and still clear it
    // later.
    EXPECT_TRUE(guard.armed());
}

TEST(ClipboardGuardSystemTest, ACopyIsMarkedToStayOutOfClipboardHistories) {
    ClipboardGuard guard;
    guard.copy(QStringLiteral("Xk7#mP2q"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("Xk7#mP2q"));
    // This MIME type with the value "secret" is the hint KDE's clipboard manager reads to leave an
    // entry out of its history. It travels beside the plain text, which must still paste as usual.
    EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));
    // Clears at once without waiting for the timer, and also leaves the shared clipboard empty for
    // the next test.
    guard.clearNow();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST(ClipboardGuardSystemTest, ClearsTheApplicationClipboardWithRealTimers) {
    ClipboardGuard guard;
    Rx<bool> front{true};
    guard.setForeground([&] { return &front; });
    // Even a delay of 0 goes through a timer, so the text is still there on the next line and
    // disappears once events are processed.
    guard.copy(QStringLiteral("654321"), 0, 0);  // expired: cleared on the next turn
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("654321"));
    QEventLoop loop;
    // Stops as soon as the clipboard is empty. The bound of 50 passes turns a clear that never
    // comes into a failed expectation instead of an endless loop.
    for (int i = 0; i < 50 && !QGuiApplication::clipboard()->text().isEmpty(); ++i) {
        loop.processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

// A code copied from the kit's code display leaves the clipboard when the
// code expires (a minute at most without an expiry).
TEST(ClipboardGuardPortTest, ACodeCopiedFromTheDisplayLeavesTheClipboardAtItsExpiry) {
    // One manual time drives the guard's clock and timers as well as the display, so the expiry
    // and the clearing are measured on the same scale.
    test::ManualTime time;
    ClipboardGuard guard(&time.clock);
    QString board;
    Rx<bool> foreground{true};
    guard.setTimerFactory(time.source().oneShot);
    guard.setClipboard({[&]() -> std::optional<QString> { return board; }, [&](const QString& t) { board = t; }});
    guard.setForeground([&] { return &foreground; });
    Registry::instance().clear();
    // The registry owns the port, and the kit gets a pointer to it, which is how the display's
    // copy button reaches this guard.
    kitPorts().clipboard = Registry::instance().put<SecureClipboard>(std::make_unique<ClipboardGuardPort>(&guard));

    // An expiry within a minute is kept, 20 seconds here. One of 90 seconds is cut to 60, and a
    // code without an expiry gets 60 too.
    struct Case {
        std::optional<qint64> expiresIn;
        qint64 clearedAfter;
    } cases[] = {{20'000, 20'000}, {90'000, 60'000}, {std::nullopt, 60'000}};
    for (const auto& c : cases) {
        AppCodeDisplayArgs args;
        args.code = QStringLiteral("123456");
        // Taken from the current time and not from a fixed one, since each case moves the clock on
        // for the next.
        if (c.expiresIn) args.expiresAt = time.clock.nowMs() + *c.expiresIn;
        args.periodMs = 30'000;
        args.now = [&] { return time.clock.nowMs(); };
        args.time = time.source();
        AppCodeDisplay display(args);
        display.findChild<QToolButton*>(QStringLiteral("app_code_copy"))->click();
        EXPECT_EQ(board, QStringLiteral("123456"));
        // One millisecond before the due time the code must still be there, and the next one
        // clears it, so the two steps pin the exact moment.
        time.advance(c.clearedAfter - 1);
        EXPECT_EQ(board, QStringLiteral("123456"));
        time.advance(1);
        EXPECT_EQ(board, QString()) << c.clearedAfter;
    }
    Registry::instance().clear();
}

}  // namespace
}  // namespace zk
