/*
 * Decides which share actions a target gets and carries out sharing into a chat or a news post, as
 * well as opening a shared card or link. The two sharing coroutines reach login, picker, sending
 * and publishing only through the functions in their deps, and a signed-out user is sent to login
 * with the target's own route to continue to. Kind 1 for a product and 2 for a store runs through
 * card texts, news arguments and blocks, so these must stay in step.
 */
#include "features/shop/share/shop_share.h"

#include "core/translator.h"
#include "models/shop/common/shop_values.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/share/shop_card_msg.h"

#include <algorithm>

namespace zk {

void ShopShareSheet::registerAction(ShopShareAction action) {
    // Removing before appending leaves one registered entry per id and moves it to the end, which
    // decides its place among equal orders. The id is read here, before the action is moved from.
    m_extra.removeIf([&](const ShopShareAction& a) { return a.id == action.id; });
    m_extra.append(std::move(action));
}

QList<ShopShareAction> ShopShareSheet::actionsFor(const ShopShareTarget& target) const {
    QList<ShopShareAction> all = m_builtins + m_extra;
    // Stable, so equal orders keep built-ins ahead of registered actions: a built-in 10 with
    // registered 5 and 10 lists as 5, built-in 10, registered 10.
    std::stable_sort(all.begin(), all.end(),
                     [](const ShopShareAction& a, const ShopShareAction& b) { return a.order < b.order; });
    // An action without a condition is never offered.
    all.removeIf([&](const ShopShareAction& a) { return !a.when || !a.when(target); });
    return all;
}

bool shopShareLinkOk(const ShopShareTarget& target, const QString& setting) {
    return !target.restricted && ShopStoreLink::available(setting);
}

QString shopShareRouteOf(const ShopShareTarget& target) {
    if (target.kind == ShopShareTarget::Kind::store)
        return routeLocation(RouteId::shopStore, {{QStringLiteral("merchantid"), target.merchantid}});
    return routeLocation(RouteId::shopProduct, {{QStringLiteral("merchantid"), target.merchantid},
                                                {QStringLiteral("productid"), target.productid}});
}

QString shopShareCardText(const ShopShareTarget& target, const QString& setting) {
    const bool product = target.kind == ShopShareTarget::Kind::product;
    return ShopCardMsg::build(product ? 1 : 2, target.merchantid, target.title, target.productid, {}, setting);
}

QVariantMap shopShareNewsArg(const ShopShareTarget& target) {
    const bool product = target.kind == ShopShareTarget::Kind::product;
    return {{QStringLiteral("kind"), product ? QStringLiteral("1") : QStringLiteral("2")},
            {QStringLiteral("merchantid"), target.merchantid},
            {QStringLiteral("productid"), product ? target.productid : QString()}};
}

std::optional<ShopCardRef> shopBlockRef(const QMap<QString, QString>& data) {
    bool ok = false;
    int kind = data.value(QStringLiteral("kind")).trimmed().toInt(&ok, 10);
    // 0 matches no kind, so "x" names no card while " 2 " is trimmed and names a store.
    if (!ok) kind = 0;
    const QString merchantid = data.value(QStringLiteral("merchantid"));
    const QString productid = data.value(QStringLiteral("productid"));
    if (!shopIdValid(merchantid)) return std::nullopt;
    // A product with an invalid productid falls through to none; it does not turn into its store.
    if (kind == 1 && shopIdValid(productid)) return ShopCardRef::product(merchantid, productid);
    if (kind == 2) return ShopCardRef::store(merchantid);
    return std::nullopt;
}

void shopOpenCard(const ShopCardMsgData& card) {
    if (card.kind == 1) {
        RouteQuery query{{QStringLiteral("merchantid"), card.merchantid},
                         {QStringLiteral("productid"), card.productid}};
        if (!card.locationid.isEmpty()) query.append({QStringLiteral("locationid"), card.locationid});
        openRoute(RouteId::shopProduct, query);
        return;
    }
    QVariantMap args{{QStringLiteral("merchantid"), card.merchantid}};
    if (!card.locationid.isEmpty()) args.insert(QStringLiteral("locationid"), card.locationid);
    // std::any keeps the exact type, so whoever reads this argument must cast to QVariantMap.
    openRoute(RouteId::shopStore, {}, std::any(args));
}

void shopOpenLink(const ShopLink& link) {
    if (link.kind == ShopLinkKind::product) {
        shopOpenCard(ShopCardMsgData{1, link.merchantId, link.productId, link.locationId});
        return;
    }
    openRoute(RouteId::shopStore, {}, std::any(QVariantMap{{QStringLiteral("merchantid"), link.merchantId}}));
}

// Deps and target are taken by value because the coroutine can outlive its caller's variables.
// Functions may be unset, and a missing signedIn counts as signed out.
QCoro::Task<> shopShareToChat(ShopShareChatDeps deps, ShopShareTarget target) {
    if (!deps.signedIn || !deps.signedIn()) {
        if (deps.login) deps.login(shopShareRouteOf(target));
        co_return;
    }
    if (!deps.pick || !deps.send) co_return;
    auto picking = deps.pick();
    const std::optional<Conversation> chat = co_await picking;
    // Leaving the picker without a chat ends quietly, with no toast.
    if (!chat || chat->id.isEmpty()) co_return;
    auto sending = deps.send(*chat, shopShareCardText(target));
    const bool sent = co_await sending;
    // Checked only after sending, so the message goes out even when nobody listens for the result.
    if (!deps.toast) co_return;
    if (sent) {
        const QString name = !chat->display().isEmpty() ? chat->display() : chat->id;
        deps.toast(zk::tr(QStringLiteral("chat_forwarded")) + QStringLiteral(" · ") + name, false);
    } else {
        deps.toast(zk::tr(QStringLiteral("chat_forward_failed")), true);
    }
}

// Reports nothing itself; it ends when publish does.
QCoro::Task<> shopShareToNews(ShopShareNewsDeps deps, ShopShareTarget target) {
    if (!deps.signedIn || !deps.signedIn()) {
        if (deps.login) deps.login(shopShareRouteOf(target));
        co_return;
    }
    if (!deps.publish) co_return;
    auto publishing = deps.publish(shopShareNewsArg(target));
    co_await publishing;
}

}  // namespace zk
