/*
 * Builds the "My" page and the card with the own QR code. The header card subscribes its labels
 * and badge to the controller's observable fields, so a reload reaches the screen without
 * rebuilding the card. The entry groups read the feature flags instead, and are built anew when
 * those change. Taps leave through the root router, except the header's QR button, which goes
 * through the controller. The QR card depends on no controller: it reads the account once, when it
 * is built.
 */
#include "features/home/my_page/ui/my_view.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include "core/controller/ui/view_scope.h"
#include "core/feature_gate/feature_gate.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/home/my_page/my_controller.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/kit_account.h"
#include "widgets/ui/app_circle_entry.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/avatar_widget.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/list_builders.h"
#include "widgets/ui/tier_badge.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace my_view_detail {

void go(RouteId route) {
    // Without a root router the tap does nothing.
    if (Router* r = routeNotifier()) r->open(routePath(route));
}

QFont sized(QFont f, double points, bool bold = false) {
    f.setPointSizeF(KitTextScale::points(points));
    f.setBold(bold);
    return f;
}

}  // namespace my_view_detail

// 72 is the avatar and 16 the gap; the rest must hold four times the scaled 20-point size of the
// name. At scale 1 that takes a width of 88 + 80 = 168, at scale 2 it takes 88 + 160 = 248.
bool myHeaderSideBySide(double width, double textScale) { return width - 72 - 16 >= 4 * (20 * textScale); }

// --- header card -------------------------------------------------------------

