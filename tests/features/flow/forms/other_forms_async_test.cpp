/*
 * Tests the flow forms and views that ask the server, against a scripted peer whose answers are
 * set by path. Replies come in through the event loop, so a test spins the loop until an expected
 * state holds and only then checks the rest. Much of it is about order: late answers, edits made
 * during a lookup, a retry after a failure, a view deleted while it loads, and approval gates that
 * arrive after the tick. The fixture records the body of each request it serves, so a test can
 * also prove that nothing was sent. The last test fills the registries and checks what was entered
 * under each key.
 */
#include "features/flow/forms/entity_policy_model.h"
#include "features/flow/forms/entity_revoke_lookup.h"
#include "features/flow/forms/ui/admin_device_forms_ui.h"
#include "features/flow/forms/ui/dict_flags_forms_ui.h"
#include "features/flow/forms/ui/entity_forms_ui.h"
#include "features/flow/forms/ui/register_other_flow_forms.h"
#include "features/flow/forms/ui/shop_bcast_forms_ui.h"
#include "features/flow/forms/dict_flags_diff_model.h"
#include "features/flow/forms/shop_bcast_preview_model.h"
#include "repositories/staff/admin/admin_entity_api.h"
#include "repositories/staff/admin/admin_repository.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"
#include "repositories/repo_test_support.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/clamped_label.h"

#include <QCheckBox>
#include <QLabel>

namespace zk::test {

namespace other_forms_async_test {

// Success envelope: state 1 with the payload under value. The failures further down are written
// out by hand with state -1, a code and a message.
Json ok(const Json& value) { return Json{{"state", 1}, {"value", value}}; }

// Builds a lookup reply in which the lines differ only by id and state. State 1 is a line that can
// be chosen for revoking; a reply with nothing but state 2 leads to the no-line notice.
Json linesOf(const char* sn, std::initializer_list<std::pair<const char*, int>> lines) {
    Json list = Json::array();
    for (const auto& [id, state] : lines) list.push_back(Json{{"lineid", id}, {"etype", 1}, {"etype_name", "Company"},
                                                              {"name_mask", "Ac**"}, {"regno_mask", "***123"}, {"state", state}});
    return Json{{"sn", sn}, {"lines", list}};
}

// The instance page as a view sees it: the last gate it was handed.
struct RecordingHost : FlowDetailHost {
    QCoro::Task<> load() override { co_return; }
    // Keeps each gate instead of acting on it. An empty optional is recorded too, because it means
    // that approval is open.
    void setApproveGate(std::optional<FlowApproveGate> gate) override {
        gates.append(gate);
    }
    void watchActFailures(QObject*, std::function<void(const QString&)>) override {}
    // In order of arrival. The tests wait for an exact length, which tells them how many times the
    // view has spoken.
    QList<std::optional<FlowApproveGate>> gates;
};

// The view reacts to two things here: another ver discards the tick, and without approve in the
// can list there is no box to tick.
FlowDetail deviceInstance(qint64 ver, bool canApprove) {
    return FlowDetail::fromMap(Json{{"instid", "7100"}, {"biztype", "admin_device_reg"}, {"view", "admin_device_reg"},
                                    {"state", 1}, {"ver", ver}, {"can", canApprove ? Json::array({"approve", "reject"}) : Json::array()},
                                    {"forms", Json::array({Json{{"code", "device"}, {"name", "Device"}}})},
                                    {"data", Json{{"device", Json{{"sn", "1001"}, {"devname", "Mac"}, {"kind", 2}, {"fp", "abcd1234"}}}}}});
}

}  // namespace other_forms_async_test

class OtherFormsAsyncTest : public RepositoryFixture {
protected:
    // Request bodies by full path, /api/v1 included, in order of arrival.
    QHash<QString, QList<Json>> bodies;

