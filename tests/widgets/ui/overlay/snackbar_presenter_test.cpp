/*
 * Sends toasts and banners through SnackbarUtil and checks which card the fixture's presenter then
 * shows, with what look and for how long. A card is current as soon as the call returns, so looks
 * are checked at once. A replaced or dismissed card lingers until its deferred delete, which is
 * why tests watch cards through QPointer. A held banner comes back only through the event loop, so
 * those tests change m_foreground or m_locked and then spin.
 */
#include "overlay_fixture.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "support/test_util.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

namespace zk::overlay_test {

using SnackbarTest = OverlayFixture;

// One message type in one skin with the look expected of it. Colours are written as 0xAARRGGBB: in
// 0xB3FFFFFF the alpha is 179 of 255, about 70 %.
struct ToastCase {
    MessageType type;
    Skins skin;
    const char* heading;
    QRgb card;
    int ms;
    QRgb foreground;
};

TEST_F(SnackbarTest, ToastLookFollowsKind) {
    const std::vector<ToastCase> cases{
        {MessageType::warn, Skins::light, "warning", 0xFFFF7800, 2000, 0xFFFFFFFF},
        {MessageType::error, Skins::light, "error", 0xFF780000, 3000, 0xFFFFFFFF},
        {MessageType::fail, Skins::light, "failed", 0xFF780000, 3000, 0xFFFFFFFF},
        {MessageType::success, Skins::light, "successful", 0xFF007800, 2000, 0xFFFFFFFF},
        // The skin's colour: black in the light skin, white at 70 % in the dark one.
        {MessageType::info, Skins::light, "prompt", 0xFF000000, 2000, 0xFFFFFFFF},
        {MessageType::info, Skins::dark, "prompt", 0xB3FFFFFF, 2000, 0xFF000000},
        {MessageType::info, Skins::blue, "prompt", 0xFF0D47A1, 2000, 0xFFFFFFFF},
    };
    for (const ToastCase& c : cases) {
        SCOPED_TRACE(c.heading);
        // The skin is set before the message is sent, because the colours are read from the card
        // created by that call.
        m_themes->updateTheme(c.skin);
        SnackbarUtil::say(QStringLiteral("hello"), c.type);
        // Earlier toasts are not cleared between rounds; each new one becomes current in place of
        // the last.
        SnackbarCard* card = current();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->spec().cardColor.rgba(), c.card);
        EXPECT_EQ(card->spec().foreground.rgba(), c.foreground);
        EXPECT_EQ(card->durationMs(), c.ms);
        auto* title = card->findChild<QLabel*>(QStringLiteral("snackbar_title"));
        auto* message = card->findChild<QLabel*>(QStringLiteral("snackbar_message"));
        ASSERT_TRUE(title && message);
        EXPECT_EQ(title->text(), zk::tr(QString::fromLatin1(c.heading)));
        EXPECT_EQ(message->text(), QStringLiteral("hello"));
        EXPECT_GE(card->y(), 16);
        EXPECT_EQ(card->x(), 16);
    }
}

TEST_F(SnackbarTest, ResultKindsAndNothingForBlankOrWithoutThemes) {
    // A Result picks the kind by itself: an error takes the colour of a failure, a success the
    // green one.
    SnackbarUtil::show(Result::fromError(QStringLiteral("bad")));
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->spec().cardColor.rgba(), 0xFF780000u);
    SnackbarUtil::show(Result::fromSuccess(QStringLiteral("good")));
    EXPECT_EQ(current()->spec().cardColor.rgba(), 0xFF007800u);

    QPointer<SnackbarCard> before = current();
    // Spaces and a newline count as blank. No card is made, and the one already showing stays.
    SnackbarUtil::say(QStringLiteral("   \n"), MessageType::info);
    EXPECT_EQ(current(), before);

    // The presenter's readiness callback asks the registry for Themes, so from here it answers
    // false and the message is dropped.
    Registry::instance().remove<Themes>({}, true);
    SnackbarUtil::say(QStringLiteral("no themes"), MessageType::info);
    EXPECT_EQ(current(), before);
}

// Two cards exist for a moment: the old one is on its way out while the new one is already
// current. When the old one is deleted, current() must not change.
TEST_F(SnackbarTest, NewCardDismissesTheCurrentOneAndCardsLeaveByThemselves) {
    SnackbarUtil::say(QStringLiteral("one"), MessageType::info);
    QPointer<SnackbarCard> first = current();
    SnackbarUtil::say(QStringLiteral("two"), MessageType::info);
    QPointer<SnackbarCard> second = current();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isDismissing());
    EXPECT_FALSE(second->isDismissing());
    EXPECT_TRUE(gone(first));
    EXPECT_EQ(current(), second);

    // Scaled by 0.001, the 2000 ms of an info toast become about 2 ms, so the third card leaves
    // without being dismissed.
    quickCards();
    SnackbarUtil::say(QStringLiteral("three"), MessageType::info);
    QPointer<SnackbarCard> third = current();
    EXPECT_TRUE(gone(third));
    EXPECT_EQ(current(), nullptr);
}

