/*
 * Drives the instance controller and its reject and terminate sheets against the in-process peer,
 * and checks both ends of an action: the body the peer received and the instance the controller
 * read back. A test adds an instance at a chosen node, builds a controller with make(), which
 * returns once the first load has settled, then awaits an action and compares. The peer's bodies,
 * the registries and the confirm and step-up answers live in the fixture, so they are shared by
 * the controllers of one test and have to be set before the action that reads them. Bodies add up
 * over a test, so a check for one more request takes the count first.
 */
#include "features/flow/pages/flow_detail_sheets.h"
#include "features/flow/pages/flow_detail_fixture.h"
#include "services/flow/engine/ui/flow_form_editor.h"

#include "core/keep_captures.h"
#include "services/account/step_up/step_up_rules.h"

namespace zk::test {

using FlowDetailControllerTest = FlowDetailFixture;

TEST_F(FlowDetailControllerTest, LoadsAndApprovesOnceEvenWhenAskedTwice) {
    // The third argument is the index of the node the instance stands at. Node 1 is the last one
    // of shop_unfreeze, so a single approval completes the instance.
    const QString id = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Unfreeze 1"), 1, kFiler);
    auto c = make(id);
    EXPECT_EQ(c->title().get(), QStringLiteral("flow_detail_title"));
    ASSERT_EQ(c->state().get(), LoadState::ready);
    // Read before acting, because the reload after the approval replaces the detail, while the
    // expected body needs the version that was shown when approve() was called.
    const qint64 ver = c->detail().get()->ver;
    EXPECT_EQ(flowDetailActions(*c->detail().get(), registries).kind, FlowDetailActions::Kind::approve);

    // Both calls are made before either is awaited, so the second meets the first still in flight
    // and ends false without a request. Awaiting the first here would let it finish, and the test
    // would no longer cover two overlapping calls.
    auto first = c->approve();
    auto second = c->approve();
    EXPECT_TRUE(c->busy().get());
    EXPECT_FALSE(await(std::move(second)));
    EXPECT_TRUE(await(std::move(first)));
    ASSERT_EQ(sent("/admin/flow/act").size(), 1);
    // Comparing the dumped text makes an added, missing or reordered field fail as much as a wrong
    // value.
    EXPECT_EQ(sent("/admin/flow/act").first().dump(),
              flowActBody(id, ver, QStringLiteral("approve"), {}, std::nullopt, 0).dump());
    EXPECT_FALSE(c->busy().get());
    EXPECT_EQ(c->detail().get()->state, 3);  // reloaded after the last approval executed
    EXPECT_EQ(flowDetailActions(*c->detail().get(), registries).kind, FlowDetailActions::Kind::none);
}

TEST_F(FlowDetailControllerTest, AStaleVersionIsRefusedPublishedAndTheReloadedInstanceShows) {
    const QString id = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Unfreeze 2"), 1, kFiler);
    auto c = make(id);
    QStringList failures;
    QObject ctx;
    // The lambda writes to failures by reference. ctx is declared after that list and so is
    // destroyed before it.
    c->watchActFailures(&ctx, [&](const QString& key) { failures << key; });
    // The controller has already read version 1 and will send it, while the peer now holds 2.
    ++flow.instance(id)->ver;  // another reviewer moved it on
    EXPECT_FALSE(await(c->approve()));
    EXPECT_EQ(failures, QStringList{QStringLiteral("flow.version_changed")});
    EXPECT_EQ(flow.acts, 0);
    // The refusal itself brought the new version in: no load() is called here, yet the next
    // approve() carries the current version and passes.
    EXPECT_EQ(c->detail().get()->ver, flow.instance(id)->ver);
    EXPECT_TRUE(await(c->approve()));
    EXPECT_EQ(c->detail().get()->state, 3);
}

// An action's reload replaces what a load begun before it would bring back.
TEST_F(FlowDetailControllerTest, OnlyTheNewestLoadsReplyApplies) {
    const QString id = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Unfreeze 3"), 1, kFiler);
    auto c = make(id);
    const int before = sent("/admin/flow/detail").size();
    // The fixture takes the entry out when it answers, so the delay hits one reply. The reload
    // that follows the approval is answered at once.
    holdNext.insert(QStringLiteral("/admin/flow/detail"), 1500);
    auto old = c->load();
    // The old request has to reach the peer before the approval starts. Otherwise the approval's
    // reload could arrive first and take the delay. The peer builds its answer on arrival and
    // holds back just the sending, so the late reply carries the instance as it was before the
    // approval.
    ASSERT_TRUE(spinUntil([&] { return sent("/admin/flow/detail").size() == before + 1; }));
    EXPECT_TRUE(await(c->approve()));
    ASSERT_EQ(c->detail().get()->state, 3);
    // Without this wait the last checks could run before the late reply arrives and would prove
    // nothing.
    await(std::move(old));  // the held reply of the running instance arrives last
    EXPECT_EQ(c->detail().get()->state, 3);
    EXPECT_EQ(c->state().get(), LoadState::ready);
}

TEST_F(FlowDetailControllerTest, RejectsByCommentAndByCode) {
    const QString shop = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Unfreeze 4"), 1, kFiler);
    auto c = make(shop);
    EXPECT_TRUE(await(c->reject(QStringLiteral("  recheck  "))));
    // The comment goes out trimmed: "  recheck  " is sent as "recheck".
    EXPECT_EQ(sent("/admin/flow/act").last().dump(),
              flowActBody(shop, 1, QStringLiteral("reject"), QStringLiteral("recheck"), std::nullopt, 0).dump());
    EXPECT_EQ(c->detail().get()->state, 5);  // the node voids

    const QString kyc = flow.addInstance(QStringLiteral("kyc_review"), QStringLiteral("KYC"), 0, kFiler);
    auto k = make(kyc);
    EXPECT_TRUE(await(k->rejectWithCode(2)));
    // Spelled out instead of built with flowActBody, so it also pins the field order, the empty
    // comment that goes with a code, and the code as a number.
    EXPECT_EQ(sent("/admin/flow/act").last().dump(), R"({"instid":")" + kyc.toStdString() +
                                                         R"(","ver":1,"action":"reject","comment":"","rejectcode":2})");
    EXPECT_EQ(k->detail().get()->steps.last().comment, QStringLiteral("code:2"));
}

