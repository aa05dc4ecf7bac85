// The owner's switch and the rant button: the switch moves at once, ignores
// flips and host redraws while its call runs, and returns when refused; the
// rant sends nothing for the reason already held, 0 to withdraw, and keeps
// the old count when the answer names none. The busy state always clears.
#include "services/content/ugc/ugc_owner_controls.h"

#include "core/keep_captures.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::ugc_owner_controls_test {

// Runs the switch and rant controls against a repository whose transport is a lambda. It records
// path and body first, then waits at the gate, then answers with the refusal or the reply, so a
// test can read a request while its call still hangs. The switch test holds the gate to look at
// the state in mid-call, while the rant tests leave it alone and await the whole tap. Outcomes
// come back through callbacks that write to test locals, so the server and those locals are
// declared before the control that uses them.
struct HeldServer {
    test::ReplyGate gate;
    QStringList paths;
    QList<Json> bodies;
    QString refuse;
    Json reply = Json::object();
    // The lambda reads the members above through `this`, so a HeldServer has to stay at the
    // address where it was built.
    UgcRepository repo{keepCaptures([this](QString path, Json body, bool) -> QCoro::Task<Result> {
        paths << path;
        bodies << body;
        co_await gate.pass();
        if (!refuse.isEmpty())
            co_return Result::fromMap(Json{{"state", -1}, {"key", toStd(refuse)}, {"message", "no"}});
        co_return Result::fromMap(Json{{"state", 1}, {"value", reply}});
    })};
};

TEST(UgcSwitchControlTest, FlipsAtOnceIgnoresFlipsAndRedrawsWhileBusyAndReturnsWhenRefused) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        HeldServer server;
        server.gate.held = true;
        if (refused) server.refuse = QStringLiteral("ugc.not_allowed");
        // Read for the taken round only: with `refuse` set, the server answers before it looks at
        // the reply.
        server.reply = Json{{"area", {{"type", 1}, {"target", "901"}}}};
        int toasts = 0;
        // The outer optional tells whether the callback ran, the inner one whether it was given an
        // area. A single optional would confuse "never called" with "called without an area".
        std::optional<std::optional<UgcAreaData>> switched;
        UgcSwitchControl control({1, QStringLiteral("901"), QStringLiteral("comment"), true,
                                  [&](std::optional<UgcAreaData> a) { switched = a; }},
                                 {&server.repo, [&](const UgcFailure&) { ++toasts; }, {}});
        control.set(false);
        EXPECT_FALSE(control.on().get());
        EXPECT_TRUE(control.busy().get());
        control.set(true);          // ignored while the call runs
        control.hostValue(false);   // and so is the host's redraw
        // Paths are recorded before the gate, so a second request would already be counted here.
        EXPECT_EQ(server.paths.size(), 1);
        EXPECT_FALSE(server.bodies[0]["on"].get<bool>());
        EXPECT_EQ(server.bodies[0]["form"].get<std::string>(), "comment");
        server.gate.release();
        // set() was not awaited, so the test spins until busy clears. The checks below would
        // otherwise read a half-finished call.
        ASSERT_TRUE(test::spinUntil([&] { return !control.busy().get(); }));
        // The switch starts on and is asked to go off: refused gives true again, taken leaves
        // false, which is the value of `refused` both times.
        EXPECT_EQ(control.on().get(), refused) << "a refusal puts the switch back";
        EXPECT_EQ(toasts, refused ? 1 : 0);
        EXPECT_EQ(switched.has_value(), !refused);
        if (!refused) EXPECT_TRUE(switched->has_value());
    }
    // Not busy: the host's new value is taken.
    HeldServer server;
    UgcSwitchControl control({1, QStringLiteral("901"), QStringLiteral("rant"), false, {}}, {&server.repo, {}, {}});
    control.hostValue(true);
    EXPECT_TRUE(control.on().get());
}

UgcAreaData rantArea(int count, bool hasCount, int mine, UgcAreaState state = UgcAreaState::open) {
    UgcAreaData area = UgcAreaData::hiddenOf(1, QStringLiteral("901"));
    UgcFormArea rant;
    rant.state = state;
    rant.count = count;
    rant.hasCount = hasCount;
    rant.mine = mine;
    area.forms.insert(QStringLiteral("rant"), rant);
    UgcCaps caps;
    caps.reasonDict = QStringLiteral("rant_reason");
    area.caps.insert(QStringLiteral("rant"), caps);
    return area;
}

