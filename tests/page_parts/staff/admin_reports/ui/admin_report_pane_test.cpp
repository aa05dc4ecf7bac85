// The pane's rows as the decisions land: buttons off while a row decides,
// and a refused decision turns the card into its cannot-handle form in place.
#include "page_parts/staff/admin_reports/ui/admin_report_pane.h"

#include "core/net/net_test_doubles.h"
#include "core/ready_task.h"
#include "peer/admin_peer.h"
#include "peer/admin_reports_peer.h"
#include "repositories/staff/admin/admin_repository.h"
#include "support/test_util.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::test {

namespace admin_report_pane_test_detail {

// The shown widget of that name; a card made again leaves the old one hidden until it is deleted.
template <typename T>
T* visibleIn(QWidget& root, const QString& name) {
    // The search finds hidden widgets as well, so taking the first match could return a button of
    // the old card. The result is null when no widget of that name is visible, which the test also
    // uses to wait for one to disappear.
    for (T* w : root.findChildren<T*>(name)) {
        if (w->isVisible()) return w;
    }
    return nullptr;
}

const QString kStaff = QStringLiteral("100000000000000021");

// Only the queue is served here. The decision's write is answered by the test's own stepUp, so no
// resolve route is needed. The controller is made in the test, because its callbacks look into the
// test's window.
class AdminReportPaneTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {}, {peer::AdminPeer::kStaffRole});
        peer.on(QStringLiteral("/api/v1/admin/report/queue"), [this](const peer::PeerRequest& r) {
            const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
            peer::PeerSession session;
            session.sn = kStaff;
            return sealedJsonReply(reports.answer(QStringLiteral("/admin/report/queue"), body, session).map);
        });
        repository = std::make_unique<AdminRepository>(provider.get());
    }
    void TearDown() override {
        // The controller goes before the repository it points to, and both go before the transport
        // beneath them.
        controller.reset();
        repository.reset();
        TransportFixture::TearDown();
    }

    peer::AdminPeer staff;
    peer::AdminReportsPeer reports{&staff};
    std::unique_ptr<AdminRepository> repository;
    std::unique_ptr<AdminReportsController> controller;
};

}  // namespace admin_report_pane_test_detail

using admin_report_pane_test_detail::AdminReportPaneTest;
using admin_report_pane_test_detail::visibleIn;

TEST_F(AdminReportPaneTest, ARefusedDecisionTurnsTheCardIntoItsDeniedFormInPlace) {
    reports.file({2, QStringLiteral("p9"), 4, QStringLiteral("Rude."), QStringLiteral("https://example.com/shot"), QStringLiteral("2002")});
    QWidget window;
    window.resize(420, 800);
    // Stays empty unless stepUp runs, which keeps a decision that never reached the write apart
    // from one that found the button off.
    std::optional<bool> upholdOnWhileDeciding;
    AdminReportsDeps deps;
    deps.repository = repository.get();
    deps.pickReason = [](QString, QStringList) { return readyTask(std::optional<QString>(QStringLiteral("rude"))); };
    // Called once the reason is given and before the outcome is known, so the button is looked at
    // exactly while the row is deciding. The refusal returned then drives the change to the denied
    // card.
    deps.stepUp = [&](QString, Json) -> QCoro::Task<WriteOutcome<Json>> {
        auto* uphold = visibleIn<QPushButton>(window, QStringLiteral("admin_report_2_p9_uphold"));
        upholdOnWhileDeciding = uphold && uphold->isEnabled();
        return readyTask(WriteOutcome<Json>::refused(
            Result::fromMap(Json{{"state", -1}, {"key", "ugc.not_allowed"}, {"message", "Not yours."}})));
    };
    controller = std::make_unique<AdminReportsController>(std::move(deps));
    // The window owns the pane as its Qt parent. Both go at the end of the test body, before
    // TearDown frees the controller that the pane refers to.
    auto* pane = new AdminReportPane(*controller, &window);
    pane->resize(window.size());
    window.show();
    // The list loads asynchronously, so the test spins the event loop until the link shows. The
    // link also proves that the card is in its full form, as the denied form has none.
    ASSERT_TRUE(spinUntil([&] { return visibleIn<QWidget>(window, QStringLiteral("admin_report_2_p9_evidence_0_link")) != nullptr; }));
    EXPECT_EQ(visibleIn<QWidget>(window, QStringLiteral("admin_report_denied_2_p9")), nullptr);

    auto* uphold = visibleIn<QPushButton>(window, QStringLiteral("admin_report_2_p9_uphold"));
    ASSERT_NE(uphold, nullptr);
    ASSERT_TRUE(uphold->isEnabled());
    uphold->click();
    ASSERT_TRUE(spinUntil([&] { return visibleIn<QWidget>(window, QStringLiteral("admin_report_denied_2_p9")) != nullptr; }));
    ASSERT_TRUE(upholdOnWhileDeciding.has_value());
    EXPECT_FALSE(*upholdOnWhileDeciding) << "the row decides once at a time";
    ASSERT_TRUE(spinUntil([&] { return visibleIn<QWidget>(window, QStringLiteral("admin_report_2_p9_evidence_0_link")) == nullptr; }));
    // Looked up afresh, because the pointer taken before the click may belong to the card that was
    // replaced. The denied card keeps both buttons, but switched off.
    auto* upheld = visibleIn<QPushButton>(window, QStringLiteral("admin_report_2_p9_uphold"));
    auto* dismiss = visibleIn<QPushButton>(window, QStringLiteral("admin_report_2_p9_dismiss"));
    ASSERT_NE(upheld, nullptr);
    ASSERT_NE(dismiss, nullptr);
    EXPECT_FALSE(upheld->isEnabled());
    EXPECT_FALSE(dismiss->isEnabled());
    // A refusal changes the row but does not remove it, unlike a decision that went through.
    EXPECT_EQ(controller->paged()->items().size(), 1);
}

}  // namespace zk::test
