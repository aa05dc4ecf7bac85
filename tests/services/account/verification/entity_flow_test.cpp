/*
 * Checks the functions that turn an entity application, its lines and their status codes into what
 * the page shows. Steps are first brought into a fixed list of three; from that list come the
 * look, the subtitle, the blocking step and the main button. Notices, badges and error texts are
 * chosen separately from state numbers and keys, with a fallback for values outside the known
 * range. No translator is installed, so the expected texts are the translation keys themselves.
 */
#include "core/result.h"
#include "services/account/verification/entity_flow.h"

#include <QList>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

// The statuses go in as given, with no check that such a combination can occur.
QList<EntityStep> flowSteps(const char* s1, const char* s2, const char* s3) {
    return {EntityStep{1, s1}, EntityStep{2, s2}, EntityStep{3, s3}};
}

// Writes the steps as "1:done" and so on, so a failed comparison prints readable text.
QStringList flowStatuses(const QList<EntityStep>& s) {
    QStringList out;
    for (const EntityStep& e : s) out << QString::number(e.step) + ":" + e.status;
    return out;
}

}  // namespace

TEST(EntityFlow, StepsOfAnApplication) {
    // Without an application the flag alone decides: true makes step 1 done and opens step 2,
    // false leaves step 1 to do.
    EXPECT_EQ(flowStatuses(entityStepsOf(std::nullopt, true)), (QStringList{"1:done", "2:todo", "3:locked"}));
    EXPECT_EQ(flowStatuses(entityStepsOf(std::nullopt, false)), (QStringList{"1:todo", "2:locked", "3:locked"}));
    EntityApp app;
    // Once there is an application the flag no longer counts; with no steps in it, step 1 is to do
    // even though the flag is true.
    EXPECT_EQ(flowStatuses(entityStepsOf(app, true)), (QStringList{"1:todo", "2:locked", "3:locked"}));
    // Out of order, with an unknown step and a duplicate. Step 7 is dropped, the first entry for
    // step 1 wins over "redo", the missing step 2 becomes locked, and the result is sorted by
    // number.
    app.steps = {EntityStep{3, "reviewing"}, EntityStep{7, "done"}, EntityStep{1, "done"}, EntityStep{1, "redo"}};
    EXPECT_EQ(flowStatuses(entityStepsOf(app, false)), (QStringList{"1:done", "2:locked", "3:reviewing"}));
}

TEST(EntityFlow, LookSubtitleAndBlockingStep) {
    // Statuses are matched by exact case: "Done" is unknown and gets the neutral lock with no
    // subtitle.
    const QList<std::tuple<QString, EntityStepLook, QString>> looks = {
        {"done", {BadgeTone::success, VerifyIcon::checkCircle}, "entity_st_done"},
        {"todo", {BadgeTone::primary, VerifyIcon::radioOff}, "entity_st_todo"},
        {"redo", {BadgeTone::warn, VerifyIcon::replay}, "entity_st_redo"},
        {"reviewing", {BadgeTone::primary, VerifyIcon::hourglass}, "entity_st_reviewing"},
        {"passed", {BadgeTone::success, VerifyIcon::verifiedUser}, "entity_st_passed"},
        {"rejected", {BadgeTone::warn, VerifyIcon::replay}, "entity_st_rejected"},
        {"expired", {BadgeTone::warn, VerifyIcon::eventBusy}, "entity_st_expired"},
        {"locked", {BadgeTone::neutral, VerifyIcon::lock}, "entity_st_locked_review"},
        {"Done", {BadgeTone::neutral, VerifyIcon::lock}, ""},
    };
    for (const auto& [status, look, key] : looks) {
        EXPECT_EQ(entityStepLook(status), look) << status.toStdString();
        EXPECT_EQ(entityStepSubtitleKey(EntityStep{3, status}), key) << status.toStdString();
    }
    // Step 2 has its own text when locked; steps 1 and 3 share the other one.
    EXPECT_EQ(entityStepSubtitleKey(EntityStep{2, "locked"}), "entity_st_locked_doc");
    EXPECT_EQ(entityStepSubtitleKey(EntityStep{1, "locked"}), "entity_st_locked_review");

    EXPECT_EQ(entityBlockingStep(flowSteps("done", "todo", "locked"), 3), 2);
    EXPECT_EQ(entityBlockingStep(flowSteps("todo", "locked", "locked"), 2), 1);
    // Both earlier steps are done, so nothing blocks and the answer falls back to 1.
    EXPECT_EQ(entityBlockingStep(flowSteps("done", "done", "locked"), 3), 1);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(entityBlockingStep(flowSteps("todo", "todo", "todo"), n), n == 1 ? 1 : 1);
    // Step 1 has none before it, so the "redo" on step 2 plays no part.
    EXPECT_EQ(entityBlockingStep(flowSteps("done", "redo", "locked"), 1), 1);
    EXPECT_EQ(entityBlockingStep({}, 3), 1);
}

