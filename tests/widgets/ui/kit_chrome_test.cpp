// The kit's chrome: the shared avatar controller and the avatar components,
// and the site icon's candidates, reply rules, loading and network limits.
#include "core/registry.h"
#include "core/translator.h"
#include "core/util/load_fail.h"
#include "widgets/avatar_controller.h"
#include "widgets/favicon_loader.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_notice_row.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/notice_time_text.h"
#include "widgets/ui/avatar_widget.h"
#include "widgets/ui/favicon_widget.h"
#include "widgets/ui/settings_page_widget.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/tier_badge.h"
#include "support/chrome_fakes.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace zk {
namespace {

// Encodes a real picture in memory, so the tests need no image files and the bytes pass a decoder.
// Other measures give other bytes, which lets a test tell two pictures apart or fill a larger
// icon.
QByteArray chromePng(int w = 8, int h = 8) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Writing this format needs Qt's ICO image plugin. Without it save() fails and the result is no
// icon, so the octet-stream case further down would fail.
QByteArray chromeIco() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "ICO");
    return out;
}

// A signed-in account and an avatar source, in the kit's ports.
class AvatarTest : public ::testing::Test {
protected:
    // The ports get plain pointers, while the fixture's unique_ptrs own the objects. What reads
    // the ports must therefore be done with them before the fixture goes.
    void SetUp() override {
        kitPorts().session = session;
        kitPorts().avatars = source;
    }
    void signIn(const QString& sn, int type = 1, int rank = 5) {
        // The account record is filled before the flag and the revision change, so whoever reacts
        // to either already reads the new account. The revision is raised because on a second
        // sign-in signedIn goes from true to true, which by itself shows no change.
        auto* s = static_cast<test::FakeKitSession*>(session);
        KitAccountInfo info;
        info.sn = sn;
        info.name = QStringLiteral("Ann");
        info.type = type;
        info.rank = rank;
        s->info = info;
        s->signedIn.set(true);
        s->revision.set(s->revision.get() + 1);
    }
    test::FakeAvatarSource& src() { return *static_cast<test::FakeAvatarSource*>(source); }
    // The kit's one avatar controller, made on first use as start-up makes it.
    static AvatarController& shared() {
        // The first call makes the controller, and it asks for the picture of the account signed
        // in at that moment. A test that wants a signed-in start, or a picture already held, has
        // to arrange that before calling this.
        if (!kitPorts().avatar)
            kitPorts().avatar = Registry::instance().put(std::make_unique<AvatarController>(), {}, true);
        return *kitPorts().avatar;
    }
    test::FakeKitSession& sess() { return *static_cast<test::FakeKitSession*>(session); }

    // Members are initialised in the order they are declared, so the owners have to stand above
    // the plain pointers that are taken from them.
    std::unique_ptr<test::FakeKitSession> ownSession = std::make_unique<test::FakeKitSession>();
    std::unique_ptr<test::FakeAvatarSource> ownSource = std::make_unique<test::FakeAvatarSource>();
    KitSession* session = ownSession.get();
    AvatarSource* source = ownSource.get();
};

TEST_F(AvatarTest, StartsFromMemoryThenTakesEveryDeliveredPicture) {
    signIn(QStringLiteral("S1"));
    // A picture the source already holds for this account. It has to show at once, and the load is
    // requested all the same, so a newer picture can replace it.
    src().held[QStringLiteral("S1")] = "cached";
    AvatarController& c = shared();
    EXPECT_EQ(&c, &shared());  // one for the process
    EXPECT_EQ(c.bytes().get(), QByteArray("cached"));
    EXPECT_EQ(src().loads, QStringList{QStringLiteral("S1")});
    src().deliver(QStringLiteral("S1"), "newer");
    EXPECT_EQ(c.bytes().get(), QByteArray("newer"));
}

// With nobody signed in there is no account number to load for: the picture stays empty and the
// source is not asked.
TEST_F(AvatarTest, GuestLoadsNothing) {
    AvatarController& c = shared();
    EXPECT_TRUE(c.bytes().get().isEmpty());
    EXPECT_TRUE(src().loads.isEmpty());
    EXPECT_EQ(c.sn(), QString());
}