TEST_F(FlowDetailControllerTest, TheRejectSheetAsksForAReasonBeforeItSends) {
    FlowRejectCodes codes;
    codes.label = [](int code) -> std::optional<QString> { return QStringLiteral("reason %1").arg(code); };
    // Code 6 alone has a redo text, so picking it puts two lines in the question, "reason 6" and
    // "redo face".
    codes.redo = [](int code) { return code == 6 ? QStringLiteral("redo face") : QString(); };
    codes.confirmTitle = QStringLiteral("kyc_reject_title");
    // Registering codes for the business type makes the sheet ask for a code. The second half uses
    // balance_grant, which has none here, and its sheet asks for a comment.
    registries.registerRejectCodes(QStringLiteral("kyc_review"), codes);
    const QString kyc = flow.addInstance(QStringLiteral("kyc_review"), QStringLiteral("KYC"), 0, kFiler);
    auto c = make(kyc);
    FlowRejectSheet coded(*c, *c->detail().get()->currentNode());
    EXPECT_EQ(coded.verb(), QStringLiteral("admin_reject"));
    EXPECT_EQ(coded.hint(), QStringLiteral("flow_reject_hint_void"));
    // With no code picked the sheet stops before the confirmation: the error shows and no question
    // is recorded.
    EXPECT_FALSE(await(coded.send()));
    EXPECT_TRUE(coded.missingCode().get());
    EXPECT_TRUE(questions.isEmpty());
    coded.pick(6);
    EXPECT_FALSE(coded.missingCode().get());
    // A declined confirmation comes after the question and before the request, so one question is
    // recorded and nothing is sent.
    confirmAnswer = false;
    EXPECT_FALSE(await(coded.send()));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.last().title, QStringLiteral("kyc_reject_title"));
    EXPECT_EQ(questions.last().content, QStringLiteral("reason 6\nredo face"));
    EXPECT_TRUE(questions.last().danger);
    EXPECT_TRUE(sent("/admin/flow/act").isEmpty());
    confirmAnswer = true;
    int finished = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    // Connected after the two attempts that sent nothing, so the count covers the successful send
    // alone.
    QObject::connect(&coded, &FlowRejectSheet::finished, &frame, [&] { ++finished; });
    EXPECT_TRUE(await(coded.send()));
    EXPECT_EQ(finished, 1);
    // The default of 0 differs from the picked code, so a body without the field fails too.
    EXPECT_EQ(sent("/admin/flow/act").last().value("rejectcode", 0), 6);

    // Without codes: a comment of spaces is refused; typing clears the error.
    const QString shop = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant"), 3, kFiler);
    // Set before make(), so the grant at node 3 is loaded with the compliance role already held.
    admin.setStaff(kStaff, {}, {peer::AdminPeer::kStaffRole, peer::FlowPeer::kComplianceRole});
    auto g = make(shop);
    FlowRejectSheet plain(*g, *g->detail().get()->currentNode());
    EXPECT_EQ(plain.hint(), QStringLiteral("flow_reject_hint_to(name=核对)"));  // mode 2 back to the fill node
    EXPECT_EQ(plain.verb(), QStringLiteral("flow_return_verb"));
    plain.comment().setText(QStringLiteral("   "));
    EXPECT_FALSE(await(plain.send()));
    EXPECT_EQ(plain.commentError().get(), QStringLiteral("flow_comment_required"));
    plain.comment().setText(QStringLiteral(" amount "));
    EXPECT_TRUE(plain.commentError().get().isEmpty());
    EXPECT_TRUE(await(plain.send()));
    EXPECT_EQ(questions.last().content, QStringLiteral("flow_return_confirm"));
    EXPECT_EQ(sent("/admin/flow/act").last().value("comment", std::string()), "amount");
    // The return moved the grant from node 3 to node 1, the node the hint named.
    EXPECT_EQ(g->detail().get()->nodeidx, 1);
}

