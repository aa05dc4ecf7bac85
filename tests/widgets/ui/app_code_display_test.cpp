/*
 * Runs AppCodeDisplay on a hand-moved clock and checks how it formats a code, counts it down,
 * expires it and copies it. The fixture hands each display the same manual time twice, as the
 * clock it reads and as the source of its timers, so one advance moves both together. Copies go to
 * a recording clipboard and toasts to a list, and the tests read those back along with the
 * display's named child widgets. Setup has to put the recorder in place before a display copies,
 * and the registry is emptied again after each test.
 */
#include "support/snackbar_recorder.h"
#include "widgets/kit_ports.h"
#include "core/registry.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "support/manual_time.h"
#include "widgets/secure_clipboard.h"
#include "widgets/ui/app_code_display.h"
#include "widgets/ui/elided_label.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// One recorded call. The times stay optional so that a copy made without an expiry can be told
// from one made with a value.
struct Copy {
    QString text;
    std::optional<qint64> expireAt;
    std::optional<qint64> now;
};

// Stands in for the secure clipboard and writes each copy to a list it does not own, so that list
// must outlive it.
class RecordingClipboard : public SecureClipboard {
public:
    explicit RecordingClipboard(QList<Copy>* log) : m_log(log) {}
    void copy(const QString& text, std::optional<qint64> expireAtMs, std::optional<qint64> nowMs) override {
        m_log->append(Copy{text, expireAtMs, nowMs});
    }
    // Clearing leaves no trace in the log, so the size of the log counts copies alone.
    void clearIfHolds(const QString&) override {}

private:
    QList<Copy>* m_log;
};

class AppCodeDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().clear();
        // The recorder is reachable by two routes, the kit's port and the registry. A test that
        // wants no clipboard has to take away both.
        kitPorts().clipboard = Registry::instance().put<SecureClipboard>(std::make_unique<RecordingClipboard>(&copies));
        test::onToast([this](const QString& text, int) { toasts << text; });
    }
    void TearDown() override {
        // Runs while the fixture's members still exist, so the recorder goes before the list it
        // points to.
        Registry::instance().clear();
    }
    // A 30-second code that expires 10 s from now.
    AppCodeDisplayArgs live(const QString& code = QStringLiteral("123456")) {
        AppCodeDisplayArgs a;
        a.code = code;
        // Counted from the clock at the moment of the call: args made after an advance get a full
        // 10 s again.
        a.expiresAt = now() + 10'000;
        a.periodMs = 30'000;
        // Captures the fixture, which outlives the displays because they are local to the test
        // bodies.
        a.now = [this] { return now(); };
        a.time = time.source();
        return a;
    }
    qint64 now() const { return time.clock.nowMs(); }
    template <typename T>
    static T* part(QWidget* d, const char* key) {
        // Looks up by object name and gives null when no child of that type has it, so renaming a
        // part in the widget breaks these tests.
        return d->findChild<T*>(QString::fromLatin1(key));
    }

    test::ManualTime time;
    QList<Copy> copies;
    QStringList toasts;
};

TEST_F(AppCodeDisplayTest, GroupsSixAndEightDigitCodesOnly) {
    struct Case {
        const char16_t* code;
        // Six digits split 3 and 3, eight split 4 and 4. Seven digits stay whole, and so do six
        // characters that are not all digits, such as 12a456.
        const char16_t* shown;
    } cases[] = {{u"123456", u"123 456"}, {u"12345678", u"1234 5678"}, {u"1234567", u"1234567"},
                 {u"——————", u"——————"},  {u"12a456", u"12a456"},     {u"12", u"12"}, {u"", u""}};
    for (const auto& c : cases) {
        EXPECT_EQ(AppCodeDisplay::groupCode(QString::fromUtf16(c.code)), QString::fromUtf16(c.shown));
    }
    struct Seconds {
        qint64 ms;
        // Part seconds round up: 29,001 ms shows 30 and 1 ms still shows 1. Zero and below give no
        // number at all.
        std::optional<qint64> shown;
    } seconds[] = {{1, 1}, {29'001, 30}, {30'000, 30}, {0, std::nullopt}, {-5, std::nullopt}};
    for (const auto& s : seconds) EXPECT_EQ(AppCodeDisplay::secondsLeft(s.ms), s.shown) << s.ms;
}

