#include "features/staff/sys_chain/sys_chain_api.h"

#include "core/translator.h"
#include "core/worker_task.h"
#include "services/account/step_up/step_up_rules.h"

#include <QDebug>
#include <QThreadPool>

#include <memory>

namespace zk {

namespace sys_chain_api_detail {

// From this many rows (networks, their tokens and nodes) a reply is read on a
// reader thread and freed there: 300 networks hold the window's thread 3-5 ms,
// and the first read after a page is built, growing the heap, longer; a smaller
// one is read where it came in, without the hop's turn.
constexpr size_t kReadOnWorkerRows = 200;

size_t rowsOf(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return 0;
    const auto networks = value->find("networks");
    if (networks == value->end() || !networks->is_array()) return 0;
    size_t rows = networks->size();
    for (const Json& n : *networks) {
        if (!n.is_object()) continue;
        for (const char* key : {"tokens", "nodes"}) {
            const auto list = n.find(key);
            if (list != n.end() && list->is_array()) rows += list->size();
        }
    }
    return rows;
}

SysChainSnapshot read(const Result& result) {
    // Read in place: value_or would copy the whole catalogue first.
    const std::optional<Json>& value = result.value();
    return SysChainSnapshot::fromJson(value ? *value : Json());
}

}  // namespace sys_chain_api_detail

namespace scad = sys_chain_api_detail;

QCoro::Task<SysChainListReply> SysChainApi::list(bool deleted) {
    SysChainListReply out;
    // Held for the read: the client may go while it runs.
    const std::shared_ptr<QThreadPool> readers = m_deps.readers;
    Result result = co_await m_deps.list(deleted);
    if (result.isFailure()) {
        out.failed = result;
        co_return out;
    }
    try {
        if (!readers || scad::rowsOf(result.value()) < scad::kReadOnWorkerRows) {
            out.snapshot = scad::read(result);
        } else {
            out.snapshot = co_await readOnWorker(readers.get(), std::move(result), &scad::read);
        }
    } catch (const SysChainFormatError& e) {
        qWarning().noquote() << "sys chain: list reply unreadable" << e.what();
        out.unreadable = e.field();
    }
    co_return out;
}

QCoro::Task<SysChainOutcome> SysChainApi::send(SysChainRepository::Write write) {
    auto stale = std::make_shared<bool>(false);
    std::function<void(const Result&)> onFail = [stale](const Result& failed) {
        // No answer is read back the same way: the write may have been made.
        *stale = failed.key() == QLatin1String("walletnode.stale") || outcomeNotKnown(failed);
    };
    const std::optional<Json> reply = co_await m_deps.run(write.path, std::move(write.body), std::move(onFail));
    SysChainOutcome out;
    out.stale = *stale;
    if (!reply) co_return out;
    try {
        out.write = SysChainWrite::fromJson(*reply, write.idField);
    } catch (const SysChainFormatError& e) {
        qWarning().noquote() << "sys chain: write reply unreadable" << e.what();
        out.unreadable = e.field();
    }
    co_return out;
}

QCoro::Task<bool> SysChainApi::reprobe(QString net, QString netkey, std::function<void(const Result&)> onFail) {
    SysChainRepository::Write w = SysChainRepository::reprobe(net, netkey);
    const std::optional<Json> reply = co_await m_deps.run(w.path, std::move(w.body), std::move(onFail));
    co_return reply.has_value();
}

QString sysChainErrorText(const SysChainListReply& reply) {
    if (reply.failed && !reply.failed->message().isEmpty()) return reply.failed->message();
    return tr(QStringLiteral("msg_load_failed"));
}

}  // namespace zk
