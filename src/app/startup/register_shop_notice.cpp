#include "app/startup/register_shop_notice.h"

#include "app/startup/app_extensions.h"
#include "core/feature_gate/feature_gate.h"
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "services/display/screen_service.h"
#include "services/shop/notice/shop_notice_land.h"
#include "services/shop/kit/shop_services.h"

#include <QPointer>

#include <memory>

namespace zk {

namespace register_shop_notice_detail {

std::optional<PushShopNotice> pushed(const Json& payload) {
    const std::optional<ShopNoticeLandReq> request = shopNoticeFromPush(payload);
    if (!request) return std::nullopt;
    const ShopNoticeTarget target = shopNoticeTarget(*request);
    return PushShopNotice{target.path(), target.parameters, Json(), request->noticeid};
}

QCoro::Task<> readPushed(ShopServices* shop, QString noticeid) {
    try {
        auto reading = shop->notices().read({}, {noticeid});
        co_await reading;
    } catch (const std::exception& e) {
        qInfo().noquote() << "shop notice: pushed read failed:" << e.what();
        co_return;
    }
    co_await shop->noticeBadge().refresh();
}

}  // namespace register_shop_notice_detail

void registerShopNotices(AppExtensions& extensions, ShopServices* shop, ScreenService* screen) {
    namespace d = register_shop_notice_detail;
    if (screen) {
        QPointer<ScreenService> held(screen);
        // A reset of the session's local state (sign-out, the wipe) and a session
        // of another account (a switch) drop the badge parts of the account that
        // was active and advance the badge epoch, so no answer asked for it lands.
        auto owner = std::make_shared<QString>();
        extensions.session.addSessionReset(QStringLiteral("screen badge parts"), [held, owner](QString sn) {
            const bool other = sn != *owner;
            *owner = sn;
            if (held && (sn.isEmpty() || other)) held->dropBadgeParts();
        });
    }
    if (!shop) return;
    ShopNoticeBadge& badge = shop->noticeBadge();
    if (screen) {
        QPointer<ScreenService> held(screen);
        badge.setEpoch([held] { return held ? held->badgeEpoch() : 0; });
        badge.setSink([held](int count) {
            if (held) held->setBadgePart(QStringLiteral("shop"), count);
        });
    }
    extensions.session.addSessionActive(QStringLiteral("shop notice badge"), keepCaptures([shop](QString) -> QCoro::Task<> {
        if (FeatureGate::isOn(QStringLiteral("shop_preview"))) co_await shop->noticeBadge().refresh();
    }));
    extensions.push.shopNotice = &d::pushed;
    extensions.push.readShopNotice = [shop](const QString& noticeid) {
        runDetached(d::readPushed(shop, noticeid), QStringLiteral("shop notice read"));
    };
    extensions.push.refreshShopBadge = [shop] {
        runDetached(shop->noticeBadge().refresh(), QStringLiteral("shop notice badge"));
    };
}

}  // namespace zk
