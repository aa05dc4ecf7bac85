#include "services/account/verification/verify_live_pages.h"

#include "routing/navigation.h"

namespace zk {

void VerifyLivePages::add(VerifyPage page, QObject* owner, std::function<void()> reload) {
    if (!owner || !reload) return;
    remove(owner);
    m_live.append(Live{page, owner, std::move(reload)});
}

void VerifyLivePages::remove(QObject* owner) {
    m_live.removeIf([owner](const Live& l) { return !l.owner || l.owner == owner; });
}

void VerifyLivePages::prune() {
    m_live.removeIf([](const Live& l) { return !l.owner; });
}

bool VerifyLivePages::isOpen(VerifyPage page) const {
    for (const Live& l : m_live)
        if (l.page == page && l.owner) return true;
    return false;
}

bool VerifyLivePages::reload(VerifyPage page) {
    prune();
    // A copy: a reload may close a page, which removes its entry.
    const QList<Live> live = m_live;
    bool any = false;
    for (const Live& l : live) {
        if (l.page != page || !l.owner) continue;
        any = true;
        l.reload();
    }
    return any;
}

std::optional<VerifyPage> verifyPageOf(const QString& page) {
    if (page == QLatin1String("identity_verify")) return VerifyPage::identity;
    if (page == QLatin1String("entity_verify")) return VerifyPage::entity;
    return std::nullopt;
}

RouteId verifyRouteOf(VerifyPage page) {
    return page == VerifyPage::identity ? RouteId::mainIdentityVerify : RouteId::mainEntityVerify;
}

void openVerifyPage(VerifyLivePages* pages, VerifyPage page) {
    if (pages && pages->reload(page)) return;
    openRoute(verifyRouteOf(page));
}

void refreshVerifyPage(VerifyLivePages* pages, const QString& page) {
    const std::optional<VerifyPage> kind = verifyPageOf(page);
    if (pages && kind) pages->reload(*kind);
}

}  // namespace zk
