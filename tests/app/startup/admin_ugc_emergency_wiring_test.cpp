// The emergency takedown console in the composed app on manual time: a
// takedown by author starts a job that is read until it ends, and its reads
// pause on the evidence tab, under another page and in the background, each
// resuming with a read at once. Role 10 gets neither the evidence tab nor the
// author mode (and the peer refuses such a takedown); a staff role outside the
// moderators' sees the no-role placeholder; a non-staff account is refused at
// the route and sends nothing. The console and a post's page open it, the
// post's id filled in.
#include "app/startup/ui/app_composition.h"
#include "core/clock.h"
#include "core/net/app_lifecycle.h"
#include "core/router/router.h"
#include "features/staff/admin_ugc/ui/admin_ugc_emergency_view.h"
#include "peer/admin_peer.h"
#include "peer/admin_ugc_peer.h"
#include "peer/ugc_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "support/composed_app_test.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_select_field.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace admin_ugc_emergency_wiring_test {

constexpr const char* kStaffSn = "10001";
constexpr const char* kAuthorSn = "2002";
constexpr int kAuthorPosts = 60;

class AdminUgcEmergencyWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        reviews.nowMs = [this] { return time.clock.nowMs(); };
        moderators.holdFirstPosts = false;
        moderators.install(peer);
        admin.install(peer);
        // Published reviews by one author: enough that the job runs for minutes (one every 5 s).
        for (int i = 0; i < kAuthorPosts; ++i) {
            peer::UgcPeer::Post p;
            p.postid = QString::number(9101 + i);
            p.type = peer::UgcPeer::kProductType;
            p.target = QStringLiteral("1001001");
            p.form = 3;
            p.authorSn = QString::fromLatin1(kAuthorSn);
            p.content = QStringLiteral("Spam link here");
            reviews.posts.append(p);
        }
    }
    // Signed in as staff with roles, the app's timers on the manual clock.
    void open(const QList<int>& roles) {
        admin.setStaff(QString::fromLatin1(kStaffSn), {}, roles);
        composeSignedInWithRoles(QString::fromLatin1(kStaffSn), roles);
        if (HasFatalFailure()) return;
        find<TimeSource>() = time.source();
        window->resize(480, 1100);
        find<Router>().open(routePath(RouteId::adminUgcEmergency));
        ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_em_page"), 15000), nullptr);
    }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    int reads() const { return moderators.bodies.value(QStringLiteral("/admin/ugc/emergency/get")).size(); }
    AdminUgcEmergencyController* pane() {
        // Found also while hidden (another tab, another page over it).
        auto* p = window->findChild<AdminUgcEmergencyPane*>(QStringLiteral("admin_ugc_em_pane"));
        return p ? p->controller() : nullptr;
    }
    AppSelectField<QString>* modeField() { return shown<AppSelectField<QString>>(QStringLiteral("admin_ugc_em_mode")); }
    void type(const QString& key, const QString& text) {
        if (auto* line = shown<QLineEdit>(key, 0)) {
            line->setText(text);
            return;
        }
        auto* edit = shown<QPlainTextEdit>(key);
        ASSERT_NE(edit, nullptr) << key.toStdString();
        edit->setPlainText(text);
    }
    // No read comes while time moves on, then one comes at once after resume().
    void pausesThenReadsAtOnce(const char* what, const std::function<void()>& pause, const std::function<void()>& resume) {
        ASSERT_NO_FATAL_FAILURE(pause()) << what;
        ASSERT_TRUE(test::spinUntil([&] { return pane() == nullptr || !pane()->running(); }, 10000)) << what;
        // A read still on its way when the pane paused is the one that answers for the resume,
        // so the count starts once it is back.
        ASSERT_TRUE(test::spinUntil([&] { return pane() == nullptr || pane()->inflight() == 0; }, 10000)) << what;
        const int before = reads();
        time.advance(3 * AdminUgcEmergencyController::kRunningMs);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(reads(), before) << what;
        ASSERT_NO_FATAL_FAILURE(resume()) << what;
        ASSERT_TRUE(test::spinUntil([&] { return reads() == before + 1; }, 10000))
            << what << ": " << reads() - before << " reads, running " << (pane() && pane()->running());
    }

    test::ManualTime time{QDateTime::currentMSecsSinceEpoch()};
    peer::AdminPeer admin;
    peer::AdminUgcPeer moderators{&reviews, &admin};
};

