// The evidence pane as the takedown console makes it, over the composed app's
// staff client against the test peer: a post's bundle looked up (leading zeros
// dropped) and shown; a post without evidence; a busy server and its retry; a
// role that may not look evidence up; the bundle saved as an owner-only file
// whose bytes are the reply as it came, twice without overwriting; the secure
// screen held while the pane lives.
#include "app/startup/ui/admin_ugc_evidence_parts.h"
#include "core/net/http_provider.h"
#include "core/net/local_tz.h"
#include "features/staff/admin_ugc/admin_ugc_evidence_export.h"
#include "features/staff/admin_ugc/ui/admin_ugc_evidence_pane.h"
#include "models/staff/admin/admin_ugc_rules.h"
#include "peer/admin_peer.h"
#include "peer/admin_ugc_peer.h"
#include "peer/ugc_peer.h"
#include "repositories/staff/admin/admin_ugc_api.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/display/screen_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace admin_ugc_evidence_wiring_test {

// Puts the evidence pane straight into a host widget of its own, with no route or tab in between,
// and compares what it shows with what the peers hold. The tests write a review into the reviews
// peer first, then sign in, open the pane and look a post up through the pane's own field and
// button. The order counts: openPane() takes its services from the app that signInAs() composes,
// and lookUp() and shownInPane() need the host that openPane() makes. The host has to go before
// the base class tears down.
constexpr const char* kStaffSn = "10001";
constexpr const char* kBuyerSn = "2002";
constexpr const char* kReaderSn = "3003";
constexpr const char* kProduct = "1001001";

class AdminUgcEvidenceWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        reviews.deliveredLines = [](const QString& sn, const QString& ref) -> std::optional<QList<peer::UgcPeer::OrderLine>> {
            // One buyer and one reference have delivered lines; any other pair gets nullopt.
            // reviewWithHistory() posts with exactly this pair, so the two must change together.
            if (sn != QLatin1String(kBuyerSn) || ref != QLatin1String("o:1001:77")) return std::nullopt;
            return QList<peer::UgcPeer::OrderLine>{{QStringLiteral("1001"), QString::fromLatin1(kProduct), QStringLiteral("771")}};
        };
        moderators.holdFirstPosts = false;
        moderators.install(peer);
        admin.install(peer);
    }
    // A buyer's review with an earlier version, a reader's report and a removal in its log.
    QString reviewWithHistory() {
        peer::SealedCall call;
        // The call goes straight to the peer and not through a signed-in client, so the session's
        // sn is filled in by hand. This is also why the review can be made before the app is
        // composed.
        call.session.sn = QString::fromLatin1(kBuyerSn);
        call.body = Json{{"source_ref", "o:1001:77"},
                         {"items", Json::array({Json{{"type", peer::UgcPeer::kProductType}, {"target", kProduct},
                                                     {"stars", 4}, {"content", "Loud but strong, 好用"}}})}};
        const Json reply = reviews.answer(QStringLiteral("/ugc/post/batch"), call).map;
        const QString id = jsonText(reply["value"]["postids"][0]);
        // No history is added if the peer holds no post of that id. The three times are fixed and
        // rise by 10,000,000 ms (2 h 46 min 40 s) each: the earlier version, the report, the log
        // entry.
        if (peer::UgcPeer::Post* p = reviews.find(id)) p->history.append({QStringLiteral("Loud"), 2, 1'798'700'000'000});
        reviews.reports.append(Json{{"targetid", toStd(id)}, {"reason", 9}, {"detail", "Says <b>fake</b>"},
                                    {"evidence_url", "https://files.example/shot.png"}, {"sn", kReaderSn},
                                    {"at_ms", 1'798'710'000'000}});
        // Only the log gains an entry; this line leaves the post's own state in the reviews peer
        // as it was.
        moderators.logs[id].append({3, 1'798'720'000'000, QString::fromLatin1(kStaffSn), QStringLiteral("advert")});
        return id;
    }
    // The roles go to both sides: the peer judges requests by its own list, the app by the one it
    // signs in with. A fatal failure in here returns only from this helper, so each test checks
    // HasFatalFailure() after it.
    void signInAs(const QList<int>& roles) {
        admin.setStaff(QString::fromLatin1(kStaffSn), {}, roles);
        composeSignedInWithRoles(QString::fromLatin1(kStaffSn), roles);
    }
    // The pane the console would make with its client, in a window of its own.
    void openPane() {
        SysadminRepository* sysadmin = &find<SysadminRepository>();
        // The api holds plain pointers into the composed app, so the pane that uses it must not
        // outlive that app; see TearDown().
        auto api = std::make_shared<AdminUgcApi>(&find<HttpProvider>(), staffStepUpWriteOver(sysadmin, nullptr),
                                                 staffStepUpWriteOver(sysadmin, nullptr));
        host = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(host.get());
        col->setContentsMargins(0, 0, 0, 0);
        // The pane becomes a child of the host through the layout: pane() finds it there, and
        // resetting the host deletes it.
        col->addWidget(adminUgcEvidencePaneFactory({&find<ScreenService>(), {}})(api, host.get()));
        host->resize(480, 1100);
        host->show();
    }
    AdminUgcEvidencePane* pane() { return host ? host->findChild<AdminUgcEvidencePane*>() : nullptr; }
    // Types the text unchanged, so any clean-up of the id is the pane's own work. The asserts
    // return from this helper only, hence the HasFatalFailure() check after each call.
    void lookUp(const QString& typed) {
        auto* edit = host->findChild<QLineEdit*>(QStringLiteral("admin_ugc_ev_postid"));
        ASSERT_NE(edit, nullptr);
        edit->setText(typed);
        auto* go = test::enabledIn<QPushButton>(host.get(), QStringLiteral("admin_ugc_ev_export"));
        ASSERT_NE(go, nullptr);
        go->click();
    }
    // With waitMs 0 it tells what is visible at this moment, which suits checks made after another
    // widget has already been waited for. If several visible widgets share the name, the last one
    // found is returned.
    QWidget* shownInPane(const QString& name, int waitMs = 15000) {
        QWidget* found = nullptr;
        // A probe: the caller judges a missing widget (some check that one is gone).
        if (!test::spinUntil([&] {
            for (QWidget* w : host->findChildren<QWidget*>(name))
                if (w->isVisible()) found = w;
            return found != nullptr;
        }, waitMs))
            return nullptr;
        return found;
    }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        host->grab().save(test::shotPath(name));
    }
    // Without the reset the host would live until the fixture is destroyed, which is after the
    // base class's TearDown(). Resetting a host that a test has already dropped does nothing.
    void TearDown() override {
        host.reset();
        ComposedAppTest::TearDown();
    }

    peer::AdminPeer admin;
    // Keeps pointers to reviews and admin, so it is declared after admin and destroyed before it.
    peer::AdminUgcPeer moderators{&reviews, &admin};
    std::unique_ptr<QWidget> host;
};

