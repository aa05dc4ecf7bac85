// The definitions page's controller and its editor over the test peer's flow
// engine, answered in process: a save carries the version the editor opened
// on and goes through the step-up, a conflict reaches the editor's notice, a
// load begun before a save never brings the older definitions back, a switch
// in flight is not sent twice; the editor's 20-node limit, its discard
// question, the check before saving and the node sheet's rules.
#include "features/flow/pages/flow_def_editor.h"
#include "features/flow/pages/flow_defs_controller.h"

#include "core/translator.h"
#include "features/flow/pages/flow_defs_console.h"
#include "peer/flow_peer_forms.h"
#include "support/test_util.h"

#include <memory>

#include <gtest/gtest.h>

namespace zk::test {

namespace flow_defs_controller_test_detail {

using namespace flow_defs_console;

const FlowDef* versionOf(const QList<FlowDef>& defs, const QString& biztype, qint64 version) {
    for (const FlowDef& d : defs)
        if (d.biztype == biztype && d.version == version) return &d;
    return nullptr;
}

FlowBiz bizOf(const FlowDefsController& c, const QString& type) {
    for (const FlowBiz& b : c.bizs().get())
        if (b.type == type) return b;
    return {};
}

}  // namespace flow_defs_controller_test_detail

using namespace flow_defs_controller_test_detail;

class FlowDefsControllerTest : public ::testing::Test {
protected:
    Console console;
    std::unique_ptr<FlowDefsController> c;

    void SetUp() override {
        c = std::make_unique<FlowDefsController>(console.deps());
        c->onInit();
        ASSERT_TRUE(spinUntil([this] { return c->loadState().get() == LoadState::ready; }));
    }
    void TearDown() override {
        c->onClose();
        c.reset();
    }
};

TEST_F(FlowDefsControllerTest, LoadsTheGroupsRolesAndLanguages) {
    EXPECT_EQ(c->title().get(), zk::tr(QStringLiteral("flow_defs")));
    EXPECT_EQ(c->langs().get(), (QStringList{"zh", "en", "ms"}));
    const auto groups = c->zoneGroups();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].first, QStringLiteral("Money"));
    const FlowBizDefs& grant = groups[0].second.first();
    ASSERT_TRUE(grant.current);
    EXPECT_EQ(grant.current->version, 2);
    ASSERT_EQ(grant.history.size(), 1);
    EXPECT_EQ(grant.history.first().version, 1);
    QList<qint64> ids;
    for (const SysRole& r : c->pickableRoles()) ids << r.id;
    EXPECT_EQ(ids, (QList<qint64>{1, peer::AdminPeer::kStaffRole}));
    EXPECT_FALSE(c->rolesFailed().get());
}

// Every definition the test peer seeds, as the page reads it, is one the
// editor could save: the desk and the composed tests walk valid chains. The
// catalogue alone, and with the balance types over it and the other families.
TEST(FlowSeededDefsTest, EverySeededDefinitionPassesTheEditorsRules) {
    const std::pair<const char*, std::function<void(peer::FlowPeer&)>> seeds[] = {
        {"catalogue", [](peer::FlowPeer&) {}},
        {"every family",
         [](peer::FlowPeer& flow) {
             flow.seedBalance(nullptr);
             peer::FlowFormsPeer::seedCatalogue(flow);
         }},
    };
    for (const auto& [name, seed] : seeds) {
        SCOPED_TRACE(name);
        Console console;
        seed(console.flow);
        FlowDefsController c(console.deps());
        c.onInit();
        ASSERT_TRUE(spinUntil([&] { return c.loadState().get() == LoadState::ready; }));
        ASSERT_EQ(c.defs().get().size(), console.flow.defs.size());
        QStringList broken;
        for (const FlowDef& def : c.defs().get()) {
            const std::optional<QString> key = validateFlowDef(def.names, def.nodes, bizOf(c, def.biztype));
            if (key) broken << QStringLiteral("%1 v%2: %3").arg(def.biztype).arg(def.version).arg(*key);
        }
        EXPECT_TRUE(broken.isEmpty()) << broken.join(QStringLiteral(", ")).toStdString();
        c.onClose();
    }
}

