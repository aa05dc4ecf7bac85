// The dictionary list and editor over the real transport against the
// dictionaries of the test peer; the sheets, questions and the flow engine
// are scripted.
#include "features/staff/admin_console/admin_dict_controller.h"
#include "features/staff/admin_console/ui/admin_dict_views.h"

#include "core/keep_captures.h"
#include "core/net/net_test_doubles.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "peer/admin_dict_peer.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "repositories/staff/admin/admin_repository.h"
#include "services/account/step_up/step_up_rules.h"
#include "support/test_util.h"

#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

// Joins the real repository and transport to peers held in memory. Sheets, questions and flows are
// answered from the fields at the bottom, which the lambdas read when called, so a test can change
// an answer between two saves.
class AdminDictEditTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        // Staff rights hang on the session's sn; a test that changes session.snValue speaks as
        // another account from the next request on.
        staff.setStaff(session.snValue, {}, {peer::AdminPeer::kStaffRole});
        dicts.seed();
        // save_stepup is served as well, so that a direct post to it would show up in `posted`
        // instead of passing unseen.
        for (const char* p : {"/admin/dict/list", "/admin/dict/detail", "/admin/dict/save", "/admin/dict/save_stepup"}) {
            const QString path = QString::fromLatin1(p);
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                // Request bodies arrive sealed and are opened with the fake session's key. An
                // empty one has nothing to open and counts as an empty object.
                const Json body = r.body.isEmpty() ? Json::object()
                                                   : Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                posted << path;
                return sealedJsonReply(dicts.answer(path, body, session.snValue).map);
            });
        }
        repository = std::make_unique<AdminRepository>(provider.get());
    }

    // What the server answers the step-up runner, the plan answered with the code as the dialog would.
    WriteOutcome<Json> stepUp(const QString& path, Json body) {
        // Talks to the peer without the transport, so these tries appear in `stepped` and not in
        // `posted`. At most two: the first learns that a code is needed, the second carries it,
        // and a refusal of that is handed back.
        Result r = Result::fromMap(dicts.answer(path, body, session.snValue).map);
        if (r.key() == QLatin1String("verify.required")) {
            body["stepname"] = "totpcode";
            body["stepvalue"] = peer::AuthPeer::kDemoCode;
            r = Result::fromMap(dicts.answer(path, body, session.snValue).map);
        }
        stepped << path;
        if (r.isFailure()) return WriteOutcome<Json>::refused(r);
        return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
    }

    AdminDictEditDeps deps(const char* dict) {
        AdminDictEditDeps d;
        d.repository = repository.get();
        d.dict = QString::fromLatin1(dict);
        d.stepUp = [this](QString path, Json body) { return readyTask(stepUp(path, std::move(body))); };
        d.editNode = [this](AdminDictSheetInput input) {
            sheets << input;
            // No queued answer means the sheet was dismissed. The input is recorded either way.
            std::optional<AdminDictEdited> answer;
            if (!answers.isEmpty()) answer = answers.takeFirst();
            return readyTask(answer);
        };
        d.confirmConflict = [this] {
            ++conflictAsked;
            return readyTask(reloadOnConflict);
        };
        d.confirmDiscard = [this] {
            ++discardAsked;
            return readyTask(discard);
        };
        d.reloadDict = [this](QString name) { reloaded << name; };
        d.toast = [this](const QString& text, MessageType) { said << text; };
        d.presentLang = [] { return QStringLiteral("en_US"); };
        d.startable = [this] { return readyTask(startable); };
        d.hasForm = [](const FlowStartItem&) { return true; };
        // A coroutine lambda finds its captures in the lambda object, not in its own frame, so
        // that object has to live until the awaited submit is done.
        d.openForm = keepCaptures([this](Json initial, FlowStartItem item, std::function<QCoro::Task<bool>(Json)> submit) -> QCoro::Task<bool> {
            forms << initial;
            Json data = initial;
            data["reason"] = "badge";
            co_return co_await submit(std::move(data));
        });
        d.startFlow = [this](FlowStartItem, Json data) {
            // Recorded before the outcome is chosen, so `filed` counts refused and unanswered
            // requests as well.
            filed << data;
            if (!refuseStart) return readyTask(WriteOutcome<QString>::done(QStringLiteral("7001")));
            if (outcomeNotKnown(*refuseStart)) return readyTask(WriteOutcome<QString>::unknown(*refuseStart));
            return readyTask(WriteOutcome<QString>::refused(*refuseStart));
        };
        d.close = [this] { ++closed; };
        return d;
    }

    std::unique_ptr<AdminDictEditController> open(const char* dict) {
        auto c = std::make_unique<AdminDictEditController>(deps(dict));
        // The load is complete when this returns, so tests may edit at once. A dictionary expected
        // to fail needs a controller built from deps() directly.
        await(c->load());
        EXPECT_FALSE(c->state().get().failed) << dict;
        return c;
    }

    static AdminDictEdited named(const char* en, bool on = true, std::optional<DictFlagValues> values = std::nullopt) {
        AdminDictEdited e;
        // zh and en get the same text and ms an empty one, which the save must not store. Without
        // `values` the node's flags are left as they are.
        e.names = {{"zh", QString::fromUtf8(en)}, {"en", QString::fromUtf8(en)}, {"ms", QString()}};
        e.on = on;
        e.values = std::move(values);
        return e;
    }

    // The company, node 1 of the document dictionary, edited to ask for the KYC proof.
    void giveTheCompanyAnotherProof(AdminDictEditController& c) {
        // The answer is queued first and its flags filled in after, since parse needs the rule of
        // the loaded dictionary. The path {1} counts from zero: the second top-level node, whose
        // id is 2.
        answers << named("Company");
        DictFlagValues proof = DictFlagValues::parse({"type:3", "proof:doc", "badge:1"}, *c.state().get().doc.rule, 1);
        proof.proof = QStringLiteral("kyc");
        answers.last().values = proof;
        await(c.edit(QList<int>{1}));
    }

    // The name must be one the peer holds, since its dictionary is dereferenced here.
    const Json& stored(const char* name) { return dicts.dict(QString::fromLatin1(name))->data; }

    peer::AdminPeer staff;
    peer::AuthPeer plans{[] { return qint64(1'800'000'000'000); }};
    // Holds pointers to the two peers above, so it is declared after them and destroyed before
    // them.
    peer::AdminDictPeer dicts{&staff, &plans, nullptr};
    std::unique_ptr<AdminRepository> repository;
    QStringList posted, stepped, reloaded, said;
    QList<AdminDictSheetInput> sheets;
    QList<AdminDictEdited> answers;
    QList<Json> forms, filed;
    // Three cases: no value means the flows could not be read, an empty list means there is none
    // to start, and this default offers one.
    std::optional<QList<FlowStartItem>> startable = QList<FlowStartItem>{
        FlowStartItem{QStringLiteral("dict_flags"), QStringLiteral("Dictionary flags"), {}, QStringLiteral("flags"), {}, false}};
    // Unset, a request is filed as 7001. Set, it decides between a refusal and an unknown outcome.
    std::optional<Result> refuseStart;
    int conflictAsked = 0, discardAsked = 0, closed = 0;
    bool reloadOnConflict = true, discard = false;
};

}  // namespace

