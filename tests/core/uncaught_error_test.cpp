/*
 * Checks what becomes of an error that no caller catches: its text is masked, printed to the log
 * and shown as a single toast. Coroutines that throw at different moments are started detached,
 * and an event handler that throws is run through a guard; both paths are judged by the toasts and
 * log lines a Reports object gathers. Each scenario builds its own Reports before it starts
 * anything, so counts begin at zero. The last tests send ordinary log messages through the toolkit
 * hook and look at what reaches the capture.
 */
#include "core/uncaught_error.h"

#include "core/async_util.h"
#include "core/owner_gone.h"

#include "support/log_capture.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QEvent>
#include <QObject>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace {

// Twenty-two characters mixing both letter cases and digits, long enough for scrub to mask it
// wherever the tests embed it.
const QString kSecret = QStringLiteral("AbN387fJi356RuU830hPh8");

// Stores each toast as its kind and text joined by a bar, so kind -1 with text "x" becomes "-1|x".
// The toast handler captures this, so the object must stay where it was built while toasts can
// arrive.
struct Reports {
    QStringList toasts;
    test::LogCapture log;

    Reports() {
        test::onToast([this](const QString& text, int kind) { toasts << QString::number(kind) + QLatin1Char('|') + text; });
    }
    // Filters by the prefix of uncaught reports, so unrelated log lines don't disturb the counts.
    QStringList printed() const { return log.containing(QStringLiteral("未捕获异常: ")); }
};

// Masking replaces only the suspect part: "token=" and "+60" stay while what follows them is
// replaced, and base64 padding goes with its value. Length alone is not enough, since the 21
// letters of QNetworkAccessManager survive while 32 hex digits do not. Likewise the nine-digit
// number is masked but 404 is kept.
TEST(UncaughtErrorTest, ScrubMasksWhatMayBeSecret) {
    const struct {
        QString text;
        QString scrubbed;
    } cases[] = {
        {QStringLiteral("no account for alice.b+x@mail.example.com"), QStringLiteral("no account for [email]")},
        {QStringLiteral("bad token=") + kSecret + QStringLiteral(" here"), QStringLiteral("bad token=[secret] here")},
        {QStringLiteral("key deadbeef00112233445566778899aabb"), QStringLiteral("key [secret]")},
        {QStringLiteral("sig c2VjcmV0LXNpZ25hdHVyZTEyMw== end"), QStringLiteral("sig [secret] end")},
        {QStringLiteral("call +60 123456789 now"), QStringLiteral("call +60 [number] now")},
        // Plain words, short numbers and type names stay readable.
        {QStringLiteral("QNetworkAccessManager: status 404 after 3 tries"),
         QStringLiteral("QNetworkAccessManager: status 404 after 3 tries")},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(UncaughtError::scrub(c.text), c.scrubbed) << c.text.toStdString();
}

// A public signal: awaiting a private one trips UBSan inside the toolkit's headers.
QCoro::Task<> failAfter(FlightSignal* trigger, QString message) {
    // The message is a by-value parameter, so the coroutine frame keeps it across this suspension
    // after the caller's temporary is gone. The trigger is only pointed to and must outlive the
    // wait.
    co_await qCoro(trigger, &FlightSignal::done);
    throw std::runtime_error(message.toStdString());
}

// Throws before any suspension when given a message; with an empty one it finishes normally with
// 1, which serves as the quiet case.
QCoro::Task<int> failAtOnce(QString message) {
    if (!message.isEmpty()) throw std::invalid_argument(message.toStdString());
    co_return 1;
}

// The co_return is never reached, but it makes this a coroutine, so the exception is stored in the
// task instead of leaving the call directly.
QCoro::Task<> ownerWentAtOnce() {
    throw OwnerGone("the store went");
    co_return;
}

TEST(UncaughtErrorTest, AnErrorOfATaskNobodyAwaitsIsReportedOnce) {
    const QString expectedToast = QStringLiteral("-1|") + UncaughtError::userText();
    {
        // It fails later, from the event loop, long after its starter returned.
        Reports reports;
        FlightSignal trigger;
        runDetached(failAfter(&trigger, QStringLiteral("lost ") + kSecret), QStringLiteral("Loader"));
        // The coroutine is still suspended on the signal, so there is nothing to report yet.
        EXPECT_TRUE(reports.toasts.isEmpty());
        Q_EMIT trigger.done();
        ASSERT_TRUE(test::spinUntil([&] { return !reports.toasts.isEmpty(); }));
        // Another pass of the event loop lets a duplicate report surface before the exact counts
        // are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(reports.toasts, QStringList{expectedToast});
        ASSERT_EQ(reports.printed().size(), 1);
        // The label given to runDetached comes first, then the exception type, then the scrubbed
        // message.
        EXPECT_TRUE(reports.printed().front().contains(QStringLiteral("Loader: std::runtime_error: lost [secret]")))
            << reports.printed().front().toStdString();
        EXPECT_FALSE(reports.printed().front().contains(kSecret));
    }
    {
        // It fails before its first suspension, and it has a value nobody reads.
        Reports reports;
        runDetached(failAtOnce(QStringLiteral("at once")));
        QCoreApplication::processEvents();
        EXPECT_EQ(reports.toasts, QStringList{expectedToast});
        ASSERT_EQ(reports.printed().size(), 1);
        EXPECT_TRUE(reports.printed().front().endsWith(QStringLiteral("std::invalid_argument: at once")));
    }
    {
        // A task that ends well reports nothing, nor one whose work's owner went.
        Reports reports;
        runDetached(failAtOnce(QString()));
        // OwnerGone is thrown just like the other errors, yet it must leave neither a toast nor a
        // log line.
        runDetached(ownerWentAtOnce());
        QCoreApplication::processEvents();
        EXPECT_TRUE(reports.toasts.isEmpty());
        EXPECT_TRUE(reports.printed().isEmpty());
    }
}

// Throws on QEvent::User before touching the counter, so handled counts only the events that were
// completed.
class ThrowingHandler : public QObject {
public:
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::logic_error("handler broke");
        ++handled;
        return true;
    }
};