TEST_F(AppCodeDisplayTest, UnderTheAppStyleSheetTheTextsKeepTheirLookWhenMoved) {
    // The app runs under a style sheet, which on a repolish puts back the look
    // a label had when first polished.
    qApp->setStyleSheet(QStringLiteral("QLabel[textRole=\"secondary\"] { color: gray; }"));
    auto args = live();
    args.label = QStringLiteral("alice@example.com");
    args.purpose = QStringLiteral("Approve a payment");
    auto display = std::make_unique<AppCodeDisplay>(args);
    display->ensurePolished();
    QWidget host;
    display->setParent(&host);  // a new parent repolishes
    host.show();
    QApplication::processEvents();
    const QLabel* purpose = part<QLabel>(display.get(), "app_code_purpose");
    const QLabel* label = part<QLabel>(display.get(), "app_code_label");
    const QLabel* value = part<QLabel>(display.get(), "app_code_value");
    EXPECT_EQ(purpose->palette().color(QPalette::WindowText), QColor(0xFFA34A00));  // amber (light)
    EXPECT_EQ(purpose->font().weight(), QFont::DemiBold);
    EXPECT_EQ(label->font().pointSizeF(), 13);
    EXPECT_EQ(value->font().pointSizeF(), 28);
    // The style sheet belongs to the whole application, so it is taken off before other tests run.
    // The checks above do not stop the test on failure, so this line is still reached.
    qApp->setStyleSheet(QString());
    // The host now owns the display as its child and, being declared later, is destroyed first.
    // Without this reset the host would delete the display and the unique_ptr would delete it a
    // second time.
    display.reset();
}

TEST_F(AppCodeDisplayTest, NonDigitCodesShowUnchangedAndCannotBeCopied) {
    for (const QString& code : {QStringLiteral("——————"), QStringLiteral("12a456"), QString()}) {
        AppCodeDisplay d(live(code));
        EXPECT_FALSE(d.isCopyable());
        EXPECT_FALSE(part<QToolButton>(&d, "app_code_copy")->isEnabled());
        // Called directly, past the disabled button, to show that copy itself refuses such a code.
        d.copy();
        EXPECT_TRUE(copies.isEmpty());
        EXPECT_EQ(part<QLabel>(&d, "app_code_value")->textFormat(), Qt::PlainText);
    }
    AppCodeDisplay seven(live(QStringLiteral("1234567")));
    EXPECT_EQ(part<QLabel>(&seven, "app_code_value")->text(), QStringLiteral("1234567"));
    // Being copyable depends on the digits, not on whether the code is one that gets grouped.
    EXPECT_TRUE(seven.isCopyable());
}