    // Records the body before the answer is made, so a refused or delayed request counts as well.
    // The function is copied into the handler, but a local it captures by reference has to live
    // for as long as requests can arrive.
    void serve(const char* path, std::function<peer::PeerReply(const Json& body)> answer) {
        const QString p = QStringLiteral("/api/v1") + QString::fromLatin1(path);
        peer.on(p, [this, p, answer](const peer::PeerRequest& r) {
            const Json body = bodyOf(r);
            bodies[p].append(body);
            return answer(body);
        });
    }
    // A path that was never asked gives an empty list and so 0.
    int calls(const char* path) const { return bodies.value(QStringLiteral("/api/v1") + QString::fromLatin1(path)).size(); }
};

TEST_F(OtherFormsAsyncTest, NoRevokeIsFiledForAnSnEditedAfterItsLookup) {
    using namespace other_forms_async_test;
    serve("/admin/entity/of", [](const Json& body) {
        const std::string sn = body.value("sn", std::string());
        peer::PeerReply r = sealedJsonReply(ok(linesOf(sn.c_str(), {{"77", 1}, {"78", 2}})));
        if (sn == "1002") r.headerDelayMs = 150;  // the newer lookup answers last
        return r;
    });
    EntityRevokeLookup lookup(std::make_shared<AdminEntityApi>(provider.get()));
    lookup.chooseCode(3);
    // A refused number sends nothing.
    EXPECT_FALSE(lookup.lookup(QStringLiteral("01001")));
    EXPECT_EQ(lookup.fieldErrors().value(QStringLiteral("sn")), QStringLiteral("entrv_err_sn"));
    EXPECT_EQ(calls("/admin/entity/of"), 0);

    // The second argument is the line to choose once the answer is in, if it can be revoked.
    ASSERT_TRUE(lookup.lookup(QStringLiteral("1001"), QStringLiteral("77")));
    // The event loop has not run since the lookup began, so the answer for 1001 cannot be in yet.
    lookup.snEdited(QStringLiteral("1002"));  // before 1001 answers
    ASSERT_TRUE(lookup.lookup(QStringLiteral("1002"), QStringLiteral("77")));
    // The wait ends at the first result that lands. The answer for 1001 is not delayed while the
    // one for 1002 takes 150 ms, so accepting the old one would show up as 1001 in the next check.
    ASSERT_TRUE(spinUntil([&] { return lookup.result().has_value(); }));
    EXPECT_EQ(lookup.lookedUpSn(), QStringLiteral("1002"));  // the stale answer for 1001 never landed
    EXPECT_EQ(lookup.chosenLine().value_or(QString()), QStringLiteral("77"));
    // collect() is given the number now in the box, to compare it with the one looked up. The note
    // is trimmed.
    EXPECT_EQ(lookup.collect(QStringLiteral("1002"), QStringLiteral(" fraud ")).data->dump(),
              R"({"sn":"1002","lineid":"77","code":3,"note":"fraud"})");

    // Editing after the lookup: nothing is filed until the new number is looked up.
    lookup.snEdited(QStringLiteral("1003"));
    // The result for 1002 may still be held, but its line must not be filed under 1003, so the
    // error asks for a new lookup.
    const FormCheck stale = lookup.collect(QStringLiteral("1003"), QString());
    EXPECT_FALSE(stale.data);
    EXPECT_EQ(stale.errors.value(QStringLiteral("sn")), QStringLiteral("entrv_err_lookup"));
}

TEST_F(OtherFormsAsyncTest, RevokeEditorPrefillsLooksUpAndShowsItsErrors) {
    using namespace other_forms_async_test;
    // The number picks the answer: 2000 has only a line that cannot be revoked, 404 fails with a
    // message, and any other number has two lines to choose from.
    serve("/admin/entity/of", [](const Json& body) {
        const std::string sn = body.value("sn", std::string());
        if (sn == "2000") return sealedJsonReply(ok(linesOf("2000", {{"5", 2}})));
        if (sn == "404") return sealedJsonReply(Json{{"state", -1}, {"code", 1000}, {"message", "no such user"}});
        return sealedJsonReply(ok(linesOf(sn.c_str(), {{"76", 1}, {"77", 1}})));
    });
    auto api = std::make_shared<AdminEntityApi>(provider.get());
    // A prefilled number starts the lookup by itself. The JSON holds plain numbers, 2.0 among
    // them, and the form has to turn them into its own types: sn and lineid are filed as strings,
    // code as the integer 2.
    EntityRevokeFormEditor form(QStringLiteral("revoke"), Json{{"sn", 1001}, {"lineid", 77}, {"code", 2.0}}, false, api, nullptr);
    ASSERT_TRUE(spinUntil([&] { return form.lookup().result().has_value(); }));
    EXPECT_EQ(bodies.value("/api/v1/admin/entity/of").first().dump(), R"({"sn":"1001"})");
    // 76 comes first in the reply, so 77 can only be chosen because of the prefill.
    EXPECT_EQ(form.lookup().chosenLine().value_or(QString()), QStringLiteral("77"));
    ASSERT_NE(form.findChild<QWidget*>(QStringLiteral("entrv_line_field")), nullptr);
    // An empty note does not hold up the filing; it goes out as an empty string.
    EXPECT_EQ(form.collect()->dump(), R"({"sn":"1001","lineid":"77","code":2,"note":""})");

    // Without a number no lookup starts, and the unknown code 5 counts as not chosen, so both
    // fields report an error.
    EntityRevokeFormEditor empty(QStringLiteral("revoke"), Json{{"code", 5}}, false, api, nullptr);
    EXPECT_EQ(empty.collect(), std::nullopt);
    EXPECT_EQ(empty.errors().value(QStringLiteral("sn")), QStringLiteral("entrv_err_sn"));
    EXPECT_EQ(empty.errors().value(QStringLiteral("code")), QStringLiteral("entrv_err_code"));
    empty.findChild<AppTextField*>(QStringLiteral("entrv_sn"))->controller().setText(QStringLiteral("2000"));
    // Changing the text does not look anything up; the lookup has to be asked for.
    empty.lookupNow();
    ASSERT_TRUE(spinUntil([&] { return empty.findChild<QWidget*>(QStringLiteral("entrv_no_line")) != nullptr; }));
    EXPECT_EQ(empty.collect(), std::nullopt);
    // With no line to choose the form cannot be filed, and the error goes under line because the
    // number itself is fine.
    EXPECT_EQ(empty.errors().value(QStringLiteral("line")), QStringLiteral("entrv_err_line"));

    empty.findChild<AppTextField*>(QStringLiteral("entrv_sn"))->controller().setText(QStringLiteral("404"));
    empty.lookupNow();
    ASSERT_TRUE(spinUntil([&] { return empty.lookup().error().has_value(); }));
    // The server's message reaches the user as it is.
    EXPECT_EQ(*empty.lookup().error(), QStringLiteral("no such user"));
}

TEST_F(OtherFormsAsyncTest, EntityPolicyPrefillsOnceAndFilesTheDifference) {
    using namespace other_forms_async_test;
    // The handler tests and then counts down: the first request sees 1 and is refused, the second
    // sees 0 and is answered.
    int fails = 1;
    serve("/admin/entity/config/get", [&fails](const Json&) {
        if (fails-- > 0) return sealedJsonReply(Json{{"state", -1}, {"code", 1000}, {"message", "busy"}});
        return sealedJsonReply(ok(Json{{"value", {{"entities_per_person", 3}, {"files_max", 4}, {"remind_days", {30, 7}},
                                                  {"require", {{"shop_open", {{"1", true}}}}}}},
                                       {"seg", ""}, {"stars", {"files_max"}}}));
    });
    // The prefill carries a change filed earlier, files_max 6, which has to win over the 4 that
    // the server will report.
    EntityPolicyFormEditor form(QStringLiteral("policy"), Json{{"set", {{"files_max", 6}}}}, false,
                                std::make_shared<AdminEntityApi>(provider.get()), nullptr);
    EXPECT_NE(form.findChild<QWidget*>(QStringLiteral("entpol_loading")), nullptr);
    // While the policy is loading there is nothing to compare with, so nothing can be collected.
    EXPECT_EQ(form.collect(), std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return form.findChild<QWidget*>(QStringLiteral("entpol_load_error")) != nullptr; }));
    // The form does not retry on its own after the failure; this second load is the one that gets
    // an answer.
    form.model().load();
    ASSERT_TRUE(spinUntil([&] { return form.model().policy().has_value(); }));
    EXPECT_NE(form.findChild<QWidget*>(QStringLiteral("entpol_default_note")), nullptr);
    EXPECT_EQ(form.findChild<AppTextField*>(QStringLiteral("entpol_files_max"))->text(), QStringLiteral("6"));
    // A list of days is edited as one text, joined by a comma and a blank.
    EXPECT_EQ(form.findChild<AppTextField*>(QStringLiteral("entpol_remind_days"))->text(), QStringLiteral("30, 7"));
    EXPECT_EQ(form.collect(), std::nullopt);  // no reason yet
    // The difference between 6 and 4 already counts as a change, which leaves the reason as the
    // only error.
    EXPECT_EQ(form.errors().keys(), QStringList{QStringLiteral("reason")});
    form.findChild<AppTextField*>(QStringLiteral("entpol_entities_per_person"))->controller().setText(QStringLiteral("4"));
    // Moving the limit from 3 to 4 brings up the note at once, before any collect.
    EXPECT_NE(form.findChild<QWidget*>(QStringLiteral("entpol_maxnum_note")), nullptr);
    form.findChild<AppTextField*>(QStringLiteral("entpol_reason"))->controller().setText(QStringLiteral("growth"));
    // Only values that differ from the loaded policy are filed: 3 became 4 and 4 became 6, while
    // the unchanged remind_days stays out.
    EXPECT_EQ(form.collect()->dump(), R"({"set":{"entities_per_person":4,"files_max":6},"reason":"growth"})");
}

