/*
 * Builds the pay tab's page from callbacks handed in as PayMeParts and registers it for its route.
 * registerPayMePage keeps a copy of the parts in the route's page spec, so the same callbacks
 * serve each time the page is built. makePayMeView asks them for the header, rows and groups and
 * stacks the results in one column. A callback left empty drops its piece or makes its tap do
 * nothing.
 */
#include "features/money/balance/code/ui/register_pay_me_page.h"

#include "core/controller/base_binding.h"
#include "core/translator.h"
#include "widgets/ui/app_page_frame.h"

#include <QVBoxLayout>
#include <QWidget>

namespace zk {

void PayMeController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("my")));
}

QWidget* makePayMeView(const PayMeParts& parts, const RoutePage& page, QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("pay_me_view"));
    auto* column = new QVBoxLayout(view);
    // The frame's side margins are added to the page's own 16, so a left margin of 20 gives 36;
    // top and bottom stay at 12 and 24 whatever the frame passes.
    AppPageFrame::scroll(view, [column](QMargins m) { column->setContentsMargins(m.left() + 16, 12, m.right() + 16, 24); });
    column->setSpacing(16);
    // A missing featureOn counts as the switch being off. This lambda holds parts by reference, so
    // it may only be used while the function runs.
    const auto on = [&parts](const char* feature) { return parts.featureOn && parts.featureOn(QString::fromLatin1(feature)); };
    const auto open = parts.open;
    // The returned handler keeps its own copies of open, route and argument, because the tap comes
    // after this call has returned.
    const auto go = [open](RouteId route, std::any argument = {}) {
        return [open, route, argument] {
            if (open) open(route, argument);
        };
    };
    if (parts.header) {
        if (QWidget* header = parts.header(page)) column->addWidget(header);
    }
    if (parts.group && parts.row) {
        QList<QWidget*> methods;
        // Both rows open the same route and differ in the argument, "bank" or "qr". With the
        // switch off, group gets an empty list; a null answer from it adds nothing.
        if (on("balance")) {
            methods << parts.row(AppIcon::creditCard, QStringLiteral("balance_cards"), QStringLiteral("pay_me_cards"),
                                 go(RouteId::balanceMethods, QStringLiteral("bank")));
            methods << parts.row(AppIcon::qrCode, QStringLiteral("balance_methods"), QStringLiteral("pay_me_methods"),
                                 go(RouteId::balanceMethods, QStringLiteral("qr")));
        }
        if (QWidget* g = parts.group(QStringLiteral("pay_me_group_methods"), methods)) {
            g->setObjectName(QStringLiteral("pay_me_group_methods"));
            column->addWidget(g);
        }
        QList<QWidget*> settings;
        settings << parts.row(AppIcon::key, QStringLiteral("trading_password"), QStringLiteral("pay_me_trading_pwd"),
                              go(RouteId::mainTradingPassword));
        if (on("wallet"))
            settings << parts.row(AppIcon::wallet, QStringLiteral("pay_me_wallet_settings"),
                                  QStringLiteral("pay_me_wallet_settings"), go(RouteId::mainWalletSettings));
        if (QWidget* g = parts.group(QStringLiteral("pay_me_group_settings"), settings)) {
            g->setObjectName(QStringLiteral("pay_me_group_settings"));
            column->addWidget(g);
        }
    }
    column->addStretch(1);
    return view;
}

void registerPayMePage(PayMeParts parts) {
    PageSpec spec;
    spec.bindings = parts.bindings;
    spec.bindings.push_back(
        bindController<PayMeController>([] { return std::make_unique<PayMeController>(); }, DepMode::create));
    spec.page = [parts](const RoutePage& page, QWidget* parent) -> QWidget* { return makePayMeView(parts, page, parent); };
    AppPages::setPage(RouteId::payMe, std::move(spec));
}

}  // namespace zk
