/*
 * Runs a ShopTemplateController against an in-memory peer that plays the server, from loading
 * through editing and saving to publishing. Fixture connects the page's API to Server, which
 * answers by path and keeps the request bodies, and replaces the field and rule editors with
 * callbacks that return prepared answers. Edits change a working copy in the page; saveDraft
 * checks it and sends it, and publish sends just the id of the stored draft. Tests therefore set
 * fieldAnswer, ruleAnswer or answer before awaiting a call, then compare the page with what the
 * peer received.
 */
#include "features/staff/shop_admin/shop_template_controller.h"

#include "core/net/not_known.h"
#include "peer/admin_peer.h"
#include "peer/shop_admin_peer.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_template_controller_test {

const QString kStaff = QStringLiteral("100000000000000021");

// The demo data gives category 41 a published template and a stored draft, t41d, with the fields
// flour, weight and vegan; category 42 has nothing stored.
struct Server {
    peer::AdminPeer staff;
    // Takes the address of staff, so staff must be declared before it and the Server must not be
    // moved.
    peer::ShopAdminPeer admin{&staff};
    // The next writes are made but their answers are lost.
    bool loseAnswers = false;
    Server() {
        staff.setStaff(kStaff, {});
        admin.seedDemo();
    }
    // Answers at once, in a new session signed in as kStaff, the same id the constructor registers
    // with the staff peer.
    Result call(const QString& path, const Json& body) {
        peer::PeerSession s;
        s.sn = kStaff;
        return Result::fromMap(admin.answer(path, body, s).map);
    }
};

// Its parameters are taken by value, so the coroutine frame holds its own share of the server and
// its own path and body.
QCoro::Task<Result> post(std::shared_ptr<Server> s, QString path, Json body) { co_return s->call(path, body); }

// Turns the peer's answer into one of three outcomes: done, refused, or unknown when answers are
// being lost.
QCoro::Task<WriteOutcome<Json>> write(std::shared_ptr<Server> s, QString path, Json body) {
    // The call comes before the loseAnswers check, so the peer has already stored the write when
    // the caller hears that its outcome is unknown.
    const Result r = s->call(path, body);
    if (s->loseAnswers) co_return WriteOutcome<Json>::unknown(notKnownOutcome());
    // A success without a value becomes an empty object, so done always carries JSON.
    if (r.isSuccess()) co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
    co_return WriteOutcome<Json>::refused(r);
}

ShopAdminField field(const char* json) { return ShopAdminField::fromJson(Json::parse(json)); }

// A valid field whose key is not in the demo template. It leaves out unit, max and state, so the
// saved body shows what is filled in for them.
const char* kMaterial = R"({"key":"material","type":"single","label":{"zh":"材质","en":"Material","ms":"Bahan"},"required":true,
  "options":[{"id":1,"label":{"zh":"棉","en":"Cotton","ms":"Kapas"}},{"id":2,"label":{"zh":"麻","en":"Linen","ms":"Linen"}},
             {"id":3,"label":{"zh":"丝","en":"Silk","ms":"Sutera"}}]})";

struct Fixture {
    std::shared_ptr<Server> server = std::make_shared<Server>();
    std::unique_ptr<ShopTemplateController> page;
    QList<ShopMetaQuestion> asked;
    bool answer = true;
    QStringList toasts;
    std::optional<bool> closed;
    // What the editors answer next; none: left without confirming.
    std::optional<ShopFieldEdit> fieldAnswer;
    std::optional<ShopAttrRuleEdit> ruleAnswer;
    // What the page handed to the field editor on one opening, kept so that a test can check the
    // twin and the taken keys.
    struct Opened {
        std::optional<ShopAdminField> field, twin;
        QStringList taken;
    };
    QList<Opened> opened;

