// The reports pane's controller through the real transport to the reports'
// test server: an upheld report takes its article out of the feed, a
// dismissal with an empty reason posts an empty result, a dismissed sheet
// sends nothing and a row decides once at a time; groups another role decides
// are not this admin's, and a refusal turns the row into its denied copy;
// evidence links open only as web addresses, after the question.
#include "page_parts/staff/admin_reports/admin_reports_controller.h"

#include "core/net/net_test_doubles.h"
#include "core/ready_task.h"
#include "page_parts/staff/admin_reports/admin_report_rules.h"
#include "peer/admin_peer.h"
#include "peer/admin_reports_peer.h"
#include "peer/news_peer.h"
#include "repositories/staff/admin/admin_repository.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace admin_reports_controller_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");
const QString kReporter = QStringLiteral("100000000000000042");

// Runs the real controller and both repositories over the fixture's transport, with in-process
// peers answering as the server. The dialogs and page openings are lambdas that note their
// arguments in the fields below and answer from fields a test sets beforehand, so a test steers a
// decision by filling those fields and then reads back what was asked and what was posted.
class AdminReportsControllerTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        // The admin starts with the plain staff role alone. That decides which groups come back
        // with canHandle set, and the role test widens and narrows it later.
        staff.setStaff(kStaff, {}, {peer::AdminPeer::kStaffRole});
        news.seedDemo();
        reports.useNews(&news);
        reports.useShopRoles();
        for (const char* p : {"/admin/report/queue", "/admin/report/resolve"}) {
            const QString path = QString::fromLatin1(p);
            // The path is captured by value because the loop's string is gone by the time a
            // request arrives. The handler opens the sealed body with the session key first, since
            // the peer works on plain JSON.
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                peer::PeerSession session;
                session.sn = caller;
                return sealedJsonReply(reports.answer(path, body, session).map);
            });
        }
        repository = std::make_unique<AdminRepository>(provider.get());
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
        AdminReportsDeps deps;
        deps.repository = repository.get();
        deps.stepUp = staffStepUpWriteOver(sysadmin.get(), nullptr);
        // An empty queue answers with no value, which stands for a sheet closed without a choice.
        // An empty string in the queue is something else: a sheet confirmed with no reason. The
        // title is noted before onPick runs, so code run from onPick sees this sheet already
        // counted, and the answer is taken from the queue only afterwards.
        deps.pickReason = [this](QString title, QStringList presets) -> QCoro::Task<std::optional<QString>> {
            asked << title;
            offered << presets;
            if (onPick) onPick();
            return readyTask(answers.isEmpty() ? std::optional<QString>() : answers.takeFirst());
        };
        deps.confirmOpen = [this](QString url) {
            questions << url;
            return readyTask(confirms);
        };
        deps.openUrl = [this](QString url) {
            opened << url;
            return readyTask(true);
        };
        deps.postsOpen = [this] { return postsOn; };
        deps.openPost = [this](QString postid) {
            openedPosts << postid;
            return readyTask(postChanged);
        };
        controller = std::make_unique<AdminReportsController>(std::move(deps));
    }
    // The controller holds raw pointers to both repositories, and they hold one to the provider,
    // so the teardown goes from the user to the used and leaves the base fixture for last.
    void TearDown() override {
        controller.reset();
        sysadmin.reset();
        repository.reset();
        TransportFixture::TearDown();
    }
    // The newest published articles, as the feed's first page shows them.
    QStringList feed() {
        peer::SealedReply failure;
        bool failed = false;
        // This asks the news peer directly and not through the controller, so the result shows
        // what a decision did on the server. A page without items gives an empty list.
        const Json page = news.answer(QStringLiteral("/news/feed"), kReporter, Json{{"tab", "hot"}}, failure, failed);
        QStringList ids;
        for (const Json& card : page.value("items", Json::array())) ids << QString::fromStdString(card.value("newsid", std::string()));
        return ids;
    }
    void load() { await(controller->paged()->reload()); }
    // Rows are looked up by type and target id joined with a colon, so 19 and p-7 give 19:p-7. The
    // result is empty once the row has left the list; tests that dereference it at once rely on
    // the row being there.
    std::optional<ReportGroup> shown(qint64 type, const QString& id) {
        return controller->group(QString::number(type) + QLatin1Char(':') + id);
    }
    // The resolve bodies as the peer recorded them, in order of arrival. An empty list proves that
    // a decision never reached the server.
    QList<Json> resolves() const { return reports.bodies.value(QStringLiteral("/admin/report/resolve")); }

    QString caller = kStaff;
    // Declared before reports, which takes its address on construction and reads the admin's roles
    // from it.
    peer::AdminPeer staff;
    peer::NewsPeer news{[] { return qint64(1'800'000'000'000); }};
    peer::AdminReportsPeer reports{&staff};
    std::unique_ptr<AdminRepository> repository;
    std::unique_ptr<SysadminRepository> sysadmin;
    std::unique_ptr<AdminReportsController> controller;
    QList<std::optional<QString>> answers;
    QStringList asked;
    QList<QStringList> offered;
    // Runs while the reason sheet counts as open, which lets a test act in the middle of a
    // decision.
    std::function<void()> onPick;
    bool confirms = true;
    QStringList questions, opened;
    bool postsOn = true, postChanged = true;
    QStringList openedPosts;
};

}  // namespace admin_reports_controller_test_detail

