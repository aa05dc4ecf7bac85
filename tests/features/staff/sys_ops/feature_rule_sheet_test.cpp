/*
 * Runs the feature rule sheet's state over a real model and an in-process peer, so a write goes
 * through the local checks, the peer's own checks and the reload that follows. The fixture loads
 * the seeded table before a test starts; tests then change the peer behind the model's back to
 * make the two disagree. Refusals made locally are told from those of the peer by counting the
 * write requests the peer received.
 */
#include "features/staff/sys_ops/feature_rule_sheet_state.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "peer/admin_peer.h"
#include "peer/sys_feature_peer.h"
#include "core/uncaught_error.h"
#include "features/staff/sys_ops/ui/sys_features_view.h"
#include "support/test_util.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace feature_rule_sheet_test {

const QString kAdmin = QStringLiteral("100000000000000010");

// The rule sheet over the model and the feature peer's seeded table.
class FeatureRuleSheetTest : public ::testing::Test {
protected:
    peer::AdminPeer staff;
    peer::FeaturesPeer features{&staff, nullptr};
    QStringList errors;
    // When set, an accepted write is answered with an empty object: the peer has applied it, but
    // the model gets no revision back.
    bool answerWithoutRev = false;
    // The first function reads and the second writes. Both end in call() and complete at once, and
    // a peer failure becomes a refused outcome that keeps the result it came from.
    SysFeatureModel model{std::make_shared<SysFeatureApi>(
                              [this](QString path, Json body) { return readyTask(call(path, body)); },
                              [this](QString path, Json body) {
                                  const Result r = call(path, body);
                                  if (r.isFailure()) return readyTask(WriteOutcome<Json>::refused(r));
                                  return readyTask(WriteOutcome<Json>::done(
                                      answerWithoutRev ? Json::object() : r.value().value_or(Json::object())));
                              }),
                          [this](QString t) { errors << t; }};

    void SetUp() override {
        staff.setStaff(kAdmin, {}, {peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole});
        features.seed();
        test::await(model.load());
        // Tests dereference the snapshot without asking, so a failed first load has to stop them
        // here.
        ASSERT_TRUE(model.snapshot());
    }
    Result call(const QString& path, const Json& body) {
        peer::PeerSession s;
        s.sn = kAdmin;
        return Result::fromMap(features.answer(path, body, s).map);
    }
    // Counts requests that reached the peer, whether accepted or refused; zero therefore proves
    // that the sheet stopped by itself.
    int writes() const {
        return features.bodies.value(QStringLiteral("/admin/feature/rule/set")).size() +
               features.bodies.value(QStringLiteral("/admin/feature/rule/clear")).size();
    }
};

TEST_F(FeatureRuleSheetTest, TurningOnTakesOnlyABuildAboveTheReleasedOnes) {
    FeatureRuleSheetState sheet(&model, QStringLiteral("tip"), QStringLiteral("android"));
    EXPECT_FALSE(sheet.hasRule());
    sheet.minBuild().setText(QStringLiteral("118"));
    EXPECT_TRUE(sheet.dirty());
    // 118 is already released on android, and an equal build is too low as well: 119 is the first
    // one taken.
    EXPECT_FALSE(test::await(sheet.turnOn()));
    EXPECT_EQ(sheet.error().get(), zk::tr(QStringLiteral("sys_feature_min_build_low"), {{QStringLiteral("x"), QStringLiteral("118")}}));
    EXPECT_EQ(writes(), 0);
    sheet.edited();
    EXPECT_TRUE(sheet.error().get().isEmpty());
    sheet.minBuild().setText(QStringLiteral("119"));
    EXPECT_TRUE(test::await(sheet.turnOn()));
    // The seeded table has revision 1. The refused attempt sent nothing, so one accepted write
    // makes it 2.
    EXPECT_EQ(features.rev, 2);
    // The page holds the reloaded table.
    EXPECT_EQ(model.snapshot()->rev, QStringLiteral("2"));
    EXPECT_EQ(model.snapshot()->feature(QStringLiteral("tip"))->state(QStringLiteral("android")), SysFeatureCellState::gated);
    EXPECT_FALSE(sheet.busy());
}

