// The content moderators' console in the composed app: a buyer's review held
// for a review word waits in the review queue and, passed there, is what the
// product's readers get; drawn for sampling and removed with a reason, it is
// gone for them again. The post page of a queued post offers its state's
// decisions. An account without a staff role is refused at the route and
// sends nothing.
#include "app/startup/ui/app_composition.h"
#include "core/router/router.h"
#include "peer/admin_peer.h"
#include "peer/admin_reports_peer.h"
#include "peer/admin_ugc_peer.h"
#include "peer/ugc_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace zk {
namespace admin_ugc_wiring_test {

// Works the console through its widgets and judges each step on the peer's side as well, by the
// post's state and by what another buyer can read. Posts are written into the reviews peer before
// the app is composed, so the first load of a tab already finds them. The moderators' peer works
// on that same store, which is how a click in the console changes what readable() counts. Replies
// arrive through the event loop, so a result is waited for first, and what must be there or absent
// beside it is then checked without waiting.
constexpr const char* kStaffSn = "10001";
constexpr const char* kBuyerSn = "2002";
constexpr const char* kReaderSn = "3003";
constexpr const char* kProduct = "1001001";

class AdminUgcWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        reviews.deliveredLines = [](const QString& sn, const QString& ref) -> std::optional<QList<peer::UgcPeer::OrderLine>> {
            // Other buyers and references have no delivered lines; review() posts with this pair,
            // so a change here needs one there.
            if (sn != QLatin1String(kBuyerSn) || ref != QLatin1String("o:1001:77")) return std::nullopt;
            return QList<peer::UgcPeer::OrderLine>{{QStringLiteral("1001"), QString::fromLatin1(kProduct), QStringLiteral("771")}};
        };
        moderators.holdFirstPosts = false;  // only the word holds here
        moderators.install(peer);
        reports.install(peer);  // after every "/report" handler
        admin.install(peer);
    }
    // Does nothing unless ZK_TEST_SHOTS is set. The rounds of event handling let pending layout
    // and painting finish before the window is grabbed.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    // A buyer's review of the product as the app posts it; its postid.
    QString review(const char* text) {
        // Bypasses the app, with the buyer's sn set by hand. The text decides the outcome: one
        // with "giveaway" in it is held (state 2), while "Fine blender" is published at once
        // (state 1).
        peer::SealedCall call;
        call.session.sn = QString::fromLatin1(kBuyerSn);
        call.body = Json{{"source_ref", "o:1001:77"},
                         {"items", Json::array({Json{{"type", peer::UgcPeer::kProductType}, {"target", kProduct},
                                                     {"stars", 4}, {"content", text}}})}};
        // One item is posted, so its id is the first in postids.
        const Json reply = reviews.answer(QStringLiteral("/ugc/post/batch"), call).map;
        return QString::fromStdString(jsonText(reply["value"]["postids"][0]).toStdString());
    }
    // The product's reviews as another buyer reads them.
    int readable() {
        // Asked as a third account, neither the author nor the staff member, so the count is what
        // the public gets. Each test posts at most one review, so it is 0 or 1.
        return reviews.count(peer::UgcPeer::kProductType, QString::fromLatin1(kProduct), QStringLiteral("review"),
                             QString::fromLatin1(kReaderSn));
    }
    // Fills in the reason dialog and confirms it. Its asserts return from this helper only, so
    // callers check HasFatalFailure() before they go on.
    void giveReason(const QString& text) {
        ASSERT_NE(shown<QWidget>(QStringLiteral("pick_reason_text"), 10000), nullptr);
        // The field and its editor share the name: type into whichever editor it is.
        bool typed = false;
        for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("pick_reason_text"))) {
            QList<QWidget*> candidates = w->findChildren<QWidget*>();
            // findChildren() leaves out the widget itself, which may be the editor, so it is put
            // in front.
            candidates.prepend(w);
            for (QWidget* c : candidates) {
                // Once one editor has the text the rest are passed over; hidden ones are never
                // typed into.
                if (typed || !c->isVisible()) continue;
                // QPlainTextEdit and QTextEdit are unrelated classes in Qt, so each kind of editor
                // needs a cast of its own.
                if (auto* e = qobject_cast<QPlainTextEdit*>(c)) {
                    e->setPlainText(text);
                    typed = true;
                } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
                    t->setPlainText(text);
                    typed = true;
                } else if (auto* l = qobject_cast<QLineEdit*>(c)) {
                    l->setText(text);
                    typed = true;
                }
            }
        }
        // Stops here if no visible editor was found, before the dialog is confirmed without its
        // reason.
        ASSERT_TRUE(typed);
        auto* ok = enabled<QAbstractButton>(QStringLiteral("pick_reason_ok"), 10000);
        ASSERT_NE(ok, nullptr);
        ok->click();
    }

    peer::AdminPeer admin;
    // Holds pointers to reviews and admin, as reports does to admin; both are declared after admin
    // so that they are destroyed first.
    peer::AdminUgcPeer moderators{&reviews, &admin};
    peer::AdminReportsPeer reports{&admin};
};

