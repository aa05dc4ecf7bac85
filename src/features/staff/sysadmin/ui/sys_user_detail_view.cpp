#include "features/staff/sysadmin/ui/sys_user_detail_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/staff/sysadmin/ui/sys_user_detail_attempts.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/admin/staff_rules.h"
#include "models/staff/admin/sys_role.h"
#include "models/staff/admin/sys_state_labels.h"
#include "page_parts/staff/kit/ui/scaled_css.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/wrap_layout.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace sys_user_detail_view_detail {

QLabel* label(const QString& text, QWidget* parent, const QString& style = {}, bool wrap = true) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(wrap);
    if (!style.isEmpty()) l->setStyleSheet(scaledCss(style));
    return l;
}

QString faint(int px) { return QStringLiteral("font-size:%1px;color:gray").arg(px); }

QWidget* section(const QString& key, QWidget* parent) {
    auto* l = label(zk::tr(key), parent, QStringLiteral("font-size:13px;font-weight:600"));
    l->setObjectName(key);
    l->setContentsMargins(4, 8, 0, 0);
    return l;
}

AppNotice* notice(const QString& key, const QString& message, AppIcon icon, QWidget* parent, bool warn = false) {
    AppNoticeArgs a;
    a.icon = icon;
    a.message = message;
    a.warn = warn;
    a.valueKey = key;
    return new AppNotice(std::move(a), parent);
}

QPushButton* dangerButton(const QString& key, const QString& text, bool enabled, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setMaximumWidth(88);
    b->setFixedHeight(30);
    b->setEnabled(enabled);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:1px solid %1;border-radius:6px;padding:2px 8px;font-size:12px;"
                                    "min-height:24px;max-height:24px}"
                                    "QPushButton:disabled{color:gray;border-color:gray}")
                         .arg(presentThemeColor().dangerAction().name()));
    return b;
}

// The round avatar: the first grapheme of the name, a shield for the super administrator.
QWidget* avatar(const SysUser& u, int size, QWidget* parent) {
    const ThemeColor& theme = presentThemeColor();
    QColor bg;
    QColor fg;
    if (u.state == 2) {
        bg = theme.dangerBg();
        fg = theme.dangerAction();
    } else if (u.state == 3) {
        bg = theme.warnBg();
        fg = QColor(0xFF, 0x78, 0x00);
    } else {
        fg = QColor(Qt::black);
        if (theme.isDark()) fg = QColor(Qt::white);
        bg = fg;
        bg.setAlphaF(0.12);
    }
    auto* a = new QLabel(parent);
    a->setTextFormat(Qt::PlainText);
    a->setObjectName(QStringLiteral("sys_user_avatar"));
    a->setFixedSize(size, size);
    a->setAlignment(Qt::AlignCenter);
    if (u.isSuper()) {
        a->setPixmap(AppIcons::icon(AppIcon::shield, fg, size / 2).pixmap(size / 2, size / 2));
    } else {
        a->setText(avatarLetter(u.name));
    }
    a->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:%3px;font-weight:bold;font-size:%4px")
                         .arg(bg.name(QColor::HexArgb), fg.name())
                         .arg(size / 2)
                         .arg(int(size * 0.42)));
    return a;
}

// A click on the serial number's badge copies it.
class CopyOnClick : public QObject {
public:
    CopyOnClick(QObject* parent, QString text, std::function<void(const QString&)> copy)
        : QObject(parent), m_text(std::move(text)), m_copy(std::move(copy)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && m_copy) m_copy(m_text);
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_text;
    std::function<void(const QString&)> m_copy;
};

void statusBadges(const SysUser& u, WrapLayout* run, QWidget* parent) {
    if (u.isSuper())
        run->addWidget(new AppBadge(zk::tr(QStringLiteral("sys_kind_super")), BadgeTone::primary, AppIcon::shield, parent));
    if (u.state == 2) run->addWidget(new AppBadge(userStateLabel(2), BadgeTone::critical, std::nullopt, parent));
    if (u.state == 3) run->addWidget(new AppBadge(userStateLabel(3), BadgeTone::warn, std::nullopt, parent));
    if (u.setup == SysSetup::pending)
        run->addWidget(new AppBadge(zk::tr(QStringLiteral("sys_setup_pending")), BadgeTone::neutral, AppIcon::hourglass, parent));
    if (u.setup == SysSetup::expired)
        run->addWidget(new AppBadge(zk::tr(QStringLiteral("sys_setup_expired")), BadgeTone::warn, AppIcon::history, parent));
}