TEST_F(SnackbarTest, TapDismissesThenRunsOnTap) {
    int taps = 0;
    BannerOptions o;
    o.onTap = [&] { taps++; };
    SnackbarUtil::banner(QStringLiteral("msg"), QStringLiteral("title"), o);
    QPointer<SnackbarCard> card = current();
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 10));
    // The callback has already run when the click returns, while the card itself is deleted later.
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(gone(card));
}

// The card colour is fixed for each skin, while foreground, border and shadow come from that
// skin's ThemeColor. Without options a banner stays for 4000 ms.
TEST_F(SnackbarTest, BannerTakesTheSkinColours) {
    for (Skins skin : {Skins::light, Skins::dark}) {
        m_themes->updateTheme(skin);
        const ThemeColor& tc = ThemeColor::of(skin);
        SnackbarUtil::banner(QStringLiteral("msg"), QStringLiteral("title"));
        ASSERT_NE(current(), nullptr);
        const auto& spec = current()->spec();
        EXPECT_EQ(spec.cardColor.rgba(), skin == Skins::dark ? 0xFF2C2C2Cu : 0xFFFFFFFFu);
        EXPECT_EQ(spec.foreground.rgba(), tc.primaryRgba());
        EXPECT_EQ(spec.borderColor->rgba(), tc.divider().rgba());
        EXPECT_EQ(spec.shadowColor->rgba(), tc.shadow().rgba());
        EXPECT_EQ(current()->durationMs(), 4000);
    }
}

TEST_F(SnackbarTest, BannerWithContentIsScopedAndCappedOnShortWindows) {
    m_window->resize(400, 100);
    m_central->resize(400, 100);
    QPointer<QWidget> content;
    BannerOptions o;
    // The banner calls this while it is being built, so content is set by the time the call
    // returns. The ten lines of text need more height than the capped frame gives.
    o.content = [&] {
        auto* w = new QLabel(QStringLiteral("code\n1\n2\n3\n4\n5\n6\n7\n8\n9"));
        content = w;
        return w;
    };
    SnackbarUtil::banner(QStringLiteral("msg"), QStringLiteral("title"), o);
    ASSERT_TRUE(content);
    // inBanner is true for a widget inside the banner's content and false for one on the page.
    EXPECT_TRUE(SnackbarUtil::inBanner(content));
    EXPECT_FALSE(SnackbarUtil::inBanner(m_central));
    EXPECT_NE(current()->findChild<QScrollArea*>(QStringLiteral("snackbar_scroll")), nullptr);
    // The frame keeps 120 although the window is only 100 high, so the cap does not shrink all the
    // way with a short window.
    EXPECT_EQ(current()->findChild<QWidget*>(QStringLiteral("snackbar_frame"))->height(), 120);

    // Without content no scrolling and no cap.
    SnackbarUtil::banner(QStringLiteral("msg"), QStringLiteral("title"));
    EXPECT_EQ(current()->findChild<QScrollArea*>(QStringLiteral("snackbar_scroll")), nullptr);
}

// A verification-code banner: held while the window is away or the lock shows.
class HeldBannerTest : public OverlayFixture {
protected:
    // The two times are separate: 15000 ms is how long the banner shows, 120000 ms how long it may
    // be held before it is given up.
    void pushCode(const QString& tag = QStringLiteral("push_verifycode")) {
        BannerOptions o;
        o.durationMs = 15000;
        o.holdUntilForegroundMs = 120000;
        o.holdWhile = &m_locked;
        o.icon = SnackIcon::phoneLinkLock;
        o.tag = tag;
        SnackbarUtil::banner(QStringLiteral("verify_code_pushed_warn"), QStringLiteral("verify_code_pushed_title"),
                             o);
    }
    // A card on its way out can still be current, so it does not count as showing.
    bool showing(const QString& tag) const {
        return current() && !current()->isDismissing() && current()->tag() == tag;
    }
    // The banner options keep a pointer to this value. TearDown destroys the presenter before the
    // fixture's members go, so the pointer stays valid for as long as it is used.
    Rx<bool> m_locked{false};
};