TEST_F(AvatarTest, SessionChangeEmptiesFirstAndDropsTheOldAccountsLatePicture) {
    signIn(QStringLiteral("S1"));
    AvatarController& c = shared();
    src().deliver(QStringLiteral("S1"), "first");
    signIn(QStringLiteral("S2"));
    // The fixture's sign-in only changes the fake session, so the test itself tells the controller
    // that the account is another one.
    c.reloadForSession();
    // Emptied before the new load answers; otherwise the second account would be seen with the
    // first one's picture in the meantime.
    EXPECT_TRUE(c.bytes().get().isEmpty());
    EXPECT_EQ(src().loads, (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
    src().deliver(QStringLiteral("S1"), "late");  // the first account's load answering late
    // A delivery counts only for the account that is current when it arrives. S1 is no longer
    // that, so its bytes are dropped, while S2's are taken next.
    EXPECT_TRUE(c.bytes().get().isEmpty());
    src().deliver(QStringLiteral("S2"), "second");
    EXPECT_EQ(c.bytes().get(), QByteArray("second"));
}

TEST_F(AvatarTest, UpdateUploadsTheJpegAndEndsNotBusyWhateverHappens) {
    // The counts show how far an update gets: upload the file, put the picture for the account,
    // update the account with the file key. A stage that fails leaves the later counts at 0 and
    // the old picture in place.
    struct Case {
        const char* name;
        bool picked;
        bool pickFails;
        bool uploadFails;
        bool expectThrow;
        const char* bytesAfter;
        int uploads, puts, updates;
    } cases[] = {
        {"cancelled", false, false, false, false, "old", 0, 0, 0},
        {"picker error", false, true, false, true, "old", 0, 0, 0},
        {"upload failed", true, false, true, false, "old", 1, 0, 0},
        {"done", true, false, false, false, "new", 1, 1, 1},
    };
    signIn(QStringLiteral("S1"));
    AvatarController& c = shared();
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        // The controller and the fake source are shared by the rows, so each round puts the old
        // picture back and clears the logs; a "new" left by one row would spoil the next.
        src().deliver(QStringLiteral("S1"), "old");
        src().uploads.clear();
        src().puts.clear();
        src().updates.clear();
        src().pickFails = cs.pickFails;
        // No value stands for a picker the user closed. This is a normal end without an exception,
        // unlike pickFails.
        src().picked = cs.picked ? std::optional<PickedAvatar>(PickedAvatar{"new", QStringLiteral("a.jpg")}) : std::nullopt;
        // A missing key is how the source reports a failed upload.
        src().uploadKey = cs.uploadFails ? std::nullopt : std::optional<QString>(QStringLiteral("fk9"));
        bool threw = false;
        // Only the picker's error reaches the caller; a failed upload ends quietly.
        try {
            test::await(c.updateAvatar());
        } catch (const std::exception&) {
            threw = true;
        }
        EXPECT_EQ(threw, cs.expectThrow);
        // Checked in every row, after an exception too: a busy flag left standing would keep the
        // turning logo over the avatar.
        EXPECT_FALSE(c.busy().get());
        EXPECT_EQ(c.bytes().get(), QByteArray(cs.bytesAfter));
        EXPECT_EQ(src().uploads.size(), cs.uploads);
        EXPECT_EQ(src().puts.size(), cs.puts);
        EXPECT_EQ(src().updates.size(), cs.updates);
        if (cs.uploads) {
            // The last part matches the size of the picked bytes: "new" has 3.
            EXPECT_EQ(src().uploads.front(), QStringLiteral("image/jpeg|a.jpg|3"));
        }
        if (cs.puts) {
            EXPECT_EQ(src().puts.front(), QStringLiteral("S1|fk9"));
            EXPECT_EQ(src().updates.front(), QStringLiteral("fk9"));
        }
    }
}

TEST_F(AvatarTest, AvatarWidgetShowsBusyOverThePictureAndStartsTheReplacement) {
    signIn(QStringLiteral("S1"));
    AvatarController& c = shared();
    // Two widgets on one controller: a single delivery has to change both, whatever their size and
    // whether or not they can edit.
    AvatarWidget editable(c, true, 72);
    AvatarWidget plain(c, false, 32);
    EXPECT_EQ(plain.editButton(), nullptr);
    EXPECT_EQ(plain.size(), QSize(32, 32));
    EXPECT_EQ(editable.content(), AvatarContent::placeholder);
    src().deliver(QStringLiteral("S1"), "not a picture");  // fails to decode: the circle stays empty
    EXPECT_EQ(editable.content(), AvatarContent::placeholder);
    src().deliver(QStringLiteral("S1"), chromePng());
    EXPECT_EQ(editable.content(), AvatarContent::picture);
    EXPECT_EQ(plain.content(), AvatarContent::picture);

    // A pick that waits keeps the controller busy: the turning logo shows over the picture.
    src().picked = PickedAvatar{chromePng(4, 4), QStringLiteral("b.jpg")};
    auto* edit = editable.findChild<QToolButton*>(QStringLiteral("avatar_edit"));
    ASSERT_NE(edit, nullptr);
    editable.show();
    edit->click();
    // The picker is asked within the click itself, so no events need to run before this check; the
    // rest of the update finishes while the loop below spins.
    EXPECT_EQ(src().picks, 1);
    ASSERT_TRUE(test::spinUntil([&] { return !c.busy().get(); }));
    EXPECT_EQ(src().updates, QStringList{QStringLiteral("fk1")});
    EXPECT_EQ(editable.content(), AvatarContent::picture);
}

TEST_F(AvatarTest, BusyWinsOverAPicture) {
    signIn(QStringLiteral("S1"));
    AvatarController& c = shared();
    // Delivered before the source is swapped below: src() goes on meaning the fixture's first
    // source, not the one that holds its pick.
    src().deliver(QStringLiteral("S1"), chromePng());
    AvatarWidget w(c, false, 44);
    // A pick that never answers holds busy.
    struct HeldPick : test::FakeAvatarSource {
        QCoro::Task<std::optional<PickedAvatar>> pick() override {
            // Suspends until the gate's signal is emitted and then answers like a cancelled pick,
            // so the picture delivered earlier has to come back.
            co_await qCoro(&gate, &RxNotifier::changed);
            co_return std::nullopt;
        }
        RxNotifier gate;
    };
    auto* held = Registry::instance().put<AvatarSource>(std::make_unique<HeldPick>(), {}, false);
    // The controller already exists at this point, so it has to read the port when an update
    // starts for the held pick to be used.
    kitPorts().avatars = held;
    auto* hp = static_cast<HeldPick*>(held);
    // Starts the update without waiting for it. Awaiting updateAvatar() here would block the test,
    // since the gate opens further down.
    c.onUpdateAvatar();
    EXPECT_TRUE(c.busy().get());
    EXPECT_EQ(w.content(), AvatarContent::busy);
    // The avatar itself is not shown in this test, so isVisible() would be false; isVisibleTo()
    // asks whether the logo would show along with its parent.
    EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("avatar_busy"))->isVisibleTo(&w));
    Q_EMIT hp->gate.changed();
    ASSERT_TRUE(test::spinUntil([&] { return !c.busy().get(); }));
    EXPECT_EQ(w.content(), AvatarContent::picture);
}

