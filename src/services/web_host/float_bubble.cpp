#include "services/web_host/float_bubble.h"

#include "core/registry.h"

#include <algorithm>

namespace zk {

namespace float_bubble_detail {

constexpr const char* kSensitive[] = {
    // balance and payment
    "/pay/payment", "/balance_transfer", "/balance_pay_to", "/balance_collect", "/pay/receive", "/pay/scan",
    // wallet
    "/main/wallet", "/main/wallet_create", "/main/wallet_import", "/main/wallet_soft_intro", "/main/wallet_backup",
    "/main/wallet_receive", "/main/wallet_send", "/main/wallet_history", "/main/wallet_settings",
    "/main/wallet_relay_create", "/main/wallet_relay_wait", "/main/wallet_relay_list", "/main/wallet_send_relay",
    "/main/wallet_ext_connect", "/main/wallet_ext_detail", "/main/wallet_add_token",
    // scanning and QR login
    "/totp_scan", "/guest_scan", "/main/qr_login", "/main/scan_result",
    // passwords, security and identity
    "/main/login_password", "/main/trading_password", "/main/security", "/main/identity_verify",
    "/main/identity_doc", "/main/entity_verify", "/main/entity_app", "/main/entity_doc", "/authenticator",
    "/main/bind_email", "/main/bind_phone", "/main/bind_totp", "/main/email_verify", "/main/phone_verify",
    "/main/google_verify", "/main/account_switch",
    // sign-in pages
    "/guide/login", "/guide/registrar", "/guide/reset_password",
};

}  // namespace float_bubble_detail

bool isSensitiveRoute(const QString& route) {
    if (route.isEmpty()) return false;
    for (const char* s : float_bubble_detail::kSensitive) {
        const QLatin1String name(s);
        if (route == name || (route.startsWith(name) && route.size() > name.size() && route.at(name.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
}

QPointF snapToEdge(const QPointF& p, const QSizeF& size, const QSizeF& screen) {
    const double y = std::clamp(p.y(), 60.0, std::max(60.0, screen.height() - size.height() - 90));
    const bool right = p.x() + size.width() / 2 >= screen.width() / 2;
    const double x = right ? std::max(12.0, screen.width() - size.width() - 12) : 12.0;
    return {x, y};
}

BubbleSlots& BubbleSlots::shared() { return findOrPut<BubbleSlots>(); }

void BubbleSlots::registerBubble(const QString& name, std::function<void()> close) {
    for (auto& [n, c] : m_closers) {
        if (n == name) {
            c = std::move(close);
            return;
        }
    }
    m_closers.emplace_back(name, std::move(close));
}

void BubbleSlots::claim(const QString& name) {
    // A close action may register again: run copies.
    const auto closers = m_closers;
    for (const auto& [n, close] : closers) {
        if (n != name && close) close();
    }
}

}  // namespace zk
