/*
 * Runs an editor's writes and its closing as coroutines that the editor may not outlive.
 * sysChainSendAndClose goes through sysChainHeldSend, which raises the owner's flag, awaits the
 * model's send and lowers the flag again. sysChainLeave learns of a running write through its busy
 * callback. After an await the owner is tested before its flags or callbacks are used.
 */
#include "features/staff/sys_chain/sys_chain_editing.h"

#include "core/translator.h"

namespace zk {

QCoro::Task<bool> sysChainHeldSend(SysChainHold hold, SysChainModel* model,
                                   std::function<SysChainRepository::Write(QString rev)> make) {
    if (!hold.owner || !model) co_return false;
    *hold.flag = true;
    if (hold.raised) hold.raised();
    bool ok = false;
    try {
        ok = co_await model->send(std::move(make));
    } catch (...) {
        if (hold.owner) {
            *hold.flag = false;
            if (hold.lowered) hold.lowered();
        }
        throw;
    }
    if (!hold.owner) co_return ok;
    *hold.flag = false;
    if (hold.lowered) hold.lowered();
    co_return ok;
}

QCoro::Task<bool> sysChainSendAndClose(SysChainHold hold, SysChainModel* model,
                                       std::function<SysChainRepository::Write(QString rev)> make,
                                       const SysChainSheetDeps& deps, QString toastKey) {
    // Taken before hold is moved into the inner call, because the check after the await still
    // needs it.
    QPointer<QObject> owner = hold.owner;
    // The deps belong to the owner: copied, they outlive it across the await.
    const SysChainSheetDeps d = deps;
    const bool ok = co_await sysChainHeldSend(std::move(hold), model, std::move(make));
    if (!owner || !ok) co_return ok;
    if (d.toast) d.toast(zk::tr(toastKey));
    if (d.close) d.close();
    co_return ok;
}

QCoro::Task<> sysChainLeave(QPointer<QObject> owner, bool* asking, bool dirty, std::function<bool()> busy,
                            SysChainAsk ask, std::function<void()> close) {
    if (!owner || busy() || *asking) co_return;
    if (dirty) {
        if (!ask) co_return;
        *asking = true;
        const bool confirmed = co_await ask(zk::tr(QStringLiteral("sys_discard_title")),
                                            zk::tr(QStringLiteral("sys_discard_desc")),
                                            zk::tr(QStringLiteral("sys_chain_discard")));
        if (!owner) co_return;
        *asking = false;
        // Busy is asked again, as a write may have started while the question was open; the sheet
        // then stays.
        if (!confirmed || busy()) co_return;
    }
    if (close) close();
}

}  // namespace zk
