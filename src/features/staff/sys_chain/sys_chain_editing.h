// What every chain editor does the same way: a write that holds the editor's
// busy flag while it runs, and the leave rule (close when nothing is unsaved,
// ask first when something is, hold while busy).
#pragma once

#include "features/staff/sys_chain/sys_chain_model.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

// A danger confirmation: title, content and the confirm label, translated.
using SysChainAsk = std::function<QCoro::Task<bool>(QString title, QString content, QString confirmLabel)>;

struct SysChainSheetDeps {
    SysChainAsk ask;
    std::function<void(QString)> toast;  // a success toast, translated
    std::function<void()> close;         // closes the sheet
};

// The editor whose flag a write holds: raised runs once the flag is up,
// lowered once it is down again (also on a throw, which then goes on). Once
// the owner is gone nothing of it is touched.
struct SysChainHold {
    QPointer<QObject> owner;
    bool* flag = nullptr;
    std::function<void()> raised;
    std::function<void()> lowered;
};

// One write of the model under hold; true when it went through.
QCoro::Task<bool> sysChainHeldSend(SysChainHold hold, SysChainModel* model,
                                   std::function<SysChainRepository::Write(QString rev)> make);
// The same, then, when it went through and the owner is still there, the
// success toast of toastKey and the close.
QCoro::Task<bool> sysChainSendAndClose(SysChainHold hold, SysChainModel* model,
                                       std::function<SysChainRepository::Write(QString rev)> make,
                                       const SysChainSheetDeps& deps, QString toastKey);

// The leave rule. asking belongs to the owner and keeps a second question
// from opening over the first.
QCoro::Task<> sysChainLeave(QPointer<QObject> owner, bool* asking, bool dirty, std::function<bool()> busy,
                            SysChainAsk ask, std::function<void()> close);

}  // namespace zk