TEST_F(AdminDictEditTest, AddedRenamedMovedAndDisabledNodesSaveOnTheLoadedVersionAndTheAppCopyReloads) {
    auto c = open("apps_category");
    // Used in the order of the edits below: add, rename the first, switch off the second.
    answers << named("Finance") << named("Tools & utilities") << named("Life", false);
    await(c->edit(std::nullopt));  // a new top-level node
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].title, QStringLiteral("dict_add"));
    EXPECT_TRUE(sheets[0].on);
    EXPECT_FALSE(sheets[0].flagEdit) << "a dictionary without a rule has no flags to edit";
    await(c->edit(QList<int>{0}));  // rename 1
    EXPECT_EQ(sheets[1].names.value("en"), QStringLiteral("Tools"));
    await(c->edit(QList<int>{1}));  // disable 2
    // The new node has taken id 4 from nextid and stands last, at index 3; one step up gives the
    // order 1, 2, 4, 3.
    c->move({3}, -1);  // the new node up, above 3
    ASSERT_TRUE(c->state().get().dirty);
    EXPECT_EQ(c->label(4), QStringLiteral("Finance"));

    await(c->save());
    // Only the disabled node carries a state; nextid has gone from 4 to 5.
    EXPECT_EQ(stored("apps_category").dump(),
              R"({"nextid":5,"items":[{"id":1},{"id":2,"state":0},{"id":4},{"id":3}]})");
    const Json& names = dicts.dict(QStringLiteral("apps_category"))->names;
    EXPECT_EQ(names["en"]["1"], "Tools & utilities");
    EXPECT_EQ(names["en"]["4"], "Finance");
    EXPECT_FALSE(names["ms"].contains("4")) << "an empty name is not stored";
    EXPECT_EQ(dicts.bodies.value(QStringLiteral("/admin/dict/save")).last().value("version", std::string()), "1");
    EXPECT_EQ(c->state().get().doc.base, QStringLiteral("2"));
    EXPECT_FALSE(c->state().get().dirty);
    EXPECT_EQ(reloaded, QStringList{QStringLiteral("apps_category")});
    EXPECT_EQ(said, QStringList{QStringLiteral("saved")});

    // A second save runs on the new version.
    answers << named("Games!");
    // Index 3 now holds id 3. The save must send version 2; with the old 1 it would meet the
    // conflict question.
    await(c->edit(QList<int>{3}));
    await(c->save());
    EXPECT_EQ(dicts.dict(QStringLiteral("apps_category"))->version, 3);
}

