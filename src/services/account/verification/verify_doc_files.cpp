#include "services/account/verification/verify_doc_files.h"

#include "core/uncaught_error.h"
#include "platform/keys/key_bytes.h"

#include <QDebug>

namespace zk {

namespace verify_doc_files_detail {

QCoro::Task<> removeTask(std::function<QCoro::Task<bool>(QString)> remove, QString key, QString tag) {
    try {
        auto removing = remove(key);
        const bool ok = co_await removing;
        if (!ok) qWarning().noquote() << tag << ": an unsaved upload was not deleted; the server cleans it up";
    } catch (const std::exception&) {
        qWarning().noquote() << tag << ": deleting an unsaved upload failed; the server cleans it up";
    }
}

}  // namespace verify_doc_files_detail

VerifyDocFiles::VerifyDocFiles(Ports ports, QString tag) : m_ports(std::move(ports)), m_tag(std::move(tag)) {}

void VerifyDocFiles::drop(const QString& key) {
    if (!m_uploaded.remove(key) || !m_ports.remove) return;
    // Not the page's: a deletion outlives it.
    runDetached(verify_doc_files_detail::removeTask(m_ports.remove, key, m_tag), m_tag + QStringLiteral(" upload deletion"));
}

void VerifyDocFiles::dropAllBut(const QSet<QString>& keep) {
    const QSet<QString> left = m_uploaded;
    for (const QString& k : left)
        if (!keep.contains(k)) drop(k);
}

void VerifyDocFiles::wipe(QByteArray& bytes) const {
    if (bytes.isEmpty()) return;
    if (m_ports.evictPreview) m_ports.evictPreview(bytes);
    if (m_ports.wipe) m_ports.wipe(bytes);
    else keybytes::wipe(bytes);
}

QCoro::Task<bool> verifyMayLeave(bool saving, bool dirty, std::function<QCoro::Task<bool>()> ask) {
    if (saving) co_return false;
    if (!dirty) co_return true;
    if (!ask) co_return false;
    auto asking = ask();
    const bool yes = co_await asking;
    co_return yes;
}

}  // namespace zk
