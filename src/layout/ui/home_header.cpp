#include "layout/ui/home_header.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "layout/home_page_ports.h"
#include "layout/ui/home_layout_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/avatar_widget.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>

namespace zk {

namespace home_header_detail {

void go(const QString& route) {
    if (Router* r = routeNotifier()) r->open(route);
}

// The 34-point avatar centred in a 44 × 44 tap area.
class AvatarButton : public QToolButton {
public:
    explicit AvatarButton(QWidget* parent) : QToolButton(parent) {
        setObjectName(QStringLiteral("home_header_avatar"));
        setFixedSize(44, 44);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(zk::tr(QStringLiteral("my")));
        setToolTip(zk::tr(QStringLiteral("my")));
        auto* avatar = new MeAvatar(34, false, this);
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        avatar->setGeometry(5, 5, 34, 34);
    }
};

}  // namespace home_header_detail

HomeHeader::HomeHeader(QWidget* parent, NoticeBadges* badges) : QWidget(parent), m_badges(badges) {
    namespace d = home_header_detail;
    setObjectName(QStringLiteral("home_header"));
    setFixedHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 4, 0);
    row->setSpacing(0);
    auto* avatar = new d::AvatarButton(this);
    connect(avatar, &QToolButton::clicked, this, [this] { openDrawer(); });
    row->addWidget(avatar);
    row->addSpacing(6);
    AppSearchFieldArgs search;
    search.readOnly = true;
    search.fieldKey = QStringLiteral("home_header_search");
    search.onTap = [] { d::go(routePath(RouteId::search)); };
    row->addWidget(new AppSearchField(std::move(search), this), 1);
    row->addSpacing(2);
    auto* bell = new QToolButton(this);
    bell->setObjectName(QStringLiteral("home-notice"));
    bell->setAutoRaise(true);
    bell->setFixedSize(44, 44);
    bell->setIcon(AppIcons::icon(AppIcon::notifications, presentThemeColor().primary(), 24));
    bell->setIconSize(QSize(24, 24));
    bell->setToolTip(zk::tr(QStringLiteral("notice_title")));
    bell->setAccessibleName(zk::tr(QStringLiteral("notice_title")));
    bell->setCursor(Qt::PointingHandCursor);
    connect(bell, &QToolButton::clicked, this, [] { d::go(routePath(RouteId::mainNotice)); });
    row->addWidget(bell);
    if (!m_badges) return;
    auto* count = new AppBadge(QString(), BadgeTone::critical, std::nullopt, bell);
    count->setObjectName(QStringLiteral("home_notice_count"));
    count->setAttribute(Qt::WA_TransparentForMouseEvents);
    count->setLabelPoints(9);
    m_badges->badgeOf(1).subscribe(count, [count, bell](const int& n) {
        count->setText(n >= 100 ? QStringLiteral("99+") : QString::number(n));
        count->setVisible(n > 0);
        const QSize hint = count->sizeHint();
        count->setGeometry(bell->width() - hint.width() - 2, 2, hint.width(), hint.height());
        bell->setAccessibleName(n > 0 ? zk::tr(QStringLiteral("notice_title")) + QLatin1Char(' ') + count->text()
                                      : zk::tr(QStringLiteral("notice_title")));
    });
}

void HomeHeader::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_shown || !m_badges) return;
    m_shown = true;
    runDetached(m_badges->refreshBadges(false), QStringLiteral("home header notice badges"));
}

bool HomeHeader::openDrawer() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* home = qobject_cast<HomeLayoutView*>(w)) {
            if (!home->drawer()) return false;
            home->drawer()->open();
            return true;
        }
    }
    return false;
}

}  // namespace zk
