/*
 * Builds the news console route: a binding that creates the controller with its dialogs, pickers
 * and sheets, and a page that joins the controller to the view's drawing parts. The dependencies
 * sit in one shared block because both steps run after registration has returned. The helpers turn
 * an absent window service into a plain "no" or "nothing chosen", so the controller needs no case
 * for it.
 */
#include "features/staff/admin_console/ui/register_admin_news_page.h"

#include "core/controller/base_binding.h"
#include "core/controller/dialogs.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/admin_console/admin_news_controller.h"
#include "features/staff/admin_console/ui/admin_news_view.h"
#include "features/staff/admin_console/ui/admin_words_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "widgets/fiat_picker.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/pick_reason_sheet.h"

#include <QPointer>

#include <memory>

namespace zk {

namespace register_admin_news_page_detail {

QCoro::Task<bool> confirmOpen(QString url) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) return readyTask(false);
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("admin_link_open_title"));
    args.content = url;  // the whole address, as it will open
    args.confirmText = zk::tr(QStringLiteral("admin_link_open"));
    return dialogs->confirmDialog(std::move(args));
}

QCoro::Task<std::optional<QString>> pickLanguage(QString value) {
    LanguagePicker* picker = kitPort(kitPorts().languagePicker);
    // Without a picker the answer is an empty optional, and the caller still gets a finished task.
    if (!picker) return readyTask(std::optional<QString>());
    return picker->pickLanguage(std::move(value), std::nullopt, {});
}

QCoro::Task<std::optional<AdminWordEdit>> editWord(std::optional<SensitiveWord> entry) {
    return mapTask(AppFormSheet::open(makeAdminWordSheet(entry)), [](std::any answer) {
        // The pointer form of any_cast gives null for an empty or differently typed answer instead
        // of throwing, so a sheet that ends without an AdminWordEdit becomes nullopt.
        const auto* edit = std::any_cast<AdminWordEdit>(&answer);
        return edit ? std::optional<AdminWordEdit>(*edit) : std::nullopt;
    });
}

void openPreview(QPointer<AdminNewsController> controller, const ReviewItem& item, const AdminNewsViewParts& parts) {
    RootNavigator* nav = rootNavigator();
    // The view part that calls this holds only a QPointer, so the controller may be gone by now;
    // it has to be tested before it is dereferenced below.
    if (!nav || !controller) return;
    QWidget* page = makeAdminNewsPreview(*controller, item, parts, [] {
        if (RootNavigator* n = rootNavigator()) n->pop({});
    });
    // Nothing waits for the preview's end; the task is let go when this function returns.
    auto shown = nav->pushPlain(QStringLiteral("admin_news_preview"), {}, page, {});
}

}  // namespace register_admin_news_page_detail

void registerAdminNewsPage(AdminNewsPageDeps deps) {
    namespace d = register_admin_news_page_detail;
    auto shared = std::make_shared<AdminNewsPageDeps>(std::move(deps));
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[shared](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A second run of the binding in the same scope keeps the controller that is there.
        if (routeScopeHolds<AdminNewsController>(registry, {})) return;
        BaseBinding<AdminNewsController>(
            [shared] {
                AdminNewsDeps n;
                n.repository = shared->repository;
                n.pickReason = [](QStringList presets) {
                    return pickReason(PickReasonArgs{zk::tr(QStringLiteral("admin_reject_title")), std::move(presets), true});
                };
                n.pickLanguage = d::pickLanguage;
                n.confirmOpen = d::confirmOpen;
                n.openUrl = shared->openUrl;
                n.newsConfig = shared->newsConfig;
                // The words section works on the same repository as the review queue.
                n.words.repository = shared->repository;
                n.words.editSheet = d::editWord;
                return std::make_unique<AdminNewsController>(std::move(n));
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [shared](const RoutePage& page, QWidget* parent) -> QWidget* {
        auto& controller = page.registry->find<AdminNewsController>();
        AdminNewsViewParts parts;
        parts.blocks = shared->blocks;
        parts.image = shared->image;
        parts.reportsPane = shared->reportsPane;
        QPointer<AdminNewsController> guard = &controller;
        // The lambda copies parts before the assignment takes place, so its copy has an empty
        // openPreview. The preview page therefore gets the drawing parts without a way to open a
        // further preview, and the callback does not contain itself.
        parts.openPreview = [guard, parts](const ReviewItem& item) { d::openPreview(guard, item, parts); };
        return new AdminNewsView(controller, parts, parent);
    };
    AppPages::setPage(RouteId::adminNews, std::move(spec));
}

}  // namespace zk