TEST(EntityFlow, PrimaryAction) {
    const QList<std::tuple<QList<EntityStep>, bool, EntityPrimary>> cases = {
        {flowSteps("todo", "locked", "locked"), true, EntityPrimary::goKyc},
        {flowSteps("redo", "todo", "locked"), true, EntityPrimary::goKyc},
        {flowSteps("done", "todo", "locked"), true, EntityPrimary::fillDoc},
        {flowSteps("done", "redo", "locked"), false, EntityPrimary::editDoc},
        {flowSteps("done", "done", "todo"), true, EntityPrimary::commit},
        {flowSteps("done", "done", "rejected"), true, EntityPrimary::editDoc},
        {flowSteps("done", "done", "rejected"), false, EntityPrimary::none},
        {flowSteps("done", "reviewing", "locked"), true, EntityPrimary::none},
        {{}, true, EntityPrimary::none},
    };
    for (const auto& [s, editable, primary] : cases)
        EXPECT_EQ(entityPrimaryOf(s, editable), primary) << flowStatuses(s).join(',').toStdString() << editable;
}

TEST(EntityFlow, Notices) {
    EntityApp app;
    app.state = 2;
    EXPECT_EQ(entityNoticeOf(app, std::nullopt),
              (EntityNoticeSpec{VerifyIcon::hourglass, false, "entity_notice_reviewing"}));
    app.renew = true;
    // A renewal under review differs from a first application in its text.
    EXPECT_EQ(entityNoticeOf(app, std::nullopt)->text, "entity_notice_reviewing_renew");
    app.state = 4;
    app.rejectcode = 12;
    // The last value is the step's own reject code; 0 means it has none, so the application's 12
    // is used. With 3 in the step, as below, the step wins.
    app.steps = {EntityStep{3, "rejected", 0, 0}};
    const auto rejected = entityNoticeOf(app, std::nullopt);
    ASSERT_TRUE(rejected);
    EXPECT_TRUE(rejected->warn);
    EXPECT_EQ(rejected->icon, VerifyIcon::warning);
    EXPECT_EQ(rejected->text, "entity_notice_rejected");  // no translator: the key stands
    EXPECT_EQ(entityRejectCodeOf(app, entityStepsOf(app, true)), 12);
    app.steps = {EntityStep{3, "rejected", 0, 3}};
    EXPECT_EQ(entityRejectCodeOf(app, entityStepsOf(app, true)), 3);
    // State 1 gives no notice, and the revoked line is not used as a substitute.
    app.state = 1;
    EntityLine line;
    line.state = 3;
    EXPECT_FALSE(entityNoticeOf(app, line));  // an application wins over its line

    // A valid line gets a notice only when it can be renewed. States 0 and 7 share the cancelled
    // text, and for 7 the renew flag changes nothing.
    const QList<std::tuple<int, bool, std::optional<VerifyIcon>, QString>> lines = {
        {1, true, VerifyIcon::eventRepeat, "entity_notice_can_renew"},
        {1, false, std::nullopt, ""},
        {2, false, VerifyIcon::eventBusy, "entity_notice_lapsed"},
        {3, false, VerifyIcon::block, "entity_notice_revoked"},
        {0, false, VerifyIcon::info, "entity_notice_cancelled"},
        {7, true, VerifyIcon::info, "entity_notice_cancelled"},
    };
    for (const auto& [state, canRenew, icon, text] : lines) {
        line.state = state;
        line.canRenew = canRenew;
        const auto n = entityNoticeOf(std::nullopt, line);
        // Fatal, because the lines below dereference both optionals and rely on them being filled
        // together.
        ASSERT_EQ(n.has_value(), icon.has_value()) << state;
        if (!n) continue;
        EXPECT_EQ(n->icon, *icon);
        EXPECT_EQ(n->text, text);
        // Lines in states 1 to 3 warn the user; the cancelled notice is plain information.
        EXPECT_EQ(n->warn, state >= 1 && state <= 3) << state;
    }
    EXPECT_FALSE(entityNoticeOf(std::nullopt, std::nullopt));
}