TEST_F(HeldBannerTest, HeldInTheBackgroundAndShownInFront) {
    m_foreground.set(false);
    pushCode();
    EXPECT_EQ(current(), nullptr);
    EXPECT_TRUE(m_presenter->hasHeldBanner());
    m_foreground.set(true);
    // Several changes in one turn give one attempt.
    m_locked.set(true);
    m_locked.set(false);
    EXPECT_TRUE(test::spinUntil([&] { return showing(QStringLiteral("push_verifycode")); }));
    EXPECT_FALSE(m_presenter->hasHeldBanner());
    // Time spent held is not taken off: the banner still gets its full 15000 ms.
    EXPECT_EQ(current()->durationMs(), 15000);
}

TEST_F(HeldBannerTest, NeverShownOnceTheBudgetRanOut) {
    // Shortened before the banner is pushed, so that its hold runs out after 1 ms instead of two
    // minutes.
    m_presenter->setHoldBudgetMs(1);
    m_foreground.set(false);
    pushCode();
    EXPECT_TRUE(test::spinUntil([&] { return !m_presenter->hasHeldBanner(); }));
    m_foreground.set(true);
    // There is no event to wait for when nothing should happen, so two turns of the loop give a
    // delayed attempt its chance to show a card.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(current(), nullptr);
}

TEST_F(HeldBannerTest, LockTakesTheBannerDownAndUnlockBringsItBack) {
    pushCode();
    QPointer<SnackbarCard> first = current();
    ASSERT_TRUE(first && showing(QStringLiteral("push_verifycode")));
    // Locking takes the visible card down but keeps the banner as held, and unlocking shows it on
    // a new card.
    m_locked.set(true);
    EXPECT_TRUE(first.isNull() || first->isDismissing());
    EXPECT_TRUE(m_presenter->hasHeldBanner());
    EXPECT_TRUE(gone(first));
    m_locked.set(false);
    EXPECT_TRUE(test::spinUntil([&] { return showing(QStringLiteral("push_verifycode")); }));
}

// Only one banner is held at a time, so the second push replaces the first even though their tags
// differ.
TEST_F(HeldBannerTest, NewerHeldBannerReplacesTheOlder) {
    m_foreground.set(false);
    pushCode(QStringLiteral("first"));
    pushCode(QStringLiteral("second"));
    m_foreground.set(true);
    EXPECT_TRUE(test::spinUntil([&] { return showing(QStringLiteral("second")); }));
    // The older one's budget was cancelled: it never comes back.
    m_foreground.set(false);
    m_foreground.set(true);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(showing(QStringLiteral("second")));
    EXPECT_FALSE(m_presenter->hasHeldBanner());
}

TEST_F(HeldBannerTest, DismissTagRemovesHeldAndShownBanners) {
    m_foreground.set(false);
    pushCode();
    // Dropping the held banner also ends its claim to be shown, so returning to the front brings
    // up nothing.
    SnackbarUtil::dismissTag(QStringLiteral("push_verifycode"));
    EXPECT_FALSE(m_presenter->hasHeldBanner());
    m_foreground.set(true);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(current(), nullptr);

    // The window is in front and unlocked again, so the banner shows at once without being held.
    pushCode();
    ASSERT_TRUE(showing(QStringLiteral("push_verifycode")));
    SnackbarUtil::dismissTag(QStringLiteral("other"));
    EXPECT_TRUE(showing(QStringLiteral("push_verifycode")));
    SnackbarUtil::dismissTag(QStringLiteral("push_verifycode"));
    EXPECT_FALSE(showing(QStringLiteral("push_verifycode")));
}

TEST_F(HeldBannerTest, ShownBannerThatGoesEndsItsBudget) {
    pushCode();
    QPointer<SnackbarCard> card = current();
    // A card dismissed directly is finished, unlike one taken down by the lock, so its banner does
    // not go back to being held.
    card->dismiss();
    EXPECT_TRUE(gone(card));
    // A lock and unlock afterwards bring nothing back.
    m_locked.set(true);
    m_locked.set(false);
    QApplication::processEvents();
    EXPECT_EQ(current(), nullptr);
    EXPECT_FALSE(m_presenter->hasHeldBanner());
}

TEST_F(HeldBannerTest, WithoutAWindowTheBannerIsDropped) {
    m_foreground.set(false);
    pushCode();
    // The presenter outlives the host it was built with. On the return to the front it finds
    // nowhere to show the banner and must drop it instead of holding on to it.
    delete m_host;
    m_foreground.set(true);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(current(), nullptr);
    EXPECT_FALSE(m_presenter->hasHeldBanner());
}

}  // namespace zk::overlay_test