TEST_F(AdminDictEditTest, ASecondAdministratorsSaveMeetsTheConflictQuestion) {
    auto c = open("apps_category");
    answers << named("Tools 1") << named("Tools 2");
    await(c->edit(QList<int>{0}));
    // Raises the stored version to 2 while the editor still holds 1, so the next two saves are
    // refused.
    ASSERT_TRUE(dicts.otherAdminSaves(QStringLiteral("apps_category")));
    reloadOnConflict = false;
    await(c->save());
    EXPECT_EQ(conflictAsked, 1);
    EXPECT_TRUE(c->state().get().dirty) << "declined: the edits stay";
    EXPECT_EQ(c->label(1), QStringLiteral("Tools 1"));
    EXPECT_TRUE(reloaded.isEmpty());

    reloadOnConflict = true;
    await(c->save());
    EXPECT_EQ(conflictAsked, 2);
    EXPECT_FALSE(c->state().get().dirty) << "the server's dictionary replaced the edits";
    // The edit is gone, so "Tools 2" is entered afresh on version 2 and goes through.
    EXPECT_EQ(c->label(1), QStringLiteral("Tools"));
    EXPECT_EQ(c->state().get().doc.base, QStringLiteral("2"));
    await(c->edit(QList<int>{0}));
    await(c->save());
    EXPECT_EQ(dicts.dict(QStringLiteral("apps_category"))->names["en"]["1"], "Tools 2");
}

TEST_F(AdminDictEditTest, AStepUpRefusalSwitchesToTheVerifiedSaveAndPostsNothingElse) {
    auto c = open("shop_carrier");
    EXPECT_FALSE(c->state().get().doc.stepup);
    answers << named("Pos Laju Express");
    await(c->edit(QList<int>{0}));
    // Drops the requests of the load, so that the save's own are all that is left to compare.
    posted.clear();
    await(c->save());
    EXPECT_EQ(posted, QStringList{QStringLiteral("/admin/dict/save")});
    EXPECT_TRUE(c->state().get().doc.stepup);
    EXPECT_TRUE(c->state().get().dirty);
    EXPECT_FALSE(c->state().get().saving);
    // The refused save stored nothing. doc.stepup is now set, and the next save goes through the
    // runner because of it.
    EXPECT_EQ(dicts.saves, 0);

    posted.clear();
    await(c->save());
    EXPECT_TRUE(posted.isEmpty()) << "the second save goes through the step-up runner only";
    EXPECT_EQ(stepped, QStringList{QStringLiteral("/admin/dict/save_stepup")});
    EXPECT_EQ(dicts.saves, 1);
    EXPECT_EQ(dicts.dict(QStringLiteral("shop_carrier"))->names["en"]["1"], "Pos Laju Express");
    EXPECT_FALSE(c->state().get().dirty);
    EXPECT_EQ(reloaded, QStringList{QStringLiteral("shop_carrier")});
}

