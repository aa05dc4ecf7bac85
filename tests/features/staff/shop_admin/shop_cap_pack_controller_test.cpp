#include "features/staff/shop_admin/shop_cap_pack_controller.h"

#include "peer/admin_peer.h"
#include "peer/shop_admin_peer.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_cap_pack_controller_test {

const QString kStaff = QStringLiteral("100000000000000021");

struct Server {
    peer::AdminPeer staff;
    peer::ShopAdminPeer admin{&staff};
    Server() {
        staff.setStaff(kStaff, {});
        admin.seedDemo();
    }
    Result call(const QString& path, const Json& body) {
        peer::PeerSession s;
        s.sn = kStaff;
        return Result::fromMap(admin.answer(path, body, s).map);
    }
};

QCoro::Task<Result> post(std::shared_ptr<Server> s, QString path, Json body) { co_return s->call(path, body); }

QCoro::Task<WriteOutcome<Json>> write(std::shared_ptr<Server> s, QString path, Json body) {
    const Result r = s->call(path, body);
    if (r.isSuccess()) co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
    co_return WriteOutcome<Json>::refused(r);
}

struct Fixture {
    std::shared_ptr<Server> server = std::make_shared<Server>();
    std::unique_ptr<ShopCapPackController> page;
    QList<ShopMetaQuestion> asked;
    bool answer = true;
    QList<std::pair<QString, MessageType>> toasts;
    std::optional<ShopPackState> pick;
    std::optional<QString> other;
    std::optional<bool> closed;

    explicit Fixture(const QString& id, std::function<void(Server&)> seed = {}) {
        if (seed) seed(*server);
        ShopAdminApi::Ops ops;
        auto s = server;
        ops.post = [s](QString path, Json body, bool) { return post(s, std::move(path), std::move(body)); };
        ops.write = [s](QString path, Json body) { return write(s, std::move(path), std::move(body)); };
        ShopCapPackDeps deps;
        deps.dictitem = id;
        deps.name = QStringLiteral("Cakes");
        deps.api = std::make_shared<ShopAdminApi>(std::move(ops));
        deps.ask = [this](ShopMetaQuestion q) -> QCoro::Task<bool> {
            asked.append(q);
            co_return answer;
        };
        deps.toast = [this](QString text, MessageType kind) { toasts.append({text, kind}); };
        deps.pickState = [this](QString, ShopPackState, bool) -> QCoro::Task<std::optional<ShopPackState>> { co_return pick; };
        deps.pickCategory = [this]() -> QCoro::Task<std::optional<QString>> { co_return other; };
        deps.categoryName = [](QString id) { return id == QLatin1String("4") ? QStringLiteral("Bakery") : QString(); };
        deps.done = [this](bool changed) { closed = changed; };
        page = std::make_unique<ShopCapPackController>(std::move(deps));
        page->onInit();
        EXPECT_TRUE(test::spinUntil([this] { return !page->loading(); }, 5000));
    }
    QCoro::Task<> set(const char* code, ShopPackState state) {
        pick = state;
        co_await page->pickState(QString::fromLatin1(code));
    }
    const ShopPackCap& cap(const char* code) const { return *page->bundle().cap(QString::fromLatin1(code)); }
    QString lastToast() const { return toasts.isEmpty() ? QString() : toasts.last().first; }
};

