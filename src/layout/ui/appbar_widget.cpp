/*
 * Builds a three-part top bar and keeps it in step with the observable values passed in
 * AppbarArgs. The constructor lays out the left, centre and right parts, then subscribes; later
 * changes arrive through setItems, setMenus, setAvatar and the title handler. Changes to the
 * buttons end in balanceSides, which keeps the centre in the middle, and changes to the avatar end
 * in rebuildTitleSlot, which picks the plain title or the built one.
 */
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/top_bar_height.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/text_scale.h"

#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/elided_label.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace zk {

QToolButton* AppbarWidget::iconButton(const QIcon& icon, const QString& tooltip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    setPlainToolTip(b, tooltip);
    b->setAutoRaise(true);
    b->setFixedSize(40, 40);
    b->setCursor(Qt::PointingHandCursor);
    // Reached with Tab but not focused by a click, so pressing a bar button leaves the keyboard
    // focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    b->setProperty("kit", QStringLiteral("iconButton"));
    return b;
}

// args is moved from here, so the body must read m_args.
AppbarWidget::AppbarWidget(AppbarArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("appbar"));
    setFixedHeight(kTopBarHeight);
    setAttribute(Qt::WA_StyledBackground, true);
    setProperty("kit", QStringLiteral("appbar"));
    const QColor fg = presentThemeColor().primary();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(0);

    auto* left = new QWidget(this);
    m_left = left;
    auto* leftBox = new QHBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->setSpacing(0);
    // With a drawer no back button is made: m_back stays null, and so does what backButton()
    // returns.
    if (m_args.onDrawer) {
        auto* drawer = iconButton(AppIcons::icon(AppIcon::menu, fg), zk::tr(QStringLiteral("menu")), left);
        drawer->setObjectName(QStringLiteral("appbar_drawer"));
        connect(drawer, &QToolButton::clicked, this, [this] { m_args.onDrawer(); });
        leftBox->addWidget(drawer);
    } else {
        m_back = iconButton(AppIcons::icon(AppIcon::back, fg), zk::tr(QStringLiteral("back")), left);
        m_back->setObjectName(QStringLiteral("appbar_back"));
        // Three ways back, tried in order: the page's own action, a page above the root stack,
        // then the route history. The first that applies ends the handler.
        connect(m_back, &QToolButton::clicked, this, [this] {
            if (m_args.backAction) {
                m_args.backAction();
                return;
            }
            // A bar that can be pressed while a plain page sits above the root
            // stack is that page's own: it closes the page, not the route page under it.
            if (RootNavigator* nav = rootNavigator(); nav && nav->canPop()) {
                nav->pop();
                return;
            }
            // Qt does not support exceptions leaving a slot, so a failed back step is logged and
            // the bar stays usable.
            try {
                safeBack(m_args.homeRoute);
            } catch (const std::exception& e) {
                qWarning() << "appbar: back failed:" << e.what();
            }
        });
        leftBox->addWidget(m_back);
    }
    m_leadingBox = new QHBoxLayout;
    m_leadingBox->setSpacing(0);
    leftBox->addLayout(m_leadingBox);
    row->addWidget(left, 0);

    auto* centre = new QWidget(this);
    auto* centreBox = new QHBoxLayout(centre);
    centreBox->setContentsMargins(8, 0, 8, 0);
    centreBox->setSpacing(8);
    // This stretch and the one after the title share the spare width, which holds avatar and title
    // together in the middle.
    centreBox->addStretch(1);
    m_avatarBox = new QHBoxLayout;
    centreBox->addLayout(m_avatarBox);
    m_title = new ElidedLabel(QString(), centre);
    m_title->setObjectName(QStringLiteral("appbar_title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont f = m_title->font();
    f.setPointSizeF(KitTextScale::points(16));
    f.setBold(true);
    m_title->setFont(f);
    centreBox->addWidget(m_title, 0);
    centreBox->addStretch(1);
    m_centreBox = centreBox;
    // The only part with a stretch factor, so it takes the width the two sides leave.
    row->addWidget(centre, 1);

    auto* right = new QWidget(this);
    m_right = right;
    auto* rightBox = new QHBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->setSpacing(0);
    if (m_args.trailing) {
        // The layout makes the trailing widget a child of the right side, which then owns it.
        rightBox->addWidget(m_args.trailing, 0, Qt::AlignVCenter);
        m_args.trailing->installEventFilter(this);  // its showing and hiding move the title
    }
    m_actionBox = new QHBoxLayout;
    m_actionBox->setSpacing(0);
    rightBox->addLayout(m_actionBox);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("appbar_menu_popup"));
    m_menuButton = iconButton(AppIcons::icon(AppIcon::more, fg), zk::tr(QStringLiteral("more")), right);
    m_menuButton->setObjectName(QStringLiteral("appbar_menu"));
    // Stays hidden until setMenus receives a list with entries.
    m_menuButton->hide();
    connect(m_menuButton, &QToolButton::clicked, this,
            [this] { m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()))); });
    rightBox->addWidget(m_menuButton);
    row->addWidget(right, 0);

    // The subscriptions follow the layout code because their handlers use the labels, boxes and
    // menu built above.
    if (m_args.title) {
        m_args.title->subscribe(this, [this](const QString& t) {
            m_title->setFullText(t);
            m_title->setMinimumWidth(0);
            // titleBuilder was given the text as a plain value, so a new title needs a new widget.
            if (m_titleSlot) rebuildTitleSlot();
        });
    }
    if (m_args.leadings) {
        m_args.leadings->subscribe(
            this, [this](const QList<ActionItem>& items) { setItems(m_leadingBox, items, QStringLiteral("appbar_leading_"), true); });
    }
    if (m_args.actions) {
        m_args.actions->subscribe(
            this, [this](const QList<ActionItem>& items) { setItems(m_actionBox, items, QStringLiteral("appbar_action_"), false); });
    }
    if (m_args.menus) m_args.menus->subscribe(this, [this](const QList<MenuItem>& items) { setMenus(items); });
    // Without an avatarBuilder the avatar is not followed, so a titleBuilder alone changes
    // nothing.
    if (m_args.titleAvatar && m_args.avatarBuilder) {
        m_args.titleAvatar->subscribe(this, [this](const std::optional<TitleAvatar>& a) { setAvatar(a); });
    }
    balanceSides();
}

void AppbarWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    balanceSides();
}

bool AppbarWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_args.trailing && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        balanceSides();
    return QWidget::eventFilter(watched, event);
}

// Both sides get the wider one's width. With a back button alone on the left (40) and two actions
// on the right (80), both become 80 and the title is centred on the bar. Call this after anything
// that changes a side's content.
void AppbarWidget::balanceSides() {
    m_left->setMinimumWidth(0);
    m_right->setMinimumWidth(0);
    const int side = std::max(m_left->sizeHint().width(), m_right->sizeHint().width());
    m_left->setMinimumWidth(side);
    m_right->setMinimumWidth(side);
}

QString AppbarWidget::titleText() const { return m_title->fullText(); }

void AppbarWidget::setItems(QHBoxLayout* box, const QList<ActionItem>& items, const QString& prefix,
                            bool tooltips) {
    clearLayoutLater(box);
    for (int i = 0; i < items.size(); ++i) {
        // Copied into the click handler, which runs long after the list passed in may be gone.
        const ActionItem item = items[i];
        auto* b = iconButton(item.icon(), tooltips ? item.tooltip() : QString(), this);
        // An action button shows no tooltip, so its text is given to assistive tools as the
        // accessible name.
        if (!tooltips) b->setAccessibleName(item.tooltip());
        // The names count from 0 in list order, as in "appbar_action_0", and start again with each
        // new list.
        b->setObjectName(prefix + QString::number(i));
        connect(b, &QToolButton::clicked, this, [item] { item.tap(); });
        box->addWidget(b);
        b->show();  // counted in the side's width at once
    }
    balanceSides();
}

void AppbarWidget::setMenus(const QList<MenuItem>& items) {
    // Clearing also deletes the actions the menu owns, and their connections with them.
    m_menu->clear();
    for (const MenuItem& item : items) {
        QAction* a = m_menu->addAction(item.label);
        connect(a, &QAction::triggered, this, [action = item.action] {
            // An entry without an action can still be chosen and does nothing.
            if (action) action();
        });
    }
    m_menuButton->setVisible(!items.isEmpty());
    balanceSides();
}

void AppbarWidget::setAvatar(const std::optional<TitleAvatar>& avatar) {
    clearLayoutLater(m_avatarBox);
    m_avatar = avatar;
    // No avatar, no builder or a builder that answers null all leave the box empty and the margins
    // at 8.
    QWidget* built = avatar && m_args.avatarBuilder ? m_args.avatarBuilder(*avatar, this) : nullptr;
    if (built) m_avatarBox->addWidget(built);
    // Beside an avatar the title row keeps 56 points off both sides.
    m_centreBox->setContentsMargins(built ? 56 : 8, 0, built ? 56 : 8, 0);
    rebuildTitleSlot();
}

void AppbarWidget::rebuildTitleSlot() {
    if (m_titleSlot) {
        // deleteLater leaves the old widget in place until the event loop runs again, so it is
        // hidden first to keep it from showing beside its replacement.
        m_titleSlot->hide();
        m_titleSlot->deleteLater();
        m_titleSlot = nullptr;
    }
    if (m_avatar && m_args.avatarBuilder && m_args.titleBuilder) {
        m_titleSlot = m_args.titleBuilder(*m_avatar, m_title->fullText(), this);
    }
    // The plain title stays in the layout even when hidden and marks the position. At first the
    // stretch is 0, the avatar box 1 and the title 2, so the new widget goes in at 2 and the title
    // moves to 3.
    if (m_titleSlot) m_centreBox->insertWidget(m_centreBox->indexOf(m_title), m_titleSlot);
    // Exactly one of the two is meant to show; a titleBuilder that answers null brings the plain
    // title back.
    m_title->setVisible(!m_titleSlot);
}

}  // namespace zk
