/*
 * Builds the body a shop page shows when it can't show its content. shopLoadStateBody() picks one
 * of three in a set order: switched off, then failed, then loading, which is also the result when
 * neither flag is set. None of the three gets a parent there, so the caller has to place the
 * widget it receives.
 */
#include "services/shop/kit/ui/shop_feature_off_panel.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_status_panel.h"

namespace zk {

QWidget* shopFeatureOffPanel(const QString& key, QWidget* parent) {
    const ThemeColor& tc = presentThemeColor();
    AppStatusPanelArgs panel;
    panel.icon = AppIcons::icon(AppIcon::block, tc.onSurfaceFaint(), AppStatusPanel::kIconSize);
    panel.iconColor = tc.onSurfaceFaint();
    panel.title = tr(QStringLiteral("feature_off_title"));
    panel.description = tr(QStringLiteral("feature_off_desc"));
    panel.valueKey = key;
    auto* body = new AppFormBody({new AppStatusPanel(std::move(panel))}, QMargins(16, 16, 16, 32), parent);
    // A key "x" names the form body "x_body", while the panel inside is given the key itself.
    body->setObjectName(key + QStringLiteral("_body"));
    return body;
}

QWidget* shopLoadStateBody(const ShopLoadStateArgs& a) {
    // Switched off wins over a failed read, and its panel has a fixed name: a.key plays no part
    // here.
    if (a.featureOff) return shopFeatureOffPanel(QStringLiteral("shop_feature_off"));
    if (a.failed) {
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        args.onRetry = a.retry;
        args.retryKey = a.key + QStringLiteral("_retry");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(a.key + QStringLiteral("_error"));
        return error;
    }
    AppLogoBusyArgs busy;
    busy.caption = zk::tr(QStringLiteral("loading"));
    busy.time = a.time;
    auto* logo = new AppLogoBusy(std::move(busy));
    logo->setObjectName(a.key + QStringLiteral("_loading"));
    return logo;
}

}  // namespace zk