TEST_F(AdminUgcEmergencyWiringTest, ATakedownByAuthorIsFollowedToItsEndAndPausesWhileHidden) {
    open({1});
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_em_tabs"), 10000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_em_pane"), 10000), nullptr);
    shot(QStringLiteral("admin-ugc-em-post"));
    AppSelectField<QString>* mode = modeField();
    ASSERT_TRUE(mode && mode->args().onChanged);
    mode->args().onChanged(QStringLiteral("target"));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_em_target"), 10000), nullptr);
    shot(QStringLiteral("admin-ugc-em-target"));
    mode->args().onChanged(QStringLiteral("author"));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("admin_ugc_em_sn"), QString::fromLatin1(kAuthorSn)));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("admin_ugc_em_reason"), QStringLiteral("coordinated spam")));
    shot(QStringLiteral("admin-ugc-em-author"));
    auto* submit = enabled<QPushButton>(QStringLiteral("admin_ugc_em_submit"), 10000);
    ASSERT_NE(submit, nullptr);
    submit->click();
    auto* ok = enabled<QAbstractButton>(QStringLiteral("confirm_dialog_ok"), 10000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_em_result"), 15000), nullptr);
    ASSERT_FALSE(moderators.jobs.isEmpty());
    const QString jobid = moderators.jobs.last().jobid;
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_job_") + jobid, 15000), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return reads() == 1; }, 10000)) << "read at once";
    const QList<Json> sent = moderators.bodies.value(QStringLiteral("/admin/ugc/emergency"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], (Json{{"mode", "author"}, {"sn", kAuthorSn}, {"reason", "coordinated spam"}}));
    shot(QStringLiteral("admin-ugc-em-result"));

    // The evidence tab, another page, the background: each pauses, each comes back with a read.
    pausesThenReadsAtOnce(
        "evidence tab",
        [&] {
            auto* evidence = shown<QAbstractButton>(QStringLiteral("app_tab_1"), 10000);
            ASSERT_NE(evidence, nullptr);
            evidence->click();
        },
        [&] {
            auto* emergency = shown<QAbstractButton>(QStringLiteral("app_tab_0"), 10000);
            ASSERT_NE(emergency, nullptr);
            emergency->click();
        });
    if (HasFatalFailure()) return;
    pausesThenReadsAtOnce(
        "another page",
        [&] {
            auto* over = new QWidget;
            over->setObjectName(QStringLiteral("page_over_console"));
            runDetached(rootNavigator()->pushPlain(QStringLiteral("over"), {}, over, {}), QStringLiteral("test"));
            ASSERT_NE(shown<QWidget>(QStringLiteral("page_over_console"), 10000), nullptr);
        },
        [&] { rootNavigator()->pop(); });
    if (HasFatalFailure()) return;
    pausesThenReadsAtOnce(
        "background", [&] { find<AppLifecycle>().stateChange(AppLifecycle::State::hidden); },
        [&] { find<AppLifecycle>().stateChange(AppLifecycle::State::resumed); });
    if (HasFatalFailure()) return;

    // The evidence pane is made afresh on each selection; the takedown pane keeps its form and jobs.
    auto* evidenceTab = shown<QAbstractButton>(QStringLiteral("app_tab_1"));
    auto* emergencyTab = shown<QAbstractButton>(QStringLiteral("app_tab_0"));
    ASSERT_TRUE(evidenceTab && emergencyTab);
    evidenceTab->click();
    QPointer<QWidget> first = shown<QWidget>(QStringLiteral("admin_ugc_ev_pane"), 10000);
    ASSERT_NE(first, nullptr);
    emergencyTab->click();
    ASSERT_TRUE(test::spinUntil([&] { return first.isNull(); }, 10000)) << "dropped when left";
    evidenceTab->click();
    QWidget* second = shown<QWidget>(QStringLiteral("admin_ugc_ev_pane"), 10000);
    EXPECT_NE(second, nullptr);
    emergencyTab->click();
    auto* sn = shown<QLineEdit>(QStringLiteral("admin_ugc_em_sn"), 10000);
    ASSERT_NE(sn, nullptr);
    EXPECT_EQ(sn->text(), QString::fromLatin1(kAuthorSn));
    EXPECT_NE(shown<QWidget>(QStringLiteral("admin_ugc_job_") + jobid, 0), nullptr);

    // Read on until the job has taken every post down and finished; then no more reads.
    ASSERT_TRUE(test::spinUntil([&] {
        time.advance(AdminUgcEmergencyController::kRunningMs);
        const auto entry = pane() ? pane()->job(jobid) : nullptr;
        return entry && entry->state == 2;
    }, 30000));
    for (int i = 0; i < kAuthorPosts; ++i) EXPECT_EQ(reviews.find(QString::number(9101 + i))->state, 8) << i;
    const int settled = reads();
    time.advance(kAdminUgcJobBudgetMs);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(reads(), settled);
    shot(QStringLiteral("admin-ugc-em-jobs"));
}