    explicit Fixture(const QString& id = QStringLiteral("41")) {
        ShopAdminApi::Ops ops;
        // The operations share ownership of the server instead of reaching it through this, so it
        // lives as long as the API that calls it.
        auto s = server;
        ops.post = [s](QString path, Json body, bool) { return post(s, std::move(path), std::move(body)); };
        ops.write = [s](QString path, Json body) { return write(s, std::move(path), std::move(body)); };
        ShopTemplateDeps deps;
        deps.dictitem = id;
        deps.name = QStringLiteral("Bakery");
        deps.api = std::make_shared<ShopAdminApi>(std::move(ops));
        deps.ask = [this](ShopMetaQuestion q) -> QCoro::Task<bool> {
            asked.append(q);
            co_return answer;
        };
        deps.toast = [this](QString text, MessageType) { toasts << text; };
        deps.editField = [this](std::optional<ShopAdminField> f, std::optional<ShopAdminField> twin,
                                QStringList taken) -> QCoro::Task<std::optional<ShopFieldEdit>> {
            opened.append(Opened{f, twin, taken});
            co_return fieldAnswer;
        };
        deps.editRule = [this](std::optional<ShopAttrRule>, QList<ShopAdminField>) -> QCoro::Task<std::optional<ShopAttrRuleEdit>> {
            co_return ruleAnswer;
        };
        deps.done = [this](bool changed) { closed = changed; };
        page = std::make_unique<ShopTemplateController>(std::move(deps));
        page->onInit();
        // Loading runs on after onInit, so the constructor waits up to 5000 ms for it and tests
        // start on a loaded page. The check is an EXPECT because gtest's ASSERT macros return from
        // the function, which a constructor does not allow.
        EXPECT_TRUE(test::spinUntil([this] { return !page->loading(); }, 5000));
    }
    QStringList keys() const {
        QStringList out;
        for (const ShopAdminField& f : page->fields()) out << f.key;
        return out;
    }
    int writes(const char* path) const { return server->admin.writes(QString::fromLatin1(path)); }
};