namespace flow_detail_controller_test_detail {

// A form that yields {"ok": true} without input. The test registers it so that the node counts as
// having a form; its own openForm builds no editor and the request is submitted by hand.
class OkEditor : public FlowFormEditor {
public:
    using FlowFormEditor::FlowFormEditor;
    std::optional<Json> collect() override { return Json{{"ok", true}}; }
};

}  // namespace flow_detail_controller_test_detail

TEST_F(FlowDetailControllerTest, FillsTheNodesFormThroughTheFormPage) {
    FlowFormSpec check;
    check.build = [](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        return new flow_detail_controller_test_detail::OkEditor(key, initial, busy, parent);
    };
    // Registered under the node's key. The instance keeps its form data under the same key, so
    // data["check"] comes back below as the initial value of the request.
    registries.registerForms(QStringLiteral("balance_grant"), {{QStringLiteral("check"), check}});
    const QString id = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant"), 1, kFiler);
    flow.instance(id)->data["check"] = Json{{"ok", false}};
    std::optional<FlowFormRequest> opened;
    // make() moves the dependencies into the controller, so openForm has to be replaced in this
    // copy beforehand.
    FlowDetailDeps d = deps();
    d.openForm = [&](FlowFormRequest request) -> QCoro::Task<bool> {
        // Keeps the request, whose submit callback the test calls later in place of the form page.
        // The false answer ends the opening without a submission.
        opened = request;
        co_return false;
    };
    auto c = make(id, d);
    const FlowDetailActions actions = flowDetailActions(*c->detail().get(), registries);
    EXPECT_EQ(actions.kind, FlowDetailActions::Kind::submit);
    EXPECT_EQ(actions.submitLabel, QStringLiteral("flow_fill"));
    c->fill();
    // fill() hands back nothing to await here, so the test spins until the request has been
    // caught.
    ASSERT_TRUE(spinUntil([&] { return opened.has_value(); }));
    EXPECT_EQ(opened->title, QStringLiteral("核对"));
    EXPECT_EQ(opened->initial, (Json{{"ok", false}}));
    EXPECT_TRUE(await(opened->submit(Json{{"ok", true}})));
    // The form's value travels beside an empty comment, and the version is still 1 because nothing
    // has acted on the instance before.
    EXPECT_EQ(sent("/admin/flow/act").last().dump(),
              flowActBody(id, 1, QStringLiteral("submit"), {}, Json{{"ok", true}}, 0).dump());
    EXPECT_EQ(c->detail().get()->nodeidx, 2);

    // A node whose form nobody registered offers only the notice.
    const QString ask = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Ask"), 0, kFiler);
    auto u = make(ask);
    EXPECT_EQ(flowDetailActions(*u->detail().get(), registries).kind, FlowDetailActions::Kind::unsupported);
}

