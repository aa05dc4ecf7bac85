/*
 * Runs the injected scanner one call at a time and hands what it read to the caller's apply,
 * unless the caller's closed check says the page has ended meanwhile.
 */
#include "features/wallet_send/wallet_scan_fill.h"

#include <QPointer>

namespace zk {

QCoro::Task<std::optional<QString>> WalletScanFill::scan(std::function<bool()> allowed, std::function<bool()> closed,
                                                         std::function<QString(const QString&)> apply) {
    QPointer<WalletScanFill> self(this);
    if (m_scanning || !m_pick || !allowed()) co_return std::nullopt;
    m_scanning = true;
    std::optional<QString> value;
    std::exception_ptr error;
    try {
        auto picking = m_pick();
        value = co_await picking;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return std::nullopt;  // the page went while the scanner was open
    m_scanning = false;
    // Rethrown only after the flag is cleared, or a failed scan would block every later one.
    if (error) std::rethrow_exception(error);
    if (closed() || !value) co_return std::nullopt;
    co_return apply(*value);
}

}  // namespace zk