MyHeaderCard::MyHeaderCard(MyController& controller, QWidget* parent) : QWidget(parent) {
    namespace d = my_view_detail;
    const ThemeColor& tc = presentThemeColor();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new AppFormCard({}, QMargins(), this);
    card->setObjectName(QStringLiteral("my_header_card"));
    outer->addWidget(card);

    m_tap = new QWidget;
    m_tap->setObjectName(QStringLiteral("my_header_tap"));
    m_tap->setCursor(Qt::PointingHandCursor);
    // m_tap is a plain widget without a click signal, so the card watches its mouse events in
    // eventFilter.
    m_tap->installEventFilter(this);
    card->addChild(m_tap);
    auto* row = new QHBoxLayout(m_tap);
    row->setContentsMargins(16, 8, 4, 2);
    row->setSpacing(0);

    auto* blocksHolder = new QWidget(m_tap);
    m_blocks = new QBoxLayout(QBoxLayout::LeftToRight, blocksHolder);
    m_blocks->setContentsMargins(0, 0, 0, 0);
    m_blocks->setSpacing(16);
    // The avatar with the tier badge touching its rim at the upper left.
    m_avatarBlock = new QWidget(blocksHolder);
    m_avatarBlock->setFixedSize(72, 72);
    auto* avatar = new AvatarWidget(controller.avatarCtrl(), true, 72, m_avatarBlock);
    avatar->setGeometry(0, 0, 72, 72);
    m_badgeHolder = new QWidget(m_avatarBlock);
    // Clicks on the badge fall through to what lies under it, so it leaves no dead spot on the
    // avatar.
    m_badgeHolder->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The avatar's circle has radius 36 and the badge's 12, so they touch from inside when their
    // centres are 24 apart. Along the diagonal the badge's corner is then at 36 - 24/√2 - 12,
    // which is about 7.03 and rounds to 7.
    const int badgeAt = int(std::round(24 * (1 - 1 / std::sqrt(2.0))));
    m_badgeHolder->move(badgeAt, badgeAt);
    controller.tier().subscribe(m_badgeHolder, [this](const UserTier& t) {
        // deleteLater keeps the old badge alive until the event loop runs; the new one is created
        // after it and so lies on top meanwhile.
        for (QWidget* old : m_badgeHolder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
        auto* badge = new TierBadge(t.type, t.rank, t.pro, 24, m_badgeHolder);
        badge->setObjectName(QStringLiteral("my_header_tier"));
        m_badgeHolder->resize(badge->sizeHint());
        // A child added to a parent that is already visible stays hidden until it is shown.
        badge->show();
    });
    m_blocks->addWidget(m_avatarBlock, 0, Qt::AlignLeft | Qt::AlignVCenter);

    auto* info = new QWidget(blocksHolder);
    auto* col = new QVBoxLayout(info);
    col->setContentsMargins(0, 10, 0, 16);
    col->setSpacing(0);
    m_name = new ElidedLabel(QString(), info);
    m_name->setObjectName(QStringLiteral("my_header_name"));
    m_name->setFont(d::sized(m_name->font(), 20, true));
    controller.name().subscribe(m_name, [this](const QString& t) { m_name->setFullText(t); });
    col->addWidget(m_name);
    col->addSpacing(6);
    m_sn = new ElidedLabel(QString(), info);
    m_sn->setObjectName(QStringLiteral("my_header_sn"));
    m_sn->setFont(d::sized(m_sn->font(), 13));
    m_sn->setProperty("textRole", QStringLiteral("secondary"));
    // The translated prefix is joined here, so the controller's field holds the bare number.
    controller.sn().subscribe(m_sn, [this](const QString& t) { m_sn->setFullText(zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + t); });
    col->addWidget(m_sn);
    m_remark = new ClampedLabel(QString(), 2, info);
    m_remark->setObjectName(QStringLiteral("my_header_remark"));
    m_remark->setFont(d::sized(m_remark->font(), 13));
    m_remark->setColor(tc.onSurfaceFaint());
    // The gap is a widget and not layout spacing because it must vanish together with an empty
    // remark.
    auto* remarkGap = new QWidget(info);
    remarkGap->setFixedHeight(6);
    col->addWidget(remarkGap);
    col->addWidget(m_remark);
    controller.remark().subscribe(m_remark, [this, remarkGap](const QString& t) {
        m_remark->setText(t);
        m_remark->setVisible(!t.isEmpty());
        remarkGap->setVisible(!t.isEmpty());
    });
    m_blocks->addWidget(info, 1);
    row->addWidget(blocksHolder, 1);

    // 44 kept free at the right: the QR button at the top, the chevron centred, 12 from the edge.
    auto* right = new QWidget(m_tap);
    right->setFixedWidth(44);
    auto* rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(0, 0, 0, 0);
    rightCol->setSpacing(0);
    auto* qr = new QToolButton(right);
    qr->setObjectName(QStringLiteral("my_header_qr"));
    qr->setAutoRaise(true);
    qr->setIcon(AppIcons::icon(AppIcon::qrCode, tc.primary(), 22));
    qr->setIconSize(QSize(22, 22));
    qr->setToolTip(zk::tr(QStringLiteral("my_qrcode")));
    qr->setAccessibleName(zk::tr(QStringLiteral("my_qrcode")));
    qr->setCursor(Qt::PointingHandCursor);
    // The button holds the controller by reference, so the controller must outlive this card.
    connect(qr, &QToolButton::clicked, this, [&controller] { controller.openQrCode(); });
    rightCol->addWidget(qr, 0, Qt::AlignRight | Qt::AlignTop);
    rightCol->addStretch(1);
    auto* chevron = new QLabel(right);
    chevron->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, tc.soft(), 18));
    rightCol->addWidget(chevron, 0, Qt::AlignRight);
    rightCol->addStretch(1);
    // This space matches the button's height at the top, and the two equal stretches then leave
    // the chevron in the middle. With a button 30 high, 30 is taken at both ends.
    rightCol->addSpacing(qr->sizeHint().height());
    row->addWidget(right);
    row->addSpacing(8);
}

// Opens the profile when the left button is released inside m_tap; a press dragged out of the area
// and let go there does nothing. Mouse events the labels ignore travel up to m_tap and count as
// well, while a click on the QR button is accepted by that button and does not open the profile.
bool MyHeaderCard::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_tap && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && m_tap->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
        my_view_detail::go(RouteId::mainProfile);
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// The card's width decides the arrangement, so it is checked again after each resize.
void MyHeaderCard::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