TEST_F(AppCodeDisplayTest, TheSecondsLeftFitInsideTheRingHoweverManyDigitsTheyCount) {
    // Gives the texts 9, 3600 and 86400: the time is shown in plain seconds however long it is, so
    // the font has to make room for five digits.
    for (const qint64 left : {9'000LL, 3'600'000LL, 86'400'000LL}) {
        auto args = live();
        args.expiresAt = now() + left;
        args.periodMs = left;
        AppCodeDisplay d(args);
        d.show();
        auto* ring = part<QWidget>(&d, "app_code_ring");
        auto* seconds = part<QLabel>(&d, "app_code_seconds");
        EXPECT_EQ(seconds->text(), QString::number(left / 1000));
        // Inside the ring's inset of 5 on each side.
        EXPECT_LE(QFontMetrics(seconds->font()).horizontalAdvance(seconds->text()), ring->width() - 10) << left;
    }
}

TEST_F(AppCodeDisplayTest, ExpiresOnceOnItsOwnTimerAndStopsIt) {
    int expired = 0;
    auto args = live();
    args.onExpired = [&] { ++expired; };
    AppCodeDisplay d(args);
    d.show();
    EXPECT_TRUE(d.ownTimerRunning());
    EXPECT_EQ(part<QLabel>(&d, "app_code_seconds")->text(), QStringLiteral("10"));
    EXPECT_TRUE(part<QWidget>(&d, "app_code_expired")->isHidden());
    // Leaves exactly 1,000 ms, the last full second before expiry.
    time.advance(9'000);
    EXPECT_EQ(part<QLabel>(&d, "app_code_seconds")->text(), QStringLiteral("1"));
    EXPECT_FALSE(d.isExpired());
    // Reaches the expiry to the millisecond: nothing left already counts as expired.
    time.advance(1'000);
    EXPECT_TRUE(d.isExpired());
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(d.ownTimerRunning());
    EXPECT_EQ(d.remainingMs(), 0);
    EXPECT_TRUE(part<QLabel>(&d, "app_code_seconds")->isHidden());  // an empty ring at zero
    EXPECT_FALSE(part<QWidget>(&d, "app_code_expired")->isHidden());
    EXPECT_FALSE(part<QToolButton>(&d, "app_code_copy")->isEnabled());
    // A further minute must not report the same expiry again.
    time.advance(60'000);
    EXPECT_EQ(expired, 1);

    // A new code with a new expiry can expire (and be reported) again.
    auto next = live(QStringLiteral("654321"));
    next.onExpired = [&] { ++expired; };
    d.setArgs(next);
    EXPECT_FALSE(d.isExpired());
    EXPECT_TRUE(d.ownTimerRunning());
    time.advance(10'000);
    EXPECT_EQ(expired, 2);
}

TEST_F(AppCodeDisplayTest, WithoutExpiryOrWhenDeclaredExpiredNoTimerAndNoReport) {
    int expired = 0;
    // Built by hand because live() would set an expiry and a period.
    AppCodeDisplayArgs forever;
    forever.code = QStringLiteral("424242");
    forever.now = [this] { return now(); };
    forever.time = time.source();
    forever.onExpired = [&] { ++expired; };
    AppCodeDisplay d(forever);
    EXPECT_FALSE(d.hasRing());
    EXPECT_TRUE(part<QWidget>(&d, "app_code_ring")->isHidden());
    EXPECT_FALSE(d.ownTimerRunning());
    time.advance(3'600'000);
    EXPECT_FALSE(d.isExpired());
    d.copy();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].expireAt, std::nullopt);  // the guard's one minute applies

    auto declared = live();
    // Set although the expiry is still 10 s ahead: the owner's word wins over the clock.
    declared.expired = true;
    declared.onExpired = [&] { ++expired; };
    AppCodeDisplay owner(declared);
    EXPECT_TRUE(owner.isExpired());
    EXPECT_FALSE(owner.ownTimerRunning());
    // Goes well past that expiry. The counter is shared with the first display, so zero afterwards
    // speaks for both.
    time.advance(20'000);
    EXPECT_EQ(expired, 0);
}

TEST_F(AppCodeDisplayTest, AnOwnersTickDrivesItAndOnlyTheNewestOne) {
    Rx<int> first{0};
    Rx<int> second{0};
    int expired = 0;
    auto args = live();
    // Given a tick, the display leaves its own timer off and looks at the clock when the tick
    // fires.
    args.tick = first.notifier();
    args.onExpired = [&] { ++expired; };
    AppCodeDisplay d(args);
    EXPECT_FALSE(d.ownTimerRunning());
    args.tick = second.notifier();
    d.setArgs(args);
    // Passes the expiry, but with no timer running nothing is reported until a tick comes.
    time.advance(10'000);
    first.set(1);
    EXPECT_EQ(expired, 0);  // the old tick no longer drives it
    second.set(1);
    EXPECT_EQ(expired, 1);
    EXPECT_TRUE(d.isExpired());
}

TEST_F(AppCodeDisplayTest, CopiesWithTheCodesExpiryAndRefusesAStaleCode) {
    QStringList copied;
    auto args = live();
    args.onCopied = [&](const QString& code) { copied << code; };
    // The spaces around the label are there to be trimmed; the check below expects the bare text.
    args.label = QStringLiteral("  alice@example.com ");
    args.purpose = QStringLiteral("<b>Pay 50</b>");
    args.reqCode = QStringLiteral("48213");
    AppCodeDisplay d(args);
    EXPECT_EQ(part<ElidedLabel>(&d, "app_code_label")->fullText(), QStringLiteral("alice@example.com"));
    QTest::mouseClick(part<QToolButton>(&d, "app_code_copy"), Qt::LeftButton);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].text, QStringLiteral("123456"));
    // The clipboard gets the expiry as an absolute time, together with the present time by the
    // display's own clock.
    EXPECT_EQ(copies[0].expireAt, args.expiresAt);
    EXPECT_EQ(copies[0].now, now());
    EXPECT_EQ(copied, QStringList{QStringLiteral("123456")});
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("totp_code_copied"))});
    EXPECT_FALSE(d.isCopied());  // outside a banner: a toast, no check mark
    // Caller texts stay plain text.
    EXPECT_EQ(part<QLabel>(&d, "app_code_purpose")->textFormat(), Qt::PlainText);
    EXPECT_EQ(part<QLabel>(&d, "app_code_purpose")->text(), QStringLiteral("<b>Pay 50</b>"));
    EXPECT_EQ(part<QLabel>(&d, "app_code_reqcode_value")->text(), QStringLiteral("48213"));

    // The owner's clock says the shown code is past its expiry before the
    // timer noticed: nothing is copied and the display turns expired.
    AppCodeDisplayArgs stale = live();
    qint64 skew = 0;
    // Holds the skew by reference, so the clock can jump after the display is built while the
    // manual time, and the timer with it, stands still.
    stale.now = [this, &skew] { return now() + skew; };
    AppCodeDisplay late(stale);
    // One second past the 10 s the code had left.
    skew = 11'000;
    late.copy();
    // Still the one copy from the first display.
    EXPECT_EQ(copies.size(), 1);
    EXPECT_TRUE(late.isExpired());
}

