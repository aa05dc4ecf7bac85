/*
 * Builds the page a guest lands on and the button that leads there. The page picks its layout
 * once, in the constructor: a supplied shop body under a sign-in bar, or a status panel with the
 * same sign-in button. It marks the guest's entry when first shown, not when built. The browse
 * button comes and goes with the feature gate. Both click handlers log standard exceptions, as Qt
 * does not support throwing through a signal.
 */
#include "features/home/guest/ui/guest_shell_view.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/plain_tool_tip.h"

#include "core/feature_gate/feature_gate.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "layout/ui/guest_shell_parts.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/startup_plan.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

GuestShellView::GuestShellView(const GuestShellParts* parts, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("guest_shell"));
    auto* signIn = new QPushButton(zk::tr(QStringLiteral("login")));
    signIn->setObjectName(QStringLiteral("guest_sign_in"));
    signIn->setProperty("variant", QStringLiteral("filled"));
    connect(signIn, &QPushButton::clicked, this, [] {
        Router* r = routeNotifier();
        if (!r) return;
        try {
            r->open(routePath(RouteId::guideLogin));
        } catch (const std::exception& e) {
            qWarning() << "guest: cannot open the login page" << e.what();
        }
    });
    if (parts && (parts->shopShell || parts->shopHome)) {
        // The shop's home under a bar with the sign-in entry; a guest is never signed in.
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(16, 8, 16, 8);
        bar->addStretch(1);
        signIn->setMaximumWidth(kSignInWidth / 2);
        bar->addWidget(signIn);
        // The sign-in button was created without a parent and bar has no widget yet, so this call
        // is what makes the view its parent.
        box->addLayout(bar);
        // shopShell wins when both parts are set. If the chosen one returns null, the stretch
        // below keeps the bar at the top.
        QWidget* home = parts->shopShell ? parts->shopShell(this) : parts->shopHome(this, [] { return false; });
        if (home) {
            home->setObjectName(QStringLiteral("guest_shop_home"));
            box->addWidget(home, 1);
        } else {
            box->addStretch(1);
        }
        return;
    }
    AppStatusPanelArgs args;
    args.icon = AppIcons::icon(AppIcon::storefront, presentThemeColor().primary(), AppStatusPanel::kIconSize);
    args.iconColor = presentThemeColor().primary();
    args.title = zk::tr(QStringLiteral("shop_preview"));
    args.description = zk::tr(QStringLiteral("guest_placeholder"));
    // As wide as the login page's buttons, centred, not stretched over a wide
    // window. A cap and stretches, since the style sheet's minimum width would
    // shrink a fixed width back to the text's.
    signIn->setMaximumWidth(kSignInWidth);
    signIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* signInRow = new QWidget;
    auto* row = new QHBoxLayout(signInRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The 1000 to 1 ratio gives the button nearly all the width up to its cap, and the side
    // stretches share the rest: a row 600 wide gives the button 300 and each side 150.
    row->addWidget(signIn, 1000);
    row->addStretch(1);
    args.actions = {signInRow};
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(24, 48, 24, 24);
    box->addWidget(new AppStatusPanel(args));
    box->addStretch(1);
}

void GuestShellView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event at every showing, so the flag limits the mark to once per view.
    if (m_marked) return;
    m_marked = true;
    GuestState::markEntered();
}

GuestBrowseButton::GuestBrowseButton(QWidget* parent) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    FeatureGate::watch(this, [this] { rebuild(); });
    rebuild();
}

void GuestBrowseButton::rebuild() {
    const bool on = FeatureGate::isOn(QStringLiteral("shop_preview"));
    if (!on) {
        // Deleting clears the QPointer, so a later switch to on builds a new button; with no
        // button this does nothing.
        delete m_button.data();  // not from the button's own signal
        return;
    }
    // A repeated call while the feature is on must not add a second button to the layout.
    if (m_button) return;
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("guest_browse"));
    m_button->setProperty("variant", QStringLiteral("text"));
    m_button->setMaximumWidth(kMaxWidth);
    const QString text = zk::tr(QStringLiteral("guest_browse"));
    // The text is cut to 276 pixels, 24 less than the cap, and the tooltip keeps the full wording.
    m_button->setText(plainButtonText(QFontMetrics(m_button->font()).elidedText(text, Qt::ElideRight, kMaxWidth - 24)));
    setPlainToolTip(m_button, text);
    connect(m_button, &QPushButton::clicked, this, [] {
        try {
            GuestState::enter();
        } catch (const std::exception& e) {
            qWarning() << "guest: cannot enter" << e.what();
        }
    });
    layout()->addWidget(m_button);
}

}  // namespace zk