TEST_F(OtherFormsAsyncTest, DeviceRegistrationHoldsApprovalUntilTicked) {
    using namespace other_forms_async_test;
    // Declared before the view because the view hands its gates to it; the host has to outlive the
    // view.
    RecordingHost host;
    auto* view = new AdminDeviceRegView(deviceInstance(1, true), host);
    // The gate does not have to be there when the constructor returns, so each step spins until
    // the next one has arrived.
    ASSERT_TRUE(spinUntil([&] { return host.gates.size() == 1; }));
    EXPECT_EQ(host.gates.last(), adminDeviceRegGate());
    auto* box = view->findChild<QCheckBox*>(QStringLiteral("sys_dev_checked"));
    ASSERT_NE(box, nullptr);
    box->setChecked(true);
    ASSERT_TRUE(spinUntil([&] { return host.gates.size() == 2; }));
    // With the tick set the view sends an empty gate, which opens approval.
    EXPECT_EQ(host.gates.last(), std::nullopt);
    // Unticking brings the gate back; a new version unticks and blocks again.
    view->findChild<QCheckBox*>(QStringLiteral("sys_dev_checked"))->setChecked(false);
    ASSERT_TRUE(spinUntil([&] { return host.gates.size() == 3; }));
    EXPECT_EQ(host.gates.last(), adminDeviceRegGate());
    // Does the same as ticking the box, from code. Waiting for the fourth gate makes sure that the
    // tick has reached the host before the detail changes.
    view->setConfirmed(true);
    ASSERT_TRUE(spinUntil([&] { return host.gates.size() == 4; }));
    view->setDetail(deviceInstance(2, true));
    ASSERT_TRUE(spinUntil([&] { return host.gates.size() == 5; }));
    EXPECT_EQ(host.gates.last(), adminDeviceRegGate());
    EXPECT_FALSE(view->findChild<QCheckBox*>(QStringLiteral("sys_dev_checked"))->isChecked());
    // A gate still pending when the view goes is dropped.
    view->setConfirmed(true);
    delete view;
    // Gives a call that was still queued the chance to run; the count stays at 5, so the deleted
    // view passed nothing on.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.gates.size(), 5);

    // Someone who may not approve gets no box, and the one gate sent is empty, since there is
    // nothing to hold back.
    RecordingHost viewer;
    AdminDeviceRegView readOnly(deviceInstance(1, false), viewer);
    ASSERT_TRUE(spinUntil([&] { return viewer.gates.size() == 1; }));
    EXPECT_EQ(viewer.gates.last(), std::nullopt);
    EXPECT_EQ(readOnly.findChild<QCheckBox*>(QStringLiteral("sys_dev_checked")), nullptr);
}

