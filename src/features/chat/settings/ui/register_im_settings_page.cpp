/*
 * Puts the settings page on its route and supplies the dialogs the controller needs but does not
 * know itself. Choices already set by the caller are kept; the filled-in deps then go to the
 * binding, which makes the controller that the page builder looks up.
 */
#include "features/chat/settings/ui/register_im_settings_page.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/chat/settings/ui/im_settings_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_select_field.h"

namespace zk {

namespace register_im_settings_detail {

// The caps as a one-choice sheet; none when dismissed.
QCoro::Task<std::optional<qint64>> pickCap(QList<qint64> caps, qint64 current) {
    AppSelectOptions<qint64> options;
    for (qint64 cap : caps) options.push_back(AppSelectOption<qint64>{cap, ImSettingsController::capText(cap)});
    const QString title = zk::tr(QStringLiteral("im_media_cache_cap"));
    // Only the chosen option's value is passed on; a dismissed sheet stays an empty result,
    // distinct from any cap.
    return mapTask(pickSelectOption<qint64>(nullptr, QStringLiteral("im_media_cap_"), std::move(options), title, current),
                   [](std::optional<AppSelectOption<qint64>> picked) {
                       return picked ? std::optional<qint64>(picked->value) : std::nullopt;
                   });
}

QCoro::Task<bool> confirm(ConfirmDialogArgs args) {
    Dialogs* dialogs = windowDialogs();
    // With no window to ask in, the answer is no, so nothing is cleared unasked.
    return dialogs ? dialogs->confirmDialog(std::move(args)) : readyTask(false);
}

}  // namespace register_im_settings_detail

void registerImSettingsPage(ImSettingsDeps deps) {
    if (!deps.pickCap) deps.pickCap = &register_im_settings_detail::pickCap;
    if (!deps.confirm) deps.confirm = &register_im_settings_detail::confirm;
    PageSpec entry;
    // The deps are captured by copy because the factory runs on later visits, after this function
    // has returned.
    entry.bindings.push_back(bindController<ImSettingsController>(
        [deps] { return std::make_unique<ImSettingsController>(deps); }, DepMode::create));
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new ImSettingsView(find<ImSettingsController>(), parent);
    };
    AppPages::setPage(RouteId::imSettings, std::move(entry));
}

}  // namespace zk
