// The user reports pane in the composed app, hosted on a page of its own over
// the composition's services: a report a user files through "/report" waits in
// the pane with the others on its target; upholding it through the staff
// step-up takes the article out of the feed; the "javascript:" and "file:"
// evidence stays text and is never handed to the desktop, while an https link
// opens after the question that shows it; a product only shop reviewers decide
// shows its cannot-handle row with both buttons off.
#include "app/startup/ui/app_composition.h"
#include "app/startup/ui/register_admin_reports_ui.h"
#include "core/translator.h"
#include "peer/admin_peer.h"
#include "peer/admin_reports_peer.h"
#include "peer/news_peer.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/tap_target.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace admin_reports_wiring_test {

constexpr const char* kStaffSn = "10001";
constexpr const char* kReporterSn = "2002";

// The desktop's handler of every scheme the evidence uses: what the app asked it to open.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    LinkCatcher() {
        for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~LinkCatcher() override {
        for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }

private:
    static constexpr const char* kSchemes[] = {"https", "http", "javascript", "file", "zemko"};
};

class AdminReportsWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        reports.useNews(&freshAccount.newsPeer());
        reports.useShopRoles();
        reports.install(peer);  // after every "/report" handler
        admin.install(peer);
    }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    QStringList feed() {
        peer::SealedReply failure;
        bool failed = false;
        const Json page = freshAccount.newsPeer().answer(QStringLiteral("/news/feed"), QString::fromLatin1(kReporterSn),
                                                         Json{{"tab", "hot"}}, failure, failed);
        QStringList ids;
        for (const Json& card : page.value("items", Json::array())) ids << QString::fromStdString(card.value("newsid", std::string()));
        return ids;
    }
    // A user's report as the app posts it; reason 0 leaves the reason out.
    peer::SealedReply fileReport(const QString& newsid, int reason, const QString& detail, const QString& evidence) {
        peer::SealedCall call;
        call.session.sn = QString::fromLatin1(kReporterSn);
        call.body = Json{{"targettype", 1}, {"targetid", toStd(newsid)}, {"detail", toStd(detail)},
                         {"evidenceurl", toStd(evidence)}};
        if (reason > 0) call.body["reason"] = reason;
        return peer.sealedHandlerOf(QStringLiteral("/api/v1/report"))(call);
    }
    // The pane on a plain page of its own above the shells.
    void showPane() {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("reports_test_page"));
        auto* box = new QVBoxLayout(page);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(find<AdminReportPanes>().make(page));
        auto pushed = rootNavigator()->pushPlain(QStringLiteral("reports_test"), {}, page, {});
    }

    peer::AdminPeer admin;
    peer::AdminReportsPeer reports{&admin};
    LinkCatcher links;
};