using admin_reports_controller_test_detail::AdminReportsControllerTest;
using admin_reports_controller_test_detail::kReporter;

TEST_F(AdminReportsControllerTest, AnUpheldReportHidesItsArticleAndAnEmptyDismissalPostsAnEmptyResult) {
    const QStringList top = feed();
    ASSERT_GE(top.size(), 2);
    const QString upheld = top[0], dismissed = top[1];
    // Three reports on two articles: the two on the first article must merge into one row with
    // count 2, so the list shows two rows.
    reports.file({1, upheld, 5, QStringLiteral("Made up."), QStringLiteral("https://example.com/a"), kReporter});
    reports.file({1, upheld, 1, QStringLiteral("An advert."), {}, QStringLiteral("100000000000000043")});
    reports.file({1, dismissed, 7, {}, {}, kReporter});
    load();
    ASSERT_EQ(controller->paged()->items().size(), 2);
    const ReportGroup first = *shown(1, upheld);
    EXPECT_EQ(first.count, 2);
    // The reasons keep the order in which the reports were filed, 5 before 1, and are not sorted.
    EXPECT_EQ(first.reasons, (QList<qint64>{5, 1}));
    for (const peer::NewsPeer::Article& a : news.articles) {
        if (a.newsid == upheld) EXPECT_EQ(first.preview, a.title);
    }
    // The second report was filed without a link and adds no blank entry to the evidence.
    EXPECT_EQ(first.evidence, QStringList{QStringLiteral("https://example.com/a")});

    // The sheet returns the preset's key, and the body checked below carries that same key as its
    // result, not a translated text.
    answers = {adminRejectPresets().value(1)};
    EXPECT_TRUE(await(controller->decide(first, true)));
    EXPECT_EQ(asked.value(0), QStringLiteral("admin_report_uphold"));
    EXPECT_EQ(offered.value(0), adminRejectPresets());
    ASSERT_EQ(resolves().size(), 1);
    // The whole body is compared, so a field added to or dropped from the request fails here too.
    EXPECT_EQ(resolves()[0], (Json{{"targettype", 1}, {"targetid", upheld.toStdString()}, {"upheld", true},
                                   {"result", "admin_reason_false"}}));
    EXPECT_FALSE(feed().contains(upheld)) << "the upheld article left the feed";
    // The row is gone with no reload in between: a successful decision takes it out of the list
    // itself.
    EXPECT_FALSE(shown(1, upheld));

    // A present but empty string, unlike std::nullopt: the admin confirmed without a reason, so
    // the request must still go out, with an empty result.
    answers = {QString()};
    EXPECT_TRUE(await(controller->decide(*shown(1, dismissed), false)));
    EXPECT_EQ(asked.value(1), QStringLiteral("admin_report_dismiss"));
    EXPECT_EQ(offered.value(1), QStringList{QStringLiteral("admin_reason_no_violation")});
    ASSERT_EQ(resolves().size(), 2);
    EXPECT_EQ(resolves()[1], (Json{{"targettype", 1}, {"targetid", dismissed.toStdString()}, {"upheld", false}, {"result", ""}}));
    EXPECT_TRUE(feed().contains(dismissed));
    EXPECT_TRUE(controller->paged()->items().isEmpty());
    // Two decisions for three reports: one decision settles all the reports of its group.
    EXPECT_EQ(reports.decisions.size(), 2);
}

