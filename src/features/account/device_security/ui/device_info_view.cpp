/*
 * Builds the device page as a tab strip over a stack of four views and keeps strip, stack and
 * pending count in step with the controller. A tap on a tab goes to the controller alone; the
 * strip and the stack move when the tabIndex subscription reports the new value. Show and hide
 * events pair up calls to pauseTimers and resumeTimers, with two flags deciding which events
 * count.
 */
#include "features/account/device_security/ui/device_info_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/account/device_security/device_approvals_controller.h"
#include "features/account/device_security/device_info_controller.h"
#include "features/account/device_security/ui/device_approvals_view.h"
#include "features/account/device_security/ui/device_page_parts.h"
#include "features/account/device_security/ui/device_sessions_view.h"
#include "features/account/device_security/ui/device_trust_view.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/settings_page_widget.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

DeviceInfoView::DeviceInfoView(DeviceInfoController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_alive(&controller) {
    setObjectName(QStringLiteral("device_info_view"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildHeader());

    // The order here fixes the tab numbers: approvals 0, sessions 1, trust 2, history 3. The pages
    // added to m_stack below must keep the same order, since one index drives both.
    QStringList labels;
    for (const char* key : {"device_tab_approval", "device_tab_active", "device_tab_trusted", "device_tab_history"}) {
        labels << zk::tr(QString::fromLatin1(key));
    }
    DeviceInfoController* c = &controller;
    m_tabs = new AppTabStrip(labels, controller.tabIndex().get(), [c](int index) { c->selectTab(index); }, true,
                             QMargins(8, 0, 8, 0));
    m_tabs->setObjectName(QStringLiteral("device_tab_bar"));
    m_tabs->countBadge(0)->setObjectName(QStringLiteral("device_tab_approval_count"));
    col->addWidget(m_tabs);

    m_stack = new QStackedWidget;
    m_stack->addWidget(new DeviceApprovalsView(controller.approvals()));
    m_stack->addWidget(new DeviceSessionsView(controller.sessions()));
    m_stack->addWidget(new DeviceTrustView(controller.trust()));
    m_stack->addWidget(new DeviceRecordsView(controller.records()));
    col->addWidget(m_stack, 1);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));

    // Strip and stack are set from the same value, so a tab change made by code rather than by a
    // tap moves both as well.
    controller.tabIndex().subscribe(this, [this](int index) {
        m_tabs->setIndex(index);
        m_stack->setCurrentIndex(index);
    });
    controller.approvals().items().subscribe(this, [this](const auto&) { updateCountBadge(); });
}

DeviceInfoView::~DeviceInfoView() = default;

QWidget* DeviceInfoView::buildHeader() {
    // The kit's header names the signed-in account with its anti-phishing code.
    return new SettingsHeaderWidget;
}

void DeviceInfoView::updateCountBadge() {
    m_tabs->setCount(0, static_cast<int>(m_controller.approvals().items().get().size()));
}

void DeviceInfoView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first show only sets the flag. A run of show, hide, show therefore gives no call, then a
    // pause, then a resume.
    if (!m_shownOnce) {
        m_shownOnce = true;  // the controller started its timers itself
        return;
    }
    if (m_hidden && m_alive) m_controller.resumeTimers();
    m_hidden = false;
}

void DeviceInfoView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hide before the first show, or a second hide in a row, is ignored, so a pause is not
    // repeated before the next resume.
    if (!m_shownOnce || m_hidden) return;
    m_hidden = true;
    // m_controller is a plain reference and can't tell whether its object still exists; m_alive
    // turns null when the controller is destroyed, so it is tested first.
    if (m_alive) m_controller.pauseTimers();
}

}  // namespace zk
