/*
 * Wires the admin console pages and the dictionary pages to their repositories. A dictionary save
 * goes out as a step-up write, while a change filed as a flow runs through three ports: list the
 * startable flows, open the form of the chosen one, then start it with the entered data. The
 * callbacks hold plain pointers, so the services behind them must outlive the pages.
 */
#include "app/startup/ui/register_admin_console_ui.h"

#include "core/keep_captures.h"
#include "features/staff/admin_console/ui/register_admin_dict_pages.h"
#include "features/staff/admin_console/ui/register_admin_console_pages.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/flow/engine/flow_registries.h"
#include "services/flow/engine/flow_zones.h"
#include "services/flow/engine/ui/flow_form_page.h"
#include "widgets/dict_service.h"
#include "platform/oauth/external_launchers.h"
#include "services/translate/server_translate_service.h"

namespace zk {

void registerAdminConsoleUi(AdminRepository* repository) {
    AdminConsolePagesDeps deps;
    deps.repository = repository;
    deps.appLang = [] { return ServerTranslateService::appLang(); };
    deps.openUrl = [](QString url) { return ExternalBrowserLauncher::openExternalUrl(url); };
    registerAdminConsolePages(std::move(deps));
}

void registerAdminDictUi(AdminDictUiDeps deps) {
    AdminDictPagesDeps pages;
    pages.repository = deps.repository;
    AdminDictEditDeps& e = pages.editor;
    // Copied out of deps because the callbacks run after this function has returned and its
    // parameter is gone.
    SysadminRepository* sysadmin = deps.sysadmin;
    const StepUpParts* stepUp = deps.stepUp;
    e.stepUp = [sysadmin, stepUp](QString path, Json body) {
        // The verifier is looked up at each save, since the dialog may join after registration;
        // until then a null one is passed on.
        return stepUpWrite(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, std::move(path), std::move(body));
    };
    FlowRepository* flows = deps.flows;
    e.startable = keepCaptures([flows]() -> QCoro::Task<std::optional<QList<FlowStartItem>>> {
        // No value means the flows could not be asked for, which differs from an empty list of
        // startable flows.
        if (!flows) co_return std::nullopt;
        co_return co_await loadStartableFlows(flows);
    });
    const FlowRegistries* registries = deps.registries;
    // Matches the lookup in openForm: an item without a registered form answers false in both.
    e.hasForm = [registries](const FlowStartItem& item) {
        return registries && registries->formOf(item.biztype, item.form) != nullptr;
    };
    e.openForm = keepCaptures([registries](Json initial, FlowStartItem item, std::function<QCoro::Task<bool>(Json)> submit) -> QCoro::Task<bool> {
        const FlowFormSpec* spec = registries ? registries->formOf(item.biztype, item.form) : nullptr;
        if (!spec) co_return false;
        // The copy lives in the coroutine's frame, so the open form does not depend on the
        // registry's entry staying put while it waits.
        const FlowFormSpec copy = *spec;
        co_return co_await openFlowForm(nullptr, std::move(initial), std::move(submit), copy, item.bizname);
    });
    e.startFlow = keepCaptures([flows, sysadmin, stepUp](FlowStartItem item, Json data) -> QCoro::Task<WriteOutcome<QString>> {
        // With no flow repository nothing is sent, and the outcome is the one for a left attempt.
        if (!flows) co_return WriteOutcome<QString>::left();
        // The dialog joins after the pages: read at each start. A request sent
        // without an answer is said by the editor.
        const StaffStepUpWrite steps =
            staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, StaffFailShown::unknownByPage);
        co_return co_await startFlow(flows, steps, std::move(item), std::move(data));
    });
    DictService* dicts = deps.dicts;
    e.reloadDict = [dicts](QString name) {
        // Runs detached, so the save does not wait for the reload; the name labels the task.
        if (dicts) runDetached(dicts->load(std::move(name), true), QStringLiteral("AdminDict.reload"));
    };
    e.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    e.presentLang = [] { return presentLanguageCode(); };
    e.openQrKind = deps.qrKind;
    registerAdminDictPages(std::move(pages));
}

}  // namespace zk