TEST_F(AdminDictEditTest, AFlagChangeIsFiledAsARequestAndARefusalForFlagsInUseMarksTheirNodes) {
    auto c = open("entity_doc");
    // The company (2, in use) gets another proof; its child's flags stay.
    giveTheCompanyAnotherProof(*c);
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_TRUE(sheets[0].flagEdit);
    EXPECT_FALSE(sheets[0].flagEdit->typeFree) << "a loaded top-level node keeps its type";
    // Types 2 and 4 belong to other nodes. The company's own 3 is left out, or keeping it would
    // count as taking a used type.
    EXPECT_EQ(sheets[0].flagEdit->takenTypes, (QSet<qint64>{2, 4}));
    ASSERT_EQ(c->flagChanges().size(), 1);
    EXPECT_EQ(c->flagChanges()[0].after, (QStringList{"type:3", "proof:kyc", "badge:1"}));

    // The ids come once as a number and once as text; both must end up in inUseIds as numbers, so
    // 2 and "21" give 2 and 21.
    refuseStart = Result::fromMap(Json{{"state", -1}, {"code", 1000}, {"key", "dict.flags_in_use"},
                                       {"value", {{"args", {{"ids", {2, "21"}}}}}}});
    posted.clear();
    await(c->save());
    EXPECT_TRUE(posted.isEmpty()) << "nothing is posted to the save paths";
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0].value("dict", std::string()), "entity_doc");
    EXPECT_EQ(forms[0].value("base", std::string()), "1");
    EXPECT_EQ(forms[0].at("data").at("items").at(1).at("flags"), Json({"type:3", "proof:kyc", "badge:1"}));
    EXPECT_TRUE(forms[0].contains("names"));
    EXPECT_TRUE(c->state().get().inUse);
    EXPECT_EQ(c->state().get().inUseIds, (QSet<qint64>{2, 21}));
    EXPECT_TRUE(c->state().get().dirty) << "a refused request keeps the edits";
    EXPECT_FALSE(c->state().get().saving);

    refuseStart.reset();
    await(c->save());
    // Two, because the refused request was recorded too.
    ASSERT_EQ(filed.size(), 2);
    EXPECT_EQ(said.last(), QStringLiteral("dict_flags_started"));
    EXPECT_FALSE(c->state().get().dirty) << "the server's tree replaced the edits while the request waits";
    EXPECT_FALSE(c->state().get().inUse);
    EXPECT_TRUE(c->flagChanges().isEmpty());
    // Filing a request leaves the server's dictionary as it was, so no save is counted.
    EXPECT_EQ(dicts.saves, 0);
}

// A flag request sent without an answer may have been filed: said, and no second
// one is filed until the dictionary is loaded again.
TEST_F(AdminDictEditTest, AFlagRequestSentWithoutAnAnswerIsNotFiledAgainUntilTheNextLoad) {
    auto c = open("entity_doc");
    giveTheCompanyAnotherProof(*c);
    ASSERT_EQ(c->flagChanges().size(), 1);
    refuseStart = notKnownOutcome();
    await(c->save());
    ASSERT_EQ(filed.size(), 1);
    EXPECT_TRUE(c->state().get().flagsUnknown);
    EXPECT_EQ(said, QStringList{zk::tr(QStringLiteral("flow_request_unknown"))});
    EXPECT_FALSE(c->state().get().saving);
    // The next start would succeed, so it is the editor's flagsUnknown, not the script, that keeps
    // the second request back.
    refuseStart.reset();
    await(c->save());
    EXPECT_EQ(forms.size(), 1) << "a second request was offered";
    EXPECT_EQ(filed.size(), 1);

    // Loading also drops the edit, so the proof has to be changed again before a request can be
    // filed.
    await(c->load());
    EXPECT_FALSE(c->state().get().flagsUnknown);
    giveTheCompanyAnotherProof(*c);
    await(c->save());
    EXPECT_EQ(filed.size(), 2);
}