TEST(MeAvatarTest, RingAndBadgeMeasures) {
    struct Case {
        int size;
        double ring, badge;
    } cases[] = {{64, 2.5, 22}, {48, 2.5, 17.28}, {34, 1.5, 14}, {30, 1.5, 14}, {47, 1.5, 16.92}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(MeAvatar::ringWidth(c.size), c.ring) << c.size;
        EXPECT_NEAR(MeAvatar::badgeSize(c.size), c.badge, 1e-9) << c.size;
    }
    // The badge's centre lies on the diagonal, 32 - 11 = 21 from the circle's centre, so the badge
    // touches the circle's edge from inside. Along one axis that is 21 / sqrt(2) = 14.85, and 32 -
    // 14.85 - 11 leaves 6.15 between the corner and the badge.
    EXPECT_NEAR(MeAvatar::badgeOffset(64, 22), 32 - 21 / std::sqrt(2.0) - 11, 1e-9);
    EXPECT_NEAR(MeAvatar::badgeOffset(64, 22), 6.15, 0.01);
    // The formula would give a negative offset here, so it is held at 0 and the badge does not
    // leave the widget.
    EXPECT_EQ(MeAvatar::badgeOffset(20, 22), 0);  // the badge is larger than the circle
}

TEST_F(AvatarTest, MeAvatarFollowsTheSharedPictureAndTheAccountsTier) {
    signIn(QStringLiteral("S1"), 1, 5);
    test::fillKitAccount(session, source);
    MeAvatar withBadge(64, true);
    MeAvatar bare(34, false);
    EXPECT_EQ(bare.badge(), nullptr);
    ASSERT_NE(withBadge.badge(), nullptr);
    EXPECT_EQ(withBadge.badge()->badgeSize(), 22);
    // The offset 6.15 worked out for 64 and 22, as whole pixels.
    EXPECT_EQ(withBadge.badge()->pos(), QPoint(6, 6));
    EXPECT_EQ(withBadge.badge()->rank(), 5);
    EXPECT_FALSE(withBadge.showsPicture());
    src().deliver(QStringLiteral("S1"), chromePng());
    EXPECT_TRUE(withBadge.showsPicture());
    EXPECT_TRUE(bare.showsPicture());
    // A profile change rebuilds the badge from the new record.
    KitAccountInfo next = sess().info;
    next.rank = 9;
    sess().setProfile(next);
    QCoreApplication::processEvents();
    // The badge is asked for again after the events have run; the pointer from before the change
    // belongs to the replaced one.
    ASSERT_NE(withBadge.badge(), nullptr);
    EXPECT_EQ(withBadge.badge()->rank(), 9);
}

TEST(AppUnavailableAvatarTest, IsACircleOfTwiceTheRadius) {
    AppUnavailableAvatar a(20);
    EXPECT_EQ(a.size(), QSize(40, 40));
    // grab() renders the widget into a pixmap, so its painting code runs without a window on the
    // screen.
    EXPECT_FALSE(a.grab().isNull());
}


// ---- Settings page frame

// The object names of the body's blocks, top to bottom.
QStringList settingsBlocks(const SettingsPageWidget& page) {
    QStringList out;
    QLayout* col = page.body()->layout();
    for (int i = 0; i < col->count(); ++i) {
        // Spacers and nested layouts have no widget and are passed over, so the list names just
        // the blocks that can be seen, in layout order.
        if (QWidget* w = col->itemAt(i)->widget()) out << w->objectName();
    }
    return out;
}

