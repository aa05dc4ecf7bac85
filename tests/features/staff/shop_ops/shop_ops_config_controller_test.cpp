// The configuration section over held replies: only the newest load lands, a
// refusal locks the page while another failure keeps what is shown, the start
// item is the first of its business type (none and unknown told apart), and a
// change opens its form once at a time with the segment's data, reloading
// only when the flow started. The page draws each card's value, remarks and
// actions from that state.
#include "features/staff/shop_ops/shop_ops_config_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_config_view.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/waker.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace zk {

namespace shop_ops_config_controller_test_detail {

// Runs what is queued, the page's rebuild and the removal of the widgets it replaced.
void settle() {
    for (int k = 0; k < 4; ++k) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct HeldLoad {
    std::shared_ptr<Waker> gate = std::make_shared<Waker>();
    std::optional<QList<AdminShopConfigSeg>> answer;
    QString key = QStringLiteral("shop.failed");
    QString message;
};

AdminShopConfigSeg seg(const char* name, const char* value, const char* remarks = "") {
    AdminShopConfigSeg s;
    s.name = QString::fromLatin1(name);
    s.seg = QString::fromLatin1(value);
    s.remarks = QString::fromLatin1(remarks);
    s.star = true;
    return s;
}

FlowStartItem item(const char* type, const char* name) {
    FlowStartItem i;
    i.biztype = QString::fromLatin1(type);
    i.bizname = QString::fromLatin1(name);
    i.form = QStringLiteral("change");
    return i;
}

struct Fixture {
    QList<std::shared_ptr<HeldLoad>> loads;
    std::shared_ptr<Waker> startableGate = std::make_shared<Waker>();
    std::optional<QList<FlowStartItem>> startable;
    struct Opened {
        FlowStartItem item;
        Json initial;
    };
    QList<Opened> opened;
    std::shared_ptr<Waker> formGate = std::make_shared<Waker>();
    FlowFiled formAnswer = FlowFiled::no;
    QStringList toasts, editors;
    std::unique_ptr<ShopOpsConfigController> c;

    explicit Fixture(bool editor = true) {
        ShopOpsConfigDeps d;
        d.configs = keepCaptures([this]() -> QCoro::Task<QList<AdminShopConfigSeg>> {
            auto held = std::make_shared<HeldLoad>();
            loads.append(held);
            co_await held->gate->next();
            if (!held->answer) throw AdminShopOpsError(held->key, held->message);
            co_return std::as_const(*held->answer);
        });
        d.startable = keepCaptures([this]() -> QCoro::Task<std::optional<QList<FlowStartItem>>> {
            co_await startableGate->next();
            co_return startable;
        });
        d.openForm = keepCaptures([this](QWidget*, FlowStartItem i, Json initial) -> QCoro::Task<FlowFiled> {
            opened.append({std::move(i), std::move(initial)});
            co_await formGate->next();
            co_return formAnswer;
        });
        if (editor)
            d.openEditor = [this](QString name) -> QCoro::Task<bool> {
                editors << name;
                co_return false;
            };
        d.toast = [this](const QString& key) { toasts << key; };
        c = std::make_unique<ShopOpsConfigController>(std::move(d));
    }
    void answer(int i, std::optional<QList<AdminShopConfigSeg>> segs, QString key = {}, QString message = {}) {
        loads[i]->answer = std::move(segs);
        if (!key.isEmpty()) loads[i]->key = key;
        loads[i]->message = message;
        loads[i]->gate->notify();
        settle();
    }
    void answerStartable(std::optional<QList<FlowStartItem>> items) {
        startable = std::move(items);
        startableGate->notify();
        settle();
    }
    const ShopOpsConfigState& s() const { return c->state().get(); }
};


TEST(ShopOpsConfigController, OnlyTheNewestLoadLandsAndFailuresKeepOrLockThePage) {
    Fixture f;
    f.c->start();
    f.c->start();  // once only
    settle();
    ASSERT_EQ(f.loads.size(), 1);
    EXPECT_TRUE(f.s().loading);
    f.c->reload();
    settle();
    ASSERT_EQ(f.loads.size(), 2);
    f.answer(1, QList<AdminShopConfigSeg>{seg("ShopOrderConfig", "{}"), seg("ShopFundConfig", "{}")});
    f.answer(0, QList<AdminShopConfigSeg>{seg("Stale", "{}")});
    ASSERT_EQ(f.s().segments.size(), 2);
    EXPECT_EQ(f.s().segments[0].name, QStringLiteral("ShopOrderConfig"));
    EXPECT_FALSE(f.s().loading);

    // Another failure keeps the segments and tells the server's message, else the generic one.
    f.c->reload();
    settle();
    EXPECT_EQ(f.s().segments.size(), 2);  // still shown while loading again
    f.answer(2, std::nullopt, QStringLiteral("system.busy"), QStringLiteral("Try later"));
    EXPECT_EQ(f.s().segments.size(), 2);
    EXPECT_EQ(f.s().errorText, QStringLiteral("Try later"));
    EXPECT_FALSE(f.s().denied);
    f.c->reload();
    settle();
    f.answer(3, std::nullopt);
    EXPECT_EQ(f.s().errorText, zk::tr(QStringLiteral("msg_load_failed")));

    // A refusal locks the page even with segments at hand.
    f.c->reload();
    settle();
    f.answer(4, std::nullopt, QStringLiteral("system.permission_denied"));
    EXPECT_TRUE(f.s().denied);

    // Closing drops a reply still on its way and empties the list.
    f.c->reload();
    settle();
    f.c->onClose();
    f.answer(5, QList<AdminShopConfigSeg>{seg("Late", "{}")});
    EXPECT_TRUE(f.s().segments.isEmpty());
}

TEST(ShopOpsConfigController, TheStartItemIsTheFirstOfItsTypeOrNoneOrUnknown) {
    const struct {
        const char* name;
        std::optional<QList<FlowStartItem>> items;
        std::optional<QString> bizname;
        bool unknown;
    } cases[] = {
        {"first_of_type",
         QList<FlowStartItem>{item("shop_export", "Export"), item("shop_config_change", "First"),
                              item("shop_config_change", "Second")},
         QStringLiteral("First"), false},
        {"not_offered", QList<FlowStartItem>{item("shop_export", "Export"), item("shop_config_changes", "Near")},
         std::nullopt, false},
        {"list_failed", std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.c->start();
        settle();
        f.answer(0, QList<AdminShopConfigSeg>{seg("ShopOrderConfig", "{}")});
        f.answerStartable(c.items);
        EXPECT_EQ(f.s().startItem ? std::optional<QString>(f.s().startItem->bizname) : std::nullopt, c.bizname) << c.name;
        EXPECT_EQ(f.s().flowsUnavailable, c.unknown) << c.name;
        EXPECT_EQ(f.s().segments.size(), 1) << c.name;  // the segments load either way
    }
}

TEST(ShopOpsConfigController, AChangeOpensOneFormWithTheSegmentsDataAndReloadsOnlyWhenStarted) {
    Fixture f;
    f.c->start();
    settle();
    const AdminShopConfigSeg order = seg("ShopOrderConfig", R"({"b":1,"a":{}})");
    const AdminShopConfigSeg raw = seg("ShopOpsConfig", "max=5");
    // No start item yet: nothing opens.
    runDetached(f.c->change(order, nullptr));
    settle();
    EXPECT_TRUE(f.opened.isEmpty());
    f.answer(0, QList<AdminShopConfigSeg>{order, raw});
    f.answerStartable(QList<FlowStartItem>{item("shop_config_change", "Configuration change")});

    runDetached(f.c->change(order, nullptr));
    settle();
    ASSERT_EQ(f.opened.size(), 1);
    EXPECT_TRUE(f.s().busy);
    EXPECT_EQ(f.opened[0].item.bizname, QStringLiteral("Configuration change"));
    EXPECT_EQ(f.opened[0].initial.dump(),
              R"({"name":"ShopOrderConfig","before":"{\"b\":1,\"a\":{}}","after":"{\n  \"b\": 1,\n  \"a\": {}\n}"})");
    runDetached(f.c->change(raw, nullptr));  // busy: the second does nothing
    settle();
    EXPECT_EQ(f.opened.size(), 1);
    // Closed without a start: no toast, no reload.
    f.formAnswer = FlowFiled::no;
    f.formGate->notify();
    settle();
    EXPECT_FALSE(f.s().busy);
    EXPECT_TRUE(f.toasts.isEmpty());
    EXPECT_EQ(f.loads.size(), 1);

    // A value that is not JSON goes in unchanged on both sides; a started flow toasts and reloads.
    runDetached(f.c->change(raw, nullptr));
    settle();
    ASSERT_EQ(f.opened.size(), 2);
    EXPECT_EQ(f.opened[1].initial.dump(), R"({"name":"ShopOpsConfig","before":"max=5","after":"max=5"})");
    f.formAnswer = FlowFiled::yes;
    f.formGate->notify();
    settle();
    EXPECT_EQ(f.toasts, QStringList{QStringLiteral("admin_shopcfg_started")});
    EXPECT_EQ(f.loads.size(), 2);
    EXPECT_FALSE(f.s().busy);
}

// A change sent without an answer may have been filed: it is said, and no
// change is offered until the page is loaded again.
TEST(ShopOpsConfigController, AChangeSentWithoutAnAnswerLocksTheChangesUntilTheNextLoad) {
    Fixture f;
    auto* view = new ShopOpsConfigView(*f.c);
    std::unique_ptr<QWidget> owner(view);
    f.c->start();
    settle();
    const AdminShopConfigSeg raw = seg("ShopOpsConfig", "max=5");
    f.answer(0, QList<AdminShopConfigSeg>{raw});
    f.answerStartable(QList<FlowStartItem>{item("shop_config_change", "Configuration change")});
    auto change = [&] { return view->findChild<QAbstractButton*>(QStringLiteral("admin_shopcfg_change_ShopOpsConfig")); };
    ASSERT_NE(change(), nullptr);
    EXPECT_TRUE(change()->isEnabled());
    runDetached(f.c->change(raw, nullptr));
    settle();
    f.formAnswer = FlowFiled::unknown;
    f.formGate->notify();
    settle();
    EXPECT_TRUE(f.s().unknown);
    EXPECT_TRUE(f.toasts.isEmpty()) << "told as started";
    EXPECT_EQ(f.loads.size(), 1);
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("admin_shopcfg_unknown")), nullptr);
    ASSERT_NE(change(), nullptr);
    EXPECT_FALSE(change()->isEnabled());
    runDetached(f.c->change(raw, nullptr));
    settle();
    EXPECT_EQ(f.opened.size(), 1) << "a second change was opened";

    f.c->reload();
    settle();
    f.answer(1, QList<AdminShopConfigSeg>{raw});
    EXPECT_FALSE(f.s().unknown);
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("admin_shopcfg_unknown")), nullptr);
    runDetached(f.c->change(raw, nullptr));
    settle();
    EXPECT_EQ(f.opened.size(), 2);
}

