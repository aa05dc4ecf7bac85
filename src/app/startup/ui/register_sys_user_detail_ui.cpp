/*
 * Registers an opener that pushes one account's detail page. Each opening builds a fresh set of
 * ports from a shared copy of the dependencies, so parts that arrive after registration are picked
 * up. Reads go straight to the sysadmin repository, and writes pass through the staff step-up.
 * Flow requests first resolve a startable entry and then file its form, using a step-up write of
 * their own that leaves an unknown outcome to the page.
 */
#include "app/startup/ui/register_sys_user_detail_ui.h"

#include "core/clock.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/staff/sysadmin/ui/initial_password_field.h"
#include "features/staff/sysadmin/ui/sys_user_detail_sheets.h"
#include "features/staff/sysadmin/ui/sys_user_detail_view.h"
#include "models/staff/admin/sys_role.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/chat/im/ui/copyable_id.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/flow/engine/flow_registries.h"
#include "services/flow/engine/flow_zones.h"
#include "services/flow/engine/ui/flow_form_page.h"
#include "widgets/kit_ports.h"
#include "widgets/session_pass_hasher.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QDateTime>
#include <QPointer>

#include <memory>
#include <stdexcept>

namespace zk {

namespace register_sys_user_detail_ui_detail {

QCoro::Task<bool> ask(ConfirmDialogArgs args) {
    Dialogs* dialogs = windowDialogs();
    // With no window to ask in, the answer is no, so a caller waiting for consent does not go
    // ahead.
    if (!dialogs) return readyTask(false);
    return dialogs->confirmDialog(std::move(args));
}

// The two flow ports are used in order: resolve yields the entry that file then takes. The write
// passed in is the one that reports unanswered requests differently, not the page's general one.
SysFlowPorts flowPorts(const SysUserDetailUiDeps& deps, StaffStepUpWrite stepUp) {
    SysFlowPorts f;
    FlowRepository* repository = deps.flows;
    const FlowRegistries* registries = deps.registries;
    // A coroutine lambda reads its captures from the closure, not from its own frame, so the
    // closure has to outlive each suspension; keepCaptures is there for that.
    f.resolve = keepCaptures([repository, registries](QString biztype) -> QCoro::Task<std::optional<FlowStartItem>> {
        if (!repository || !registries) co_return std::nullopt;
        std::optional<QList<FlowStartItem>> items;
        try {
            items = co_await loadStartableFlows(repository);
        } catch (const FlowMalformedReply&) {
            // A malformed reply ends like an absent list or a missing entry: the page gets no flow
            // to offer.
            co_return std::nullopt;
        }
        if (!items) co_return std::nullopt;
        for (const FlowStartItem& item : *items) {
            if (item.biztype != biztype) continue;
            // The first entry of the wanted type decides. If the list holds two of that type and
            // only the second has a registered form, the result is still nullopt, because the loop
            // stops at the first.
            if (!registries->formOf(item.biztype, item.form)) co_return std::nullopt;
            co_return item;
        }
        co_return std::nullopt;
    });
    f.file = keepCaptures([repository, registries, stepUp](FlowStartItem item, Json initial) -> QCoro::Task<FlowFiled> {
        // The form is looked up again because the resolved item carries its type and form name but
        // not the spec. Without a repository or a spec nothing is sent and the result is
        // FlowFiled::no.
        const FlowFormSpec* spec = registries ? registries->formOf(item.biztype, item.form) : nullptr;
        if (!repository || !spec) co_return FlowFiled::no;
        auto filing = fileFlowForm(nullptr, repository, stepUp, item, *spec, std::move(initial));
        co_return co_await filing;
    });
    f.toast = [](const QString& text) { SnackbarUtil::say(text, MessageType::success); };
    return f;
}

SysUserDetailPorts portsOf(const SysUserDetailUiDeps& deps) {
    SysUserDetailPorts p;
    SysadminRepository* sysadmin = deps.sysadmin;
    const StepUpParts* stepUpParts = deps.stepUp;
    // The dialog joins after the pages: read at each write.
    StaffStepUpWrite stepUp = [sysadmin, stepUpParts](QString path, Json body) {
        // The verifier is looked up inside the call, so a page opened before it was set can still
        // use it for a later write.
        return stepUpWrite(sysadmin, stepUpParts ? stepUpParts->verifier.get() : nullptr, std::move(path),
                           std::move(body));
    };
    p.load = [sysadmin](qint64 sn) { return sysadmin->user(sn); };
    p.write = stepUp;
    p.confirmRoles = [](QString title, QStringList lines) {
        ConfirmDialogArgs a;
        a.title = std::move(title);
        a.content = lines.join(QLatin1Char('\n'));
        return ask(std::move(a));
    };
    p.blockSheet = &showSysBlockSheet;
    p.confirmBlock = [](QString title, QString text, QString verb) {
        ConfirmDialogArgs a;
        a.title = std::move(title);
        a.content = std::move(text);
        a.confirmText = std::move(verb);
        a.danger = true;
        return ask(std::move(a));
    };
    const KitPorts* kit = deps.kit;
    p.hash = keepCaptures([kit](QString password) -> QCoro::Task<QString> {
        // Read at each hash, because the hasher may be set or replaced while the page is open.
        SessionPassHasher* hasher = kit ? kit->passHasher.get() : nullptr;
        // Thrown inside the coroutine, so the caller meets it on awaiting the task, not on calling
        // the port.
        if (!hasher) throw std::logic_error("no session to hash the password with");
        co_return co_await hasher->hashWithSalt(std::move(password), QString());
    });
    ClipboardGuard* clipboard = deps.clipboard;  // the session's, for the process
    p.resetSheet = [clipboard](QString name) { return showSysResetSheet(std::move(name), clipboard); };
    p.handover = [clipboard](SysHandover h) {
        h.clipboard = clipboard;
        return showHandover(std::move(h));
    };
    p.notice = [](const QString& text, bool success) {
        SnackbarUtil::say(text, success ? MessageType::success : MessageType::warn);
    };
    p.attemptStatus = [sysadmin](qint64 sn) { return sysadmin->attemptStatus(sn); };
    // The system clock stands in only for a missing time source; a source that is given must carry
    // a clock, since now dereferences it.
    const Clock* clock = deps.time ? deps.time->clock : &Clock::system();
    p.now = [clock] { return QDateTime::fromMSecsSinceEpoch(clock->nowMs()); };
    // A request filed without an answer is said on the page, which takes no second one.
    StaffStepUpWrite fileStepUp = [sysadmin, stepUpParts](QString path, Json body) {
        return stepUpWrite(sysadmin, stepUpParts ? stepUpParts->verifier.get() : nullptr, std::move(path),
                           std::move(body), {}, {}, StaffFailShown::unknownByPage);
    };
    p.flows = flowPorts(deps, std::move(fileStepUp));
    p.copy = &CopyableId::copy;
    return p;
}

}  // namespace register_sys_user_detail_ui_detail

void registerSysUserDetailUi(Registry& registry, SysUserDetailUiDeps deps) {
    namespace d = register_sys_user_detail_ui_detail;
    // The copy holds plain pointers and owns none of the parts, so they have to outlive the
    // opener.
    auto shared = std::make_shared<SysUserDetailUiDeps>(deps);
    SysUserDetailOpener opener;
    opener.open = [shared](qint64 sn, SysUser record, QHash<qint64, QString> roleNames) {
        SysUserDetailPorts ports = d::portsOf(*shared);
        if (!roleNames.isEmpty()) {
            // Set only when the opener brought names; otherwise the ports keep their own roleName.
            // With names for role 3 only, id 3 passes its name on and id 7 passes a null string,
            // for which roleDisplayName finds the text.
            ports.roleName = [names = std::move(roleNames)](qint64 id) { return roleDisplayName(id, names.value(id)); };
        }
        return pushSysUserDetail(sn, std::move(record), std::move(ports));
    };
    registry.put(std::make_unique<SysUserDetailOpener>(std::move(opener)), {}, true);
}

}  // namespace zk
