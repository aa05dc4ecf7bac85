/*
 * Lends the scanner to a form one scan at a time, checking the page again after the wait before
 * the text reaches apply.
 */
#include "features/wallet/send/wallet_scan_fill.h"

#include "core/caught.h"

#include <QPointer>

namespace zk {

QCoro::Task<std::optional<QString>> WalletScanFill::scan(std::function<bool()> allowed, std::function<bool()> closed,
                                                         std::function<QString(const QString&)> apply) {
    QPointer<WalletScanFill> self(this);
    if (m_scanning || !m_pick || !allowed()) co_return std::nullopt;
    m_scanning = true;
    Caught<std::optional<QString>> picked = co_await caught(m_pick);
    if (!self) co_return std::nullopt;  // the page went while the scanner was open
    m_scanning = false;
    // Rethrown only after the flag is cleared, so a scanner that failed can be opened again.
    picked.rethrow();
    if (closed() || !*picked.value) co_return std::nullopt;
    co_return apply(**picked.value);
}

}  // namespace zk