TEST_F(OtherFormsAsyncTest, DictFlagsDiffComparesWithThePresentDictionary) {
    using namespace other_forms_async_test;
    // The handler reads this variable by reference, so assigning to it later changes the next
    // reply.
    Json present = Json{{"version", "7"}, {"data", {{"items", {{{"id", 1}, {"flags", {"badge:1"}}}}}}}};
    serve("/admin/dict/detail", [&present](const Json&) { return sealedJsonReply(ok(present)); });
    auto repo = std::make_shared<AdminRepository>(provider.get());
    const Json names{{"zh", {{"1", "猫"}}}};
    // Builds a fresh view for each call, waits until it leaves the loading state and returns what
    // it settled on. It uses EXPECT_TRUE because a fatal assertion needs a function that returns
    // void.
    const auto shown = [&](const char* base, const Json& items) {
        DictFlagsDiffView view(QStringLiteral("shop_category"), QString::fromLatin1(base), Json{{"items", items}}, names,
                               std::nullopt, repo);
        EXPECT_TRUE(spinUntil([&] { return view.model().shown() != DictFlagsDiffModel::Shown::loading; }));
        return view.model().shown();
    };
    using Shown = DictFlagsDiffModel::Shown;
    const Json same = Json::array({Json{{"id", 1}, {"flags", {"badge:1"}}}});
    const Json other = Json::array({Json{{"id", 1}, {"flags", {"noexp"}}}});
    // The dictionary stands at version 7. A change based on 5 counts as applied if its items
    // already match the present ones, and as stale if they differ. Based on 7 it is ready, even
    // with equal items.
    EXPECT_EQ(shown("5", same), Shown::applied);
    EXPECT_EQ(shown("5", other), Shown::stale);
    EXPECT_EQ(shown("7", same), Shown::ready);
    // One request for each view built so far; nothing is reused between them.
    EXPECT_EQ(calls("/admin/dict/detail"), 3);
    {
        DictFlagsDiffView view(QStringLiteral("shop_category"), QStringLiteral("7"), Json{{"items", other}}, names, std::nullopt, repo);
        ASSERT_TRUE(spinUntil([&] { return view.findChild<QWidget*>(QStringLiteral("dict_flags_diff_row_1")) != nullptr; }));
        // Item 1 goes from badge:1 to noexp: the old flags are struck out, the new ones follow an
        // arrow.
        EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("dict_flags_before"))->font().strikeOut());
        EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("dict_flags_after"))->text(), QStringLiteral("→ noexp"));
    }
    // A filed list of changes is shown as it is, nothing loaded.
    DictFlagsDiffView filed(QStringLiteral("shop_category"), QStringLiteral("5"), Json::object(), names,
                            QList<DictFlagChange>{{1, {QStringLiteral("a")}, {}}}, repo);
    EXPECT_NE(filed.findChild<QWidget*>(QStringLiteral("dict_flags_diff_row_1")), nullptr);
    // Three calls from shown() and one from the view in the block above make 4, so the list given
    // ready-made added none.
    EXPECT_EQ(calls("/admin/dict/detail"), 4);
    // A successful reply whose payload is a plain string has no version or items to compare, so
    // the view must end in failed instead of loading on.
    present = Json("garbage");
    EXPECT_EQ(shown("7", same), Shown::failed);
}