TEST(ShopCapPackPage, APackStartedFromTheParentIsSavedAndPublished) {
    Fixture f(QStringLiteral("42"));
    // Nothing of its own: what it inherits is shown read-only.
    EXPECT_FALSE(f.page->editable());
    EXPECT_EQ(f.page->statusText(), "shopadm_pack_inherit");
    EXPECT_FALSE(f.page->canSave());
    // The parent denies age_check: locked and shown denied.
    EXPECT_EQ(f.page->row(f.cap("age_check")).state, ShopPackState::deny);
    EXPECT_TRUE(f.page->row(f.cap("age_check")).locked);
    EXPECT_TRUE(f.page->row(f.cap("catalog")).locked);  // core

    test::await(f.page->startParent());
    ASSERT_TRUE(f.page->editable());
    EXPECT_EQ(f.page->statusText(), "shopadm_pack_inherit · shopadm_pack_new · shop_tpl_unsaved");
    EXPECT_TRUE(f.asked.isEmpty());
    EXPECT_EQ(f.page->shown().params["delivery"]["radius_km"], 10);  // the parameters come along

    // A must whose dependency is denied is refused and changes nothing.
    test::await(f.set("delivery", ShopPackState::deny));
    EXPECT_EQ(f.page->shown().stateOf("delivery"), ShopPackState::deny);
    EXPECT_TRUE(f.page->paramCaps().isEmpty());  // a denied capability's form goes
    test::await(f.set("booking", ShopPackState::must));
    EXPECT_EQ(f.lastToast(), "shopadm_pack_blocked");
    EXPECT_EQ(f.toasts.last().second, MessageType::warn);
    EXPECT_EQ(f.page->shown().stateOf("booking"), ShopPackState::allow);
    // Switched on again, and booking forced: its dependency comes along.
    test::await(f.set("delivery", ShopPackState::allow));
    test::await(f.set("booking", ShopPackState::must));
    EXPECT_EQ(f.lastToast(), "shopadm_pack_added_must");
    EXPECT_EQ(f.page->shown().stateOf("booking"), ShopPackState::must);

    // A parameter the server refuses is marked from its path.
    f.page->setParams(QStringLiteral("delivery"), Json{{"radius_km", 30}});
    f.server->admin.paramsSchema["delivery"][0]["max"] = "20";
    test::await(f.page->saveDraft());
    EXPECT_EQ(f.page->serverError(), "shopadm_pack_err_bad");
    EXPECT_EQ(f.page->paramErrors(QStringLiteral("delivery")).value(QStringLiteral("radius_km")), "shopadm_pack_err_here");
    EXPECT_TRUE(f.page->dirty());
    // A change of the value clears its mark; the body is saved in the catalogue's order.
    f.page->setParams(QStringLiteral("delivery"), Json{{"radius_km", 15}});
    EXPECT_TRUE(f.page->paramErrors(QStringLiteral("delivery")).isEmpty());
    test::await(f.page->saveDraft());
    ASSERT_TRUE(f.page->serverError().isEmpty());
    EXPECT_EQ(f.server->admin.bodies.value("/admin/shop/cappack/save").last().dump(),
              R"({"dictitem":"42","base_version":0,"body":{"on":[],"must":["delivery","booking"],"allow":["cod"],"deny":[],)"
              R"("params":{"delivery":{"radius_km":15}},"roles":[{"preset":"manager","perms":["product","order"],"seq":0},)"
              R"({"preset":"finance","perms":["finance"],"seq":1}]}})");
    EXPECT_FALSE(f.page->dirty());
    EXPECT_TRUE(f.page->canPublish());
    test::await(f.page->publish());
    ASSERT_EQ(f.asked.size(), 1);
    EXPECT_EQ(f.asked[0].title, "shopadm_pack_publish_title");
    ASSERT_TRUE(f.page->bundle().current.has_value());
    EXPECT_EQ(f.page->bundle().current->version, 1);
    EXPECT_TRUE(f.page->draftId().isEmpty());
    EXPECT_EQ(f.server->admin.metas.value("42").value("cap_pack", ""), f.page->bundle().current->packid.toStdString());
    test::await(f.page->leave());
    EXPECT_EQ(f.closed, true);
}

TEST(ShopCapPackPage, FailuresMarkTheRowsTheServerNames) {
    // Two capabilities the server holds in conflict: both rows say so.
    Fixture f(QStringLiteral("42"));
    test::await(f.page->startDefaults());
    f.server->admin.packCatalogue[4]["conflicts"] = Json::array({"cod"});  // booking and cod, unknown to the page
    test::await(f.set("cod", ShopPackState::on));
    test::await(f.set("booking", ShopPackState::on));
    test::await(f.page->saveDraft());
    EXPECT_EQ(f.page->serverError(), "shopadm_pack_err_conflict");
    EXPECT_TRUE(f.page->row(f.cap("booking")).marked);
    EXPECT_TRUE(f.page->row(f.cap("cod")).marked);
    EXPECT_TRUE(f.page->row(f.cap("booking")).why.startsWith("shopadm_pack_err_cap_with"));
    EXPECT_FALSE(f.page->row(f.cap("delivery")).marked);
    EXPECT_TRUE(f.page->dirty());  // the working copy survives
    // The next change clears the marks.
    test::await(f.set("booking", ShopPackState::allow));
    EXPECT_FALSE(f.page->row(f.cap("cod")).marked);
    // Starting again while editing asks before overwriting; declining keeps the copy.
    f.answer = false;
    const ShopPackBody before = f.page->shown();
    test::await(f.page->startDefaults());
    EXPECT_EQ(f.asked.last().title, "shopadm_pack_overwrite_title");
    EXPECT_TRUE(f.page->shown().same(before, f.page->bundle().order()));

    // Another staff member saved first: the conflict question, and a reread drops the copy.
    Fixture g(QStringLiteral("42"));
    test::await(g.page->startDefaults());
    g.server->admin.anotherStaffSavesFirst(QStringLiteral("/admin/shop/cappack/save"));
    g.answer = true;
    test::await(g.page->saveDraft());
    EXPECT_EQ(g.asked.last().title, "shop_conflict_title");
    EXPECT_FALSE(g.page->editable());

    // A category that denies cod: starting drops the body's own denies, applies its own and says so.
    Fixture h(QStringLiteral("13"));
    test::await(h.page->startDefaults());
    EXPECT_EQ(h.page->shown().stateOf("cod"), ShopPackState::deny);
    // Copying from a category with nothing to copy says so and keeps the copy.
    h.other = QStringLiteral("2");
    test::await(h.page->copyOther());
    EXPECT_EQ(h.lastToast(), "shopadm_pack_copy_none");
    EXPECT_TRUE(h.page->editable());
}

}  // namespace shop_cap_pack_controller_test
}  // namespace zk
