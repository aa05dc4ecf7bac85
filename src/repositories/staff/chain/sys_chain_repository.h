// The wallet back end's chain catalogue endpoints ("/admin/walletnode/..."):
// the read posts once, silently; the writes go through the staff step-up
// runner, which may post them again after a verification, so they are handed
// out as path and body. Every write body ends with the catalogue revision it
// was made against.
#pragma once

#include "core/net/base_repository.h"
#include "models/staff/chain/sys_chain_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class SysChainRepository : public BaseRepository {
public:
    explicit SysChainRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // deleted: the trash included ({"deleted": 1}); otherwise an empty map.
    QCoro::Task<Result> list(bool deleted);
    static Json listBody(bool deleted);

    struct Write {
        QString path;
        Json body;
        QString idField;  // the member of the reply naming the saved record, or empty
    };
    static Write saveNetwork(const SysChainNetworkDraft& draft, const QString& rev);
    static Write saveNode(const SysChainNodeDraft& draft, const QString& rev);
    static Write saveProvider(const SysChainProviderDraft& draft, const QString& rev);
    static Write saveToken(const SysChainTokenDraft& draft, const QString& rev);
    static Write setState(SysChainTable table, const QString& id, bool on, const QString& rev);
    // key: the empty text clears the stored key.
    static Write setProviderKey(const QString& providerid, const QString& key, const QString& rev);
    static Write setTestnetState(bool on, const QString& rev);
    static Write remove(SysChainTable table, const QString& id, const QString& rev);
    static Write restore(SysChainTable table, const QString& id, const QString& rev);
    // Carries no revision.
    static Write reprobe(const QString& net, const QString& netkey);
};

}  // namespace zk
