/*
 * Opens the template, field, rule and capability pack pages. Each opener fills a deps struct,
 * creates a controller and hands it to push(), which shows the view and returns the navigator's
 * untyped result as a task. The controller's done callback pops the page with a typed answer,
 * which a mapTask step unpacks for the caller. The controllers are created without a parent and
 * are deleted when their page is destroyed, so the callbacks reach them through a QPointer.
 * Without a root navigator an opener answers at once as if nothing had been changed.
 */
#include "features/staff/shop_admin/ui/open_shop_template_pages.h"

#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "features/staff/shop_admin/shop_field_edit_controller.h"
#include "features/staff/shop_admin/ui/shop_cap_pack_view.h"
#include "features/staff/shop_admin/ui/shop_attr_rule_view.h"
#include "features/staff/shop_admin/ui/shop_field_edit_view.h"
#include "features/staff/shop_admin/ui/shop_template_view.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace open_shop_template_pages_detail {

// Pushes controller's view as a full page; done pops it with the answer. held
// answers whether a back must go through onBack instead of closing at once.
template <typename C, typename V, typename R>
QCoro::Task<std::any> push(RootNavigator* nav, const QString& name, C* controller, std::function<void(std::function<void(R)>)> setDone,
                           std::function<bool()> held, std::function<void()> onBack) {
    auto* page = new QWidget;
    page->setObjectName(name + QStringLiteral("_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    // Runs before the view is built, so the view's constructor meets an initialised controller.
    controller->onInit();
    box->addWidget(new V(controller, page));
    QPointer<QWidget> shown = page;
    // The pop names no page, so a done call that comes when this page is hidden or gone is dropped
    // instead of closing another one. The any holds exactly an R, which the casts in editField()
    // and editRule() depend on.
    setDone([nav, shown](R answer) {
        if (shown && shown->isVisible()) nav->pop(std::any(std::move(answer)));
    });
    new AppBackGuard(page, std::move(held), std::move(onBack));
    // With the controller as context object, the connection ends if the controller goes first.
    // done is emptied before onClose() so that nothing run while closing can answer for a
    // destroyed page, and deleteLater() lets calls still on the stack return.
    QObject::connect(page, &QObject::destroyed, controller, [controller, setDone] {
        setDone({});
        controller->onClose();
        controller->deleteLater();
    });
    return nav->pushPlain(name, {}, page, {});
}

QCoro::Task<std::optional<ShopFieldEdit>> editField(std::shared_ptr<ShopAdminPagesDeps> deps, std::optional<ShopAdminField> field,
                                                    std::optional<ShopAdminField> twin, QStringList taken) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask(std::optional<ShopFieldEdit>());
    ShopFieldEditDeps d;
    d.field = std::move(field);
    d.twin = std::move(twin);
    d.taken = std::move(taken);
    d.ask = deps->ask;
    d.editOption = [](ShopLabels labels) { return shopOptionSheet(std::move(labels)); };
    d.pickDay = &pickDay;
    auto* controller = new ShopFieldEditController(std::move(d));
    QPointer<ShopFieldEditController> edit = controller;
    using Answer = std::optional<ShopFieldEdit>;
    auto pushing = push<ShopFieldEditController, ShopFieldEditView, Answer>(
        nav, QStringLiteral("shop_field"), controller,
        [edit](std::function<void(Answer)> done) {
            // push() comes here twice: with the popping callback at the start, and with an empty
            // one when the page is destroyed.
            if (edit) edit->setDone(std::move(done));
        },
        [edit] { return edit && edit->dirty(); },
        [edit] {
            // leave() is a coroutine and the back callback is not, so it is handed to launch()
            // instead of being awaited.
            if (edit) edit->launch(edit->leave());
        });
    return mapTask(std::move(pushing), [](std::any answer) {
        // The pointer form of any_cast gives null instead of throwing when the page was popped
        // with nothing or with another type. That becomes an empty Answer, which the template page
        // takes as left unchanged; an Answer holding an edit without a field is a deletion.
        const auto* got = std::any_cast<Answer>(&answer);
        return got ? *got : Answer();
    });
}

QCoro::Task<std::optional<ShopAttrRuleEdit>> editRule(std::optional<ShopAttrRule> rule, QList<ShopAdminField> fields) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask(std::optional<ShopAttrRuleEdit>());
    ShopAttrRuleDeps d;
    d.rule = std::move(rule);
    d.fields = std::move(fields);
    d.pickDay = &pickDay;
    auto* controller = new ShopAttrRuleController(std::move(d));
    QPointer<ShopAttrRuleController> edit = controller;
    using Answer = std::optional<ShopAttrRuleEdit>;
    // The hold check is constantly false and there is no back handler, so, unlike in the field
    // editor, a back closes the page without a question and the edits made in it are dropped.
    auto pushing = push<ShopAttrRuleController, ShopAttrRuleView, Answer>(
        nav, QStringLiteral("shopadm_rule"), controller,
        [edit](std::function<void(Answer)> done) {
            if (edit) edit->setDone(std::move(done));
        },
        [] { return false; }, {});
    return mapTask(std::move(pushing), [](std::any answer) {
        const auto* got = std::any_cast<Answer>(&answer);
        return got ? *got : Answer();
    });
}

}  // namespace open_shop_template_pages_detail