TEST_F(AdminUgcEmergencyWiringTest, RoleTenHasNeitherTheEvidenceTabNorTheAuthorModeAndThePeerRefusesIt) {
    open({10});
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_em_pane"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_ugc_em_tabs"), 0), nullptr);
    AppSelectField<QString>* mode = modeField();
    ASSERT_NE(mode, nullptr);
    QStringList offered;
    for (const auto& o : mode->args().options) offered << o.value;
    EXPECT_EQ(offered, (QStringList{QStringLiteral("post"), QStringLiteral("target")}));
    // What the hidden mode would send is refused by the server as well.
    const peer::SealedReply refused = moderators.answer(
        QStringLiteral("/admin/ugc/emergency"), Json{{"mode", "author"}, {"sn", kAuthorSn}, {"reason", "spam"}},
        QString::fromLatin1(kStaffSn));
    EXPECT_EQ(refused.map.value("key", std::string()), "system.permission_denied");
    EXPECT_EQ(reviews.find(QStringLiteral("9101"))->state, 1);
}

TEST_F(AdminUgcEmergencyWiringTest, AStaffRoleOutsideTheModeratorsSeesTheNoRolePlaceholder) {
    open({14});
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_em_no_role"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_ugc_em_pane"), 0), nullptr);
    EXPECT_TRUE(moderators.bodies.isEmpty());
}

TEST_F(AdminUgcEmergencyWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndSendsNothing) {
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {});
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::adminUgcEmergency));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_ugc_em_page"), 0), nullptr);
    EXPECT_TRUE(moderators.bodies.isEmpty());
}

TEST_F(AdminUgcEmergencyWiringTest, TheConsoleAndAPostsPageOpenItThePostsIdFilledIn) {
    reviews.posts[0].state = 2;  // held: it waits in the review queue
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {1});
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {1});
    if (HasFatalFailure()) return;
    window->resize(480, 1100);
    find<Router>().open(routePath(RouteId::adminUgc));
    auto* entry = enabled<QAbstractButton>(QStringLiteral("admin_ugc_emergency"), 15000);
    ASSERT_NE(entry, nullptr);
    entry->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_em_page"), 15000), nullptr);
    auto* ids = shown<QPlainTextEdit>(QStringLiteral("admin_ugc_em_postids"), 10000);
    ASSERT_NE(ids, nullptr);
    EXPECT_TRUE(ids->toPlainText().isEmpty());
    rootNavigator()->pop();
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("admin_ugc_em_page"), 0) == nullptr; }, 10000));

    auto* card = shown<QWidget>(QStringLiteral("admin_ugc_review_card_9101"), 15000);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 10));
    auto* fromPost = enabled<QAbstractButton>(QStringLiteral("admin_ugc_act_emergency"), 15000);
    ASSERT_NE(fromPost, nullptr);
    fromPost->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_ugc_em_page"), 15000), nullptr);
    ids = shown<QPlainTextEdit>(QStringLiteral("admin_ugc_em_postids"), 10000);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->toPlainText(), QStringLiteral("9101"));
    auto* count = shown<QLabel>(QStringLiteral("admin_ugc_em_postids_count"), 0);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("1 post"));
}

}  // namespace admin_ugc_emergency_wiring_test
}  // namespace zk