TEST_F(AdminDictEditTest, ThePlainSaveTheServerSendsToApprovalOpensTheRequestAndMissingFlowsWarn) {
    auto c = open("entity_doc");
    // Another administrator's flags reached the server: this save, flagless here, now changes them.
    ASSERT_TRUE(dicts.otherAdminSaves(QStringLiteral("entity_doc"), [](Json& data, Json&) {
        data["items"][0]["flags"] = Json{"type:2"};
    }));
    // Puts the version back to the one the editor loaded; otherwise the save would meet the
    // conflict question instead of the flag check.
    dicts.dict(QStringLiteral("entity_doc"))->version = 1;
    answers << named("Sole trader");
    await(c->edit(QList<int>{0}));
    ASSERT_TRUE(c->flagChanges().isEmpty());
    // No list at all and an empty list must give different messages, tried here one after the
    // other.
    startable.reset();
    await(c->save());
    EXPECT_EQ(dicts.bodies.value(QStringLiteral("/admin/dict/save")).size(), 1);
    EXPECT_EQ(said, QStringList{QStringLiteral("dict_flags_start_unknown")});
    startable = QList<FlowStartItem>{};
    await(c->save());
    EXPECT_EQ(said.last(), QStringLiteral("dict_flags_no_flow"));
    EXPECT_TRUE(forms.isEmpty());
    EXPECT_TRUE(c->state().get().dirty);
    EXPECT_EQ(dicts.saves, 0);
}

TEST_F(AdminDictEditTest, ANewNodeDismissedOrOnADeepLevelChangesNothing) {
    auto c = open("entity_doc");
    // `answers` is empty, so the sheet opens, gives no node and leaves the tree unchanged.
    await(c->edit(std::nullopt, QList<int>{0}));  // dismissed
    EXPECT_FALSE(c->state().get().dirty);
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_TRUE(sheets[0].flagEdit);
    EXPECT_EQ(sheets[0].flagEdit->layer, 2);
    EXPECT_FALSE(sheets[0].flagEdit->typeFree);
    EXPECT_TRUE(sheets[0].flagEdit->takenTypes.isEmpty());
    // maxdepth 2: a second-level node takes no child.
    await(c->edit(std::nullopt, QList<int>{0, 0}));
    EXPECT_EQ(sheets.size(), 1);
    // Rows run parent first, then its children: row 0 is a top-level node, row 1 its child,
    // already at the deepest level.
    const QList<AdminDictRow> rows = c->rows();
    EXPECT_TRUE(c->canAddChild(rows.at(0)));
    EXPECT_FALSE(c->canAddChild(rows.at(1)));
}

TEST_F(AdminDictEditTest, AQrKindOffersItsFormatPageOnlyOnceSaved) {
    peer::AdminDictPeer::Dict kinds;
    kinds.name = QStringLiteral("balance_qr_kind");
    kinds.maxdepth = 2;
    // Id 2 is a child of 1, and nextid 3 goes to the node added below.
    kinds.data = Json{{"nextid", 3}, {"items", {{{"id", 1}, {"children", {{{"id", 2}}}}}}}};
    kinds.names = Json{{"en", {{"1", "DuitNow"}}}};
    dicts.dicts.append(kinds);
    AdminDictEditDeps d = deps("balance_qr_kind");
    QList<std::pair<qint64, QString>> opened;
    d.openQrKind = [&opened](qint64 id, QString name) {
        opened.append({id, name});
        return readyTask(std::optional<bool>(true));
    };
    AdminDictEditController c(std::move(d));
    await(c.load());
    answers << named("TNG");
    await(c.edit(std::nullopt));
    const auto formats = [&c] {
        QList<qint64> out;
        for (const AdminDictRow& r : c.rows())
            if (c.canFormat(r)) out << r.id;
        return out;
    };
    EXPECT_EQ(formats(), QList<qint64>{1}) << "a child and an unsaved node offer none";
    await(c.save());
    EXPECT_EQ(formats(), (QList<qint64>{1, 3}));
    await(c.qrFormat(1));
    EXPECT_EQ(opened, (QList<std::pair<qint64, QString>>{{1, QStringLiteral("DuitNow")}}));
    // The format page belongs to the QR kinds, so a saved top-level node of this dictionary offers
    // none.
    auto other = open("apps_category");
    EXPECT_FALSE(other->canFormat(other->rows().first()));
}

