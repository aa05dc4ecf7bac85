/*
 * Opens the pages for single parts of an industry template on top of its editor.
 * openShopIndustryPart picks controller and view by the part's name: sections, hours and caps get
 * a page of their own, the other known parts a list. The part controllers reach the editor through
 * callbacks that look it up on each call, so edits go into its document directly. An entry's page
 * instead works on a Json passed to it by value and answers the edited one, or none on back.
 */
#include "features/staff/shop_industry/ui/open_shop_industry_parts.h"

#include "core/ready_task.h"
#include "features/staff/shop_industry/shop_industry_part_controllers.h"
#include "features/staff/shop_industry/ui/shop_industry_list_page.h"
#include "features/staff/shop_industry/ui/shop_industry_part_pages.h"
#include "routing/root_navigator.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace open_shop_industry_parts_detail {

// A page holding view; the controller goes with it.
QWidget* hosted(BaseController* controller, QWidget* view) {
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(view);
    // The controller has no other owner once it is hosted, so this is where it is closed and
    // deleted. As the context object it also ends the connection if it is deleted first.
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->onClose();
        controller->deleteLater();
    });
    return page;
}

// An entry's page on its own route: the edited entry on confirm, none on back.
template <typename V, typename C>
QCoro::Task<std::optional<Json>> pushEntry(const QString& route, C* controller) {
    RootNavigator* nav = rootNavigator();
    if (!nav) {
        // The caller built the controller before the call and no page exists yet to delete it, so
        // it is deleted here. onInit has not run, so there is nothing to close.
        delete controller;
        return readyTask(std::optional<Json>());
    }
    controller->onInit();
    // The view's back callback pops with no value, so the cast below finds nothing and the result
    // is none.
    QWidget* page = hosted(controller, new V(controller, [nav] { nav->pop(); }));
    QPointer<QWidget> shown = page;
    controller->setDone([nav, shown](std::optional<Json> entry) {
        // A late confirm must not pop a page that has since come on top, so it counts only while
        // this one is visible.
        if (shown && shown->isVisible()) nav->pop(std::any(std::move(entry)));
    });
    return mapTask(nav->pushPlain(route, {}, page, {}), [](std::any answer) {
        if (const auto* entry = std::any_cast<std::optional<Json>>(&answer)) return *entry;
        return std::optional<Json>();
    });
}

QCoro::Task<std::optional<Json>> openOption(Json option) {
    return pushEntry<ShopIndustryOptView>(QStringLiteral("shoplib_industry_option"), new ShopIndustryOptController(std::move(option), {}));
}

QCoro::Task<std::optional<Json>> openOptgroup(Json group) {
    // The group's controller gets openOption, so an option opens as a further page above the group
    // and answers to the group, not to the list below.
    return pushEntry<ShopIndustryOgView>(QStringLiteral("shoplib_industry_optgroup"),
                                         new ShopIndustryOgController(std::move(group), &openOption, {}));
}

QCoro::Task<std::optional<Json>> openCfield(Json field) {
    return pushEntry<ShopIndustryCfView>(QStringLiteral("shoplib_industry_cfield"),
                                         new ShopIndustryCfController(std::move(field), &shopIndustryEditName, {}));
}

QCoro::Task<std::optional<Json>> openResgroup(Json group) {
    return pushEntry<ShopIndustryRgView>(QStringLiteral("shoplib_industry_resgroup"), new ShopIndustryRgController(std::move(group), {}));
}

QCoro::Task<std::optional<Json>> openProduct(ShopIndustryDocRef doc, ShopIndustryProdPorts ports, Json product) {
    // The choices are worked out from the document as it stands when the product is opened, so
    // changes made in other parts since the list was pushed are seen.
    return pushEntry<ShopIndustryProdView>(QStringLiteral("shoplib_industry_product"),
                                           new ShopIndustryProdController(std::move(product), shopIndustryProdChoices(doc()),
                                                                          std::move(ports), {}));
}