TEST_F(AdminReportsControllerTest, ADismissedSheetSendsNothingAndARowDecidesOnceAtATime) {
    const QString id = feed().value(0);
    reports.file({1, id, 1, {}, {}, kReporter});
    load();
    const ReportGroup g = *shown(1, id);

    answers = {std::nullopt};
    EXPECT_FALSE(await(controller->decide(g, true)));
    EXPECT_TRUE(resolves().isEmpty());
    // The busy mark must be lifted after a closed sheet as well, or the row could not be decided
    // again, as it is further down.
    EXPECT_FALSE(controller->deciding(AdminReportsController::keyOf(g)));

    // A second tap while the sheet is up starts nothing.
    std::optional<bool> second;
    bool tapped = false;
    // The nested decide runs inside the first one, while its sheet is up. The flag is set before
    // that call, so a second sheet, if one did open, would not start a third decision from here
    // and recurse.
    onPick = [&] {
        if (tapped) return;
        tapped = true;
        second = await(controller->decide(g, false));
    };
    answers = {QStringLiteral("spam")};
    EXPECT_TRUE(await(controller->decide(g, true)));
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(*second);
    // The two sheets are the dismissed one from the start of the test and the one that was
    // answered. A sheet for the second tap would make it three.
    EXPECT_EQ(asked.size(), 2) << "the second tap asked no reason";
    EXPECT_EQ(resolves().size(), 1);
}

TEST_F(AdminReportsControllerTest, OnlyTheRolesOfATargetDecideItAndARefusalDeniesTheRowInPlace) {
    const QString id = feed().value(0);
    reports.file({19, QStringLiteral("p-7"), 7, QStringLiteral("Wrong picture."), QStringLiteral("https://example.com/p"), kReporter});
    reports.file({1, id, 1, QStringLiteral("Advert."), {}, kReporter});
    load();
    const ReportGroup product = *shown(19, QStringLiteral("p-7"));
    // Deciding type 19 takes the shop review role, which this admin lacks so far. The row is
    // listed all the same, but without the text and the link it was filed with.
    EXPECT_FALSE(product.canHandle);
    EXPECT_TRUE(product.details.isEmpty());
    EXPECT_TRUE(product.evidence.isEmpty());
    EXPECT_FALSE(await(controller->decide(product, true)));
    EXPECT_TRUE(asked.isEmpty()) << "a group this admin may not decide asks nothing";
    EXPECT_TRUE(resolves().isEmpty());

    // A shop reviewer sees it whole and decides it.
    staff.setRoles(QStringLiteral("100000000000000021"), {peer::AdminPeer::kStaffRole, peer::AdminReportsPeer::kShopReviewRole});
    // What the admin may decide is read along with the list, so the new role shows only after a
    // reload.
    load();
    const ReportGroup whole = *shown(19, QStringLiteral("p-7"));
    EXPECT_TRUE(whole.canHandle);
    EXPECT_EQ(whole.details, QStringList{QStringLiteral("Wrong picture.")});

    // The role went after the list was read: the server refuses, the row turns into its denied copy.
    staff.setRoles(QStringLiteral("100000000000000021"), {peer::AdminPeer::kStaffRole});
    // An answer has to be queued, or the decision would end at the sheet and never reach the
    // server's refusal.
    answers = {QStringLiteral("bad picture")};
    QStringList changed;
    QObject frame;  // the sender outlives this frame's locals: the connection does not
    QObject::connect(controller.get(), &AdminReportsController::rowChanged, &frame, [&](const QString& key) { changed << key; });
    // The copy read earlier still says canHandle, so the controller asks and sends; the refusal
    // comes from the server's own look at the roles.
    EXPECT_FALSE(await(controller->decide(whole, true)));
    const std::optional<ReportGroup> denied = shown(19, QStringLiteral("p-7"));
    ASSERT_TRUE(denied);
    EXPECT_FALSE(denied->canHandle);
    EXPECT_TRUE(denied->details.isEmpty());
    EXPECT_TRUE(changed.contains(QStringLiteral("19:p-7")));
    EXPECT_EQ(reports.open.size(), 2) << "nothing was decided";

    // Another admin decided the article meanwhile: that counts as done.
    reports.open.removeIf([&](const peer::AdminReportsPeer::Report& r) { return r.targetid == id; });
    answers = {QStringLiteral("spam")};
    // The list was not reloaded, so the row is still shown although the server has no open report
    // for it. The decision returns true and the row goes, just as after a decision of one's own.
    EXPECT_TRUE(await(controller->decide(*shown(1, id), true)));
    EXPECT_FALSE(shown(1, id));
}

