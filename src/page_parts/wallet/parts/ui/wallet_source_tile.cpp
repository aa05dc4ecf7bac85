/*
 * Turns a WalletSource into what the user sees: a name, an icon and badges, the row of the chosen
 * source, and the sheet that offers the others. The tile and the sheet take their names, icons and
 * badges from the same three functions, so a source reads alike in both. In the sheet, an entry
 * closes it with its WalletSource packed in a std::any, and showWalletSourceSheet asks for that
 * same type back. The callbacks reach the sheet through a shared guarded pointer, which is filled
 * only once the sheet exists.
 */
#include "page_parts/wallet/parts/ui/wallet_source_tile.h"

#include "core/translator.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "page_parts/wallet/parts/ui/wallet_notices.h"
#include "page_parts/wallet/parts/ui/wc_peer_icon.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <any>
#include <memory>

namespace zk {

namespace wallet_source_tile_detail {

const QString kWalletConnectAsset = QStringLiteral("assets/wallets/walletconnect.png");

// Trims first, so "  my wallet" gives "M"; a blank name gives an empty string.
QString initialOf(const QString& name) {
    const QString t = name.trimmed();
    return t.isEmpty() ? QString() : t.left(1).toUpper();
}

// Lets presses on the badges fall through to the tile, which is the button. findChildren walks the
// whole tree below w, not just its direct children.
void passClicks(QWidget* w) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget* child : w->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A flat button stays no wider than its own text, while an outlined one stretches over the row it
// is given.
QPushButton* oneLineButton(const QString& text, const QString& key, bool flat) {
    auto* b = new QPushButton;
    b->setObjectName(key);
    setPlainToolTip(b, text);
    b->setText(text);
    b->setFlat(flat);
    b->setProperty("variant", flat ? QStringLiteral("text") : QStringLiteral("outlined"));
    b->setMinimumWidth(0);
    b->setSizePolicy(flat ? QSizePolicy::Maximum : QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

}  // namespace wallet_source_tile_detail

// An external source with a blank label falls back on the general "external" word, so the row
// still has a name. The switch has no default, which lets a compiler warn when a new kind is left
// out; the return below it only serves a value outside the enum.
QString walletSourceName(const WalletSource& source) {
    switch (source.kind) {
    case WalletSourceKind::local: return zk::tr(QStringLiteral("wallet_src_local"));
    case WalletSourceKind::walletConnect: return zk::tr(QStringLiteral("wallet_login_src_wc"));
    case WalletSourceKind::external: {
        const QString label = source.label.trimmed();
        return label.isEmpty() ? zk::tr(QStringLiteral("wallet_ext_badge")) : label;
    }
    }
    return {};
}

// The asset counts for external sources only. Their initial comes from walletSourceName, so a
// source without a label gets the first letter of the fallback word. The widget has no parent yet:
// the caller has to place it.
QWidget* walletSourceIcon(const WalletSource& source, int size, const QString& asset) {
    namespace d = wallet_source_tile_detail;
    switch (source.kind) {
    case WalletSourceKind::local: return new WalletLocalLogo(size);
    case WalletSourceKind::walletConnect:
        return new WcPeerIcon(d::kWalletConnectAsset, d::initialOf(QStringLiteral("WalletConnect")), size);
    case WalletSourceKind::external: return new WcPeerIcon(asset, d::initialOf(walletSourceName(source)), size);
    }
    return new WalletLocalLogo(size);
}

// A connected source with extKind 2 gets three badges, in this order: external, connected,
// contract. They are made without a parent, so the caller must hand them to a layout, or they
// leak.
QList<AppBadge*> walletSourceBadges(const WalletSource& source) {
    QList<AppBadge*> out;
    if (!source.isExternal()) return out;
    out << new AppBadge(zk::tr(QStringLiteral("wallet_ext_badge")), BadgeTone::primary);
    if (source.connected) out << new AppBadge(zk::tr(QStringLiteral("wallet_ext_connected")), BadgeTone::success);
    else out << new AppBadge(zk::tr(QStringLiteral("wallet_ext_disconnected")), BadgeTone::neutral);
    if (source.extKind == 2) out << new AppBadge(zk::tr(QStringLiteral("wallet_ext_contract")), BadgeTone::warn);
    for (AppBadge* b : out) b->setLabelPoints(kWalletMarkPoints);  // as small as the token marks
    return out;
}

// An empty list still gives a box, so the tile checks for badges first and adds no blank line
// under the name.
QWidget* walletBadgeWrap(const QList<AppBadge*>& badges) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallet_source_badges"));
    auto* wrap = new WrapLayout(box, 6, 6);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (AppBadge* b : badges) wrap->addWidget(b);
    return box;
}

QString walletSourceSheetTitle(bool payer) {
    return zk::tr(payer ? QStringLiteral("wallet_src_payer_title") : QStringLiteral("wallet_src_title"));
}

WalletLocalLogo::WalletLocalLogo(qreal size, QWidget* parent) : QWidget(parent), m_size(size) {
    setObjectName(QStringLiteral("wallet_local_logo"));
    setFixedSize(qRound(size), qRound(size));
    setAccessibleName(QString());
}

QSize WalletLocalLogo::sizeHint() const { return {qRound(m_size), qRound(m_size)}; }

// With a size of 40 in a dark skin the inset is 3.2, so the logo is 33.6 across and side rounds to
// 34; the tint shows as a ring around it. In a light skin the logo fills all 40.
void WalletLocalLogo::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    const qreal inset = insetFor(m_size, tc.isDark());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, m_size, m_size);
    if (tc.isDark()) {
        QPainterPath back;
        back.addEllipse(box);
        p.fillPath(back, tc.avatarBg());
    }
    const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
    const int side = qMax(1, qRound(inner.width()));
    // Loaded at the first paint and then shared by all logos. A failed load is kept as well: each
    // later paint then draws the wallet icon at the end instead.
    static const QPixmap logo(QStringLiteral("assets/images/logo.png"));
    if (!logo.isNull()) {
        QPainterPath circle;
        circle.addEllipse(inner);
        p.setClipPath(circle);
        const qreal dpr = devicePixelRatioF();
        // Scaled in device pixels and then tagged with the ratio, to stay sharp: a side of 34 at
        // ratio 2 makes 68 pixels, drawn 34 wide. The expanding mode covers the whole circle even
        // when the picture isn't square; the clip cuts off the rest.
        QPixmap scaled = logo.scaled(QSize(side, side) * dpr, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        p.drawPixmap(inner.topLeft(), scaled);
        return;
    }
    p.drawPixmap(inner.topLeft(), AppIcons::pixmap(AppIcon::wallet, tc.primary(), side, devicePixelRatioF()));
}

// Whether onTap is set decides if the tile acts as a button: it governs the cursor, the keyboard
// focus, the chevron and whether the mouse is taken at all.
WalletSourceTile::WalletSourceTile(WalletSourceTileArgs args, QWidget* parent)
    : QAbstractButton(parent), m_source(args.source), m_iconSize(args.compact ? 32 : 40) {
    namespace d = wallet_source_tile_detail;
    setObjectName(args.key.isEmpty() ? QStringLiteral("wallet_source_tile") : args.key);
    const QString name = walletSourceName(m_source);
    setAccessibleName(name);
    setCursor(args.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(args.onTap ? Qt::StrongFocus : Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(0);
    QWidget* icon = walletSourceIcon(m_source, m_iconSize, args.asset);
    // The child would otherwise be the one under the mouse; this way the press lands on the tile
    // itself.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("wallet_source_name"));
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(16));
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    // Cut once, at 420 pixels, and not again on a resize. The font has to be set before this, as
    // the metrics are read from the label.
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, 420));
    setPlainToolTip(label, name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(label);
    // A compact tile doesn't even create the badges, since nothing would own them.
    const QList<AppBadge*> badges = args.compact ? QList<AppBadge*>{} : walletSourceBadges(m_source);
    if (!badges.isEmpty()) {
        QWidget* wrap = walletBadgeWrap(badges);
        d::passClicks(wrap);
        texts->addWidget(wrap);
    }
    row->addLayout(texts, 1);
    if (args.onTap) {
        row->addSpacing(8);
        auto* chevron = new QLabel;
        chevron->setObjectName(QStringLiteral("wallet_source_chevron"));
        chevron->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, presentThemeColor().muted(), 20, devicePixelRatioF()));
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        // The move must stay last, because the cursor, the focus policy and this branch all test
        // onTap before it.
        connect(this, &QAbstractButton::clicked, this, std::move(args.onTap));
    } else {
        // Together with NoFocus above, this leaves a plain display row: clicks go to whatever lies
        // beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// The floor is the icon plus the margins of 10 above and below: 52 high for a compact tile, 60 for
// a full one.
QSize WalletSourceTile::sizeHint() const {
    return layout() ? layout()->sizeHint().expandedTo(QSize(120, m_iconSize + 20)) : QSize(120, m_iconSize + 20);
}

// Paints nothing at rest, so the surface behind shows through. The half-pixel inset centres the 1
// pixel focus line on whole pixels and keeps it inside the widget.
void WalletSourceTile::paintEvent(QPaintEvent*) {
    if (!isDown() && !hasFocus()) return;
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    if (isDown()) p.fillPath(path, tc.divider());
    if (hasFocus()) {
        p.setPen(QPen(tc.primary(), 1, Qt::DotLine));
        p.drawPath(path);
    }
}

AppFormSheet* walletSourceSheet(WalletSourcePick pick) {
    namespace d = wallet_source_tile_detail;
    AppFormSheetArgs args;
    args.title = pick.title;
    // The sheet takes its finished content when it is built, so the callbacks are made before it
    // exists. They share this holder, which is filled at the end; the QPointer turns null when the
    // sheet is destroyed, and the callbacks test for that.
    auto sheet = std::make_shared<QPointer<AppFormSheet>>();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("wallet_src_list"));
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(0);
    // If no listed source has this key, no entry is marked.
    const QString currentKey = pick.current.key();
    bool first = true;
    for (const WalletSource& s : pick.sources) {
        if (!first) col->addSpacing(8);
        first = false;
        WalletChoiceTileArgs tile;
        tile.key = QStringLiteral("wallet_src_") + s.key();
        tile.title = walletSourceName(s);
        tile.leading = walletSourceIcon(s, 32, pick.assetOf ? pick.assetOf(s) : QString());
        if (s.isExternal()) {
            auto* sub = new QWidget;
            auto* subCol = new QVBoxLayout(sub);
            subCol->setContentsMargins(0, 0, 0, 0);
            subCol->setSpacing(4);
            subCol->addWidget(walletBadgeWrap(walletSourceBadges(s)));
            WalletAddressTextArgs a;
            a.text = s.address;
            a.pointSize = 12;
            a.key = QStringLiteral("wallet_src_address");
            subCol->addWidget(new WalletAddressText(std::move(a)));
            tile.subtitle = sub;
        }
        tile.selected = s.key() == currentKey;
        // s is captured by copy, because pick and its list are gone by the time of a tap.
        tile.onTap = [sheet, s] {
            if (*sheet) (*sheet)->finish(std::any(s));
        };
        col->addWidget(new WalletChoiceTile(std::move(tile)));
    }
    if (pick.onAdd) {
        col->addSpacing(16);
        QPushButton* add = d::oneLineButton(zk::tr(QStringLiteral("wallet_ext_connect")), QStringLiteral("wallet_src_add"), false);
        add->setIcon(AppIcons::themed(AppIcon::hub));
        // Closes the sheet without a source before onAdd runs, so the pick is over when the next
        // step begins. The create button below keeps the same order.
        QObject::connect(add, &QPushButton::clicked, add, [sheet, onAdd = pick.onAdd] {
            if (*sheet) (*sheet)->finish();
            onAdd();
        });
        col->addWidget(add);
    }
    if (pick.onCreateLocal) {
        col->addSpacing(8);
        QPushButton* create =
            d::oneLineButton(zk::tr(QStringLiteral("wallet_src_create_local")), QStringLiteral("wallet_src_create_local"), true);
        QObject::connect(create, &QPushButton::clicked, create, [sheet, onCreate = pick.onCreateLocal] {
            if (*sheet) (*sheet)->finish();
            onCreate();
        });
        col->addWidget(create, 0, Qt::AlignHCenter);
    }
    args.children << list;
    auto* built = new AppFormSheet(std::move(args));
    if (auto* close = built->titleRow()->closeButton()) close->setObjectName(QStringLiteral("app_sheet_close"));
    *sheet = built;
    return built;
}

// Not a coroutine itself: the sheet is built during the call, and only the answer is waited for.
QCoro::Task<std::optional<WalletSource>> showWalletSourceSheet(WalletSourcePick pick, OverlayHost* host) {
    return overlayAnswerAs<WalletSource>(AppFormSheet::open(walletSourceSheet(std::move(pick)), host));
}

}  // namespace zk