QCoro::Task<bool> openShopTemplate(std::shared_ptr<ShopAdminPagesDeps> deps, std::shared_ptr<ShopAdminApi> api,
                                   QString dictitem, QString name) {
    namespace d = open_shop_template_pages_detail;
    RootNavigator* nav = rootNavigator();
    // The API is required up front because push() calls onInit(), which starts the load at once.
    if (!nav || !api) return readyTask(false);
    ShopTemplateDeps t;
    t.dictitem = std::move(dictitem);
    t.name = std::move(name);
    t.api = std::move(api);
    t.ask = deps->ask;
    t.toast = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
    // The capture keeps the shared deps alive as long as the controller, well after this function
    // has returned. The rule editor needs none of them.
    t.editField = [deps](std::optional<ShopAdminField> field, std::optional<ShopAdminField> twin, QStringList taken) {
        return d::editField(deps, std::move(field), std::move(twin), std::move(taken));
    };
    t.editRule = [](std::optional<ShopAttrRule> rule, QList<ShopAdminField> fields) {
        return d::editRule(std::move(rule), std::move(fields));
    };
    auto* controller = new ShopTemplateController(std::move(t));
    QPointer<ShopTemplateController> edit = controller;
    auto pushing = d::push<ShopTemplateController, ShopTemplateView, bool>(
        nav, QStringLiteral("shop_tpl"), controller,
        [edit](std::function<void(bool)> done) {
            if (edit) edit->setDone(std::move(done));
        },
        // After a save the page answers true, so even a clean back goes through it.
        [edit] { return edit && (edit->dirty() || edit->changed()); },
        [edit] {
            if (edit) edit->launch(edit->leave());
        });
    return mapTask(std::move(pushing), [](std::any answer) { return overlayResultIsTrue(answer); });
}

QCoro::Task<bool> openShopCapPack(std::shared_ptr<ShopAdminPagesDeps> deps, std::shared_ptr<ShopAdminApi> api, QString dictitem,
                                  QString name, std::function<QString(QString id)> categoryName) {
    namespace d = open_shop_template_pages_detail;
    RootNavigator* nav = rootNavigator();
    if (!nav || !api) return readyTask(false);
    ShopCapPackDeps p;
    p.dictitem = std::move(dictitem);
    p.name = std::move(name);
    p.api = std::move(api);
    p.ask = deps->ask;
    p.toast = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
    p.pickState = deps->pickPackState;
    p.pickCategory = deps->pickCategory;
    p.categoryName = std::move(categoryName);
    auto* controller = new ShopCapPackController(std::move(p));
    QPointer<ShopCapPackController> edit = controller;
    // The hold check includes changed(), so a back after a save goes through leave() instead of
    // closing at once without an answer.
    auto pushing = d::push<ShopCapPackController, ShopCapPackView, bool>(
        nav, QStringLiteral("shopadm_pack"), controller,
        [edit](std::function<void(bool)> done) {
            if (edit) edit->setDone(std::move(done));
        },
        [edit] { return edit && (edit->dirty() || edit->changed()); },
        [edit] {
            if (edit) edit->launch(edit->leave());
        });
    return mapTask(std::move(pushing), [](std::any answer) { return overlayResultIsTrue(answer); });
}

}  // namespace zk