// A build typed into the sheet stays as typed, an eleventh digit too: turning on refuses it with the
// build's error and writes nothing, never a shorter build.
TEST_F(FeatureRuleSheetTest, ATypedBuildStaysAsTypedAndIsRefused) {
    QWidget window;
    window.resize(420, 820);
    window.show();
    // The host has the window as parent and an owner of its own. Declared after the window, it is
    // destroyed first, so the window finds no child left to delete again.
    auto host = std::make_unique<OverlayHost>(&window);
    kitPorts().overlay = host.get();
    auto sheet = std::make_shared<FeatureRuleSheetState>(&model, QStringLiteral("tip"), QStringLiteral("android"));
    // The task is not awaited, because the test has to go on typing while the sheet is open.
    runDetached(showSysFeatureRuleSheet(sheet), QStringLiteral("test sheet"));
    auto* field = window.findChild<AppTextField*>(QStringLiteral("sys_feature_min_build"));
    ASSERT_TRUE(field && field->lineEdit());
    // A letter, a comma, a sign and one digit too many. Cut to ten digits, the last would read
    // 1234567890, which fits a 32-bit integer and would pass for a real build.
    for (const char* typed : {"12a", "1,19", "+119", "12345678901"}) {
        field->controller().setText(QString());
        QTest::keyClicks(field->lineEdit(), QString::fromLatin1(typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(typed));
        EXPECT_EQ(sheet->minBuild().value(), QString::fromLatin1(typed));
        EXPECT_FALSE(test::await(sheet->turnOn())) << typed;
        EXPECT_EQ(sheet->error().get(), zk::tr(QStringLiteral("sys_feature_min_build_invalid"))) << typed;
    }
    EXPECT_EQ(writes(), 0);
    // The sheets are closed and their deferred deletions sent while the host and the port still
    // exist; then the port is cleared, before the host goes.
    while (host->closeTop()) {
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kitPorts().overlay = nullptr;
}

TEST_F(FeatureRuleSheetTest, ClearingIsRefusedLocallyWhileAReleasedBuildLacksTheFeature) {
    // Gated from 120 on iOS while 110 is released: clearing would open it there.
    FeatureRuleSheetState gated(&model, QStringLiteral("wallet_login"), QStringLiteral("ios"));
    EXPECT_EQ(gated.minBuild().value(), QStringLiteral("120"));
    EXPECT_FALSE(gated.dirty());
    EXPECT_FALSE(test::await(gated.clear()));
    EXPECT_TRUE(gated.clearDenied().get());
    EXPECT_EQ(writes(), 0);
    // Falling back to the build field takes the notice away without another request.
    gated.useMinBuild();
    EXPECT_FALSE(gated.clearDenied().get());
    // Nothing is released on the web: its off rule clears.
    FeatureRuleSheetState web(&model, QStringLiteral("wallet"), QStringLiteral("web"));
    EXPECT_EQ(web.cellState(), SysFeatureCellState::off);
    EXPECT_TRUE(test::await(web.clear()));
    EXPECT_FALSE(features.feature(QStringLiteral("wallet"))->rules.contains(QStringLiteral("web")));
    // The server's own refusal shows the same notice.
    features.released[QStringLiteral("web")] = {300};
    features.feature(QStringLiteral("chat_transfer"))->rules[QStringLiteral("web")] = {false, 0};
    FeatureRuleSheetState stale(&model, QStringLiteral("chat_transfer"), QStringLiteral("web"));
    EXPECT_FALSE(test::await(stale.clear()));
    // The web clear that succeeded and the one the peer refused; the gated clear at the top never
    // left the sheet.
    EXPECT_EQ(writes(), 2);
    EXPECT_TRUE(stale.clearDenied().get());
    EXPECT_EQ(model.snapshot()->countOf(QStringLiteral("web")), 1);
}

TEST_F(FeatureRuleSheetTest, AStaleRevisionAndALowBuildTheServerKnowsReloadTheTable) {
    // Another administrator wrote meanwhile.
    features.feature(QStringLiteral("apps"))->rules[QStringLiteral("linux")] = {false, 0};
    // The peer is now at revision 2 while the model still holds 1, which makes the next write
    // stale.
    ++features.rev;
    FeatureRuleSheetState off(&model, QStringLiteral("tip"), QStringLiteral("ios"));
    EXPECT_FALSE(test::await(off.turnOff()));
    EXPECT_EQ(model.snapshot()->rev, QStringLiteral("2"));
    EXPECT_EQ(model.snapshot()->feature(QStringLiteral("apps"))->state(QStringLiteral("linux")), SysFeatureCellState::off);
    // The same sheet succeeds on its second try, since the refusal has brought the model to the
    // current revision.
    EXPECT_TRUE(test::await(off.turnOff()));
    // A release the table here does not know yet.
    features.released[QStringLiteral("android")] << 130;
    FeatureRuleSheetState on(&model, QStringLiteral("balance"), QStringLiteral("android"));
    // 125 is above the 118 the model knows, so the local check passes; the peer knows 130 and
    // refuses. After the reload the error names 130, not the build that was typed.
    on.minBuild().setText(QStringLiteral("125"));
    EXPECT_FALSE(test::await(on.turnOn()));
    EXPECT_FALSE(on.lowStale().get());
    EXPECT_EQ(on.error().get(), zk::tr(QStringLiteral("sys_feature_min_build_low"), {{QStringLiteral("x"), QStringLiteral("130")}}));
}

TEST_F(FeatureRuleSheetTest, AWriteAnsweredWithoutARevisionReloadsWithAMessage) {
    answerWithoutRev = true;
    FeatureRuleSheetState off(&model, QStringLiteral("tip"), QStringLiteral("ios"));
    EXPECT_FALSE(test::await(off.turnOff()));
    EXPECT_EQ(errors, QStringList{zk::tr(QStringLiteral("sys_feature_write_unparsed"))});
    // Revision 2 shows that the write did take effect in the peer, although turnOff() reports
    // false; the reload is what brings the page level with it.
    EXPECT_EQ(model.snapshot()->rev, QStringLiteral("2"));
    EXPECT_FALSE(off.busy());
}

}  // namespace feature_rule_sheet_test
}  // namespace zk