TEST(ShopTemplatePage, TheDraftIsEditedSavedAndPublished) {
    Fixture f;
    // The stored draft is the working copy, not the published template.
    EXPECT_EQ(f.keys(), (QStringList{"flour", "weight", "vegan"}));
    EXPECT_EQ(f.page->draftId(), "t41d");
    EXPECT_EQ(f.page->statusText(), "shop_tpl_current · shop_tpl_has_draft");
    // An unchanged stored draft can be published, but there is nothing to save; after an edit
    // publishing is blocked until the draft is saved.
    EXPECT_TRUE(f.page->canPublish());
    EXPECT_FALSE(f.page->canSave());

    // A published field opens with its twin and the other keys taken.
    f.fieldAnswer.reset();
    test::await(f.page->edit(0));
    ASSERT_EQ(f.opened.size(), 1);
    ASSERT_TRUE(f.opened[0].twin.has_value());
    EXPECT_EQ(f.opened[0].twin->key, "flour");
    // Its own key, flour, is left out, or confirming the field with its key unchanged would count
    // as a duplicate.
    EXPECT_EQ(f.opened[0].taken, (QStringList{"weight", "vegan"}));
    EXPECT_FALSE(f.page->dirty());  // left without confirming: nothing changes

    // Position -1 opens the editor without a field, and the confirmed one goes to the end of the
    // list.
    f.fieldAnswer = ShopFieldEdit{field(kMaterial)};
    test::await(f.page->edit(-1));
    EXPECT_FALSE(f.opened.last().field.has_value());
    EXPECT_EQ(f.opened.last().taken, (QStringList{"flour", "weight", "vegan"}));
    EXPECT_EQ(f.keys(), (QStringList{"flour", "weight", "vegan", "material"}));
    EXPECT_TRUE(f.page->dirty());
    // Publishing sends a template id and no fields, so with unsaved edits it would publish the
    // stored draft without them.
    EXPECT_FALSE(f.page->canPublish());
    EXPECT_EQ(f.page->statusText(), "shop_tpl_current · shop_tpl_has_draft · shop_tpl_unsaved");

    test::await(f.page->saveDraft());
    ASSERT_EQ(f.writes("/admin/shop/template/save"), 1);
    const Json body = f.server->admin.bodies.value("/admin/shop/template/save").last();
    EXPECT_EQ(body["dictitem"], "41");
    EXPECT_EQ(body["base_version"], 1);
    // Compares the exact text, so member order counts too. The omitted unit, max and state go out
    // as an empty string, 0 and 1, and no default is written when the field has none.
    EXPECT_EQ(body["fields"][3].dump(),
              R"({"key":"material","type":"single","unit":"","required":true,"filterable":false,"searchable":false,"max":0,)"
              R"("state":1,"label":{"zh":"材质","en":"Material","ms":"Bahan"},"options":[{"id":1,"label":{"zh":"棉","en":"Cotton","ms":"Kapas"},"state":1},)"
              R"({"id":2,"label":{"zh":"麻","en":"Linen","ms":"Linen"},"state":1},{"id":3,"label":{"zh":"丝","en":"Silk","ms":"Sutera"},"state":1}],)"
              R"("locked":false,"sku":false,"rkind":0})");
    EXPECT_FALSE(f.page->dirty());
    EXPECT_TRUE(f.page->changed());
    // Saving gives the draft a new id, so the id expected in the publish request has to be read
    // after the save.
    EXPECT_NE(f.page->draftId(), "t41d");
    EXPECT_TRUE(f.page->canPublish());
    EXPECT_EQ(f.toasts, QStringList{"shop_tpl_draft_saved"});

    const QString draft = f.page->draftId();
    Json published;
    // Copies the template as the peer published it, so version and fields are checked on the
    // server's side as well as in the page's reread.
    f.server->admin.onTemplatePublished = [&published](const QString&, const Json& t) { published = t; };
    test::await(f.page->publish());
    // Publishing asks first; the fixture's answer is true unless a test changes it.
    ASSERT_EQ(f.asked.size(), 1);
    EXPECT_EQ(f.asked[0].title, "shop_tpl_publish_title");
    EXPECT_EQ(f.server->admin.bodies.value("/admin/shop/template/publish").last().dump(), R"({"templateid":")" + toStd(draft) + R"("})");
    EXPECT_EQ(published["version"], 2);
    EXPECT_EQ(published["fields"].size(), 4u);
    // Read again: no draft, the new version published.
    EXPECT_TRUE(f.page->draftId().isEmpty());
    EXPECT_EQ(f.page->statusText(), "shop_tpl_current");
    ASSERT_TRUE(f.page->bundle().current.has_value());
    EXPECT_EQ(f.page->bundle().current->version, 2);
    EXPECT_EQ(f.keys(), (QStringList{"flour", "weight", "vegan", "material"}));

    test::await(f.page->leave());
    // done receives true because a draft was saved while the page was open, even though nothing is
    // unsaved now.
    EXPECT_EQ(f.closed, true);
    EXPECT_TRUE(f.asked.size() == 1);  // clean: no question
}