TEST(ShopOpsConfigView, CardsShowTheValueOnDemandAndTheEditorLinkOnlyWithoutRemarks) {
    Fixture f;
    auto* view = new ShopOpsConfigView(*f.c);
    std::unique_ptr<QWidget> owner(view);
    f.c->start();
    settle();
    AdminShopConfigSeg points = seg("ShopPointsConfig", R"([{"asset":"MYR","rate":100}])", "Rates");
    points.star = false;
    points.path = QStringLiteral("points_rates");
    f.answer(0, QList<AdminShopConfigSeg>{points, seg("ShopOpsConfig", "max=5"), seg("NewConfig", "{}", "Beta")});
    f.answerStartable(std::nullopt);
    auto find = [&](const QString& name) { return view->findChild<QWidget*>(name); };
    auto text = [&](const QString& name) {
        auto* l = view->findChild<QLabel*>(name);
        return l ? l->text() : QStringLiteral("<none>");
    };
    EXPECT_NE(find(QStringLiteral("admin_shopcfg_card_ShopPointsConfig")), nullptr);
    EXPECT_NE(find(QStringLiteral("admin_shopcfg_partial_ShopPointsConfig")), nullptr);
    EXPECT_NE(find(QStringLiteral("admin_shopcfg_star_ShopOpsConfig")), nullptr);
    EXPECT_EQ(text(QStringLiteral("admin_shopcfg_path_ShopPointsConfig")), zk::tr(QStringLiteral("admin_shopcfg_path_points_rates")));
    EXPECT_EQ(text(QStringLiteral("admin_shopcfg_remarks_ShopPointsConfig")), QStringLiteral("Rates"));
    // Remarks or the link to the editor, never both.
    EXPECT_EQ(find(QStringLiteral("admin_shopcfg_sys_ShopPointsConfig")), nullptr);
    EXPECT_NE(find(QStringLiteral("admin_shopcfg_remarks_fallback_ShopOpsConfig")), nullptr);
    EXPECT_NE(find(QStringLiteral("admin_shopcfg_sys_ShopOpsConfig")), nullptr);
    // The list check failed: the notice and no change buttons.
    EXPECT_NE(find(QStringLiteral("admin_shopcfg_start_unknown")), nullptr);
    EXPECT_EQ(find(QStringLiteral("admin_shopcfg_change_ShopOpsConfig")), nullptr);
    // Collapsed at first; expanded, JSON as the read-only tree and the rest raw.
    EXPECT_EQ(find(QStringLiteral("admin_shopcfg_tree_ShopPointsConfig")), nullptr);
    f.c->toggle(QStringLiteral("ShopPointsConfig"));
    f.c->toggle(QStringLiteral("ShopOpsConfig"));
    settle();
    EXPECT_NE(find(QStringLiteral("admin_shopcfg_tree_ShopPointsConfig")), nullptr);
    EXPECT_EQ(text(QStringLiteral("admin_shopcfg_raw_ShopOpsConfig")), QStringLiteral("max=5"));
    // Expanded cards stay so across a reload.
    f.c->reload();
    settle();
    f.answer(1, QList<AdminShopConfigSeg>{points});
    EXPECT_NE(find(QStringLiteral("admin_shopcfg_tree_ShopPointsConfig")), nullptr);
    f.c->toggle(QStringLiteral("ShopPointsConfig"));
    settle();
    EXPECT_EQ(find(QStringLiteral("admin_shopcfg_tree_ShopPointsConfig")), nullptr);

    // Without the editor point no link is drawn.
    Fixture bare(false);
    auto* plain = new ShopOpsConfigView(*bare.c);
    std::unique_ptr<QWidget> plainOwner(plain);
    bare.c->start();
    settle();
    bare.answer(0, QList<AdminShopConfigSeg>{seg("ShopOpsConfig", "max=5")});
    EXPECT_NE(plain->findChild<QWidget*>(QStringLiteral("admin_shopcfg_remarks_fallback_ShopOpsConfig")), nullptr);
    EXPECT_EQ(plain->findChild<QWidget*>(QStringLiteral("admin_shopcfg_sys_ShopOpsConfig")), nullptr);
}

}  // namespace shop_ops_config_controller_test_detail

}  // namespace zk
