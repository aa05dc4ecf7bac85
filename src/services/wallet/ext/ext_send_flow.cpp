/*
 * Wires the parts of one payment together around their shared record. The record's signals are
 * passed on as views or as a request to poll, and store changes made elsewhere trigger a fresh
 * look at the record on screen.
 */
#include "services/wallet/ext/ext_send_flow.h"

#include <stdexcept>

namespace zk {

namespace {

// Runs before the record is built, so no part ever sees deps lacking one of these four.
ExtSendDeps checked(ExtSendDeps deps) {
    if (!deps.service || !deps.repo || !deps.tracking || !deps.onSent)
        throw std::logic_error("the external payment flow needs its service, repository, tracking and callback");
    return deps;
}

}  // namespace

ExtSendFlow::ExtSendFlow(Deps deps, QObject* parent)
    : QObject(parent),
      m_record(std::make_unique<ExtSendRecord>(checked(std::move(deps)))),
      m_prepare(std::make_unique<ExtSendPrepare>(*m_record)),
      m_round(std::make_unique<ExtWalletRound>(*m_record)),
      m_receipts(std::make_unique<ExtSendReceipts>(*m_record)),
      m_repair(std::make_unique<ExtSendRepair>(*m_record)) {
    connect(m_record.get(), &ExtSendRecord::view, this, &ExtSendFlow::view);
    connect(m_record.get(), &ExtSendRecord::pollWanted, this, [this] { m_receipts->pollSoon(0); });
    const ExtSendDeps& d = m_record->deps();
    if (ExtPendingChanges* changes = d.service->pendingChanges()) {
        // Another window or the sweep changed the record on screen: look again when nothing here is under way.
        connect(changes, &ExtPendingChanges::changed, this, [this](const QString& sn, const QString& key) {
            const ExtSendRecord& r = *m_record;
            // An empty changed key stands for the whole document and therefore passes; another
            // account's or another record's change does not.
            if (r.disposed() || sn != r.deps().sn || r.key().isEmpty() || (!key.isEmpty() && key != r.key())) return;
            // A step under way writes to the store itself and shows its own result, so a poll here
            // would cut into it.
            if (!m_round->idle() || m_receipts->checking() || m_receipts->polling() || r.applying()) return;
            m_receipts->pollSoon(0);
        });
    }
}

ExtSendFlow::~ExtSendFlow() { dispose(); }

// The record is disposed last, and its flag makes a second call, such as the destructor's, do
// nothing.
void ExtSendFlow::dispose() {
    if (m_record->disposed()) return;
    m_round->dispose();
    m_receipts->dispose();
    m_record->dispose();
}

}  // namespace zk