TEST_F(FlowDetailControllerTest, ActsUnderAPlanGoThroughTheStepUpWithTheRegisteredKeys) {
    registries.registerActFailKeys(QStringLiteral("balance_grant"),
                                   {QStringLiteral("verify.grant_gone"), QStringLiteral("balance.low")});
    const QString id = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant"), 2, kFiler);
    auto c = make(id);
    // The flag comes with the loaded instance and decides the route: at this node the act goes to
    // the step-up path and the plain act path stays empty.
    ASSERT_TRUE(c->detail().get()->stepup);
    EXPECT_TRUE(await(c->approve()));
    EXPECT_TRUE(sent("/admin/flow/act").isEmpty());
    ASSERT_EQ(stepUp->requests.size(), 1);
    EXPECT_EQ(stepUp->requests.first().path, QStringLiteral("/admin/flow/act/stepup"));
    // The step-up double adds the step's name and value to a copy of the data, so the recorded
    // request still equals a plain act body.
    EXPECT_EQ(stepUp->requests.first().data.dump(),
              flowActBody(id, 1, QStringLiteral("approve"), {}, std::nullopt, 0).dump());
    // The keys arrive in alphabetical order, not in the order they were registered.
    EXPECT_EQ(stepUp->requests.first().businessKeys,
              (QStringList{QStringLiteral("balance.low"), QStringLiteral("verify.grant_gone")}));
    EXPECT_EQ(c->detail().get()->nodeidx, 3);

    // Left in the dialog: not accepted, nothing published, reloaded all the same.
    const QString other = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant 2"), 2, kFiler);
    auto o = make(other);
    QStringList failures;
    QObject ctx;
    o->watchActFailures(&ctx, [&](const QString& key) { failures << key; });
    // With no answer the dialog returns without posting and calls neither callback, as when the
    // user leaves it.
    stepUp->answer.reset();
    const int loads = sent("/admin/flow/detail").size();
    EXPECT_FALSE(await(o->approve()));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(sent("/admin/flow/detail").size(), loads + 1);
    EXPECT_FALSE(o->busy().get());
}