TEST_F(AdminReportsControllerTest, EvidenceOpensOnlyAsAWebAddressAndOnlyAfterTheQuestion) {
    // Four of these fail on their scheme. The one with three slashes has the right scheme but an
    // empty host, so checking the scheme alone would let it through.
    for (const char* url : {"javascript:alert(document.cookie)", "file:///etc/passwd", "zemko://pay?to=1", "https:///nohost",
                            "mailto:a@example.com"}) {
        EXPECT_FALSE(await(controller->openLink(QString::fromLatin1(url)))) << url;
    }
    EXPECT_TRUE(questions.isEmpty()) << "nothing but a web address is even asked about";
    EXPECT_TRUE(opened.isEmpty());

    // The query and the fragment are there to show that the address reaches the question and the
    // opener unshortened.
    const QString web = QStringLiteral("https://example.com/original?id=1#p2");
    confirms = false;
    EXPECT_FALSE(await(controller->openLink(web)));
    EXPECT_EQ(questions, QStringList{web}) << "the question shows the whole address";
    EXPECT_TRUE(opened.isEmpty());
    confirms = true;
    EXPECT_TRUE(await(controller->openLink(web)));
    EXPECT_EQ(opened, QStringList{web});
}

TEST_F(AdminReportsControllerTest, APostOpensOnlyWhenItsPageIsThereAndTheListStartsOverWhenItChanged) {
    reports.file({2, QStringLiteral("p1"), 4, {}, {}, kReporter});
    reports.file({1, feed().value(0), 4, {}, {}, kReporter});
    load();
    // The number of queue requests so far, as the mark against which a reload, or its absence, is
    // told.
    const int queued = int(reports.bodies.value(QStringLiteral("/admin/report/queue")).size());
    const ReportGroup post = *shown(2, QStringLiteral("p1"));

    postsOn = false;
    EXPECT_FALSE(await(controller->openPost(post)));
    EXPECT_TRUE(openedPosts.isEmpty()) << "without the UGC unit or the post page";
    postsOn = true;
    // The denied copy names the same post, so the refusal here can come only from the copy's own
    // state and not from the list.
    EXPECT_FALSE(await(controller->openPost(post.denied()))) << "a post this admin may not decide";
    EXPECT_FALSE(await(controller->openPost(*shown(1, feed().value(0))))) << "only a post has a post page";
    EXPECT_TRUE(openedPosts.isEmpty());

    postChanged = false;
    EXPECT_FALSE(await(controller->openPost(post)));
    EXPECT_EQ(reports.bodies.value(QStringLiteral("/admin/report/queue")).size(), queued) << "unchanged: no reload";
    postChanged = true;
    // Taken off the server before the post is opened, so the row can vanish only if the controller
    // really asks for the list again.
    reports.open.removeIf([](const peer::AdminReportsPeer::Report& r) { return r.targetid == QLatin1String("p1"); });
    EXPECT_TRUE(await(controller->openPost(post)));
    // The two entries are the unchanged and the changed visit; the three refused attempts above
    // added none.
    EXPECT_EQ(openedPosts, (QStringList{QStringLiteral("p1"), QStringLiteral("p1")}));
    EXPECT_FALSE(shown(2, QStringLiteral("p1"))) << "the list started over from the server";
}

}  // namespace zk::test
