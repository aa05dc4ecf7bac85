/*
 * Builds the page shown in place of a feature that cannot be opened: an app bar over a status
 * panel. The route's "why" parameter selects one pair of translation keys, which give the title
 * and the description.
 */
#include "app/ui/feature_off_view.h"

#include "routing/routes.h"
#include "core/router/route.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"
#include "layout/ui/appbar_widget.h"

#include <QVBoxLayout>

namespace zk {

FeatureOffView::FeatureOffView(const QString& why, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("feature_off_view"));
    const bool domain = why == QLatin1String("domain");
    // "staff": a staff console opened by an account without a staff role.
    const bool staff = why == QLatin1String("staff");
    // Any value other than "staff" or "domain", an empty one included, gets the general texts;
    // "domain" gives "feature_domain_off_title". The description below must follow the same choice
    // so that both match.
    m_titleKey = staff    ? QStringLiteral("staff_only_title")
                 : domain ? QStringLiteral("feature_domain_off_title")
                          : QStringLiteral("feature_off_title");
    m_descKey = staff    ? QStringLiteral("staff_only_desc")
                : domain ? QStringLiteral("feature_domain_off_desc")
                         : QStringLiteral("feature_off_desc");
    m_title.set(zk::tr(m_titleKey));

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &m_title;
    bar.homeRoute = Routes::home;
    col->addWidget(new AppbarWidget(std::move(bar), this));

    const ThemeColor& tc = presentThemeColor();
    AppStatusPanelArgs panel;
    panel.icon = AppIcons::icon(AppIcon::block, tc.soft(), 64);
    panel.iconColor = tc.soft();
    // The panel receives the title as it is now, whereas the bar was given the address of m_title.
    panel.title = m_title.get();
    panel.description = zk::tr(m_descKey);
    panel.valueKey = QStringLiteral("feature_off_panel");
    // The stretch of 1 gives the panel's body the height left under the bar.
    col->addWidget(new AppFormBody({new AppStatusPanel(std::move(panel))}), 1);
}

QWidget* FeatureOffView::build(const RoutePage& page, QWidget* parent) {
    return new FeatureOffView(page.param(QStringLiteral("why")), parent);
}

}  // namespace zk