TEST_F(FlowDetailControllerTest, RetriesAndTerminatesAFailedInstance) {
    const QString a = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("A"), 1, kFiler);
    const QString b = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("B"), 1, kFiler);
    for (const QString& id : {a, b}) {
        // Set before the approval, because approving the last node executes the business step. The
        // approval is taken, the execution fails, and the instance is left to be retried or
        // terminated.
        flow.instance(id)->exec = peer::FlowPeer::Exec::fail;
        // The temporary controller lives until the end of this full expression, so it outlasts the
        // awaited task.
        await(make(id)->approve());
    }
    auto ca = make(a);
    FlowDetailActions actions = flowDetailActions(*ca->detail().get(), registries);
    EXPECT_EQ(actions.kind, FlowDetailActions::Kind::retry);
    EXPECT_FALSE(actions.terminate);  // not a terminable business type
    // exec is not set back before this, so the peer's failure does not carry over to the retry.
    EXPECT_TRUE(await(ca->retry()));
    EXPECT_EQ(ca->detail().get()->state, 3);

    auto cb = make(b);
    // The sheet is built directly, since this business type is not offered the terminate action.
    FlowTerminateSheet sheet(*cb);
    sheet.comment().setText(QStringLiteral(" "));
    EXPECT_FALSE(await(sheet.send()));
    EXPECT_EQ(sheet.commentError().get(), QStringLiteral("flow_comment_required"));
    sheet.comment().setText(QStringLiteral(" duplicate "));
    EXPECT_TRUE(await(sheet.send()));
    EXPECT_EQ(questions.last().title, QStringLiteral("flow_terminate_title"));
    // Requests add up over the test, so a count of one also shows that the approvals and the retry
    // above went without the step-up.
    ASSERT_EQ(stepUp->requests.size(), 1);
    EXPECT_EQ(stepUp->requests.first().data.dump(), R"({"instid":")" + b.toStdString() + R"(","comment":"duplicate"})");
    EXPECT_EQ(cb->detail().get()->state, 5);

    EXPECT_TRUE(flowTerminable(QStringLiteral("shop_dispute_judge")));
    EXPECT_FALSE(flowTerminable(QStringLiteral("kyc_review")));
}

// An act or a termination whose answer is lost may have been taken: it ends as a
// taken one (its sheet closes rather than offering it again), nothing is
// published, and the instance read again shows where it stands.
TEST_F(FlowDetailControllerTest, AnActOrATerminationWithoutAnAnswerEndsOnTheInstanceReadBack) {
    registries.registerActFailKeys(QStringLiteral("balance_grant"), {QStringLiteral("balance.low")});
    FlowDetailDeps d = deps();
    // The write lands; its answer does not come back.
    d.stepUp = keepCaptures([real = d.stepUp](QString path, Json body,
                                              QStringList keys) -> QCoro::Task<WriteOutcome<Json>> {
        // The real write runs to its end first, so the peer has moved the instance by the time its
        // outcome is replaced with an unknown one.
        auto run = real(std::move(path), std::move(body), std::move(keys));
        co_await run;
        co_return WriteOutcome<Json>::unknown(notKnownOutcome());
    });
    const QString grant = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant"), 2, kFiler);
    auto c = make(grant, d);
    QStringList failures;
    QObject ctx;
    c->watchActFailures(&ctx, [&](const QString& key) { failures << key; });
    EXPECT_TRUE(await(c->approve()));
    EXPECT_TRUE(failures.isEmpty());
    // The unknown outcome carries no instance, so the step from node 2 to node 3 can come from the
    // reload alone.
    EXPECT_EQ(c->detail().get()->nodeidx, 3);

    const QString failed = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("B"), 1, kFiler);
    flow.instance(failed)->exec = peer::FlowPeer::Exec::fail;
    // Failed through a controller with the ordinary dependencies. The one that terminates gets the
    // deps with the lost answer.
    await(make(failed)->approve());
    auto t = make(failed, d);
    FlowTerminateSheet sheet(*t);
    sheet.comment().setText(QStringLiteral("duplicate"));
    EXPECT_TRUE(await(sheet.send()));
    EXPECT_EQ(t->detail().get()->state, 5);
}

TEST_F(FlowDetailControllerTest, LoadFailuresKeepWhatIsShown) {
    // No instance has this id. make() waits for any state other than loading, so a failed first
    // load returns as well.
    auto missing = make(QStringLiteral("404"));
    EXPECT_EQ(missing->state().get(), LoadState::failed);
    ASSERT_TRUE(missing->error());
    EXPECT_EQ(missing->error()->key(), QStringLiteral("flow.not_found"));

    const QString id = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Gone"), 1, kFiler);
    auto c = make(id);
    flow.instances.clear();
    await(c->load());
    // A first load that fails ends in failed, but a later one leaves ready and the shown detail
    // alone and reports through error() beside them.
    EXPECT_EQ(c->state().get(), LoadState::ready);
    EXPECT_TRUE(c->detail().get());
    EXPECT_EQ(c->error()->key(), QStringLiteral("flow.not_found"));
}