TEST_F(AdminReportsWiringTest, AReportUpheldHidesItsArticleAndOnlyAWebAddressOfTheEvidenceOpens) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    const QStringList top = feed();
    ASSERT_GE(top.size(), 2);
    const QString article = top[0], other = top[1];
    EXPECT_EQ(fileReport(article, 5, QStringLiteral("The figures are made up."), QStringLiteral("javascript:alert(document.cookie)"))
                  .map.value("state", 0),
              1);
    fileReport(article, 1, QStringLiteral("An advert in disguise."), QStringLiteral("file:///etc/passwd"));
    EXPECT_NE(fileReport(article, 0, QStringLiteral("no reason"), {}).map.value("state", 0), 1);
    fileReport(other, 6, QStringLiteral("Copied from our site."), QStringLiteral("https://example.com/original"));
    reports.file({19, QStringLiteral("p-7"), 7, QStringLiteral("The picture shows another product."), {}, QString::fromLatin1(kReporterSn)});
    ASSERT_EQ(reports.open.size(), 4) << "the refused report is not kept";

    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    window->resize(480, 1100);
    showPane();
    const QString card = QStringLiteral("admin_report_1_") + article;
    ASSERT_NE(shown<QWidget>(card, 15000), nullptr);
    auto* count = shown<QLabel>(card + QStringLiteral("_count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), zk::tr(QStringLiteral("admin_report_count"), {{QStringLiteral("n"), QStringLiteral("2")}}));

    // Neither the script nor the file is a link, and neither reaches the desktop.
    for (int i : {0, 1}) {
        const QString name = card + QStringLiteral("_evidence_") + QString::number(i);
        EXPECT_NE(shown<QLabel>(name, 0), nullptr) << i;
        EXPECT_EQ(shown<QWidget>(name + QStringLiteral("_link"), 0), nullptr) << i;
    }
    // The product is the shop reviewers': its row says so and decides nothing.
    const QString product = QStringLiteral("admin_report_19_p-7");
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_report_denied_19_p-7"), 15000), nullptr);
    EXPECT_FALSE(shown<QPushButton>(product + QStringLiteral("_uphold"))->isEnabled());
    EXPECT_FALSE(shown<QPushButton>(product + QStringLiteral("_dismiss"))->isEnabled());
    shot(QStringLiteral("reports-pane"));

    // The https link opens after the question that shows it whole.
    auto* link = shown<TapTarget>(QStringLiteral("admin_report_1_") + other + QStringLiteral("_evidence_0_link"), 10000);
    ASSERT_NE(link, nullptr);
    link->tap();
    auto* ok = shown<QAbstractButton>(QStringLiteral("confirm_dialog_ok"), 10000);
    ASSERT_NE(ok, nullptr);
    shot(QStringLiteral("reports-link-question"));
    ok->click();
    ASSERT_TRUE(test::spinUntil([&] { return !links.urls.isEmpty(); }, 10000));
    EXPECT_EQ(links.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.com/original"))});

    // Upheld with a preset, the article leaves the feed and its card the pane.
    auto* uphold = enabled<QPushButton>(card + QStringLiteral("_uphold"), 10000);
    ASSERT_NE(uphold, nullptr);
    uphold->click();
    auto* preset = shown<QWidget>(QStringLiteral("pick_reason_preset_1"), 10000);
    ASSERT_NE(preset, nullptr);
    QTest::mouseClick(preset, Qt::LeftButton, {}, preset->rect().center());
    auto* done = enabled<QAbstractButton>(QStringLiteral("pick_reason_ok"), 10000);
    ASSERT_NE(done, nullptr);
    shot(QStringLiteral("reports-uphold-reason"));
    done->click();
    ASSERT_TRUE(test::spinUntil([&] { return !reports.decisions.isEmpty(); }, 15000));
    EXPECT_TRUE(reports.decisions[0].upheld);
    EXPECT_EQ(reports.decisions[0].result, zk::tr(QStringLiteral("admin_reason_false")));
    EXPECT_EQ(reports.decisions[0].reports, 2);
    EXPECT_FALSE(feed().contains(article));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(card, 0) == nullptr; }, 15000));
    EXPECT_EQ(links.urls.size(), 1) << "only the web address was ever handed out";
}

TEST_F(AdminReportsWiringTest, AnAccountWithoutAStaffRoleIsRefusedTheQueueAndTheDecision) {
    reports.file({1, feed().value(0), 1, {}, {}, QString::fromLatin1(kReporterSn)});
    peer::PeerSession user;
    user.sn = QString::fromLatin1(kReporterSn);
    EXPECT_EQ(reports.answer(QStringLiteral("/admin/report/queue"), Json{{"page", 1}, {"size", 20}}, user).map.value("key", std::string()),
              "system.permission_denied");
    EXPECT_EQ(reports
                  .answer(QStringLiteral("/admin/report/resolve"),
                          Json{{"targettype", 1}, {"targetid", toStd(feed().value(0))}, {"upheld", true}, {"result", ""}}, user)
                  .map.value("key", std::string()),
              "system.permission_denied");
    EXPECT_EQ(reports.open.size(), 1);
}

}  // namespace admin_reports_wiring_test
}  // namespace zk

#include "admin_reports_wiring_test.moc"
