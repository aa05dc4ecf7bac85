// The external pending files as the wallet's local clean-up sees them: the
// accounts that have a file, and the removal of one account's file (its
// records, tombstones and alerts) with a change notice to whoever follows it.
#pragma once

#include "services/wallet/state/wallet_local_cleanup.h"

namespace zk {

class ExtPendingBox;
class ExtPendingChanges;

class ExtPendingFiles : public WalletExtPendingFiles {
public:
    ExtPendingFiles(ExtPendingBox* box, ExtPendingChanges* changes) : m_box(box), m_changes(changes) {}
    QCoro::Task<> clear(QString sn) override;
    QStringList storedSns() const override;

private:
    ExtPendingBox* m_box;
    ExtPendingChanges* m_changes;
};

}  // namespace zk