TEST_F(AdminUgcWiringTest, AHeldReviewPassedFromTheQueueIsReadAndRemovedFromSamplingIsGone) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    // Posted before the app is composed, so the queue has it on its first load.
    const QString held = review("A giveaway came with it, great blender");
    ASSERT_FALSE(held.isEmpty());
    ASSERT_EQ(reviews.find(held)->state, 2);
    EXPECT_EQ(readable(), 0);
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminUgc));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_review_card_") + held, 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_ugc_pane_sample_0_0"), 0), nullptr) << "built on first selection";
    shot(QStringLiteral("admin-ugc-review"));

    auto* pass = enabled<QPushButton>(QStringLiteral("admin_ugc_review_pass_") + held);
    ASSERT_NE(pass, nullptr);
    pass->click();
    // The peer's side changes first; the card goes only when the app has handled the reply, so
    // each has its own wait.
    ASSERT_TRUE(test::spinUntil([&] { return readable() == 1; }, 15000));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("admin_ugc_review_card_") + held, 0) == nullptr; },
                                15000));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_review_empty"), 15000), nullptr);

    // Drawn for sampling, removed with a reason: the readers lose it.
    moderators.sampled.insert(held);
    // The sampling pane is built when its tab is first selected, so the post marked above is there
    // for its first load.
    auto* sampleTab = shown<QAbstractButton>(QStringLiteral("app_tab_1"));
    ASSERT_NE(sampleTab, nullptr);
    sampleTab->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_sample_card_") + held, 15000), nullptr);
    shot(QStringLiteral("admin-ugc-sample"));
    auto* remove = enabled<QPushButton>(QStringLiteral("admin_ugc_sample_decline_") + held);
    ASSERT_NE(remove, nullptr);
    // The button is named decline, but what it sends is the action "remove", as the second
    // judgement below shows.
    remove->click();
    giveReason(QStringLiteral("fake review"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return readable() == 0; }, 15000));
    EXPECT_EQ(reviews.find(held)->state, 3);
    const QList<Json> judged = moderators.bodies.value(QStringLiteral("/admin/ugc/judge"));
    // The first judgement is the pass from the queue, the second the removal from sampling; a
    // repeated click or a resend would make it more.
    ASSERT_EQ(judged.size(), 2);
    EXPECT_EQ(judged[1].value("action", std::string()), "remove");
    EXPECT_EQ(judged[1].value("reason", std::string()), "fake review");

    // The types tab lists the moderated types.
    auto* typesTab = shown<QAbstractButton>(QStringLiteral("app_tab_3"));
    ASSERT_NE(typesTab, nullptr);
    typesTab->click();
    auto* product = shown<QWidget>(QStringLiteral("admin_ugc_type_19"), 15000);
    ASSERT_NE(product, nullptr);
    shot(QStringLiteral("admin-ugc-types"));
    // A row is looked up as a plain QWidget, which has no click(), so a mouse click is sent to a
    // point near its top left corner.
    QTest::mouseClick(product, Qt::LeftButton, {}, QPoint(20, 10));
    // A type's page: each form's ceiling beside its current settings, the video switch that differs marked.
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_caps_review"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("admin_ugc_caps_rant"), 0), nullptr) << "a form only the ceiling has";
    // The object name is built from the form and the setting's dotted path, here review and
    // media.video.
    auto* video = shown<QLabel>(QStringLiteral("admin_ugc_cap_review_media.video_current"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->text(), QStringLiteral("false"));
    // The mark is the text colour alone, read from the label's palette.
    EXPECT_EQ(video->palette().color(QPalette::WindowText), QColor(0xFF, 0x78, 0x00));
    shot(QStringLiteral("admin-ugc-type-page"));
}