// Switches the avatar and info between a row and a column. A card 300 wide leaves 300 - 64 = 236
// for them: enough at text scale 1, which needs 168, but not at scale 2, which needs 248, so there
// the info goes below the avatar.
void MyHeaderCard::relayout() {
    // The width the two blocks share: the card less its padding and the free 44.
    const bool side = myHeaderSideBySide(width() - 16 - 4 - 44, textScaleOf(this));
    // The constructor already lays the blocks out in a row with spacing 16, matching
    // m_sideBySide's initial true, so a wide first layout needs no change.
    if (side == m_sideBySide) return;
    m_sideBySide = side;
    m_blocks->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Stacked, the blocks need no spacing between them: the info column brings its own top margin
    // of 10.
    m_blocks->setSpacing(side ? 16 : 0);
}

// --- entry groups ------------------------------------------------------------

QWidget* myEntryRow(AppIcon icon, const QString& labelKey, const QString& key, std::function<void()> onTap) {
    const QColor c = presentThemeColor().primary();
    QWidget* row = ListBuilders::buildListItem(AppIcons::icon(icon, c), zk::tr(labelKey), c, nullptr, false, std::move(onTap));
    row->setObjectName(key);
    return row;
}

// titleKey serves twice, as the translation key of the heading and as the group's object name, so
// changing it changes both.
QWidget* myEntryGroup(const QString& titleKey, const QList<QWidget*>& rows, QWidget* parent) {
    if (rows.isEmpty()) return nullptr;
    auto* group = new QWidget(parent);
    group->setObjectName(titleKey);
    auto* col = new QVBoxLayout(group);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppFormSection(zk::tr(titleKey), true, false, group));
    auto* card = new AppFormCard({}, QMargins(), group);
    for (int i = 0; i < rows.size(); ++i) {
        card->addChild(rows[i]);
        // A divider goes between rows and not after the last one: three rows get two lines.
        if (i + 1 < rows.size()) {
            auto* line = new QFrame(card);
            line->setFixedHeight(1);
            line->setProperty("variant", QStringLiteral("divider"));
            // The holder's left margin of 56 insets the line; added to the card directly, the line
            // would have no such indent.
            auto* indent = new QWidget(card);
            auto* h = new QHBoxLayout(indent);
            h->setContentsMargins(56, 0, 0, 0);
            h->addWidget(line);
            card->addChild(indent);
        }
    }
    col->addWidget(card);
    return group;
}

MyEntryGroups::MyEntryGroups(QWidget* parent) : QWidget(parent) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The watch covers later flag changes; the first fill is the direct call below.
    FeatureGate::watch(this, [this] { rebuild(); });
    rebuild();
}

// Throws away both groups and builds them from the current flags. Rows are made fresh each time,
// so no pointer to a row should be kept across a rebuild.
void MyEntryGroups::rebuild() {
    namespace d = my_view_detail;
    // Without this, each flag change would add another pair of groups below the old ones.
    clearLayoutLater(m_column);
    QList<QWidget*> assets{myEntryRow(AppIcon::apps, QStringLiteral("services"), QStringLiteral("my_services"),
                                      [] { d::go(RouteId::homeServices); })};
    // Either flag is enough, and with both on there is still one row.
    if (FeatureGate::isOn(QStringLiteral("balance")) || FeatureGate::isOn(QStringLiteral("wallet"))) {
        assets << myEntryRow(AppIcon::payments, QStringLiteral("pay_home"), QStringLiteral("my_pay"),
                             [] { d::go(RouteId::payHome); });
    }
    if (FeatureGate::isOn(QStringLiteral("shop_preview"))) {
        assets << myEntryRow(AppIcon::storefront, QStringLiteral("shop_preview"), QStringLiteral("my_shop_entry"), [] {
            // Opens the router directly because go takes a bare route and has no place for the
            // query that picks the tab.
            if (Router* r = routeNotifier()) r->open(routePath(RouteId::shopHome) + QStringLiteral("?tab=me"));
        });
    }
    const QList<QWidget*> system{
        myEntryRow(AppIcon::settings, QStringLiteral("user_settings"), QStringLiteral("my_settings"),
                   [] { d::go(RouteId::mainSettings); }),
        myEntryRow(AppIcon::computer, QStringLiteral("system"), QStringLiteral("my_system"),
                   [] { d::go(RouteId::mainSystem); }),
    };
    // Each key is both the group's title key and its object name. The list's order is the order on
    // the page.
    for (auto [key, rows] : {std::pair{"my_group_assets", assets}, std::pair{"my_group_system", system}}) {
        if (QWidget* g = myEntryGroup(QString::fromLatin1(key), rows, this)) m_column->addWidget(g);
    }
}