TEST(EntityFlow, BadgesAndTexts) {
    EntityLine line;
    // State 0 is shown with the text numbered 4, so the number in the key is not always the state.
    const QList<std::pair<int, EntityLineBadgeSpec>> badges = {
        {1, {std::nullopt, "entity_line_st_1", BadgeTone::success}},
        {2, {std::nullopt, "entity_line_st_2", BadgeTone::warn}},
        {3, {std::nullopt, "entity_line_st_3", BadgeTone::critical}},
        {0, {std::nullopt, "entity_line_st_4", BadgeTone::neutral}},
    };
    for (const auto& [state, spec] : badges) {
        line.state = state;
        EXPECT_EQ(entityLineBadge(line), spec) << state;
    }
    // From here on the line carries a badge sent by the server; the state alone decides whether it
    // is used.
    line.badge = EntityBadge::fromJson(Json{{"text", "Gold"}, {"tone", "success"}});
    line.state = 2;
    EXPECT_FALSE(entityLineBadge(line).server);  // only a valid line shows the server's badge
    line.state = 1;
    EXPECT_EQ(entityLineBadge(line).server, line.badge);

    EXPECT_EQ(entityAppBadge(2), (EntityAppBadgeSpec{"entity_app_st_2", BadgeTone::primary}));
    EXPECT_EQ(entityAppBadge(4), (EntityAppBadgeSpec{"entity_app_st_4", BadgeTone::critical}));
    // An unknown state takes the text and tone of state 1.
    EXPECT_EQ(entityAppBadge(9), (EntityAppBadgeSpec{"entity_app_st_1", BadgeTone::neutral}));

    // Codes 1 and 9 are the ends of the range that has its own texts. Outside it, including
    // negative codes, the text of 6 is used.
    const QList<std::pair<int, QString>> rejects = {{1, "entity_reject_1"}, {9, "entity_reject_9"},
                                                    {0, "entity_reject_6"}, {10, "entity_reject_6"},
                                                    {-3, "entity_reject_6"}, {12, "entity_reject_6"}};
    for (const auto& [code, key] : rejects) EXPECT_EQ(entityRejectKey(code), key) << code;

    // The key is known and wins over the message, so "line is busy" is not shown.
    const Json busy = {{"state", 0}, {"key", "entity.line_busy"}, {"message", "line is busy"}};
    EXPECT_EQ(entityErrorText(Result::fromMap(busy), EntityAction::commit), "entity_err_line_busy");
    const Json person = {{"state", 0}, {"key", "entity.person_busy"}};
    EXPECT_EQ(entityErrorText(Result::fromMap(person), EntityAction::save), "entity_err_person_busy");
    // An error that has just a text is shown as it is, ahead of the action's own wording.
    EXPECT_EQ(entityErrorText(Result::fromError("boom"), EntityAction::commit), "boom");
    const QList<std::pair<EntityAction, QString>> fallbacks = {{EntityAction::commit, "entity_commit_failed"},
                                                               {EntityAction::discard, "entity_discard_failed"},
                                                               {EntityAction::cancel, "entity_cancel_failed"},
                                                               {EntityAction::save, "entity_doc_save_failed"}};
    // An empty result offers neither key nor message, so the text depends on what the user was
    // doing.
    for (const auto& [action, key] : fallbacks) EXPECT_EQ(entityErrorText(Result(), action), key);

    // A negative count means the number of stores is unknown, which is different from none.
    EXPECT_EQ(entityCancelBody(-1), "entity_cancel_desc_unknown");
    EXPECT_EQ(entityCancelBody(0), "entity_cancel_desc_none");
    EXPECT_EQ(entityCancelBody(2), "entity_cancel_desc");
    EXPECT_EQ(entityStoresText(-1), "entity_stores_unknown");
    // Zero is an ordinary count here, while the cancel text above has separate wording for it.
    EXPECT_EQ(entityStoresText(0), "entity_stores_n");
    // An empty date means the document does not expire.
    EXPECT_EQ(entityExpireText(""), "entity_long_term");
    EXPECT_EQ(entityExpireText("2030-01-01"), "2030-01-01");
}

TEST(EntityFlow, KindNodes) {
    DictTree tree;
    // The tree covers the limits of the "type:" flag. Item a has a malformed flag before a good
    // one and gets no kind at all, b and c claim the same kind, d and e lie just outside 2 to 99,
    // f and h are on the limits, and g has no flags.
    tree.items = {
        DictItem{"a", "Bad number", {}, {"x", "type:", "type:3"}},
        DictItem{"b", "Company", {}, {"type:3"}, {DictItem{"b1", "Licence", {}, {"noexp"}}}},
        DictItem{"c", "Second company", {}, {"type:3"}},
        DictItem{"d", "Person", {}, {"type:1"}},
        DictItem{"e", "Too big", {}, {"type:100"}},
        DictItem{"f", "Trust", {}, {"type:2"}},
        DictItem{"g", "No flag"},
        DictItem{"h", "Max", {}, {"type:99"}},
    };
    QStringList got;
    for (const auto& [kind, item] : entityKindNodes(&tree)) got << QString::number(kind) + ":" + item->id;
    // Tree order is kept, so 3 comes before 2. Item c is missing because the first item of a kind
    // takes it.
    EXPECT_EQ(got, (QStringList{"3:b", "2:f", "99:h"}));
    EXPECT_EQ(entityKindOf(tree.items[0]), 0);
    EXPECT_EQ(entityKindNode(&tree, 3)->id, "b");
    // Kind 1 is in the tree but below the lowest accepted kind, so the lookup finds nothing.
    EXPECT_EQ(entityKindNode(&tree, 1), nullptr);
    // A tree that isn't loaded gives an empty list and null lookups, so callers need no check of
    // their own.
    EXPECT_TRUE(entityKindNodes(nullptr).isEmpty());
    EXPECT_EQ(entityKindNode(nullptr, 3), nullptr);
    EXPECT_TRUE(entityDocNoExp(&tree.items[1].children[0]));
    // The flag belongs to the document type itself; a parent does not take it over from its child.
    EXPECT_FALSE(entityDocNoExp(&tree.items[1]));
    EXPECT_FALSE(entityDocNoExp(nullptr));
}

}  // namespace zk::test