QWidget* header(SysUserDetailController& c, QWidget* parent) {
    const SysUser& u = c.record();
    auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16), parent);
    card->setObjectName(QStringLiteral("sys_user_header"));
    auto* top = new QWidget(card);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(avatar(u, 52, top));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = label(u.name.isEmpty() ? QStringLiteral("-") : u.name, top, QStringLiteral("font-size:16px;font-weight:bold"));
    name->setObjectName(QStringLiteral("sys_user_name"));
    names->addWidget(name);
    if (!u.uname.isEmpty()) {
        auto* un = label(QStringLiteral("@") + u.uname, top, faint(12));
        un->setFont(monoStyle(12));
        names->addWidget(un);
    }
    row->addLayout(names, 1);
    card->addChild(top);
    auto* badges = new QWidget(card);
    badges->setObjectName(QStringLiteral("sys_user_badges"));
    auto* run = new WrapLayout(badges, 4, 4);
    run->setContentsMargins(0, 6, 0, 0);
    auto* sn = new AppBadge(zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + QString::number(c.sn()), BadgeTone::neutral,
                            AppIcon::copy, badges);
    sn->setObjectName(QStringLiteral("sys_user_sn"));
    sn->setCursor(Qt::PointingHandCursor);
    sn->installEventFilter(new CopyOnClick(sn, QString::number(c.sn()), c.copier()));
    run->addWidget(sn);
    if (!u.isSuper()) {
        run->addWidget(new AppBadge(zk::tr(u.isStaff() ? QStringLiteral("sys_kind_staff") : QStringLiteral("sys_kind_user")),
                                    BadgeTone::neutral, std::nullopt, badges));
        if (u.state == 1) run->addWidget(new AppBadge(userStateLabel(1), BadgeTone::success, std::nullopt, badges));
    }
    statusBadges(u, run, badges);
    card->addChild(badges);
    return card;
}

QWidget* infoCard(const SysUser& u, QWidget* parent) {
    QString login = zk::tr(QStringLiteral("sys_never"));
    if (u.loginAt) {
        login = fmtTime(u.loginAt);
        if (!u.loginIp.isEmpty()) login += QLatin1Char('\n') + u.loginIp;
    }
    auto* card = appDividedCard(
        {new SysInfoRow(zk::tr(QStringLiteral("sys_info_created")), fmtTime(u.created)),
         new SysInfoRow(zk::tr(QStringLiteral("sys_info_login")), login),
         new SysInfoRow(zk::tr(QStringLiteral("sys_info_devices")),
                        zk::trCount(QStringLiteral("sys_devices_n"), u.devices))},
        QStringLiteral("sys_user_info_card"), QMargins(16, 4, 16, 4));
    card->setParent(parent);
    return card;
}

QWidget* rolesCard(SysUserDetailController& c, QWidget* parent) {
    const SysUser& u = c.record();
    SysUserRolesPart& part = c.roles();
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12), parent);
    card->setObjectName(QStringLiteral("sys_user_roles_card"));
    auto* chips = new QWidget(card);
    SysUserDetailController* ctl = &c;
    if (u.isStaff()) {
        auto* run = new WrapLayout(chips, 8, 8);
        run->setContentsMargins(0, 0, 0, 0);
        const QList<qint64> selected = part.selection().get();
        for (qint64 id : staffRoleIds()) {
            const bool on = selected.contains(id);
            auto* chip = new AppFilterChip(c.roleName(id), on, [ctl, id, on] { ctl->roles().toggle(id, !on); }, chips);
            chip->setObjectName(QStringLiteral("sys_role_%1").arg(id));
            chip->setEnabled(!c.busy());
            run->addWidget(chip);
        }
        card->addChild(chips);
        card->addChild(label(zk::tr(QStringLiteral("sys_roles_hint")), card, faint(11)));
        if (part.differs()) {
            auto* buttons = new QWidget(card);
            auto* line = new QHBoxLayout(buttons);
            line->setContentsMargins(0, 8, 0, 0);
            auto* cancel = new QPushButton(zk::tr(QStringLiteral("cancel")), buttons);
            cancel->setObjectName(QStringLiteral("sys_roles_cancel"));
            cancel->setEnabled(!c.busy());
            QObject::connect(cancel, &QPushButton::clicked, cancel, [ctl] { ctl->roles().cancel(); });
            auto* save = new QPushButton(zk::tr(QStringLiteral("sys_roles_save")), buttons);
            save->setObjectName(QStringLiteral("sys_roles_save"));
            save->setEnabled(!c.busy());
            save->setStyleSheet(presentThemeColor().filledIconStyleSheet());
            QObject::connect(save, &QPushButton::clicked, save, [ctl] { ctl->requestSaveRoles(); });
            line->addWidget(cancel, 1);
            line->addWidget(save, 1);
            card->addChild(buttons);
        }
        return card;
    }
    auto* run = new WrapLayout(chips, 6, 6);
    run->setContentsMargins(0, 0, 0, 0);
    for (qint64 id : u.roles) run->addWidget(new AppBadge(c.roleName(id), BadgeTone::primary, std::nullopt, chips));
    if (u.roles.isEmpty()) run->addWidget(label(QStringLiteral("-"), chips, faint(13), false));
    card->addChild(chips);
    if (!u.isSuper()) card->addChild(label(zk::tr(QStringLiteral("sys_user_roles_locked")), card, faint(11)));
    return card;
}