// A file that cannot be opened reads as empty, and the comparison with the expected bytes then
// reports it.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(AdminUgcEvidenceWiringTest, ABundleIsShownSavedAsItCameAndTheScreenHeldWhileThePaneLives) {
    const QString id = reviewWithHistory();
    ASSERT_FALSE(id.isEmpty());
    signInAs({13});
    if (HasFatalFailure()) return;
    ScreenService& screen = find<ScreenService>();
    // Compared as differences from here, so holds that the app itself may already have do not
    // matter.
    const int secureBefore = screen.secureCount();
    const int maskBefore = screen.maskCount();
    openPane();
    EXPECT_EQ(screen.secureCount(), secureBefore + 1);
    EXPECT_EQ(screen.maskCount(), maskBefore + 1);

    // For an id of 501 the field gets 000501, and the request must still carry 501.
    lookUp(QStringLiteral("000") + id);
    if (HasFatalFailure()) return;
    ASSERT_NE(shownInPane(QStringLiteral("admin_ugc_ev_post")), nullptr);
    const QList<Json> asked = moderators.bodies.value(QStringLiteral("/admin/ugc/evidence"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], (Json{{"postid", toStd(id)}})) << "looked up without its leading zeros";
    for (const char* name : {"admin_ugc_ev_edit_1", "admin_ugc_ev_report_0", "admin_ugc_ev_report_0_url", "admin_ugc_ev_log_0"})
        EXPECT_NE(shownInPane(QString::fromLatin1(name), 0), nullptr) << name;
    shot(QStringLiteral("admin-ugc-evidence"));

    // Saved: an owner-only file of the reply's bytes, named by the id typed and the arrival.
    AdminUgcEvidenceModel* model = pane()->model();
    const qint64 fetched = model->fetchedMs();
    ASSERT_GT(fetched, 0);
    // Asked directly with the same body, after the requests were copied for the count above. The
    // bytes also depend on the arrival time and the time zone, so the model's own fetch time is
    // used and not the present one.
    peer::SealedReply again = moderators.answer(QStringLiteral("/admin/ugc/evidence"), asked[0], QString::fromLatin1(kStaffSn));
    const QByteArray expected = adminUgcEvidenceBytes(again.map["value"], fetched, LocalTz::name());
    const QDir dir(adminUgcEvidenceDir());
    const QString name = adminUgcEvidenceFileName(id, fetched);
    // chopped(5) cuts off ".json", so x.json becomes x (1).json. Both rounds save the same bundle
    // with the same arrival time, so the second finds its name taken.
    for (const QString& file : {name, name.chopped(5) + QStringLiteral(" (1).json")}) {
        auto* save = test::enabledIn<QPushButton>(host.get(), QStringLiteral("admin_ugc_ev_save"), 15000);
        ASSERT_NE(save, nullptr);
        save->click();
        // The file can exist before its last byte is written, so the end of the save is awaited
        // too.
        ASSERT_TRUE(test::spinUntil([&] { return QFileInfo::exists(dir.filePath(file)) && !model->saving(); }, 15000))
            << file.toStdString();
        EXPECT_EQ(contentOf(dir.filePath(file)), expected) << file.toStdString();
        // An empty result means that none of the masked bits is set. The owner's read and write
        // bits are not in the mask.
        EXPECT_EQ(QFileInfo(dir.filePath(file)).permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther | QFile::ExeOwner),
                  QFile::Permissions());
    }
    EXPECT_EQ(dir.entryList({QStringLiteral("ugc-evidence-*")}, QDir::Files).size(), 2);

    host.reset();
    EXPECT_EQ(screen.secureCount(), secureBefore) << "given back with the pane";
    EXPECT_EQ(screen.maskCount(), maskBefore);
}