TEST(ShopTemplatePage, ChecksMarkTheRowAndSendNothing) {
    Fixture f;
    // Deleting a published field: the whole list fails, no row marked.
    f.fieldAnswer = ShopFieldEdit{std::nullopt};
    test::await(f.page->edit(0));
    EXPECT_EQ(f.keys(), (QStringList{"weight", "vegan"}));
    // Read before the save and compared with greater-than, so the test relies on the counter
    // rising and not on its value.
    int reveals = f.page->reveals().get();
    test::await(f.page->saveDraft());
    EXPECT_EQ(f.page->notice(), "shop_err_field_removed");
    // The removed field has no row left to mark, so the mark stays at -1 and the notice alone
    // reports the failure.
    EXPECT_EQ(f.page->badField(), -1);
    EXPECT_GT(f.page->reveals().get(), reveals);
    EXPECT_EQ(f.writes("/admin/shop/template/save"), 0);

    // A field of its own failing marks its row; an edit clears the mark and the notice.
    Fixture g;
    // The prepared answer skips the field editor's own checks, so the capital in Bad reaches the
    // page and is refused on save. The new field sits at position 3, after flour, weight and
    // vegan.
    g.fieldAnswer = ShopFieldEdit{field(R"({"key":"Bad","type":"text","label":{"zh":"a","en":"a","ms":"a"}})")};
    test::await(g.page->edit(-1));
    test::await(g.page->saveDraft());
    EXPECT_EQ(g.page->badField(), 3);
    EXPECT_EQ(g.page->notice(), "shop_err_key");
    g.fieldAnswer = ShopFieldEdit{field(R"({"key":"good","type":"text","label":{"zh":"a","en":"a","ms":"a"}})")};
    // Position 3 replaces the refused field where it stands.
    test::await(g.page->edit(3));
    EXPECT_EQ(g.page->badField(), -1);
    EXPECT_TRUE(g.page->notice().isEmpty());

    // A rule naming a field since removed fails on save and marks its row.
    ShopAttrRule rule;
    // No field has the key gone, while weight exists, so the condition half of the rule is the one
    // that fails.
    rule.ifKey = QStringLiteral("gone");
    rule.ifOp = QStringLiteral("eq");
    rule.ifValue = Json(true);
    rule.thenKey = QStringLiteral("weight");
    g.ruleAnswer = ShopAttrRuleEdit{rule};
    test::await(g.page->editRule(-1));
    ASSERT_EQ(g.page->rules().size(), 1);
    test::await(g.page->saveDraft());
    EXPECT_EQ(g.page->badRule(), 0);
    EXPECT_EQ(g.page->notice(), "shopadm_rule_err_if");
    EXPECT_EQ(g.writes("/admin/shop/template/save"), 0);
    // As with fields, an edit with nothing inside deletes the rule; its mark goes with it.
    g.ruleAnswer = ShopAttrRuleEdit{std::nullopt};
    test::await(g.page->editRule(0));
    EXPECT_TRUE(g.page->rules().isEmpty());
    EXPECT_EQ(g.page->badRule(), -1);
}

TEST(ShopTemplatePage, ServerFailuresKeepTheWorkingCopy) {
    // Another staff member saved first: the notice, the question, and a reread drops the copy.
    Fixture f;
    f.fieldAnswer = ShopFieldEdit{field(kMaterial)};
    test::await(f.page->edit(-1));
    f.server->admin.anotherStaffSavesFirst(QStringLiteral("/admin/shop/template/save"));
    // Declining the question keeps the unsaved copy with all four fields.
    f.answer = false;
    test::await(f.page->saveDraft());
    EXPECT_EQ(f.page->notice(), "shop_err_conflict");
    ASSERT_EQ(f.asked.size(), 1);
    EXPECT_EQ(f.asked[0].title, "shop_conflict_title");
    EXPECT_TRUE(f.page->dirty());  // declined: the copy and the notice stay
    EXPECT_EQ(f.keys().size(), 4);
    // The conflict is set up anew for the second save, which this time is answered with yes.
    f.server->admin.anotherStaffSavesFirst(QStringLiteral("/admin/shop/template/save"));
    f.answer = true;
    test::await(f.page->saveDraft());
    EXPECT_FALSE(f.page->dirty());
    // The reread replaced the working copy with the server's draft, so the added material field is
    // gone.
    EXPECT_EQ(f.keys(), (QStringList{"flour", "weight", "vegan"}));
    EXPECT_TRUE(f.page->notice().isEmpty());

    // A key in the table shows its text; one outside it changes nothing.
    Fixture g;
    g.fieldAnswer = ShopFieldEdit{field(kMaterial)};
    test::await(g.page->edit(-1));
    g.server->admin.refuseNext(QStringLiteral("/admin/shop/template/save"), QStringLiteral("shop.category_not_found"));
    test::await(g.page->saveDraft());
    EXPECT_EQ(g.page->notice(), "shop_err_category_not_found");
    EXPECT_TRUE(g.page->dirty());
    EXPECT_FALSE(g.page->busy());
    g.server->admin.refuseNext(QStringLiteral("/admin/shop/template/save"), QStringLiteral("system.strange"));
    test::await(g.page->saveDraft());
    EXPECT_TRUE(g.page->notice().isEmpty());  // cleared as the save began, and nothing shown for it
    EXPECT_TRUE(g.page->dirty());
    // Both saves were refused, so nothing on the server changed through this page.
    EXPECT_FALSE(g.page->changed());
}

