#include "features/staff/sys_chain/sys_chain_api.h"

#include "core/translator.h"

#include <QDebug>

#include <memory>

namespace zk {

QCoro::Task<SysChainListReply> SysChainApi::list(bool deleted) {
    SysChainListReply out;
    const Result result = co_await m_deps.list(deleted);
    if (result.isFailure()) {
        out.failed = result;
        co_return out;
    }
    try {
        // Read in place: value_or would copy the whole catalogue first.
        const std::optional<Json>& value = result.value();
        out.snapshot = SysChainSnapshot::fromJson(value ? *value : Json());
    } catch (const SysChainFormatError& e) {
        qWarning().noquote() << "sys chain: list reply unreadable" << e.what();
        out.unreadable = e.field();
    }
    co_return out;
}

QCoro::Task<SysChainOutcome> SysChainApi::send(SysChainRepository::Write write) {
    auto stale = std::make_shared<bool>(false);
    std::function<void(const Result&)> onFail = [stale](const Result& failed) {
        *stale = failed.key() == QLatin1String("walletnode.stale");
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

QCoro::Task<bool> SysChainApi::reprobe(QString net, QString netkey) {
    SysChainRepository::Write w = SysChainRepository::reprobe(net, netkey);
    const std::optional<Json> reply = co_await m_deps.run(w.path, std::move(w.body), {});
    co_return reply.has_value();
}

QString sysChainErrorText(const SysChainListReply& reply) {
    if (reply.failed && !reply.failed->message().isEmpty()) return reply.failed->message();
    return tr(QStringLiteral("msg_load_failed"));
}

}  // namespace zk