TEST_F(AdminDictEditTest, LeavingWithUnsavedEditsAsksFirst) {
    auto c = open("apps_category");
    // `close` only counts here, so the controller lives on and leave() can be called again.
    await(c->leave());
    EXPECT_EQ(discardAsked, 0);
    EXPECT_EQ(closed, 1);
    c->move({0}, 1);
    await(c->leave());
    EXPECT_EQ(discardAsked, 1);
    EXPECT_EQ(closed, 1) << "declined: the editor stays with its edits";
    EXPECT_TRUE(c->state().get().dirty);
    discard = true;
    await(c->leave());
    EXPECT_EQ(closed, 2);
}

TEST_F(AdminDictEditTest, TheListReadsTheSummariesAndAnAccountWithoutStaffIsRefused) {
    AdminDictController list(repository.get(), {});
    await(list.load());
    ASSERT_EQ(list.state().get().items.size(), 3);
    EXPECT_EQ(list.state().get().items[2].name, QStringLiteral("entity_doc"));
    EXPECT_EQ(list.state().get().items[2].maxdepth, 2);

    // The peer looks the sn up per request, so the same repository is now refused.
    session.snValue = QStringLiteral("sn-2");  // signed in, not staff
    AdminDictController refused(repository.get(), {});
    await(refused.load());
    EXPECT_TRUE(refused.state().get().failed);
    ASSERT_TRUE(refused.state().get().failure);
    EXPECT_EQ(refused.state().get().failure->key(), QStringLiteral("system.permission_denied"));
    // Built directly, because open() expects the load to succeed.
    AdminDictEditController editor(deps("apps_category"));
    await(editor.load());
    EXPECT_TRUE(editor.state().get().failed);
}

TEST_F(AdminDictEditTest, ThePullAndTheRefreshKeyReadTheListAgainAlsoOverAnEmptyOne) {
    struct Case {
        const char* name;
        bool startEmpty;
    } cases[] = {{"over rows", false}, {"over the empty list", true}};
    const QList<peer::AdminDictPeer::Dict> seeded = dicts.dicts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The full set is put back later, so entity_doc, missing from both starts, shows that the
        // list was really read again.
        dicts.dicts = c.startEmpty ? QList<peer::AdminDictPeer::Dict>{} : seeded.mid(0, 1);
        auto list = std::make_unique<AdminDictController>(repository.get(), std::function<QCoro::Task<bool>(AdminDictSummary)>{});
        AdminDictView view(*list);
        view.resize(420, 700);
        view.show();
        list->onInit();
        ASSERT_TRUE(spinUntil([&] { return !list->loading().get(); }));
        ASSERT_NE(view.findChild<QWidget*>(c.startEmpty ? "admin_dict_empty" : "dict-apps_category"), nullptr);
        // A QPointer turns null if the widget is deleted, so a list rebuilt during the read cannot
        // pass as the old one by a reused address.
        QPointer<QScrollArea> scroll = view.findChild<QScrollArea*>("admin_dict_list");
        ASSERT_TRUE(scroll);

        // Another administrator's dictionary shows after the refresh key; the rows stay meanwhile.
        dicts.dicts = seeded;
        // Taken just before the key press, which must add exactly one request.
        const int asked = posted.count(QStringLiteral("/admin/dict/list"));
        QTest::keyClick(scroll.data(), Qt::Key_F5);
        // The empty case has no rows to keep, so only the new row and the request count are
        // checked there.
        if (!c.startEmpty) {
            EXPECT_TRUE(list->loading().get());
            EXPECT_EQ(view.findChild<QScrollArea*>("admin_dict_list"), scroll.data()) << "the list stays while it reads";
        }
        ASSERT_TRUE(spinUntil([&] { return view.findChild<QWidget*>("dict-entity_doc") != nullptr; }));
        EXPECT_EQ(posted.count(QStringLiteral("/admin/dict/list")), asked + 1);
        list->onClose();
    }
}

}  // namespace zk::test