TEST(UgcRantControlTest, PicksSendOnlyANewReasonAndTheAnswerSetsCountAndMine) {
    struct Case {
        const char* name;
        int mine;
        // Empty means the picker was dismissed, while 0 is a real choice that withdraws the rant
        // and is sent.
        std::optional<int> picked;
        // The count comes as the text "13" in one case and as the number 11 in another, and both
        // must be read.
        Json reply;
        bool sends;
        int count;  // after
    };
    // Each case starts from a count of 12. The two that send nothing leave the loop body before
    // their count is compared.
    const std::vector<Case> cases = {
        {"a new reason", 0, 2, Json{{"count", "13"}}, true, 13},
        {"the reason already held", 2, 2, Json::object(), false, 12},
        {"dismissed", 0, std::nullopt, Json::object(), false, 12},
        {"withdrawn", 2, 0, Json{{"count", 11}}, true, 11},
        {"no count in the answer", 0, 4, Json::object(), true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldServer server;
        server.reply = c.reply;
        std::optional<std::pair<UgcFormArea, int>> ranted;
        QString askedDict;
        UgcRantControl control(
            rantArea(12, true, c.mine),
            [&](int, QString dict) -> QCoro::Task<std::optional<int>> {
                askedDict = dict;
                co_return std::optional<int>(c.picked);
            },
            [&](const UgcFormArea& rant, int previous) { ranted = std::pair{rant, previous}; }, {&server.repo, {}, {}});
        test::await(control.tap());
        // The picker is asked in each case, even when nothing is sent afterwards, with the
        // dictionary named by the area's caps.
        EXPECT_EQ(askedDict, QStringLiteral("rant_reason"));
        EXPECT_EQ(server.paths.size(), c.sends ? 1 : 0);
        EXPECT_EQ(ranted.has_value(), c.sends);
        EXPECT_FALSE(control.busy().get());
        // Nothing was sent or reported here, so bodies[0] and *ranted below would not exist.
        if (!c.sends) continue;
        EXPECT_EQ(server.bodies[0]["reason"].get<int>(), *c.picked);
        EXPECT_EQ(ranted->first.count, c.count);
        EXPECT_EQ(ranted->first.mine, *c.picked);
        EXPECT_TRUE(ranted->first.hasCount);
        // The second argument is the reason held before the tap: withdrawing reason 2 reports mine
        // as 0 and previous as 2.
        EXPECT_EQ(ranted->second, c.mine);
    }
}

TEST(UgcRantControlTest, ShownOnlyWhileOpenWithTheCountWhenCountedAndARefusalChangesNothing) {
    // These controls are never tapped, so empty callbacks and an empty repository pointer are
    // enough.
    const auto visible = [](UgcAreaState s) {
        return UgcRantControl(rantArea(0, false, 0, s), {}, {}, {}).visible();
    };
    EXPECT_TRUE(visible(UgcAreaState::open));
    EXPECT_FALSE(visible(UgcAreaState::hidden));
    EXPECT_FALSE(visible(UgcAreaState::closed));
    EXPECT_TRUE(UgcRantControl(rantArea(1500, true, 0), {}, {}, {}).label().endsWith(QStringLiteral("1.5K")));
    EXPECT_FALSE(UgcRantControl(rantArea(0, true, 0), {}, {}, {}).label().contains(QLatin1Char(' ')));

    HeldServer server;
    server.refuse = QStringLiteral("ugc.closed");
    int toasts = 0;
    bool ranted = false;
    UgcRantControl control(
        rantArea(3, true, 0), [](int, QString) -> QCoro::Task<std::optional<int>> { co_return 1; },
        [&](const UgcFormArea&, int) { ranted = true; }, {&server.repo, [&](const UgcFailure&) { ++toasts; }, {}});
    test::await(control.tap());
    EXPECT_FALSE(ranted);
    EXPECT_EQ(toasts, 1);
    EXPECT_FALSE(control.busy().get());
    // The refused reason 1 is not kept: mine was 0 before the tap and still counts as no rant.
    EXPECT_FALSE(control.ranted());

    // Withdrawing a news rant sends reason 0 for type 1.
    HeldServer news;
    EXPECT_TRUE(test::await(ugcSetRant({&news.repo, {}, {}}, QStringLiteral("77"))));
    // Comparing the whole object also fails on an extra key, not just on a wrong value.
    EXPECT_EQ(news.bodies[0], (Json{{"type", 1}, {"target", "77"}, {"reason", 0}}));
}

}  // namespace zk::ugc_owner_controls_test