QCoro::Task<> pushList(RootNavigator* nav, const QString& route, ShopIndustryListSpec spec) {
    // Only deps is moved out of spec; title, prefix and hint are still read below.
    auto* controller = new ShopIndustryListController(std::move(spec.deps));
    controller->updateTitle(spec.title);
    controller->onInit();
    QWidget* page = hosted(controller, new ShopIndustryListView(controller, spec.prefix, spec.hint, [nav] { nav->pop(); }));
    // A list has no answer to give, so the any is dropped; its edits have gone through the
    // callbacks in its deps.
    return mapTask(nav->pushPlain(route, {}, page, {}), [](std::any) {});
}

}  // namespace open_shop_industry_parts_detail

QCoro::Task<> openShopIndustryPart(ShopIndustryEditController* editor, QString part, ShopIndustryCapsLoad caps,
                                   ShopIndustryProdPorts products) {
    namespace d = open_shop_industry_parts_detail;
    RootNavigator* nav = rootNavigator();
    // Without a navigator or an editor the task is already finished and no page is shown.
    if (!nav || !editor) return readyTask();
    QPointer<ShopIndustryEditController> edit = editor;
    // The editor stays under its parts' pages; the fallback map only answers a page that outlives it.
    auto fallback = std::make_shared<Json>(Json::object());
    // The explicit Json& matters: a deduced return type would be a plain Json, and edits would
    // land in a copy. The editor is looked up on each call, so the reference should not be kept
    // across a wait.
    ShopIndustryDocRef doc = [edit, fallback]() -> Json& { return edit ? edit->doc() : *fallback; };
    auto changed = [edit] {
        if (edit) edit->touch();
    };
    const QString route = QStringLiteral("shoplib_industry_") + part;
    if (part == QLatin1String("sections")) {
        auto* controller = new ShopIndustrySectionsController(doc, changed, &shopIndustryEditName);
        controller->onInit();
        QWidget* page = d::hosted(controller, new ShopIndustrySectionsView(controller, [nav] { nav->pop(); }));
        return mapTask(nav->pushPlain(route, {}, page, {}), [](std::any) {});
    }
    if (part == QLatin1String("hours")) {
        // Each level is tested before the next is read, since value() throws on anything but an
        // object. With no settings the defaults give {} twice and then an empty list; settings of
        // null also end in an empty list, while {"hours":{"week":[1]}} gives [1].
        auto week = [edit]() -> Json {
            if (!edit) return Json::array();
            const Json& settings = edit->doc().value("settings", Json::object());
            const Json& hours = settings.is_object() ? settings.value("hours", Json::object()) : Json::object();
            return hours.is_object() ? hours.value("week", Json::array()) : Json::array();
        };
        // Hours go back as one whole list through setWeek, not through doc and changed as in the
        // other parts.
        auto store = [edit](Json list) {
            if (edit) edit->setWeek(std::move(list));
        };
        auto* controller = new ShopIndustryWeekController(week, store);
        controller->onInit();
        QWidget* page = d::hosted(controller, new ShopIndustryWeekView(controller, [nav] { nav->pop(); }));
        return mapTask(nav->pushPlain(route, {}, page, {}), [](std::any) {});
    }
    if (part == QLatin1String("caps")) {
        auto* controller = new ShopIndustryCapsController(doc, changed, std::move(caps));
        controller->onInit();
        QWidget* page = d::hosted(controller, new ShopIndustryCapsView(controller, [nav] { nav->pop(); }));
        return mapTask(nav->pushPlain(route, {}, page, {}), [](std::any) {});
    }
    if (part == QLatin1String("products")) {
        // A product's page needs the document and the ports besides the entry, so a lambda binds
        // them; the other entry pages need the entry alone and are passed as plain functions.
        ShopIndustryEntryOpen open = [doc, products](Json product) { return d::openProduct(doc, products, std::move(product)); };
        return d::pushList(nav, route, shopIndustryProdList(doc, changed, products, std::move(open)));
    }
    if (part == QLatin1String("ship")) return d::pushList(nav, route, shopIndustryShipList(doc, changed));
    if (part == QLatin1String("optgroups")) return d::pushList(nav, route, shopIndustryOgList(doc, changed, &d::openOptgroup));
    if (part == QLatin1String("cfields")) return d::pushList(nav, route, shopIndustryCfList(doc, changed, &d::openCfield));
    if (part == QLatin1String("resgroups")) return d::pushList(nav, route, shopIndustryRgList(doc, changed, &d::openResgroup));
    // A part name that matches none of the above opens nothing and finishes at once.
    return readyTask();
}

}  // namespace zk
