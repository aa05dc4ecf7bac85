#include "features/staff/shop_admin/shop_admin_list_controller.h"

#include "core/registry.h"
#include "core/translator.h"
#include "peer/admin_peer.h"
#include "peer/shop_admin_peer.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>

#include <memory>

namespace zk {
namespace shop_admin_list_controller_test {

const QString kStaff = QStringLiteral("100000000000000021");

// The catalogue server answered in process, as the staff member; writes held until released.
struct Server {
    peer::AdminPeer staff;
    peer::ShopAdminPeer admin{&staff};
    QList<std::function<void()>> held;
    bool hold = false;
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

QCoro::Task<std::optional<Json>> write(std::shared_ptr<Server> s, QString path, Json body, ShopAdminApi::OnFail onFail) {
    if (s->hold) {
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        s->held.append([gate] { gate->finish(); });
        co_await gate->future();
    }
    const Result r = s->call(path, body);
    if (r.isSuccess()) co_return r.value().value_or(Json::object());
    if (onFail) onFail(r);
    co_return std::nullopt;
}

struct Fixture {
    std::shared_ptr<Server> server = std::make_shared<Server>();
    std::unique_ptr<ShopAdminListController> list;
    QStringList toasts;

    explicit Fixture(bool templateMode = false) {
        ShopAdminApi::Ops ops;
        auto s = server;
        ops.post = [s](QString path, Json body, bool) { return post(s, std::move(path), std::move(body)); };
        ops.stepUp = [s](QString path, Json body, ShopAdminApi::OnFail onFail) {
            return write(s, std::move(path), std::move(body), std::move(onFail));
        };
        ShopAdminListDeps deps;
        deps.dict = [s]() -> QCoro::Task<Result> {
            co_return Result::fromMap(Json{{"state", 1}, {"value", s->admin.dictDetail()}});
        };
        deps.api = std::make_shared<ShopAdminApi>(std::move(ops));
        deps.templateMode = templateMode;
        deps.toast = [this](QString text, MessageType) { toasts << text; };
        list = std::make_unique<ShopAdminListController>(std::move(deps));
        list->onInit();
        test::spinUntil([this] { return list->loadState().get() != LoadState::loading; });
    }
    std::optional<ShopAdminRow> row(const QString& id) const {
        for (const ShopAdminRow& r : list->rows())
            if (r.node.id == id) return r;
        return std::nullopt;
    }
};

TEST(ShopAdminList, CategoryRowsShowStatusInheritanceFlagsAgesAndBans) {
    Fixture f;
    ASSERT_EQ(f.list->loadState().get(), LoadState::ready);
    EXPECT_EQ(f.list->rows().size(), 13);
    // Food & Drinks has status 1; Wine & Spirits its own 2 with an age and bans; Coffee inherits 1.
    EXPECT_EQ(f.row("1")->subtitle, "dict_id · shop_cat_status_1");
    EXPECT_EQ(f.row("11")->subtitle, "dict_id · shop_admin_status_inherit");
    EXPECT_EQ(f.row("13")->subtitle,
              "dict_id · shop_cat_status_2 · shop_admin_sensitive · shop_admin_age_n · shop_admin_country_ban");
    EXPECT_EQ(f.row("22")->subtitle, "dict_id · shop_admin_banned");
    EXPECT_EQ(f.row("11")->indent, 40);
    EXPECT_EQ(f.row("1")->indent, 16);
    EXPECT_TRUE(f.toasts.isEmpty());
}

// Texts with their parameters put in, as the app's translator does.
class ParamTexts : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const QMap<QString, QString> texts{{"dict_id", "ID @id (@id)"}, {"shop_admin_age_n", "@n+"}};
        QString out = texts.value(key, key);
        for (auto it = params.begin(); it != params.end(); ++it) out.replace(QLatin1Char('@') + it.key(), it.value());
        return out;
    }
};

TEST(ShopAdminList, EveryRowShowsItsOwnIdAndAge) {
    ParamTexts texts;
    Registry::instance().bind<Translator>(&texts);
    {
        Fixture f;
        f.server->admin.metas.insert("41", Json{{"dictitem", "41"}, {"version", "1"}, {"min_age", 16}});
        f.list->reload();
        ASSERT_TRUE(test::spinUntil([&] { return f.row("41") && f.row("41")->subtitle.contains("16+"); }));
        ASSERT_FALSE(f.list->rows().isEmpty());
        for (const ShopAdminRow& r : f.list->rows())
            EXPECT_TRUE(r.subtitle.startsWith(QStringLiteral("ID %1 (%1)").arg(r.node.id))) << r.subtitle.toStdString();
        EXPECT_EQ(f.row("13")->subtitle, "ID 13 (13) · shop_cat_status_2 · shop_admin_sensitive · 18+ · shop_admin_country_ban");
        EXPECT_EQ(f.row("41")->subtitle.count("+"), 1);
    }
    Registry::instance().bind<Translator>(nullptr);
}

TEST(ShopAdminList, TemplateModeListsLeavesWithTheirPaths) {
    Fixture f(true);
    const QList<ShopAdminRow> rows = f.list->rows();
    EXPECT_EQ(rows.size(), 9);
    ASSERT_TRUE(f.row("41"));
    EXPECT_EQ(f.row("41")->title, f.row("41")->node.path);
    EXPECT_EQ(f.row("41")->title.count(QStringLiteral(" / ")), 1);
    EXPECT_EQ(f.row("41")->subtitle, "dict_id · shop_admin_tpl_set");
    EXPECT_EQ(f.row("42")->subtitle, "dict_id · shop_admin_tpl_none");
    EXPECT_FALSE(f.row("4"));
    EXPECT_EQ(f.row("41")->indent, 16);
    EXPECT_TRUE(f.list->scope().rootCatid.isEmpty());
    EXPECT_TRUE(f.server->admin.bodies.value("/admin/shop/category/scope/get").isEmpty());
}

TEST(ShopAdminList, RestoringTheWholeTreeSendsOneWriteAndAConflictRereads) {
    Fixture f;
    f.server->admin.scopeRoot = QStringLiteral("4");
    f.list->reload();
    test::spinUntil([&] { return f.list->scope().rootCatid == "4"; });
    EXPECT_EQ(f.row("4")->subtitle, "dict_id · shop_scope_root_tag");
    EXPECT_EQ(f.row("1")->subtitle, "dict_id · shop_scope_outside_tag · shop_cat_status_1");
    EXPECT_EQ(f.row("41")->subtitle, "dict_id");

    f.server->hold = true;
    f.list->launch(f.list->restoreAll());
    f.list->launch(f.list->restoreAll());  // the double tap
    ASSERT_TRUE(test::spinUntil([&] { return f.server->held.size() == 1; }));
    EXPECT_TRUE(f.list->restoring().get());
    f.server->hold = false;
    for (auto& release : f.server->held) release();
    ASSERT_TRUE(test::spinUntil([&] { return !f.list->restoring().get(); }));
    EXPECT_EQ(f.server->admin.writes("/admin/shop/category/scope/save"), 1);
    EXPECT_TRUE(f.list->scope().rootCatid.isEmpty());
    EXPECT_EQ(f.toasts, QStringList{"shop_scope_restored"});

    // Another staff member moved the scope meanwhile: the list reads everything again.
    f.server->admin.scopeRoot = QStringLiteral("2");
    f.server->admin.anotherStaffSavesFirst(QStringLiteral("/admin/shop/category/scope/save"));
    const int scopeReads = int(f.server->admin.bodies.value("/admin/shop/category/scope/get").size());
    test::await(f.list->restoreAll());
    EXPECT_EQ(f.server->admin.bodies.value("/admin/shop/category/scope/get").size(), scopeReads + 1);
    EXPECT_EQ(f.list->scope().rootCatid, "2");
}

TEST(ShopAdminList, AFailedReloadKeepsTheRowsAndToasts) {
    Fixture f;
    f.server->staff = peer::AdminPeer();  // nobody is staff any more
    f.list->reload();
    ASSERT_TRUE(test::spinUntil([&] { return !f.toasts.isEmpty(); }));
    EXPECT_EQ(f.list->loadState().get(), LoadState::ready);
    EXPECT_EQ(f.list->rows().size(), 13);
}

}  // namespace shop_admin_list_controller_test
}  // namespace zk
