#include "features/staff/shop_ops/shop_ops_address_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QPointer>

namespace zk {

ShopOpsAddressController::ShopOpsAddressController(ShopOpsSheetDeps deps, Reveal reveal, QString merchantid,
                                                   QString orderid, QObject* parent)
    : QObject(parent),
      m_deps(std::move(deps)),
      m_reveal(std::move(reveal)),
      m_merchantid(std::move(merchantid)),
      m_orderid(std::move(orderid)) {
    // Protected before anything of the order shows.
    secure(true);
}

ShopOpsAddressController::~ShopOpsAddressController() { release(); }

QString ShopOpsAddressController::failTextKey(const QString& key) {
    if (key == QLatin1String("shop.forbidden")) return QStringLiteral("admin_shopaddr_forbidden");
    if (key == QLatin1String("shop.address_view_limit")) return QStringLiteral("admin_shopaddr_limit");
    return {};
}

void ShopOpsAddressController::secure(bool on) {
    if (on) {
        if (m_release || !m_deps.holdSecure || m_released) return;
        QPointer<ShopOpsAddressController> self(this);
        m_release = m_deps.holdSecure(QStringLiteral("admin_shop_addr"),
                                      [self] { return self && !self->m_released; });
        return;
    }
    if (auto release = std::exchange(m_release, {})) release();
}

void ShopOpsAddressController::setReason(const QString& code) {
    m_reason = code;
    m_reasonMissing = false;
    changed();
}

QCoro::Task<> ShopOpsAddressController::view() {
    QPointer<ShopOpsAddressController> guard = this;
    if (m_busy || m_closed || m_released || forbidden()) co_return;
    if (!m_reason) {
        m_reasonMissing = true;
        changed();
        co_return;
    }
    m_busy = true;
    m_failKey.clear();
    changed();
    std::optional<ShopOrderAddress> address;
    QString failKey;
    if (m_reveal) {
        auto revealing = m_reveal(m_merchantid, m_orderid, *m_reason);
        WriteOutcome<ShopOrderAddress> outcome = co_await revealing;
        switch (outcome.end()) {
            case WriteEnd::done:
                address = std::move(outcome.value());
                break;
            case WriteEnd::refused:
            case WriteEnd::unknown:
                failKey = outcome.failure().key();
                break;
            case WriteEnd::left:
                break;
        }
    }
    if (!guard || m_released) co_return;
    m_busy = false;
    m_address = std::move(address);
    m_failKey = failKey;
    changed();
}

void ShopOpsAddressController::requestView() { runDetached(view(), QStringLiteral("address sheet")); }

void ShopOpsAddressController::copy(const QString& value) {
    if (value.isEmpty() || !m_deps.copy) return;
    m_deps.copy(value);
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("admin_shopaddr_copied")), MessageType::info);
}

void ShopOpsAddressController::close() {
    m_closed = true;
    m_address.reset();
    changed();
    if (m_deps.close) m_deps.close();
}

void ShopOpsAddressController::release() {
    if (m_released) return;
    m_released = true;
    secure(false);
    m_address.reset();
}

}  // namespace zk