TEST_F(AvatarTest, SettingsPageLeavesOutAbsentPartsAndEndsWithTheWarning) {
    signIn(QStringLiteral("S1"));
    // With a title alone, the page has to leave out the subtitle, card, footer, actions and
    // warning completely; an empty block would appear in the list.
    SettingsPageArgs only;
    only.title = QStringLiteral("Login password");
    SettingsPageWidget bare(only);
    EXPECT_EQ(settingsBlocks(bare), (QStringList{QStringLiteral("settings_header"), QStringLiteral("settings_page_title")}));

    SettingsPageArgs full;
    full.title = QStringLiteral("Trading password");
    full.subtitle = QStringLiteral("Used to confirm payments");
    full.children = {new QLabel(QStringLiteral("row"))};
    full.footer = QStringLiteral("Keep it secret");
    // Both pointers are used again after the page is built: the page lays out the very buttons it
    // is given.
    auto* first = new QPushButton(QStringLiteral("Save"));
    first->setObjectName(QStringLiteral("a1"));
    auto* second = new QPushButton(QStringLiteral("Reset"));
    second->setObjectName(QStringLiteral("a2"));
    full.actions = {first, second};
    full.warning = QStringLiteral("<b>Never</b> share it");
    SettingsPageWidget page(full);
    EXPECT_EQ(settingsBlocks(page), (QStringList{QStringLiteral("settings_header"), QStringLiteral("settings_page_title"),
                                         QStringLiteral("settings_page_subtitle"), QStringLiteral("settings_page_card"),
                                         QStringLiteral("settings_page_footer"), QStringLiteral("a1"),
                                         QStringLiteral("a2"), QStringLiteral("settings_page_warning")}));
    page.resize(400, 900);
    page.show();
    // The geometry read below is valid once the layout has placed the blocks.
    QCoreApplication::processEvents();
    const int footerBottom = page.findChild<QWidget*>(QStringLiteral("settings_page_footer"))->geometry().bottom();
    // QRect::bottom() is y + height - 1. A footer at y 100 with height 20 has its bottom at 119,
    // and an action placed g below it starts at 120 + g, so one more has to come off to leave g.
    EXPECT_EQ(first->y() - footerBottom - 1, SettingsPageWidget::kActionsGap);
    EXPECT_EQ(second->y() - first->geometry().bottom() - 1, SettingsPageWidget::kActionSpacing);
    EXPECT_EQ(first->width(), second->width());
    EXPECT_EQ(first->width(), page.findChild<QWidget*>(QStringLiteral("settings_page_card"))->width());
    // The warning contains markup, and it must appear as typed. A label left to detect the format
    // by itself would turn the tags into bold text.
    for (QLabel* l : page.findChildren<QLabel*>()) {
        if (l->text().contains(QStringLiteral("<b>"))) {
            EXPECT_EQ(l->textFormat(), Qt::PlainText);
        }
    }
}