TEST_F(AppCodeDisplayTest, ASnapshotCopiesTheFreshCodeAcrossAPeriodBoundary) {
    auto args = live(QStringLiteral("111111"));
    // Returns code and expiry as a pair, so the copied text and its lifetime belong to the same
    // period.
    args.snapshot = [this] {
        return std::pair<std::optional<QString>, std::optional<qint64>>{QStringLiteral("222222"), now() + 30'000};
    };
    AppCodeDisplay d(args);
    // One millisecond short of the expiry, so the display has not expired and the copy is allowed.
    time.advance(9'999);  // the old code is still shown
    d.copy();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].text, QStringLiteral("222222"));
    EXPECT_EQ(copies[0].expireAt, now() + 30'000);
}

TEST_F(AppCodeDisplayTest, InABannerACopyTurnsTheIconIntoACheckMark) {
    QWidget banner;
    // Set before the display is made as a child of this widget.
    banner.setProperty(SnackbarUtil::bannerScopeProperty(), true);
    auto* d = new AppCodeDisplay(live(), &banner);
    auto* copy = part<QToolButton>(d, "app_code_copy");
    EXPECT_EQ(copy->toolTip(), zk::tr(QStringLiteral("copy")));
    copy->click();
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(d->isCopied());
    EXPECT_EQ(copy->toolTip(), zk::tr(QStringLiteral("totp_code_copied")));
    // A new code clears the mark.
    d->setArgs(live(QStringLiteral("999999")));
    EXPECT_FALSE(d->isCopied());
}

TEST_F(AppCodeDisplayTest, TapToCopyAndWithoutASecureClipboardNothingIsCopied) {
    auto args = live();
    args.tapToCopy = true;
    int longPresses = 0;
    args.onLongPress = [&] { ++longPresses; };
    AppCodeDisplay d(args);
    // Makes the point (10, 150) used below fall inside the widget, near its lower left corner.
    d.resize(320, 160);
    d.show();
    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(10, 150));
    EXPECT_EQ(copies.size(), 1);
    QTest::mousePress(&d, Qt::LeftButton, {}, QPoint(10, 150));
    // Holding for exactly the threshold is enough for a long press. The release that follows must
    // then not count as a tap.
    time.advance(AppCodeDisplay::kLongPressMs);
    QTest::mouseRelease(&d, Qt::LeftButton, {}, QPoint(10, 150));
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(copies.size(), 1);  // a long press does not copy

    // The port is emptied before the registry drops the recorder, so it is not left pointing at a
    // destroyed object.
    kitPorts().clipboard = nullptr;
    Registry::instance().remove<SecureClipboard>();
    // Drops the toast of the earlier tap, so the check at the end sees just what the unguarded
    // copy does.
    toasts.clear();
    QStringList copied;
    args.onCopied = [&](const QString& c) { copied << c; };
    AppCodeDisplay unguarded(args);
    // With nowhere to copy to, neither the callback nor the toast may claim success.
    unguarded.copy();
    EXPECT_TRUE(copied.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
}

}  // namespace
}  // namespace zk
