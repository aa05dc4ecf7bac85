#include "features/account/switch/ui/account_switch_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/account/switch/account_switch_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_gaps.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/first_screen.h"
#include "widgets/ui/focus_handoff.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace zk {

namespace account_switch_view_detail {

// Between two cards: the body's spacing on both sides of a 16-point gap.
constexpr int kRowGap = 12 + 16 + 12;

ElidedLabel* line(const QString& text, int px, QFont::Weight weight, bool muted) {
    auto* l = new ElidedLabel(text);
    QFont f = l->font();
    f.setPixelSize(KitTextScale::pixels(px));
    f.setWeight(weight);
    l->setFont(f);
    if (muted) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, presentThemeColor().soft());
        l->setPalette(p);
    }
    return l;
}

}  // namespace account_switch_view_detail

AccountSwitchView::AccountSwitchView(AccountSwitchController& controller, AccountAvatarMaker avatar, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_avatar(std::move(avatar)), m_box(nullptr) {
    setObjectName(QStringLiteral("account_switch_view"));
    auto* holder = new QWidget;
    m_box = new QVBoxLayout(holder);
    m_box->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ViewScope(&controller, holder, this));
    // The page's first frame shows the rows that fill it; the rest join over later turns.
    m_later.fillScreen({firstScreenOf(this), [this] { return askedHeight(m_rows); }});
    controller.accounts().changes(this, [this](const auto&) { rebuild(); });
    controller.busy().changes(this, [this](bool) { rebuild(); });
    rebuild();
}

void AccountSwitchView::rebuild() {
    namespace d = account_switch_view_detail;
    m_later.stop();
    QList<QWidget*> children;
    const QList<AccountBrief>& accounts = m_controller.accounts().get();
    AppRowColumn* rows = nullptr;
    QPixmap chevron;
    if (accounts.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::manageAccounts, zk::tr(QStringLiteral("account_switch_empty")));
        empty->setObjectName(QStringLiteral("account_switch_empty"));
        children << empty;
        children << tail();
    } else {
        // One chevron for every row: drawing it is a fair part of a row's cost.
        chevron = AppIcons::pixmap(AppIcon::chevronRight, presentThemeColor().soft(), 20, devicePixelRatioF());
        // The rows in a column that places rows joining later alone, the rows above untouched.
        rows = new AppRowColumn;
        rows->setObjectName(QStringLiteral("account_rows"));
        rows->setSpacing(d::kRowGap);
        children << rows;
    }
    auto* body = new AppFormBody(children);
    m_box->addWidget(body);
    if (m_body) {
        handFocusOff(m_body, body);
        m_body->deleteLater();
    }
    m_body = body;
    m_rows = rows;
    if (rows) addRows(rows, chevron);
}

QList<QWidget*> AccountSwitchView::tail() {
    AccountSwitchController* ctl = &m_controller;
    auto* add = new QPushButton(zk::tr(QStringLiteral("account_add")));
    add->setObjectName(QStringLiteral("account_add"));
    add->setProperty("variant", QStringLiteral("filled"));
    add->setEnabled(!m_controller.busy().get());
    connect(add, &QPushButton::clicked, this, [ctl] { ctl->addAccount(); });
    return {appGap(24), add};
}

void AccountSwitchView::addRows(AppRowColumn* rows, const QPixmap& chevron) {
    QPointer<AppRowColumn> target = rows;
    auto made = std::make_shared<QList<QWidget*>>();
    m_later.start(
        int(m_controller.accounts().get().size()),
        [this, chevron, made](int i) {
            const QList<AccountBrief>& accounts = m_controller.accounts().get();
            if (i < accounts.size()) *made << card(accounts[i], chevron);
        },
        [target, made] {
            if (target) target->appendRows(std::exchange(*made, {}));
        },
        // The button comes after the last row, so the focus chain runs as the page reads.
        [this] {
            for (QWidget* w : tail()) static_cast<AppFormBody*>(m_body)->addChild(w);
        });
}

QWidget* AccountSwitchView::card(const AccountBrief& account, const QPixmap& chevron) {
    namespace d = account_switch_view_detail;
    AccountSwitchController* ctl = &m_controller;
    const QString name = AccountSwitchController::displayName(account);
    auto* row = new TapTarget;
    row->setObjectName(QStringLiteral("account_row_") + account.sn);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);
    if (m_avatar) h->addWidget(m_avatar(account.sn, name, 22), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(d::line(name, 16, QFont::DemiBold, false));
    texts->addWidget(d::line(zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + account.sn, 12, QFont::Normal, true));
    h->addLayout(texts, 1);
    if (account.active) {
        auto* badge = new AppBadge(zk::tr(QStringLiteral("account_current")), BadgeTone::primary);
        badge->setObjectName(QStringLiteral("account_current_badge"));
        h->addWidget(badge, 0, Qt::AlignVCenter);
    } else {
        auto* arrow = new QLabel;
        arrow->setPixmap(chevron);
        h->addWidget(arrow, 0, Qt::AlignVCenter);
        row->setOnTap([ctl, account] { ctl->switchTo(account); });
    }
    auto* cardFrame = new AppFormCard({row});
    AppSwipeDeleteArgs swipe;
    swipe.child = cardFrame;
    swipe.label = zk::tr(QStringLiteral("account_remove"));
    swipe.longPress = true;
    swipe.onDelete = [ctl, account] { ctl->remove(account); };
    auto* wrap = new AppSwipeDelete(std::move(swipe));
    wrap->setObjectName(account.sn);
    return wrap;
}

}  // namespace zk
