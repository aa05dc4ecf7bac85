/*
 * Builds the page from a header, a tab bar and a stack of four tab views, and keeps bar, stack and
 * controller on the same tab. A click goes from the bar to selectTab; the controller's tabIndex
 * then comes back through a subscription that moves the stack. The approval list drives the count
 * badge on the first tab, and show and hide events resume and pause the controller's timers.
 */
#include "features/device_security/ui/device_info_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/device_security/device_approvals_controller.h"
#include "features/device_security/device_info_controller.h"
#include "features/device_security/ui/device_approvals_view.h"
#include "features/device_security/ui/device_page_parts.h"
#include "features/device_security/ui/device_sessions_view.h"
#include "features/device_security/ui/device_trust_view.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/settings_page_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace zk {


DeviceInfoView::DeviceInfoView(DeviceInfoController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("device_info_view"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildHeader());

    m_tabBar = new QTabBar;
    m_tabBar->setObjectName(QStringLiteral("device_tab_bar"));
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    // Full labels; the bar scrolls when they do not all fit.
    m_tabBar->setElideMode(Qt::ElideNone);
    m_tabBar->setDrawBase(false);
    // The order here fixes each tab's index, and the same index picks the page in the stack, so
    // the views added to m_stack below must follow the same order.
    for (const char* key : {"device_tab_approval", "device_tab_active", "device_tab_trusted", "device_tab_history"}) {
        m_tabBar->addTab(zk::tr(QString::fromLatin1(key)));
    }
    m_countBadge = new AppBadge(QString(), BadgeTone::primary, std::nullopt, this);
    m_countBadge->setObjectName(QStringLiteral("device_tab_approval_count"));
    m_countBadge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_countBadge->hide();
    auto* barRow = new QWidget;
    auto* barBox = new QHBoxLayout(barRow);
    barBox->setContentsMargins(8, 0, 8, 0);
    barBox->addWidget(m_tabBar, 1);
    col->addWidget(barRow);

    m_stack = new QStackedWidget;
    m_stack->addWidget(new DeviceApprovalsView(controller.approvals()));
    m_stack->addWidget(new DeviceSessionsView(controller.sessions()));
    m_stack->addWidget(new DeviceTrustView(controller.trust()));
    m_stack->addWidget(new DeviceRecordsView(controller.records()));
    col->addWidget(m_stack, 1);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));

    // Connected only after the tabs are added, because QTabBar already emits currentChanged for
    // its first tab, which would call selectTab during construction.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) { m_controller.selectTab(index); });
    controller.tabIndex().subscribe(this, [this](int index) {
        // After a click the bar already stands on this index. A change from elsewhere moves the
        // bar, which emits currentChanged and so calls selectTab with that same index.
        if (m_tabBar->currentIndex() != index) m_tabBar->setCurrentIndex(index);
        m_stack->setCurrentIndex(index);
    });
    controller.approvals().items().subscribe(this, [this](const auto&) { updateCountBadge(); });
}

DeviceInfoView::~DeviceInfoView() = default;

QWidget* DeviceInfoView::buildHeader() {
    // The kit's header names the signed-in account with its anti-phishing code.
    return new SettingsHeaderWidget;
}

// Runs on changes to the approval list: three approvals put a badge "3" beside the first label, an
// empty list takes the badge away.
void DeviceInfoView::updateCountBadge() {
    const int n = static_cast<int>(m_controller.approvals().items().get().size());
    m_countBadge->setText(QString::number(n));
    m_countBadge->resize(m_countBadge->sizeHint());
    // The tab bar sizes a tab for its button when the button is set; without
    // pending approvals the label stands alone.
    m_tabBar->setTabButton(0, QTabBar::RightSide, nullptr);
    if (n > 0) {
        m_tabBar->setTabButton(0, QTabBar::RightSide, m_countBadge);
        m_countBadge->show();
    } else {
        // setTabButton made the badge a child of the tab bar; this takes it back so it can be
        // reused later.
        m_countBadge->setParent(this);
        m_countBadge->hide();
    }
}

void DeviceInfoView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;  // the controller started its timers itself
        return;
    }
    // Resumes only after a counted hide, so the calls pair up: show, hide, show gives nothing,
    // pause, resume.
    if (m_hidden) m_controller.resumeTimers();
    m_hidden = false;
}

void DeviceInfoView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hide before the first show, or a second one in a row, must not pause again.
    if (!m_shownOnce || m_hidden) return;
    m_hidden = true;
    m_controller.pauseTimers();
}

}  // namespace zk