TEST_F(OtherFormsAsyncTest, BroadcastPreviewLoadsDropsLateRepliesAndOrdersTabs) {
    using namespace other_forms_async_test;
    // Only the metadata fails at first; the broadcast itself loads, and its preview has to appear
    // regardless.
    bool metaFails = true;
    serve("/admin/shop/bcast/get", [](const Json&) {
        return sealedJsonReply(ok(Json{{"def_lang", "zh"}, {"ver", 4}, {"send_at_ms", 0},
                                       {"texts", {{"en", {{"t", "Hi"}}}, {"ms", {{"t", "Hai"}}}, {"zh", {{"t", "你好"}, {"b", "内容"}}}}},
                                       {"land", {{"kind", "store"}, {"label", "Aina Bakery"}}}}));
    });
    serve("/admin/shop/bcast/meta", [&metaFails](const Json&) {
        if (metaFails) return sealedJsonReply(Json{{"state", -1}, {"code", 1000}, {"message", "nope"}});
        return sealedJsonReply(ok(Json{{"lands", {{{"kind", "store"}, {"label", "Store page"}}}}}));
    });
    auto api = std::make_shared<AdminShopBcastApi>(provider.get());
    // The flow was filed for version 3 while the server now has 4, which is what brings up the
    // changed notice.
    ShopBcastFlowView view(QStringLiteral("123"), 3, api);
    EXPECT_EQ(view.objectName(), QStringLiteral("shop_bcast_flow_123"));
    ASSERT_TRUE(spinUntil([&] { return view.findChild<QWidget*>(QStringLiteral("shop_bcast_flow_preview")) != nullptr; }));
    EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("shop_bcast_flow_changed")), nullptr);
    auto* tabs = view.findChild<AppTabStrip*>(QStringLiteral("shop_bcast_flow_tabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 3);
    ASSERT_NE(view.findChild<ClampedLabel*>(QStringLiteral("shop_bcast_preview_title")), nullptr);
    // The reply lists en first, but def_lang is zh, so the Chinese title is the one shown.
    EXPECT_EQ(view.findChild<ClampedLabel*>(QStringLiteral("shop_bcast_preview_title"))->text(), QStringLiteral("你好"));
    // Without metadata the landing kind has no display name, so the raw word store is shown.
    EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("shop_bcast_flow_land"))->text().contains(QStringLiteral("store")));
    EXPECT_EQ(bodies.value("/api/v1/admin/shop/bcast/get").first().dump(), R"({"bcastid":"123"})");

    // A retry's metadata names the landing kind.
    metaFails = false;
    view.model().load();
    // Waits for both the metadata and the end of loading, so that the retry is over before the
    // label is read.
    ASSERT_TRUE(spinUntil([&] { return view.model().meta().has_value() && !view.model().loading(); }));
    // The label may be redrawn after the model has changed, so it is looked up again on each turn
    // and may be missing for a moment.
    ASSERT_TRUE(spinUntil([&] {
        auto* land = view.findChild<QLabel*>(QStringLiteral("shop_bcast_flow_land"));
        return land && land->text().contains(QStringLiteral("Store page"));
    }));
    // A view that goes while loading takes no late reply.
    auto* gone = new ShopBcastFlowView(QStringLiteral("124"), 0, api);
    // Deleted before the event loop has turned, so whatever its load brings back arrives with no
    // view left to take it.
    delete gone;
    // The first load, the retry and the deleted view make 3; reaching it shows that the last
    // request really went out.
    ASSERT_TRUE(spinUntil([&] { return calls("/admin/shop/bcast/get") == 3; }));
}

