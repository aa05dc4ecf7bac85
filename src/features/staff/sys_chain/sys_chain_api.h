// The only road between the chain catalogue's screens and the server: the
// silent read of the catalogue, and every write through the staff step-up
// runner. Replies are read strictly (models/staff/chain); nothing here keeps
// state or an API key.
#pragma once

#include "core/result.h"
#include "core/write_outcome.h"
#include "models/staff/chain/sys_chain_records.h"
#include "repositories/staff/chain/sys_chain_repository.h"
#include "services/account/step_up/staff_step_up.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace zk {

// What every write gives.
struct SysChainOutcome {
    std::optional<SysChainWrite> write;  // none: refused, left in the dialog, failed, or unreadable
    bool stale = false;                  // refused with "walletnode.stale", or sent without an answer: read again
    QString unreadable;                  // the field of a reply that broke the reader, else empty
};

// A list read: the snapshot, or why there is none.
struct SysChainListReply {
    std::optional<SysChainSnapshot> snapshot;
    std::optional<Result> failed;  // the call itself failed
    QString unreadable;            // the reply broke the reader under this field
};

struct SysChainApiDeps {
    // Posts "/admin/walletnode/list" silently (SysChainRepository::list).
    std::function<QCoro::Task<Result>(bool deleted)> list;
    // stepUpWrite over the sysadmin repository and the verification dialog.
    StaffStepUpWrite run;
    // Where a large catalogue is read (the transport's reader threads); none:
    // where the reply comes in.
    std::shared_ptr<QThreadPool> readers;
};

class SysChainApi {
public:
    explicit SysChainApi(SysChainApiDeps deps) : m_deps(std::move(deps)) {}

    QCoro::Task<SysChainListReply> list(bool deleted = false);
    // Sends one write of SysChainRepository and reads its reply.
    QCoro::Task<SysChainOutcome> send(SysChainRepository::Write write);
    // Done with the reply's value when the probe was accepted.
    QCoro::Task<WriteOutcome<Json>> reprobe(QString net, QString netkey);

private:
    SysChainApiDeps m_deps;
};

// The message of a failed read: the result's own, else "msg_load_failed" translated.
QString sysChainErrorText(const SysChainListReply& reply);

}  // namespace zk
