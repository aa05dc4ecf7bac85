/*
 * Holds what the floating bubbles share and the rules for it: the routes that bar them, the spot
 * where a dropped one comes to rest, and the closing of the others when one claims the slot. Close
 * actions are kept in a list by name, and claim() runs those of the other names. A route change
 * only updates the barred flag and the route; it closes nothing.
 */
#include "page_parts/home/bubbles/bubble_slots.h"

#include <QPointer>

#include <algorithm>

namespace zk {

const std::vector<RouteId>& sensitiveRoutes() {
    static const std::vector<RouteId> kSensitive = {
        // balance and payment
        RouteId::payPayment, RouteId::balanceTransfer, RouteId::balancePayTo, RouteId::balanceCollect,
        RouteId::payReceive, RouteId::payScan,
        // wallet
        RouteId::mainWallet, RouteId::mainWalletCreate, RouteId::mainWalletImport, RouteId::mainWalletSoftIntro,
        RouteId::mainWalletBackup, RouteId::mainWalletReceive, RouteId::mainWalletSend, RouteId::mainWalletHistory,
        RouteId::mainWalletSettings, RouteId::mainWalletRelayCreate, RouteId::mainWalletRelayWait,
        RouteId::mainWalletRelayList, RouteId::mainWalletSendRelay, RouteId::mainWalletExtConnect,
        RouteId::mainWalletExtDetail, RouteId::mainWalletAddToken,
        // scanning and QR login
        RouteId::totpScan, RouteId::guestScan, RouteId::mainQrLogin, RouteId::mainScanResult,
        // passwords, security and identity
        RouteId::mainLoginPassword, RouteId::mainTradingPassword, RouteId::mainIdentityVerify,
        RouteId::mainIdentityDoc, RouteId::mainEntityVerify, RouteId::mainEntityApp, RouteId::mainEntityDoc,
        RouteId::authenticator, RouteId::mainBindEmail, RouteId::mainBindPhone, RouteId::mainBindTotp,
        RouteId::mainAccountSwitch,
        // sign-in pages
        RouteId::guideLogin, RouteId::guideRegistrar, RouteId::guideResetPassword,
    };
    return kSensitive;
}

bool isSensitiveRoute(const QString& route) {
    if (route.isEmpty()) return false;
    for (RouteId id : sensitiveRoutes()) {
        const QString name = routePath(id);
        // The prefix must end at a slash, so a name "/pay" covers "/pay" and "/pay/x" but not
        // "/payment".
        if (route == name || (route.startsWith(name) && route.size() > name.size() && route.at(name.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
}

QPointF snapToEdge(const QPointF& p, const QSizeF& size, const QSizeF& screen) {
    // The outer max keeps the upper bound from falling below 60, which std::clamp requires. A
    // bubble 56 high may rest from 60 to 654 in a window 800 high; in one 200 high the bound would
    // be 54, so y is 60.
    const double y = std::clamp(p.y(), 60.0, std::max(60.0, screen.height() - size.height() - 90));
    // The bubble's centre picks the side, and a tie goes right: 56 wide at x 172 in a window 400
    // wide has its centre at 200 and rests at x 332.
    const bool right = p.x() + size.width() / 2 >= screen.width() / 2;
    const double x = right ? std::max(12.0, screen.width() - size.width() - 12) : 12.0;
    return {x, y};
}

BubbleSlots::BubbleSlots(QObject* parent) : QObject(parent) {}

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
        // Empty actions are skipped. A name that was never registered is allowed and closes all
        // the registered slots.
        if (n != name && close) close();
    }
}

std::function<void()> BubbleSlots::claimer(const QString& name) {
    // The returned function may outlive this object; it then does nothing.
    QPointer<BubbleSlots> self(this);
    return [self, name] {
        if (self) self->claim(name);
    };
}

void BubbleSlots::setRoute(const QString& route) {
    // The bar first: a service recomputing on the route's change reads it.
    m_barred.set(isSensitiveRoute(route));
    m_route.set(route);
}

}  // namespace zk