TEST_F(AdminUgcWiringTest, AQueuedPostsPageOffersItsStatesDecisions) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    const QString held = review("Free giveaway inside");
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminUgc));
    auto* card = shown<QWidget>(QStringLiteral("admin_ugc_review_card_") + held, 15000);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 10));
    // This wait shows that the page has loaded. The three checks after it look once, and the one
    // for an absent button would prove nothing before this point.
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_act_reject"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("admin_ugc_act_approve"), 0), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("admin_ugc_act_purge"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_ugc_act_misleading"), 0), nullptr) << "only notes";
    shot(QStringLiteral("admin-ugc-post"));
    auto* approve = enabled<QPushButton>(QStringLiteral("admin_ugc_act_approve"));
    ASSERT_NE(approve, nullptr);
    // An approval asks for no reason, so giveReason() is not needed here as it is for a removal.
    approve->click();
    ASSERT_TRUE(test::spinUntil([&] { return readable() == 1; }, 15000));
    // Published now: the page reloads with the published post's decisions.
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_act_remove"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("admin_ugc_act_pin"), 0), nullptr) << "product reviews may be pinned";
}

TEST_F(AdminUgcWiringTest, AReportedPostOpensItsReviewPageFromTheReportsTabAndARemovalTakesItOff) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    const QString id = review("Fine blender");
    ASSERT_EQ(reviews.find(id)->state, 1);
    // Filed straight with the reports peer. Its first two values return in the card's name: for
    // post 501 the card is admin_report_2_501_card.
    reports.file({2, id, 1, QStringLiteral("An advert in disguise."), {}, QString::fromLatin1(kReaderSn)});
    // A report by itself does not hide the post; only the removal further down does.
    ASSERT_EQ(readable(), 1);
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminUgc));
    auto* tab = shown<QAbstractButton>(QStringLiteral("app_tab_2"), 15000);
    ASSERT_NE(tab, nullptr);
    tab->click();
    auto* card = shown<QWidget>(QStringLiteral("admin_report_2_") + id + QStringLiteral("_card"), 15000);
    ASSERT_NE(card, nullptr);
    // Sent to the middle of the card's width and 12 pixels below its top edge.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 12));
    auto* remove = enabled<QPushButton>(QStringLiteral("admin_ugc_act_remove"), 15000);
    ASSERT_NE(remove, nullptr);
    remove->click();
    giveReason(QStringLiteral("advert"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return readable() == 0; }, 15000));
    // The same state as after a removal from sampling: both ways end in one outcome.
    EXPECT_EQ(reviews.find(id)->state, 3);
    // Reloaded after the outcome: a removed post offers its restore.
    EXPECT_NE(shown<QWidget>(QStringLiteral("admin_ugc_act_restore"), 15000), nullptr);
}

TEST_F(AdminUgcWiringTest, AnotherFormInTheFilterSheetStartsTheQueueOver) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminUgc));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_pane_review_0_0"), 15000), nullptr);
    // The unfiltered queue has been answered by now, so a request with another form can only come
    // from the filter.
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_review_empty"), 15000), nullptr);
    auto* filter = enabled<QAbstractButton>(QStringLiteral("admin_ugc_filter"));
    ASSERT_NE(filter, nullptr);
    filter->click();
    auto* note = enabled<QWidget>(QStringLiteral("admin_ugc_fform_4"), 10000);
    ASSERT_NE(note, nullptr);
    QTest::mouseClick(note, Qt::LeftButton, {}, note->rect().center());
    auto* confirm = enabled<QAbstractButton>(QStringLiteral("admin_ugc_filter_confirm"), 10000);
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    // The last number in the pane's name is the chosen form: it goes from 0 to 4, so the queue
    // gets a new pane and not a reload of the old one.
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_pane_review_0_4"), 15000), nullptr);
    ASSERT_TRUE(test::spinUntil([&] {
        const QList<Json> asked = moderators.bodies.value(QStringLiteral("/admin/ugc/queue"));
        // The latest request is the one that counts, as the unfiltered one is still in the list. A
        // body without a form reads as 0 and does not match.
        return !asked.isEmpty() && asked.last().value("form", 0) == 4;
    }, 15000));
}

TEST_F(AdminUgcWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndSendsNothing) {
    // No setStaff() call here: the peer is told of no staff member, and the app signs in with an
    // empty list of roles.
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {});
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::adminUgc));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_ugc_page"), 0), nullptr);
    // Looked at after the refusal panel has appeared, when the route has been decided. The map is
    // keyed by path, so empty means that no moderators' path was asked.
    EXPECT_TRUE(moderators.bodies.isEmpty());
}

}  // namespace admin_ugc_wiring_test
}  // namespace zk
