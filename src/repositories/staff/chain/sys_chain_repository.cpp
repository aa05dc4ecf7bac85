/*
 * Builds the requests of the wallet node administration. Here only list() posts; the other methods
 * return a Write, which holds a path, a body and the name of an id field, for the caller to have
 * sent. Each of those but reprobe() goes through withRev, which adds the revision to the body. The
 * saves take their body from a draft's toJson(), while setState(), remove() and restore() work for
 * any table by putting its name into the path.
 */
#include "repositories/staff/chain/sys_chain_repository.h"

namespace zk {

namespace sys_chain_repository_detail {

// The tail has no leading slash: path("node/save") gives "/admin/walletnode/node/save".
QString path(const char* tail) { return QStringLiteral("/admin/walletnode/") + QString::fromLatin1(tail); }

// Sets "rev" last, so it replaces one that the body already holds. The four saves name an idField;
// the other writes leave it empty.
SysChainRepository::Write withRev(QString path, Json body, const QString& rev, QString idField = {}) {
    body["rev"] = rev.toStdString();
    return {std::move(path), std::move(body), std::move(idField)};
}

}  // namespace sys_chain_repository_detail

namespace scrp = sys_chain_repository_detail;

// The flag is the integer 1 or is left out: for the ordinary list the body is {}, not {"deleted":
// 0}.
Json SysChainRepository::listBody(bool deleted) { return deleted ? Json{{"deleted", 1}} : Json::object(); }

QCoro::Task<Result> SysChainRepository::list(bool deleted) {
    co_return co_await post(scrp::path("list"), listBody(deleted), true);
}

SysChainRepository::Write SysChainRepository::saveNetwork(const SysChainNetworkDraft& draft, const QString& rev) {
    return scrp::withRev(scrp::path("network/save"), draft.toJson(), rev, QStringLiteral("networkid"));
}

SysChainRepository::Write SysChainRepository::saveNode(const SysChainNodeDraft& draft, const QString& rev) {
    return scrp::withRev(scrp::path("node/save"), draft.toJson(), rev, QStringLiteral("nodeid"));
}

SysChainRepository::Write SysChainRepository::saveProvider(const SysChainProviderDraft& draft, const QString& rev) {
    return scrp::withRev(scrp::path("provider/save"), draft.toJson(), rev, QStringLiteral("providerid"));
}

SysChainRepository::Write SysChainRepository::saveToken(const SysChainTokenDraft& draft, const QString& rev) {
    return scrp::withRev(scrp::path("token/save"), draft.toJson(), rev, QStringLiteral("tokenid"));
}

SysChainRepository::Write SysChainRepository::setState(SysChainTable table, const QString& id, bool on,
                                                       const QString& rev) {
    // The name serves twice, in the id's key and in the path. For a table named "node" the body is
    // {"nodeid": id, "state": 1, "rev": rev} and the path ends in "node/state", so renaming a
    // table in tableName changes both.
    const QString name = sys_chain_enum::tableName(table);
    Json body = Json::object();
    body[(name + QStringLiteral("id")).toStdString()] = id.toStdString();
    body["state"] = on ? 1 : 0;  // an integer, never a boolean
    return scrp::withRev(QStringLiteral("/admin/walletnode/%1/state").arg(name), std::move(body), rev);
}

SysChainRepository::Write SysChainRepository::setProviderKey(const QString& providerid, const QString& key,
                                                             const QString& rev) {
    // The key is sent as given, neither trimmed nor checked for being empty.
    return scrp::withRev(scrp::path("provider/key"), Json{{"providerid", providerid.toStdString()}, {"key", key.toStdString()}},
                      rev);
}

SysChainRepository::Write SysChainRepository::setTestnetState(bool on, const QString& rev) {
    // One switch for the whole testnet, so there is no id; the state is an integer as in setState.
    return scrp::withRev(scrp::path("testnet/state"), Json{{"state", on ? 1 : 0}}, rev);
}

SysChainRepository::Write SysChainRepository::remove(SysChainTable table, const QString& id, const QString& rev) {
    // The id goes under plain "id" here and in restore(), not under the table's own key as in
    // setState.
    return scrp::withRev(QStringLiteral("/admin/walletnode/%1/delete").arg(sys_chain_enum::tableName(table)),
                      Json{{"id", id.toStdString()}}, rev);
}

SysChainRepository::Write SysChainRepository::restore(SysChainTable table, const QString& id, const QString& rev) {
    return scrp::withRev(QStringLiteral("/admin/walletnode/%1/restore").arg(sys_chain_enum::tableName(table)),
                      Json{{"id", id.toStdString()}}, rev);
}

SysChainRepository::Write SysChainRepository::reprobe(const QString& net, const QString& netkey) {
    // Made without withRev because a probe carries no revision; the last {} is the empty idField.
    return {scrp::path("reprobe"), Json{{"net", net.toStdString()}, {"netkey", netkey.toStdString()}}, {}};
}

}  // namespace zk
