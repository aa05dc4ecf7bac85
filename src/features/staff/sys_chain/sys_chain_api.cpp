#include "features/staff/sys_chain/sys_chain_api.h"

#include "core/translator.h"
#include "core/worker_task.h"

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
    SysChainOutcome out;
    if (!m_deps.run) co_return out;
    const WriteOutcome<Json> reply = co_await m_deps.run(write.path, std::move(write.body));
    switch (reply.end()) {
        case WriteEnd::done:
            break;
        case WriteEnd::refused:
            out.stale = reply.failure().key() == QLatin1String("walletnode.stale");
            co_return out;
        case WriteEnd::unknown:
            // No answer is read back the same way: the write may have been made.
            out.stale = true;
            co_return out;
        case WriteEnd::left:
            co_return out;
    }
    try {
        out.write = SysChainWrite::fromJson(reply.value(), write.idField);
    } catch (const SysChainFormatError& e) {
        qWarning().noquote() << "sys chain: write reply unreadable" << e.what();
        out.unreadable = e.field();
    }
    co_return out;
}

QCoro::Task<WriteOutcome<Json>> SysChainApi::reprobe(QString net, QString netkey) {
    if (!m_deps.run) co_return WriteOutcome<Json>::left();
    SysChainRepository::Write w = SysChainRepository::reprobe(net, netkey);
    co_return co_await m_deps.run(w.path, std::move(w.body));
}

QString sysChainErrorText(const SysChainListReply& reply) {
    if (reply.failed && !reply.failed->message().isEmpty()) return reply.failed->message();
    return tr(QStringLiteral("msg_load_failed"));
}

}  // namespace zk