TEST(ShopTemplatePage, ALostAnswerRereadsWhatIsStored) {
    Fixture f;
    f.fieldAnswer = ShopFieldEdit{field(kMaterial)};
    test::await(f.page->edit(-1));
    ASSERT_TRUE(f.page->dirty());
    // Stays on for the rest of the test, so the publish below loses its answer as well.
    f.server->loseAnswers = true;
    test::await(f.page->saveDraft());
    ASSERT_EQ(f.writes("/admin/shop/template/save"), 1);
    // The save was made: the reread draft holds it, and the page says the outcome was not known.
    EXPECT_EQ(f.page->notice(), "stepup_outcome_unknown");
    EXPECT_EQ(f.keys(), (QStringList{"flour", "weight", "vegan", "material"}));
    EXPECT_FALSE(f.page->dirty());
    // An unknown outcome counts as a change, since the write may have been made, and here it was.
    EXPECT_TRUE(f.page->changed());
    EXPECT_TRUE(f.toasts.isEmpty());

    // The number of reads before publishing; a larger one afterwards shows that the page read the
    // template again after the lost answer.
    const int reads = f.server->admin.bodies.value("/admin/shop/template/get").size();
    test::await(f.page->publish());
    EXPECT_EQ(f.writes("/admin/shop/template/publish"), 1);
    EXPECT_EQ(f.page->notice(), "stepup_outcome_unknown");
    EXPECT_GT(f.server->admin.bodies.value("/admin/shop/template/get").size(), reads);
    EXPECT_TRUE(f.toasts.isEmpty());
}

TEST(ShopTemplatePage, LeavingWhileChangedAsks) {
    Fixture f(QStringLiteral("42"));
    // Nothing stored yet: no fields, no rule can be added, nothing to publish.
    EXPECT_EQ(f.page->statusText(), "shop_tpl_none");
    // A rule needs a field to refer to; adding a single one is enough to allow it.
    EXPECT_FALSE(f.page->canAddRule());
    EXPECT_FALSE(f.page->canPublish());
    f.fieldAnswer = ShopFieldEdit{field(kMaterial)};
    test::await(f.page->edit(-1));
    EXPECT_TRUE(f.page->canAddRule());
    f.answer = false;
    test::await(f.page->leave());
    ASSERT_EQ(f.asked.size(), 1);
    EXPECT_EQ(f.asked[0].title, "sys_discard_title");
    EXPECT_FALSE(f.closed.has_value());
    f.answer = true;
    test::await(f.page->leave());
    // Closed with false: the edit was discarded and nothing had been saved.
    EXPECT_EQ(f.closed, false);

    // Sixty fields: no more can be added.
    Fixture g(QStringLiteral("42"));
    for (int i = 0; i < ShopAdminLimits::kMaxFields; ++i) {
        ShopAdminField x = field(kMaterial);
        // The keys f0, f1 and so on keep the fields distinct, as they would otherwise all be
        // called material.
        x.key = QStringLiteral("f") + QString::number(i);
        g.fieldAnswer = ShopFieldEdit{x};
        // Checked before each addition, so the last pass proves that there is still room with one
        // field fewer than the limit.
        EXPECT_TRUE(g.page->canAddField()) << i;
        test::await(g.page->edit(-1));
    }
    EXPECT_FALSE(g.page->canAddField());
}

}  // namespace shop_template_controller_test
}  // namespace zk