// --- page --------------------------------------------------------------------

MyView::MyView(MyController& controller, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("my_view"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar is handed a pointer to this title, so the title must live as long as the bar does.
    // It has no parent to delete it; the destroyed handler below does that.
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("my")));
    AppbarArgs args;
    args.title = title;
    auto* bar = new AppbarWidget(std::move(args), this);
    bar->setObjectName(QStringLiteral("my_appbar"));
    // The bar may come without a back button, hence the check.
    if (bar->backButton()) bar->backButton()->hide();
    // destroyed is emitted from the QObject destructor, when the bar's own destructor has run and
    // its child widgets are gone, so none of them can still read the title.
    connect(bar, &QObject::destroyed, [title] { delete title; });
    col->addWidget(bar);
    m_header = new MyHeaderCard(controller);
    auto* body = new AppFormBody({m_header, new MyEntryGroups}, QMargins(16, 16, 16, 32));
    // The stretch of 1 gives the body all the height the bar leaves.
    col->addWidget(new ViewScope(&controller, body, this), 1);
}

// --- QR code -----------------------------------------------------------------

AppQrCard* myQrcodeView(const MyQrDeps& deps, QWidget* parent) {
    // Read once: the card does not follow later changes of the account. Without an account source
    // the name and number are empty.
    const KitAccountInfo account = deps.account ? deps.account() : KitAccountInfo{};
    AppQrCardArgs args;
    args.data = myFriendQr(account.sn);
    args.leading = new MeAvatar(40, false);
    args.title = account.name.isEmpty() ? account.sn : account.name;
    args.caption = zk::tr(QStringLiteral("qr_card_add_friend_hint"));
    // saveImage is copied into the builder because deps is a reference that may be gone when the
    // entries are made or tapped.
    args.entries = [save = deps.saveImage](QWidget* capture) -> QList<QWidget*> {
        // A tap can come after the captured widget was deleted; the guarded pointer then reads
        // null and both actions do nothing.
        QPointer<QWidget> target(capture);
        AppCircleEntryArgs saving;
        saving.icon = AppIcon::download;
        saving.label = zk::tr(QStringLiteral("qr_save"));
        saving.key = QStringLiteral("my_qr_save");
        // The save button is shown even without a saveImage function; a tap then has no effect.
        saving.onTap = [target, save] {
            if (target && save) save(QPointer<QObject>(target.data()), QStringLiteral("my-qrcode.png"));
        };
        // A desktop shares a picture by the clipboard.
        AppCircleEntryArgs share;
        share.icon = AppIcon::share;
        share.label = zk::tr(QStringLiteral("qr_share"));
        share.key = QStringLiteral("my_qr_share");
        share.onTap = [target] {
            if (!target) return;
            // grab paints the widget with its children into a pixmap, so the clipboard gets the
            // picture as it is drawn on screen.
            QApplication::clipboard()->setImage(target->grab().toImage());
            SnackbarUtil::say(zk::tr(QStringLiteral("copied")), MessageType::success);
        };
        return {new AppCircleEntry(std::move(saving)), new AppCircleEntry(std::move(share))};
    };
    auto* card = new AppQrCard(std::move(args), parent);
    card->setObjectName(QStringLiteral("my_qr_card"));
    return card;
}

// deps is taken by value and copied into the page builder, so the builder does not depend on the
// caller's object.
QCoro::Task<> openMyQrcode(MyQrDeps deps) {
    // The page goes on the root navigator whoever asks.
    return openAppQrPage([deps] { return QList<QWidget*>{myQrcodeView(deps)}; }, zk::tr(QStringLiteral("my_qrcode")));
}

}  // namespace zk