TEST_F(FlowDetailControllerTest, TheViewsGateComesWithTheFirstLoadOnly) {
    int gates = 0;
    FlowDetailViewSpec view;
    view.gate = [&] {
        ++gates;
        return FlowApproveGate{QStringLiteral("wait"), true, QStringLiteral("kyc_gate")};
    };
    registries.registerDetailView(QStringLiteral("kyc_detail"), view);
    const QString id = flow.addInstance(QStringLiteral("kyc_review"), QStringLiteral("KYC"), 0, kFiler);
    // The view name has to be on the instance before make(), because the gate is taken with the
    // first load.
    flow.instance(id)->view = QStringLiteral("kyc_detail");
    auto c = make(id);
    ASSERT_TRUE(c->gate().get());
    EXPECT_EQ(c->gate().get()->key, QStringLiteral("kyc_gate"));
    c->confirmApprove();  // gated: not even asked
    EXPECT_TRUE(questions.isEmpty());
    // The gate is lifted by hand and the next load must not bring it back, so the counter stays at
    // 1.
    c->setApproveGate(std::nullopt);
    await(c->load());
    EXPECT_FALSE(c->gate().get());
    EXPECT_EQ(gates, 1);
    c->onClose();
    // A gate that is set after onClose() is dropped, as when a view's answer comes in late.
    c->setApproveGate(FlowApproveGate{QStringLiteral("late"), false, QStringLiteral("late")});
    EXPECT_FALSE(c->gate().get());
}

TEST_F(FlowDetailControllerTest, TheLastNodeAsksTheRegisteredQuestion) {
    registries.registerFinalConfirm(QStringLiteral("balance_grant"),
                                    FlowFinalConfirm{QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("v")});
    admin.setStaff(kStaff, {}, {peer::AdminPeer::kStaffRole, peer::FlowPeer::kComplianceRole});
    const QString early = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Early"), 2, kFiler);
    const QString last = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Last"), 3, kFiler);
    // Node 2 is not the last one, so the general question is asked although a final one is
    // registered for this type.
    EXPECT_EQ(make(early)->approveQuestion().title, QStringLiteral("flow_approve_confirm_title"));
    auto c = make(last);
    const ConfirmDialogArgs q = c->approveQuestion();
    EXPECT_EQ(q.title, QStringLiteral("t"));
    EXPECT_EQ(q.confirmText, QStringLiteral("v"));
    EXPECT_TRUE(q.danger);
    confirmAnswer = false;
    c->confirmApprove();
    // confirmApprove() is not awaited, so the test waits for the question to be recorded before it
    // looks for requests.
    ASSERT_TRUE(spinUntil([&] { return !questions.isEmpty(); }));
    EXPECT_TRUE(sent("/admin/flow/act").isEmpty());  // refused: nothing sent
}

TEST_F(FlowDetailControllerTest, ZoneNamesLoadOnlyForAZoneNotYetNamed) {
    const QString id = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Z"), 1, kFiler);
    auto c = make(id);
    // The names load apart from the instance, so make() can return before they are in.
    ASSERT_TRUE(spinUntil([&] { return !zoneNames.names().get().isEmpty(); }));
    EXPECT_EQ(zoneNames.nameOf(QStringLiteral("shop")), QStringLiteral("Shops"));
    const int zones = sent("/admin/flow/zones").size();
    EXPECT_EQ(zones, 1);
    // The names sit outside the controllers, so neither a reload nor a second controller asks
    // again for a zone that already has one.
    await(c->load());
    auto again = make(id);
    EXPECT_EQ(sent("/admin/flow/zones").size(), zones);
}

}  // namespace zk::test