TEST(UncaughtErrorTest, AnExceptionEscapingAnEventHandlerIsReportedOnceAndTheAppGoesOn) {
    Reports reports;
    ThrowingHandler handler;
    QEvent failing(QEvent::User);
    // What the application's notify does around every delivery.
    const bool answer =
        UncaughtError::guard([&] { return handler.event(&failing); }, false, QStringLiteral("event"));
    // The handler never returned, so this is the fallback value passed to guard.
    EXPECT_FALSE(answer);
    EXPECT_EQ(reports.toasts, QStringList{QStringLiteral("-1|") + UncaughtError::userText()});
    ASSERT_EQ(reports.printed().size(), 1);
    EXPECT_TRUE(reports.printed().front().endsWith(QStringLiteral("event: std::logic_error: handler broke")));
    // The next event is delivered as usual.
    QEvent next(QEvent::Type(QEvent::User + 1));
    // The fallback is false here too, so true can only be the handler's own answer passed through.
    EXPECT_TRUE(UncaughtError::guard([&] { return handler.event(&next); }, false));
    EXPECT_EQ(handler.handled, 1);
    EXPECT_EQ(reports.toasts.size(), 1);
}

TEST(UncaughtErrorTest, ToolkitHookScrubsCriticalMessagesAndPassesEveryMessageOn) {
    test::LogCapture log;
    UncaughtError::installToolkitHook();
    UncaughtError::installToolkitHook();  // a second install keeps one hook
    qCritical().noquote() << "handshake failed with key" << kSecret;
    qWarning().noquote() << "warning" << kSecret;
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines().at(0).text, QStringLiteral("handshake failed with key [secret]"));
    EXPECT_EQ(log.lines().at(0).type, QtCriticalMsg);
    // Only the critical message is rewritten; the warning arrives with its text unchanged.
    EXPECT_EQ(log.lines().at(1).text, QStringLiteral("warning ") + kSecret);
}

// The shaper's notes (one per font and script, hundreds on the languages page)
// are dropped; other warnings, also about fonts, are not.
TEST(UncaughtErrorTest, ToolkitHookDropsTheShapersNotesOfFontsWithoutAScript) {
    test::LogCapture log;
    UncaughtError::installToolkitHook();
    qWarning("  OpenType support missing for \"DejaVu Sans\", script 11");
    qWarning("  OpenType support missing for \"\", script 32");
    qWarning("font file missing: OpenType support missing for Noto");
    // The third message contains the same phrase, but after other text instead of at the start, so
    // it is kept.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().at(0).text, QStringLiteral("font file missing: OpenType support missing for Noto"));
}

}  // namespace
}  // namespace zk