TEST_F(AvatarTest, SettingsHeaderShowsTheAntiPhishingCodeOrTheHint) {
    struct Case {
        const char* name;
        const char* antiphish;
        bool italic;
    } cases[] = {
        {"", "", true},
        {"Ann", "blue-fox", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KitAccountInfo info;
        info.sn = QStringLiteral("S55");
        info.name = QString::fromLatin1(c.name);
        info.antiphish = QString::fromLatin1(c.antiphish);
        sess().setProfile(info);
        sess().signedIn.set(true);
        // Built after the account is set, so each round checks what the header shows from the
        // start.
        SettingsHeaderWidget header;
        auto* name = header.findChild<QLabel*>(QStringLiteral("settings_header_name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), info.name.isEmpty() ? zk::tr(QStringLiteral("nick")) : info.name);
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        auto* code = header.findChild<ElidedLabel*>(QStringLiteral("settings_header_antiphish_text"));
        ASSERT_NE(code, nullptr);
        // An account without a code gets the hint in italics, so it cannot be taken for a code the
        // user chose; a real code is upright.
        EXPECT_EQ(code->fullText(), QString::fromLatin1(c.antiphish).isEmpty()
                                        ? zk::tr(QStringLiteral("antiphish_unset_hint"))
                                        : QString::fromLatin1(c.antiphish));
        EXPECT_EQ(code->font().italic(), c.italic);
        auto* sn = header.findChild<QLabel*>(QStringLiteral("settings_header_sn"));
        ASSERT_NE(sn, nullptr);
        EXPECT_EQ(sn->text(), QStringLiteral("S55"));
        // Selectable, so the user can copy the number.
        EXPECT_TRUE(sn->textInteractionFlags() & Qt::TextSelectableByMouse);
    }
}

// A session that has not read its profile yet shows the placeholder only until the profile it asks for comes.
TEST_F(AvatarTest, SettingsHeaderAsksForAnUnknownNameAndShowsItWhenItComes) {
    KitAccountInfo info;
    info.sn = QStringLiteral("S56");
    sess().setProfile(info);
    sess().signedIn.set(true);
    SettingsHeaderWidget header;
    auto* name = header.findChild<QLabel*>(QStringLiteral("settings_header_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), zk::tr(QStringLiteral("nick")));
    // The empty name makes the header ask for the profile once while it is built.
    EXPECT_EQ(sess().refreshes, 1);
    info.name = QStringLiteral("Mei Tan");
    sess().setProfile(info);
    // The label found before the profile came is read again: the header changes its text in place
    // and does not replace the label.
    EXPECT_EQ(name->text(), QStringLiteral("Mei Tan"));

    // A known name, or nobody signed in: nothing to ask.
    SettingsHeaderWidget named;
    sess().signedIn.set(false);
    SettingsHeaderWidget guest;
    EXPECT_EQ(sess().refreshes, 1);
}


// ---- State panels

TEST(StatePanelsTest, LoadFailPicksTheRefusalPanelForLockOutKeys) {
    struct Case {
        const char* key;
        bool viaResult;
        bool compact;
        const char* lock;  // nullptr: the error panel with retry
    } cases[] = {
        {"ugc.not_allowed", true, false, "msg_perm_denied"},
        {"system.permission_denied", false, true, "msg_perm_denied"},
        {"flow.not_found", true, true, "msg_flow_not_found"},
        {"net.timeout", true, false, nullptr},
        {"", false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        int retries = 0;
        AppLoadFailStateArgs args;
        // The same refusal can reach the panel as a result or wrapped in an exception, and the key
        // has to be found either way. The rows vary the two together with the compact form.
        Result keyed = Result::fromMap(Json{{"state", -1}, {"key", c.key}, {"msg", "m"}});
        if (c.viaResult) {
            args.result = keyed;
        } else {
            args.error = std::make_exception_ptr(LoadFailError(keyed));
        }
        args.compact = c.compact;
        // Given in every row, so the missing retry button on a refusal is the panel's choice and
        // not the lack of a callback.
        args.onRetry = [&] { ++retries; };
        args.deniedKey = QStringLiteral("denied_here");
        AppLoadFailState panel(args);
        EXPECT_EQ(panel.denied(), c.lock != nullptr);
        auto* retry = panel.findChild<QPushButton*>(QStringLiteral("app_error_retry"));
        if (c.lock) {
            EXPECT_EQ(retry, nullptr);
            auto* denied = panel.findChild<AppDeniedState*>(QStringLiteral("denied_here"));
            ASSERT_NE(denied, nullptr);
            // Both permission keys share one text, while a missing flow has its own, so a refusal
            // does not depend on one general message.
            EXPECT_EQ(denied->textLabel()->text(), zk::tr(QString::fromLatin1(c.lock)));
            if (!c.compact) {
                EXPECT_EQ(denied->textLabel()->objectName(), QStringLiteral("app_perm_denied_text"));
            }
        } else {
            ASSERT_NE(retry, nullptr);
            retry->click();
            EXPECT_EQ(retries, 1);
        }
    }
}

TEST(StatePanelsTest, ScanUnavailableOffersSettingsOnlyForARefusedCamera) {
    // The refused camera shows the text the caller names in deniedKey; the other phases bring
    // their own. The settings button needs both the refusal and a callback: with noCamera it stays
    // away although the callback is there.
    struct Case {
        ScanUnavailablePhase phase;
        bool settingsGiven;
        const char* message;
        bool settingsShown;
    } cases[] = {
        {ScanUnavailablePhase::denied, true, "scan_denied_key", true},
        {ScanUnavailablePhase::denied, false, "scan_denied_key", false},
        {ScanUnavailablePhase::noCamera, true, "scan_camera_none", false},
        {ScanUnavailablePhase::busy, false, "scan_camera_busy", false},
        {ScanUnavailablePhase::failed, true, "scan_camera_failed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        int picks = 0, retries = 0, settings = 0;
        AppScanUnavailableArgs args;
        args.phase = c.phase;
        args.deniedKey = QStringLiteral("scan_denied_key");
        args.onPickImage = [&] { ++picks; };
        args.onRetry = [&] { ++retries; };
        // Left empty otherwise, which is how a caller says that there are no settings to open.
        if (c.settingsGiven) args.onOpenSettings = [&] { ++settings; };
        AppScanUnavailable panel(args);
        auto* text = panel.findChild<QLabel*>(QStringLiteral("scan_error_text"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), zk::tr(QString::fromLatin1(c.message)));
        auto* pick = panel.findChild<QPushButton*>(QStringLiteral("scan_error_pick"));
        auto* retry = panel.findChild<QPushButton*>(QStringLiteral("scan_error_retry"));
        ASSERT_TRUE(pick && retry);
        EXPECT_EQ(retry->property("variant").toString(), QStringLiteral("outlined"));
        pick->click();
        retry->click();
        EXPECT_EQ(picks + retries, 2);
        auto* open = panel.findChild<QPushButton*>(QStringLiteral("scan_error_settings"));
        EXPECT_EQ(open != nullptr, c.settingsShown);
        if (open) {
            open->click();
            EXPECT_EQ(settings, 1);
        }
    }
}


// ---- Notice rows

TEST(AppNoticeRowTest, DotSlotTitleWeightTimeAndTap) {
    // The dot follows unread alone, with or without a leading widget. A time of 0 or below counts
    // as no time, and then the time text is not made at all.
    struct Case {
        bool unread;
        qint64 time;
        bool leading;
        bool dot;
        bool timeShown;
    } cases[] = {
        {true, 1700000000, false, true, true},
        {false, 1700000000, false, false, true},
        {true, 0, true, true, false},
        {false, -5, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unread);
        int taps = 0;
        AppNoticeRowArgs args;
        args.title = QStringLiteral("<i>Server</i> notice");
        args.unread = c.unread;
        args.time = c.time;
        args.summary = QStringLiteral("summary");
        args.onTap = [&] { ++taps; };
        if (c.leading) args.leading = new QLabel(QStringLiteral("L"));
        AppNoticeRow row(args);
        row.resize(360, 80);
        row.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(row.findChild<AppUnreadDot*>(QStringLiteral("notice_unread_dot")) != nullptr, c.dot);
        EXPECT_EQ(row.titleLabel()->font().weight(), c.unread ? QFont::DemiBold : QFont::Normal);
        EXPECT_EQ(row.titleLabel()->text(), QStringLiteral("<i>Server</i> notice"));  // never rich text
        EXPECT_EQ(row.timeText() != nullptr, c.timeShown);
        // The click goes to the row itself, away from its left edge, and has to count as exactly
        // one tap.
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(200, 10));
        EXPECT_EQ(taps, 1);
    }
}

TEST(AppNoticeRowTest, BadgeAndTimeKeepToTheirShareOfTheLine) {
    AppNoticeRowArgs args;
    args.title = QStringLiteral("Title");
    args.time = 1700000000;
    // Far wider than the line, so the badge's limit is really put to the test.
    args.badge = new AppBadge(QStringLiteral("A very long status label that would take the whole line"));
    args.accent = QColor(Qt::red);
    AppNoticeRow row(args);
    row.resize(400, 80);
    row.show();
    QCoreApplication::processEvents();
    // Both limits are shares of the title line and not of the row, which also has its margins.
    const int line = row.titleLine()->width();
    EXPECT_LE(row.badge()->width(), int(line * AppNoticeRow::kBadgeShare));
    EXPECT_LE(row.timeText()->width(), int(line * AppNoticeRow::kTimeShare));
    // The title gives way to badge and time but must keep some width.
    EXPECT_GT(row.titleLabel()->width(), 0);
    EXPECT_EQ(row.titleLine()->mapTo(&row, QPoint(0, 0)).x(), 16);  // the accent bar takes no content space
}


// ---- Swipe delete

// Drags the row's child by dx (negative: towards the start).
void swipeDrag(AppSwipeDelete& row, int dx) {
    // The events go to the widget that lies under the finger. The point is moved by the current
    // offset because an open row has its child shifted to the left; where nothing lies there, the
    // row itself takes them.
    QWidget* child = row.childAt(QPoint(row.width() / 2 - row.offset() - 1, row.height() / 2));
    if (!child) child = &row;
    const QPoint from(row.width() / 2, row.height() / 2);
    QTest::mousePress(child, Qt::LeftButton, {}, child->mapFrom(&row, from));
    // Four steps, as a real drag arrives in pieces: -100 goes through -25, -50, -75 and -100. The
    // position is mapped anew at each step, since the child may have moved under the finger
    // meanwhile. The events are built by hand so that they carry the held left button.
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move(QEvent::MouseMove, child->mapFrom(&row, from + QPoint(dx * step / 4, 0)),
                         child->mapToGlobal(child->mapFrom(&row, from + QPoint(dx * step / 4, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(child, &move);
    }
    QTest::mouseRelease(child, Qt::LeftButton, {}, child->mapFrom(&row, from + QPoint(dx, 0)));
}

TEST(AppSwipeDeleteTest, DragRevealsThePaneAndItsActionDeletes) {
    struct Case {
        int dx;
        bool open;
    } cases[] = {{-100, true}, {-40, false}, {-5, false}, {60, false}, {-400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        int deleted = 0;
        AppSwipeDeleteArgs args;
        args.child = new QLabel(QStringLiteral("row"));
        args.onDelete = [&] { ++deleted; };
        AppSwipeDelete row(args);
        row.resize(400, 56);
        row.show();
        EXPECT_EQ(row.paneWidth(), 112);
        swipeDrag(row, c.dx);
        EXPECT_EQ(row.isOpen(), c.open);
        EXPECT_EQ(row.offset(), c.open ? 112 : 0);
        EXPECT_EQ(row.action()->isVisible(), c.open);
        if (c.open) {
            // The pane takes the last 112 of the 400: 400 - 112 = 288.
            EXPECT_EQ(row.action()->geometry(), QRect(288, 0, 112, 56));
            row.action()->click();
            EXPECT_EQ(deleted, 1);
            // The action closes the row as well, so a row that stays in the list after the delete
            // is not left open.
            EXPECT_FALSE(row.isOpen());
        }
        EXPECT_EQ(deleted, c.open ? 1 : 0);
    }
}

TEST(AppSwipeDeleteTest, LabelLongPressAndScrolling) {
    // An empty label falls back to the translated word; a given one is taken as it is.
    AppSwipeDeleteArgs plain;
    AppSwipeDelete defaults(plain);
    EXPECT_EQ(defaults.action()->text(), zk::tr(QStringLiteral("delete")));
    AppSwipeDeleteArgs named;
    named.label = QStringLiteral("Remove");
    EXPECT_EQ(AppSwipeDelete(named).action()->text(), QStringLiteral("Remove"));

    // Declared before the scroll area, so the row that uses this clock is destroyed first.
    test::ManualTime time;
    int deleted = 0;
    AppSwipeDeleteArgs args;
    args.child = new QLabel(QStringLiteral("row"));
    args.onDelete = [&] { ++deleted; };
    args.longPress = true;
    args.time = time.source();
    QScrollArea area;
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    auto* row = new AppSwipeDelete(args);
    row->setFixedSize(300, 56);
    col->addWidget(row);
    // Makes the list much taller than the 300 of the area, so there is something to scroll further
    // down.
    col->addSpacing(2000);
    area.setWidget(list);
    area.resize(320, 300);
    area.show();
    QWidget* child = row->childAt(10, 10);
    ASSERT_NE(child, nullptr);
    QTest::mousePress(child, Qt::LeftButton, {}, QPoint(10, 10));
    // One millisecond short of the limit nothing may happen; the next one deletes while the button
    // is still down.
    time.advance(AppSwipeDelete::kLongPressMs - 1);
    EXPECT_EQ(deleted, 0);
    time.advance(1);
    EXPECT_EQ(deleted, 1);
    QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(10, 10));
    // The release that ends a long press must not delete a second time.
    EXPECT_EQ(deleted, 1);

    // Held while the list is pulled down: neither a long press nor a swipe.
    QTest::mousePress(child, Qt::LeftButton, {}, QPoint(10, 10));
    // From the press at (10, 10) the first move goes 2 across and 20 down, which marks the gesture
    // as scrolling. The second goes 30 across and must not turn it into a swipe.
    for (const QPoint at : {QPoint(12, 30), QPoint(40, 40)}) {
        QMouseEvent move(QEvent::MouseMove, at, child->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(child, &move);
    }
    // The full time passes with the button down, but the move has already called the long press
    // off.
    time.advance(AppSwipeDelete::kLongPressMs);
    QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(row->isOpen());

    swipeDrag(*row, -200);
    EXPECT_TRUE(row->isOpen());
    // Scrolling the list closes an open row, so the delete action does not stay out while the rows
    // move.
    area.verticalScrollBar()->setValue(50);
    EXPECT_FALSE(row->isOpen());
}

// ---- Site icon

TEST(FaviconTest, TriesThePageSchemeFirstThenTheOther) {
    // Three paths for each of the two schemes make six addresses. The port stays in both, and the
    // paths keep their order within a scheme.
    const QStringList want = {
        QStringLiteral("https://h.example:8443/favicon.ico"), QStringLiteral("https://h.example:8443/apple-touch-icon.png"),
        QStringLiteral("https://h.example:8443/favicon.png"), QStringLiteral("http://h.example:8443/favicon.ico"),
        QStringLiteral("http://h.example:8443/apple-touch-icon.png"), QStringLiteral("http://h.example:8443/favicon.png"),
    };
    EXPECT_EQ(FaviconLoader::candidates(QStringLiteral("h.example:8443"), QStringLiteral("https")), want);
    EXPECT_EQ(FaviconLoader::candidates(QStringLiteral("h"), QStringLiteral("http")).front(),
              QStringLiteral("http://h/favicon.ico"));
}

TEST(FaviconTest, RepliesAreTakenBySignatureAndType) {
    const QByteArray png = chromePng();
    const QByteArray ico = chromeIco();
    // A WebP file starts with RIFF, four bytes of size and then WEBP, so twelve bytes are needed
    // to recognise it. The "RIFF1234" row has eight and is turned down.
    const QByteArray webp = QByteArray("RIFF") + QByteArray(4, '\0') + QByteArray("WEBPVP8 ");
    // SVG is taken by its type or its head, the other pictures by their first bytes alone, without
    // decoding. An ICO has to decode, because it is converted to PNG; that is why both broken ones
    // are refused whatever their type says. A status of 404 or a failed request is refused even
    // with a good picture as its body.
    struct Case {
        const char* name;
        FaviconReply reply;
        bool taken;
        bool svg;
        bool convertedToPng;
    } cases[] = {
        {"svg by type only", {true, 200, QStringLiteral("image/svg+xml"), "x"}, true, true, false},
        {"svg by its head", {true, 200, QStringLiteral("text/plain"), "  <?xml version='1.0'?><svg/>"}, true, true, false},
        {"ico as octet-stream", {true, 200, QStringLiteral("application/octet-stream"), ico}, true, false, true},
        {"icon type but broken", {true, 200, QStringLiteral("image/x-icon"), "junk"}, false, false, false},
        {"ico signature but broken", {true, 200, QString(), QByteArray("\0\0\1\0\1\0", 6)}, false, false, false},
        {"png", {true, 200, QString(), png}, true, false, false},
        {"jpeg head", {true, 200, QString(), QByteArray("\xFF\xD8\xFF\xE0", 4)}, true, false, false},
        {"gif head", {true, 200, QString(), "GIF89a"}, true, false, false},
        {"webp head", {true, 200, QString(), webp}, true, false, false},
        {"short RIFF", {true, 200, QString(), "RIFF1234"}, false, false, false},
        {"html page", {true, 200, QStringLiteral("text/html"), "<html><body>hi</body></html>"}, false, false, false},
        {"not found", {true, 404, QStringLiteral("image/png"), png}, false, false, false},
        {"failed request", {false, 0, QString(), png}, false, false, false},
        {"empty", {true, 200, QString(), QByteArray()}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FaviconIcon> icon = FaviconLoader::take(c.reply);
        ASSERT_EQ(icon.has_value(), c.taken);
        if (!icon) continue;
        EXPECT_EQ(icon->isSvg, c.svg);
        if (c.convertedToPng) {
            EXPECT_TRUE(icon->bytes.startsWith("\x89PNG"));
        } else {
            // Without conversion the bytes are passed on unchanged, so leading blanks before an
            // SVG stay too.
            EXPECT_EQ(icon->bytes, c.reply.body);
        }
    }
}

TEST(FaviconTest, LoadsOnceOnShowStopsAtTheFirstIconAndFallsBackWhenAllFail) {
    QStringList asked;
    QByteArray png = chromePng(64, 64);
    // Only the http favicon.png answers.
    auto fetch = [&asked, png](QString url) -> QCoro::Task<FaviconReply> {
        asked << url;
        if (url == QStringLiteral("http://s/favicon.png")) co_return FaviconReply{true, 200, QStringLiteral("image/png"), png};
        co_return FaviconReply{true, 404, QString(), QByteArray()};
    };
    // The page's scheme is https, so the http favicon.png is the sixth and last candidate: the
    // loader has to get through five failures first.
    FaviconWidget found(QStringLiteral("s"), QStringLiteral("https"), new FaviconLoader(fetch));
    EXPECT_TRUE(asked.isEmpty());  // nothing before it shows
    EXPECT_TRUE(found.showsFallback());
    found.show();
    ASSERT_TRUE(test::spinUntil([&] { return found.loader().icon().get().has_value(); }));
    EXPECT_EQ(asked.size(), 6);
    EXPECT_FALSE(found.showsFallback());
    found.hide();
    found.show();  // shown again: no second load
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.size(), 6);

    asked.clear();
    auto none = [&asked](QString url) -> QCoro::Task<FaviconReply> {
        asked << url;
        // The request itself succeeds, but a page of HTML is no icon. Many sites answer unknown
        // paths this way, so the status alone must not decide.
        co_return FaviconReply{true, 200, QStringLiteral("text/html"), "<html/>"};
    };
    FaviconWidget missing(QStringLiteral("m"), QStringLiteral("http"), new FaviconLoader(none));
    missing.show();
    ASSERT_TRUE(test::spinUntil([&] { return missing.loader().failed().get(); }));
    EXPECT_EQ(asked.size(), 6);
    EXPECT_TRUE(missing.showsFallback());

    // Without a host there is no address to try, so showing the widget asks for nothing and leaves
    // the fallback.
    FaviconWidget empty(QString(), QStringLiteral("https"), new FaviconLoader(none));
    asked.clear();
    empty.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(empty.showsFallback());
}

// A local server that answers every request with one canned response.
class FaviconServer : public QTcpServer {
public:
    explicit FaviconServer(QByteArray response) : m_response(std::move(response)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, hence the loop.
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    s->readAll();
                    s->write(m_response);
                    // Qt closes the socket after the written data has gone out. For a response
                    // without a declared length, this close is what marks the end of the body.
                    s->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one and test runs do not collide; url()
        // reads it back.
        listen(QHostAddress::LocalHost);
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

private:
    QByteArray m_response;
};

TEST(FaviconTest, NetworkRequestsKeepToTheByteCap) {
    const QByteArray png = chromePng();
    FaviconServer small("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                       QByteArray::number(png.size()) + "\r\nConnection: close\r\n\r\n" + png);
    const FaviconReply ok = test::await(FaviconLoader::httpGet(small.url(QStringLiteral("/favicon.png"))));
    // A small picture within the cap comes through with its status, type and bytes untouched, so
    // the refusals below are due to the size.
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.contentType, QStringLiteral("image/png"));
    EXPECT_EQ(ok.body, png);

    // Ten bytes over the cap. The first server announces this length in its header, so the request
    // can be refused before the body is read.
    const QByteArray huge(FaviconLoader::kMaxBytes + 10, 'x');
    FaviconServer declared("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                          QByteArray::number(huge.size()) + "\r\nConnection: close\r\n\r\n" + huge);
    EXPECT_FALSE(test::await(FaviconLoader::httpGet(declared.url(QStringLiteral("/favicon.ico")))).ok);
    // No length declared: the received bytes count.
    FaviconServer undeclared("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n" + huge);
    EXPECT_FALSE(test::await(FaviconLoader::httpGet(undeclared.url(QStringLiteral("/favicon.ico")))).ok);
}

}  // namespace
}  // namespace zk
