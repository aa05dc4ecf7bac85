#include "features/shop/share/ui/shop_share_sheet_view.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/shop_values.h"
#include "services/shop/ui/shop_link_copy.h"
#include "services/shop/ui/shop_media_image.h"
#include "services/shop/ui/shop_store_links.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/list_builders.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace shop_share_sheet_view_detail {

AppIcon glyphOf(const QString& icon) {
    if (icon == QLatin1String("link")) return AppIcon::copy;
    if (icon == QLatin1String("qr")) return AppIcon::qrCode;
    if (icon == QLatin1String("chat")) return AppIcon::forum;
    if (icon == QLatin1String("news")) return AppIcon::editNote;
    return AppIcon::share;
}

bool product(const ShopShareTarget& t) { return t.kind == ShopShareTarget::Kind::product; }

}  // namespace shop_share_sheet_view_detail

QList<ShopShareAction> shopShareBuiltins(ShopShareUiDeps deps) {
    namespace d = shop_share_sheet_view_detail;
    ShopShareAction copy;
    copy.id = QStringLiteral("copy_link");
    copy.order = 10;
    copy.icon = QStringLiteral("link");
    copy.label = [](const ShopShareTarget& t) {
        return zk::tr(d::product(t) ? QStringLiteral("shopv_copy_product_link") : QStringLiteral("shopcln_copy_store_link"));
    };
    copy.when = [](const ShopShareTarget& t) { return shopShareLinkOk(t); };
    copy.run = [](QObject*, ShopShareTarget t) -> QCoro::Task<> {
        if (d::product(t)) shopCopyProductLink(t.merchantid, t.productid);
        else shopCopyStoreLink(t.merchantid);
        co_return;
    };
    ShopShareAction qr;
    qr.id = QStringLiteral("qr");
    qr.order = 20;
    qr.icon = QStringLiteral("qr");
    qr.label = [](const ShopShareTarget& t) {
        return zk::tr(d::product(t) ? QStringLiteral("shop_product_qr") : QStringLiteral("shopcln_store_qr_row"));
    };
    qr.when = copy.when;
    qr.run = [deps](QObject*, ShopShareTarget t) -> QCoro::Task<> {
        if (d::product(t)) {
            co_await openShopProductQr(ShopProductQrArgs{t.cover, t.merchantid, t.title, t.productid}, deps);
            co_return;
        }
        ShopStoreQrArgs args;
        args.merchantid = t.merchantid;
        args.name = t.title;
        args.logo = t.cover;
        args.ports = deps.ports;
        args.icons = deps.icons;
        args.entries = deps.qrEntries;
        co_await openShopStoreQr(std::move(args));
    };
    return {copy, qr};
}

QCoro::Task<> openShopShareSheet(const ShopShareSheet* sheet, QObject* context, ShopShareTarget target) {
    namespace d = shop_share_sheet_view_detail;
    if (!sheet) co_return;
    const QList<ShopShareAction> actions = sheet->actionsFor(target);
    if (actions.isEmpty()) co_return;
    OverlayHost* host = OverlayHost::of(qobject_cast<QWidget*>(context));
    if (!host) co_return;
    auto* rows = new QWidget;
    auto* col = new QVBoxLayout(rows);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(0);
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("shopv_share"));
    args.children = {rows};
    auto* form = new AppFormSheet(std::move(args));
    form->setObjectName(QStringLiteral("shop_share_sheet"));
    const QPointer<AppFormSheet> guard(form);
    const QColor tint = presentThemeColor().primary();
    for (int i = 0; i < actions.size(); ++i) {
        const ShopShareAction& a = actions.at(i);
        const QString label = a.label ? a.label(target) : a.id;
        QWidget* row = ListBuilders::buildListItem(AppIcons::icon(d::glyphOf(a.icon), tint), label, tint, nullptr, false,
                                                   [guard, i] {
                                                       if (guard) guard->finish(i);
                                                   });
        row->setObjectName(QStringLiteral("shop_share_") + a.id);
        col->addWidget(row);
    }
    QPointer<QObject> page(context);
    auto opening = AppFormSheet::open(form, host);
    const std::any answer = co_await opening;
    const int* picked = std::any_cast<int>(&answer);
    // The page that opened the sheet has gone: its action goes with it.
    if (!picked || *picked < 0 || *picked >= actions.size() || (context && !page)) co_return;
    const ShopShareAction& chosen = actions.at(*picked);
    if (!chosen.run) co_return;
    auto running = chosen.run(page.data(), std::move(target));
    co_await running;
}

void shopShareOpen(const ShopShareSheet* sheet, QObject* context, ShopShareTarget target) {
    runDetached(openShopShareSheet(sheet, context, std::move(target)), QStringLiteral("shop share sheet"));
}

QList<QWidget*> shopProductQrContent(const ShopProductQrArgs& args, const ShopShareUiDeps& deps) {
    // The ids go into a link and a file name: only shop ids do.
    if (!shopIdValid(args.merchantid) || !shopIdValid(args.productid)) return {};
    AppQrCardArgs card;
    card.data = ShopStoreLink::ofProduct(args.merchantid, args.productid);
    ShopMediaImageArgs cover;
    cover.media = args.cover;
    cover.name = args.title;
    cover.size = 40;
    cover.radius = 8;
    cover.merchantid = args.merchantid;
    cover.productid = args.productid;
    cover.ports = deps.ports;
    card.leading = new ShopMediaImage(std::move(cover));
    card.title = args.title.isEmpty() ? args.productid : args.title;
    card.caption = zk::tr(QStringLiteral("qr_card_shop_product_hint"));
    const QString fileName = QStringLiteral("product-") + args.productid + QStringLiteral(".png");
    if (deps.qrEntries) {
        auto entries = deps.qrEntries;
        card.entries = [entries, fileName](QWidget* capture) {
            return entries(capture, fileName, QStringLiteral("shop_product_qr"));
        };
    }
    auto* qr = new AppQrCard(std::move(card));
    qr->setObjectName(QStringLiteral("shop_product_qr_card"));
    return {qr};
}

QCoro::Task<> openShopProductQr(ShopProductQrArgs args, ShopShareUiDeps deps) {
    if (!shopIdValid(args.merchantid) || !shopIdValid(args.productid)) co_return;
    auto opening = openAppQrPage([args, deps] { return shopProductQrContent(args, deps); },
                                 zk::tr(QStringLiteral("shop_product_qr")));
    co_await opening;
}

}  // namespace zk
