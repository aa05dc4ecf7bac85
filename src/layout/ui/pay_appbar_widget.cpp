#include "layout/ui/pay_appbar_widget.h"
#include "widgets/ui/top_bar_height.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"
#include "core/registry.h"

#include "routing/routes.h"
#include "routing/navigation.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_icons.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/avatar_controller.h"
#include "widgets/kit_account.h"
#include "widgets/ui/avatar_widget.h"
#include "widgets/ui/elided_label.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace zk {

PayAppbarWidget::PayAppbarWidget(const Rx<bool>* backHome, const Rx<QList<ActionItem>>* items, const Rx<QString>* title,
                                 const Rx<QString>* previousRoute, QWidget* parent)
    : QWidget(parent), m_previousRoute(previousRoute) {
    setObjectName(QStringLiteral("pay_appbar"));
    setFixedHeight(kTopBarHeight);
    setAttribute(Qt::WA_StyledBackground, true);
    setProperty("kit", QStringLiteral("appbar"));
    const ThemeColor& tc = presentThemeColor();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 12, 0);
    row->setSpacing(0);
    m_back = AppbarWidget::iconButton(AppIcons::icon(AppIcon::back, tc.primary()), zk::tr(QStringLiteral("back")), this);
    m_back->setObjectName(QStringLiteral("pay_appbar_back"));
    connect(m_back, &QToolButton::clicked, this, [this] { goBack(); });
    row->addWidget(m_back);
    m_itemBox = new QHBoxLayout;
    m_itemBox->setSpacing(0);
    row->addLayout(m_itemBox);
    m_title = new ElidedLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("pay_appbar_title"));
    QFont f = m_title->font();
    f.setPointSizeF(KitTextScale::points(16));
    f.setBold(true);
    m_title->setFont(f);
    row->addSpacing(8);
    row->addWidget(m_title, 1);
    const KitSession* session = kitPort(kitPorts().session);
    auto* name = new QLabel(session && session->loggedIn().get() ? session->account().name : QString(), this);
    name->setObjectName(QStringLiteral("pay_appbar_name"));
    name->setTextFormat(Qt::PlainText);
    row->addWidget(name, 0);
    row->addSpacing(8);
    auto* avatar = new AvatarWidget(kitAvatarController(this), false, 32, this);
    avatar->setObjectName(QStringLiteral("pay_appbar_avatar"));
    row->addWidget(avatar, 0);
    row->addSpacing(8);
    if (backHome) backHome->subscribe(this, [this](bool on) { m_backHome = on; });
    if (items) items->subscribe(this, [this](const QList<ActionItem>& list) { setItems(list); });
    if (title) title->subscribe(this, [this](const QString& t) { m_title->setFullText(t); });
}

QString PayAppbarWidget::titleText() const { return m_title->fullText(); }

void PayAppbarWidget::goBack() {
    try {
        if (!m_backHome && m_previousRoute) {
            const QString previous = m_previousRoute->get();
            // Reopening the page already shown would leave the user where they are.
            if (Router* r = routeNotifier(); r && !previous.isEmpty() && previous != currentRouteName()) {
                r->open(previous);
                return;
            }
        }
        safeBack(Routes::home);
    } catch (const std::exception& e) {
        qWarning() << "pay appbar: back failed:" << e.what();
    }
}

void PayAppbarWidget::setItems(const QList<ActionItem>& items) {
    clearLayoutLater(m_itemBox);
    for (int i = 0; i < items.size(); ++i) {
        const ActionItem item = items[i];
        auto* b = AppbarWidget::iconButton(item.icon(), item.tooltip(), this);
        b->setObjectName(QStringLiteral("pay_appbar_item_") + QString::number(i));
        connect(b, &QToolButton::clicked, this, [item] { item.tap(); });
        m_itemBox->addWidget(b);
    }
}

}  // namespace zk
