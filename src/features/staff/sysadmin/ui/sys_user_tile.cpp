#include "features/staff/sysadmin/ui/sys_user_tile.h"

#include "core/translator.h"
#include "features/staff/sysadmin/sys_users_controller.h"
#include "models/staff/admin/staff_rules.h"
#include "models/staff/admin/sys_state_labels.h"
#include "page_parts/staff/kit/ui/admin_card.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zk {

UserAvatar::UserAvatar(const SysUser& user, int size, QWidget* parent)
    : QWidget(parent), m_state(user.state), m_super(user.isSuper()), m_letter(m_super ? QString() : avatarLetter(user.name)) {
    setObjectName(QStringLiteral("user-avatar"));
    setFixedSize(size, size);
}

void UserAvatar::paintEvent(QPaintEvent*) {
    const ThemeColor& theme = presentThemeColor();
    QColor bg;
    QColor fg;
    if (m_state == 2) {
        bg = theme.dangerBg();
        fg = theme.dangerAction();
    } else if (m_state == 3) {
        bg = theme.warnBg();
        fg = QColor(0xFF, 0x78, 0x00);
    } else {
        fg = palette().color(QPalette::WindowText);
        bg = fg;
        bg.setAlphaF(0.12);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawEllipse(rect());
    const int size = width();
    if (m_super) {
        const int icon = size / 2;
        p.drawPixmap((size - icon) / 2, (size - icon) / 2, AppIcons::pixmap(AppIcon::shield, fg, icon, devicePixelRatioF()));
        return;
    }
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(1, static_cast<int>(size * 0.42)));
    const QRect inner = rect().adjusted(4, 4, -4, -4);
    // Scaled down to fit a wide character.
    const int wide = QFontMetrics(f).horizontalAdvance(m_letter);
    if (wide > inner.width()) f.setPixelSize(std::max(1, f.pixelSize() * inner.width() / wide));
    p.setFont(f);
    p.setPen(fg);
    p.drawText(inner, Qt::AlignCenter, m_letter);
}

QList<QWidget*> userStatusBadges(const SysUser& user, QWidget* parent) {
    QList<QWidget*> out;
    const auto add = [&](const QString& text, BadgeTone tone, const QString& key, std::optional<AppIcon> icon = std::nullopt) {
        auto* b = new AppBadge(text, tone, icon, parent);
        b->setObjectName(key);
        out.append(b);
    };
    if (user.isSuper()) add(zk::tr(QStringLiteral("sys_kind_super")), BadgeTone::primary, QStringLiteral("badge-super"), AppIcon::shield);
    if (user.state == 2) add(userStateLabel(2), BadgeTone::critical, QStringLiteral("badge-banned"));
    if (user.state == 3) add(userStateLabel(3), BadgeTone::warn, QStringLiteral("badge-frozen"));
    if (user.setup == SysSetup::pending)
        add(zk::tr(QStringLiteral("sys_setup_pending")), BadgeTone::neutral, QStringLiteral("badge-setup-pending"), AppIcon::hourglass);
    if (user.setup == SysSetup::expired)
        add(zk::tr(QStringLiteral("sys_setup_expired")), BadgeTone::warn, QStringLiteral("badge-setup-expired"), AppIcon::history);
    return out;
}

QWidget* userTile(const SysUser& user, const SysUsersController& controller, std::function<void()> onTap,
                  QWidget* parent) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new UserAvatar(user, 40, box), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    auto* name = new ElidedLabel(user.name.isEmpty() ? QStringLiteral("-") : user.name, box);
    name->setObjectName(QStringLiteral("user-name"));
    name->setFont(KitTextScale::sized(box, 14, QFont::DemiBold));
    line->addWidget(name, 1);
    auto* sn = new QLabel(box);
    sn->setTextFormat(Qt::PlainText);
    sn->setObjectName(QStringLiteral("user-sn"));
    sn->setText(zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + QString::number(user.sn));
    sn->setFont(monoStyle(12));
    QPalette faint = sn->palette();
    faint.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
    sn->setPalette(faint);
    line->addWidget(sn);
    col->addLayout(line);
    auto* badges = new QWidget(box);
    badges->setObjectName(QStringLiteral("user-badges"));
    auto* wrap = new WrapLayout(badges, 4, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    const SysUsersController* c = &controller;
    const SysUser shown = user;
    // Role labels switch from "#id" to names when the names arrive.
    const auto fill = [badges, wrap, c, shown] {
        clearLayoutLater(wrap);
        for (QWidget* w : userStatusBadges(shown, badges)) wrap->addWidget(w);
        for (qint64 id : shown.roles) {
            auto* b = new AppBadge(c->roleName(id), BadgeTone::primary, std::nullopt, badges);
            b->setObjectName(QStringLiteral("role-") + QString::number(id));
            wrap->addWidget(b);
        }
    };
    fill();
    controller.roleNames().changes(badges, [fill](const QHash<qint64, QString>&) { fill(); });
    col->addWidget(badges);
    row->addLayout(col, 1);
    auto* chevron = new QLabel(box);
    chevron->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, presentThemeColor().muted(), 20, box->devicePixelRatioF()));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    auto* card = new AdminCard(box, std::move(onTap), parent);
    card->setObjectName(QStringLiteral("user-") + QString::number(user.sn));
    return card;
}

}  // namespace zk
