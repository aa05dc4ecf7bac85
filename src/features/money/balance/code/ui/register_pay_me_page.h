// The pay tab's "me" page ("/pay/pay_me"): the account's header card (the
// home shell's, handed in), the pay method entries with the "balance" switch
// and the settings entries (the wallet's with the "wallet" switch).
//
// Object names: "pay_me_view", "pay_me_group_methods", "pay_me_cards", "pay_me_methods",
// "pay_me_group_settings", "pay_me_trading_pwd", "pay_me_wallet_settings".
#pragma once

#include "core/controller/base_controller.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

#include <any>
#include <functional>
#include <vector>

class QWidget;

namespace zk {

struct RoutePage;

// Sets the shell's title; the page has no state of its own.
class PayMeController : public BaseController {
    Q_OBJECT
public:
    using BaseController::BaseController;
    void onInit() override;
};

struct PayMeParts {
    // The header card over the route's own controller; none: no header.
    std::function<QWidget*(const RoutePage& page)> header;
    std::function<QWidget*(const QString& titleKey, const QList<QWidget*>& rows)> group;
    std::function<QWidget*(AppIcon icon, const QString& labelKey, const QString& key, std::function<void()> onTap)> row;
    std::function<bool(const QString& feature)> featureOn;
    std::function<void(RouteId route, std::any argument)> open;
    // More bindings of the route (the header's controller).
    std::vector<RouteBinding> bindings;
};

QWidget* makePayMeView(const PayMeParts& parts, const RoutePage& page, QWidget* parent);

void registerPayMePage(PayMeParts parts);

}  // namespace zk