QWidget* blockRow(SysUserDetailController& c, BlockKind kind, QWidget* parent) {
    const QString p = QString::fromLatin1(blockInfo(kind).prefix);
    const SysBlockTexts& t = sysBlockTexts(kind);
    auto* row = new QWidget(parent);
    row->setObjectName(p + QStringLiteral("_row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 8);
    auto* texts = new QVBoxLayout;
    texts->addWidget(label(zk::tr(t.nameKey), row, QStringLiteral("font-size:14px;font-weight:600"), false));
    texts->addWidget(label(zk::tr(t.rowDescKey), row, faint(12)));
    line->addLayout(texts, 1);
    auto* b = dangerButton(p + QStringLiteral("_btn"), zk::tr(t.verbKey), !c.busy(), row);
    SysUserDetailController* ctl = &c;
    QObject::connect(b, &QPushButton::clicked, b, [ctl, kind] { ctl->requestBlock(kind); });
    line->addWidget(b, 0, Qt::AlignVCenter);
    return row;
}

QWidget* blockedNotice(SysBlockedNoticeState& n, qint64 sn, qint64 state, QWidget* parent) {
    const BlockKindInfo& info = n.info();
    const SysBlockTexts& t = sysBlockTexts(info.kind);
    AppNoticeArgs a;
    a.icon = AppIcon::error;
    a.danger = true;
    a.message = zk::tr(t.noticeKey);
    a.valueKey = QStringLiteral("blocked-%1-%2").arg(sn).arg(state);
    if (n.outcomeUnknown()) {
        // A request may have been filed: no second one from this page.
        a.message += QLatin1Char('\n') + zk::tr(QStringLiteral("flow_request_unknown"));
    } else if (n.entry()) {
        a.actionLabel = zk::tr(t.requestKey);
        a.actionKey = t.requestKey;
        a.busy = n.busy().get();
        QPointer<SysBlockedNoticeState> guard = &n;
        a.onAction = [guard] {
            if (guard) guard->requestRestore();
        };
    }
    auto* w = new AppNotice(std::move(a), parent);
    w->setProperty("noticeKey", QString::fromLatin1(info.notice));
    return w;
}

QWidget* stateCard(SysUserDetailController& c, QWidget* parent) {
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12), parent);
    card->setObjectName(QStringLiteral("sys_user_state_card"));
    card->addChild(label(zk::tr(QStringLiteral("sys_state_desc")), card, faint(11)));
    card->addChild(new AppDivider(1, 0, 0, card));
    card->addChild(blockRow(c, BlockKind::ban, card));
    card->addChild(new AppDivider(1, 0, 0, card));
    card->addChild(blockRow(c, BlockKind::freeze, card));
    return card;
}

QWidget* dangerCard(SysUserDetailController& c, QWidget* parent) {
    auto* card = new AppFormCard({}, QMargins(16, 12, 16, 12), parent);
    card->setObjectName(QStringLiteral("sys_user_danger_card"));
    auto* row = new QWidget(card);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->addWidget(label(zk::tr(QStringLiteral("sys_reset")), row, QStringLiteral("font-size:14px;font-weight:600"), false));
    texts->addWidget(label(zk::tr(QStringLiteral("sys_reset_desc")), row, faint(12)));
    line->addLayout(texts, 1);
    auto* b = dangerButton(QStringLiteral("sys_reset_btn"), zk::tr(QStringLiteral("sys_reset_btn")), !c.busy(), row);
    SysUserDetailController* ctl = &c;
    QObject::connect(b, &QPushButton::clicked, b, [ctl] { ctl->requestReset(); });
    line->addWidget(b, 0, Qt::AlignVCenter);
    card->addChild(row);
    return card;
}

}  // namespace sys_user_detail_view_detail