TEST_F(AdminUgcEvidenceWiringTest, NoEvidenceAndABusyServerAreToldAndTheRetryLooksUpAgain) {
    const QString id = reviewWithHistory();
    signInAs({1});
    if (HasFatalFailure()) return;
    openPane();
    lookUp(QStringLiteral("987654321"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shownInPane(QStringLiteral("admin_ugc_ev_none")), nullptr);
    shot(QStringLiteral("admin-ugc-evidence-none"));

    // Set after the first lookup, so it is the second that meets the busy server and the retry
    // that gets through.
    moderators.busyOnce = true;
    lookUp(id);
    if (HasFatalFailure()) return;
    ASSERT_NE(shownInPane(QStringLiteral("admin_ugc_ev_busy")), nullptr);
    EXPECT_EQ(shownInPane(QStringLiteral("admin_ugc_ev_none"), 0), nullptr);
    auto* retry = test::enabledIn<QPushButton>(host.get(), QStringLiteral("admin_ugc_ev_retry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_NE(shownInPane(QStringLiteral("admin_ugc_ev_post")), nullptr);
    EXPECT_EQ(shownInPane(QStringLiteral("admin_ugc_ev_busy"), 0), nullptr);
    // The unknown post, the busy answer and the retry: the peer records a request it answers as
    // busy too.
    EXPECT_EQ(moderators.bodies.value(QStringLiteral("/admin/ugc/evidence")).size(), 3);
}

TEST_F(AdminUgcEvidenceWiringTest, ARoleOutsideTheEvidenceRolesIsRefusedByTheServer) {
    const QString id = reviewWithHistory();
    signInAs({peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    openPane();
    lookUp(id);
    if (HasFatalFailure()) return;
    ASSERT_NE(shownInPane(QStringLiteral("admin_ugc_ev_denied")), nullptr);
    EXPECT_EQ(shownInPane(QStringLiteral("admin_ugc_ev_post"), 0), nullptr);
    // The refusal leaves no bundle in the model.
    EXPECT_FALSE(pane()->model()->raw().has_value());
}

}  // namespace admin_ugc_evidence_wiring_test
}  // namespace zk
