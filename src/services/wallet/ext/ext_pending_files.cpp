/*
 * Hands the wallet clean-up over to the box and to a short-lived ExtPendingStore, whose clear
 * deletes the account's file and sends the notice.
 */
#include "services/wallet/ext/ext_pending_files.h"

#include "services/wallet/ext/ext_pending_box.h"
#include "services/wallet/ext/ext_pending_store.h"

namespace zk {

QCoro::Task<> ExtPendingFiles::clear(QString sn) {
    ExtPendingStore store(std::move(sn), m_box, m_changes);
    auto clearing = store.clear();
    co_await clearing;
}

QStringList ExtPendingFiles::storedSns() const { return m_box->storedSns(); }

}  // namespace zk