SysUserDetailView::SysUserDetailView(SysUserDetailController& controller, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("sys_user_detail_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = std::move(onBack);
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* progress = new QProgressBar(page);
    progress->setObjectName(QStringLiteral("sys_user_busy"));
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedHeight(2);
    m_progress = progress;
    col->addWidget(progress);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("sys_user_detail_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(16, 16, 16, 32);
    m_body = new QVBoxLayout;
    m_body->setSpacing(12);
    outer->addLayout(m_body);
    outer->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    SysUserDetailController* c = &controller;
    QPointer<SysUserDetailController> guard = c;
    new PullRefresh(scroll, [guard]() { return guard ? guard->refresh() : readyTask(); });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(c, page, this));
    controller.revision().changes(this, [this](const quint64&) { rebuild(); });
    rebuild();
}

void SysUserDetailView::rebuild() {
    namespace d = sys_user_detail_view_detail;
    SysUserDetailController& c = m_controller;
    const SysUser& u = c.record();
    m_progress->setVisible(c.busy());
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    m_body->addWidget(d::header(c, host));
    if (u.setup == SysSetup::pending) {
        const QDateTime now = c.now();
        m_body->addWidget(d::notice(QStringLiteral("sys_setup_pending_notice"),
                                    zk::tr(QStringLiteral("sys_setup_pending_desc"),
                                           {{QStringLiteral("left"), fmtLeft(u.deadline, now)},
                                            {QStringLiteral("at"), fmtTime(u.deadline)}}),
                                    AppIcon::hourglass, host));
    } else if (u.setup == SysSetup::expired) {
        m_body->addWidget(d::notice(QStringLiteral("sys_setup_expired_notice"), zk::tr(QStringLiteral("sys_setup_expired_desc")),
                                    AppIcon::history, host, true));
    }
    m_body->addWidget(d::section(QStringLiteral("sys_section_info"), host));
    m_body->addWidget(d::infoCard(u, host));
    m_body->addWidget(d::section(QStringLiteral("sys_section_roles"), host));
    m_body->addWidget(d::rolesCard(c, host));
    if (!u.isSuper()) {
        m_body->addWidget(d::section(QStringLiteral("sys_section_state"), host));
        if (SysBlockedNoticeState* n = c.blockedNotice()) {
            m_body->addWidget(d::blockedNotice(*n, c.sn(), u.state, host));
        } else {
            m_body->addWidget(d::stateCard(c, host));
        }
        if (SysAttemptState* a = c.attempts()) {
            m_body->addWidget(d::section(QStringLiteral("sys_attempt_title"), host));
            auto* section = new SysUserDetailAttempts(*a, host);
            section->setObjectName(QStringLiteral("attempt-%1-%2").arg(c.sn()).arg(c.attemptGeneration()));
            m_body->addWidget(section);
        }
    }
    if (u.isStaff()) {
        m_body->addWidget(d::section(QStringLiteral("sys_section_danger"), host));
        m_body->addWidget(d::dangerCard(c, host));
    }
    if (u.isSuper()) {
        m_body->addSpacing(16);
        m_body->addWidget(d::notice(QStringLiteral("sys_super_readonly_notice"), zk::tr(QStringLiteral("sys_super_readonly")),
                                    AppIcon::shield, host));
    }
}

QCoro::Task<bool> pushSysUserDetail(qint64 sn, SysUser record, SysUserDetailPorts ports) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask(false);
    auto* controller = new SysUserDetailController(sn, std::move(record), std::move(ports));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("sys_user_detail_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> shown = page;
    QPointer<SysUserDetailController> guard = controller;
    // Every way out closes the page with whether something was changed.
    QPointer<QObject> navigator = dynamic_cast<QObject*>(nav);
    auto leave = [shown, guard, nav, navigator] {
        if (shown && navigator && nav->canPop()) nav->pop(std::any(guard && guard->changed()));
    };
    controller->onInit();
    box->addWidget(new SysUserDetailView(*controller, leave, page));
    new AppBackGuard(page, [] { return true; }, leave);
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->onClose();
        controller->deleteLater();
    });
    return mapTask(nav->pushPlain(QStringLiteral("sys_user_detail"), {}, page, {}),
                   [](std::any answer) { return overlayResultIsTrue(answer); });
}

}  // namespace zk