TEST_F(OtherFormsAsyncTest, RegisteringTwiceWritesTheSameEntries) {
    FlowRegistries reg;
    FlowFormPorts ports;
    ports.http = provider.get();
    // Both rounds write into the same registries, so the second meets every key already taken.
    const auto all = [&] {
        registerAppReleaseForms(reg, ports);
        registerAppUnpublishForms(reg, ports);
        registerLoginUnlockForms(reg, ports);
        registerAccountUnfreezeForms(reg, ports);
        registerKycReviewForms(reg, ports);
        registerEntityForms(reg, ports);
        registerAdminDevicePolicyForms(reg, ports);
        registerAdminDeviceRegForms(reg, ports);
        registerDictFlagsForms(reg, ports);
        registerShopBcastForms(reg, ports);
    };
    all();
    all();
    const QList<QPair<const char*, const char*>> forms = {
        {"app_release", "package"}, {"app_release", "notes"},  {"app_unpublish", "target"}, {"login_unlock", "unlock"},
        {"account_unfreeze", "unfreeze"}, {"account_unban", "unban"}, {"entity_revoke", "revoke"}, {"entity_policy", "policy"},
        {"admin_device_policy", "policy"}, {"admin_device_reg", "device"}, {"dict_flags", "flags"}, {"shop_bcast", "bcast"}};
    // Goes through each pair of business type and form code; the failure text names the pair that
    // is missing.
    for (const auto& [biz, code] : forms) EXPECT_NE(reg.formOf(biz, code), nullptr) << biz << " " << code;
    // The KYC review brings a detail view but no form. In the next check a code counts only under
    // its own business type, so unban is not found under account_unfreeze.
    EXPECT_EQ(reg.formOf("kyc_review", "kyc"), nullptr);
    EXPECT_EQ(reg.formOf("account_unfreeze", "unban"), nullptr);
    ASSERT_NE(reg.detailViewOf("kyc_detail"), nullptr);
    // The registry entry has a gate of its own, which can be read without building the view.
    EXPECT_EQ(reg.detailViewOf("kyc_detail")->gate(), kycApproveGateWait());
    EXPECT_EQ(reg.detailViewOf("entity_detail")->gate(), entityApproveGateWait());
    EXPECT_EQ(reg.detailViewOf("admin_device_reg")->gate(), adminDeviceRegGate());
    EXPECT_EQ(reg.finalConfirmOf("app_unpublish")->verb, QStringLiteral("flow_unp_verb"));
    EXPECT_EQ(reg.finalConfirmOf("dict_flags")->title, QStringLiteral("dict_flags_final_title"));
    EXPECT_EQ(reg.finalConfirmOf("entity_revoke")->body, QStringLiteral("entrv_confirm_desc"));
    // The final confirmation is optional, and a business type without one gives null.
    EXPECT_EQ(reg.finalConfirmOf("login_unlock"), nullptr);
    // The same code 12 is put into a translated text for entity_review, while kyc_review falls
    // back to the bare number.
    EXPECT_EQ(reg.rejectCodeLabel("entity_review", 12), tr(QStringLiteral("flow_reject_code_n"), {{QStringLiteral("n"), QStringLiteral("12")}}));
    EXPECT_EQ(reg.rejectCodeLabel("kyc_review", 12), QStringLiteral("12"));
    EXPECT_EQ(reg.actFailKeysOf("kyc_review")->size(), 4);
    EXPECT_TRUE(reg.actFailKeysOf("entity_review")->contains(QStringLiteral("entity.changed")));
    // The broadcast form never files; the registration's read-only form files its data back.
    std::unique_ptr<FlowFormEditor> bcast(reg.formOf("shop_bcast", "bcast")->build("k", Json{{"bcastid", "1"}}, false, nullptr));
    // This time the editors come from the registered builders, so the entries must lead to the
    // right classes as well as exist. The unique_ptr owns the editor that build() returns.
    EXPECT_EQ(bcast->collect(), std::nullopt);
    const Json device{{"sn", "9"}, {"x", 1}};
    std::unique_ptr<FlowFormEditor> ro(reg.formOf("admin_device_reg", "device")->build("k", device, false, nullptr));
    EXPECT_EQ(ro->collect(), device);
}

}  // namespace zk::test