TEST_F(FlowDefsControllerTest, ASaveSendsTheBaseVersionItOpenedOnThroughTheStepUp) {
    const FlowBiz grant = bizOf(*c, QStringLiteral("balance_grant"));
    const FlowDefEditArgs args = c->editArgs(grant, c->grouped().first().current, false);
    QList<FlowNode> nodes = c->grouped().first().current->nodes;
    std::swap(nodes[1], nodes[2]);
    QStringList failures;
    const std::optional<FlowDef> saved = await(args.onSave(
        LangNames{{"zh", QStringLiteral(" 发放 ")}, {"en", QStringLiteral("")}}, nodes,
        [&](const Result& r) { failures << r.key(); }));
    ASSERT_TRUE(saved) << failures.join(',').toStdString();
    EXPECT_EQ(saved->version, 3);
    EXPECT_EQ(console.posted, QStringList{QStringLiteral("/admin/flow/def/save")});
    ASSERT_EQ(console.saves().size(), 2);  // the plan, then the code
    const Json body = console.saves().last();
    EXPECT_EQ(body.value("baseversion", 0), 2);
    EXPECT_EQ(body["names"].dump(), R"({"zh":"发放"})");
    EXPECT_EQ(body["nodes"][1]["key"], "n3");
    EXPECT_EQ(body["nodes"][0].dump(), nodes[0].toMap().dump());
    // The lists were reloaded before the answer: version 3 is current, 2 history.
    const FlowBizDefs now = c->grouped().first();
    ASSERT_TRUE(now.current);
    EXPECT_EQ(now.current->version, 3);
    EXPECT_EQ(now.history.size(), 2);

    // A business type without a current definition saves on base version 0.
    console.flow.defs.removeIf([](const Json& d) { return d.value("biztype", std::string()) == "shop_unfreeze"; });
    await(c->load());
    const FlowDefEditArgs fresh = c->editArgs(bizOf(*c, QStringLiteral("shop_unfreeze")), std::nullopt, false);
    ASSERT_TRUE(await(fresh.onSave(LangNames{{"zh", QStringLiteral("解冻")}}, nodes, {})));
    EXPECT_EQ(console.saves().last().value("baseversion", -1), 0);
}

TEST_F(FlowDefsControllerTest, AnOutdatedBaseVersionReachesTheFailureAndChangesNothing) {
    const FlowBiz grant = bizOf(*c, QStringLiteral("balance_grant"));
    const FlowDefEditArgs args = c->editArgs(grant, c->grouped().first().current, false);
    const QList<FlowNode> nodes = c->grouped().first().current->nodes;
    // Someone else saved version 3 meanwhile.
    ASSERT_TRUE(await(args.onSave(LangNames{{"zh", QStringLiteral("别人")}}, nodes, {})));
    const QList<FlowDef> before = c->defs().get();
    QList<Result> failures;
    const std::optional<FlowDef> saved =
        await(args.onSave(LangNames{{"zh", QStringLiteral("我的")}}, nodes, [&](const Result& r) { failures << r; }));
    EXPECT_FALSE(saved);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().key(), QStringLiteral("flow.def_conflict"));
    EXPECT_EQ(console.saves().last().value("baseversion", 0), 2);
    EXPECT_EQ(c->defs().get().size(), before.size());
}

TEST_F(FlowDefsControllerTest, ALoadBegunBeforeASaveNeverBringsTheOlderDefinitionsBack) {
    // A refresh whose definition list is still on its way when a save lands.
    console.defsHold.arm();
    Hold slow = console.defsHold;
    auto refresh = c->load();
    const FlowDefEditArgs args =
        c->editArgs(bizOf(*c, QStringLiteral("balance_grant")), c->grouped().first().current, false);
    ASSERT_TRUE(await(args.onSave(LangNames{{"zh", QStringLiteral("新")}}, c->grouped().first().current->nodes, {})));
    ASSERT_EQ(c->grouped().first().current->version, 3);
    slow.release();
    await(std::move(refresh));
    ASSERT_TRUE(c->grouped().first().current);
    EXPECT_EQ(c->grouped().first().current->version, 3);
    EXPECT_NE(versionOf(c->defs().get(), QStringLiteral("balance_grant"), 3), nullptr);
}

TEST_F(FlowDefsControllerTest, ASwitchInFlightIsNotSentTwiceAndTheListFollows) {
    const FlowDef def = *c->grouped().first().current;
    console.stepHold.arm();
    Hold held = console.stepHold;
    auto first = c->setEnabled(def, false);
    EXPECT_TRUE(c->busyDefs().get().contains(def.defid));
    EXPECT_FALSE(await(c->setEnabled(def, false)));
    EXPECT_EQ(console.posted.size(), 1);
    held.release();
    EXPECT_TRUE(await(std::move(first)));
    EXPECT_TRUE(c->busyDefs().get().isEmpty());
    EXPECT_EQ(c->grouped().first().current->state, 2);
    EXPECT_EQ(console.flow.bodies.value(QStringLiteral("/admin/flow/def/state")).last().value("state", 0), 2);

    // Leaving the verification answers false and changes nothing.
    console.leaveStepUp = true;
    EXPECT_FALSE(await(c->setEnabled(def, true)));
    EXPECT_EQ(c->grouped().first().current->state, 2);
    EXPECT_TRUE(c->busyDefs().get().isEmpty());
}

TEST_F(FlowDefsControllerTest, AZonesFailureFailsTheFirstLoadAndKeepsShownLists) {
    console.failZones = true;
    await(c->load());
    EXPECT_EQ(c->loadState().get(), LoadState::ready);  // the lists stay on screen
    ASSERT_TRUE(c->loadError());
    EXPECT_EQ(c->loadError()->key(), QStringLiteral("flow.zones_down"));
    EXPECT_EQ(c->bizs().get().size(), 3);

    FlowDefsController fresh(console.deps());
    await(fresh.load());
    EXPECT_EQ(fresh.loadState().get(), LoadState::failed);
    EXPECT_TRUE(fresh.bizs().get().isEmpty());
    ASSERT_TRUE(fresh.loadError());
    EXPECT_EQ(fresh.loadError()->key(), QStringLiteral("flow.zones_down"));
}

}  // namespace zk::test
