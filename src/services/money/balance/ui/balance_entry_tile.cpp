/*
 * Turns a ledger entry into the args of an AppRecordRow: a round glyph, a type title, a subtitle
 * with counterpart and time, and the signed amount at the end. The text and glyph helpers depend
 * on nothing but their arguments, the translations and the local time zone, so other pages can
 * call them without a row. The tile itself adds just its object name.
 */
#include "services/money/balance/ui/balance_entry_tile.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/date_time_wheel.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/text_scale.h"

#include <QDateTime>
#include <QLabel>

namespace zk {

namespace balance_entry_tile_detail {

// Both ends count: 11 and 15 are shop types, 10 and 16 are not.
bool shopType(qint64 type) { return type >= 11 && type <= 15; }

QWidget* circleIcon(AppIcon icon) {
    const ThemeColor& tc = presentThemeColor();
    auto* box = new QLabel;
    box->setObjectName(QStringLiteral("balance_entry_icon"));
    box->setFixedSize(40, 40);
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(AppIcons::pixmap(icon, tc.primary(), 22, box->devicePixelRatioF()));
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, tc.avatarBg());
    box->setPalette(pal);
    box->setAutoFillBackground(true);
    // The background fill paints the whole 40 by 40 square; the elliptic mask cuts it down to a
    // disc.
    box->setMask(QRegion(0, 0, 40, 40, QRegion::Ellipse));
    return box;
}

}  // namespace balance_entry_tile_detail

QString balanceSignedText(const BigInt& amount, const BalanceAsset& asset, bool masked) {
    const QString text = balanceAssetText(amount, asset, masked);
    // A masked amount gets no plus, since the sign alone would tell money in from money out. Zero,
    // when shown, does get one.
    if (masked || amount < 0) return text;
    return QStringLiteral("+") + text;
}

QString balanceEntryTime(qint64 seconds) {
    return DateTimeWheel::formatDateTime(QDateTime::fromSecsSinceEpoch(seconds).toLocalTime());
}

QString balancePeerLabel(const std::optional<BalancePeer>& peer) {
    if (!peer) return zk::tr(QStringLiteral("balance_platform"));
    // A peer counts as gone only when all four fields are empty; one with just an sn is still
    // labelled by it.
    if (peer->sn.isEmpty() && peer->name.isEmpty() && peer->avatar.isEmpty() && peer->realname.isEmpty())
        return zk::tr(QStringLiteral("balance_peer_gone"));
    return peer->name.isEmpty() ? peer->sn : peer->name;
}

AppIcon balanceEntryIcon(const BalanceEntry& entry) {
    // The step is tested before the type, so an entry of type 4 at step 23 shows the history glyph
    // and not the QR code.
    if (entry.step == 4 || entry.step == 23) return AppIcon::history;
    switch (entry.type) {
    case 1: return AppIcon::localOffer;
    case 2: return AppIcon::removeCircle;
    case 3: return AppIcon::payments;
    case 4:
    case 5: return AppIcon::qrCode;
    case 6: return AppIcon::creditCard;
    case 7: return AppIcon::accountBalance;
    default: return AppIcon::bill;
    }
}

QString balanceEntrySubtitle(const BalanceEntry& entry) {
    // The type matters only without a peer: type 12 then reads as the shop and type 3 as the
    // platform, while a type 12 entry with a peer shows that peer's label.
    const QString who = !entry.peer && balance_entry_tile_detail::shopType(entry.type)
                            ? zk::tr(QStringLiteral("balance_shop"))
                            : balancePeerLabel(entry.peer);
    return who + QStringLiteral(" · ") + balanceEntryTime(entry.time);
}

namespace balance_entry_tile_detail {

AppRecordRowArgs rowArgs(const BalanceEntry& entry, const BalanceAsset& asset, bool masked, std::function<void()> onTap) {
    AppRecordRowArgs args;
    args.leading = circleIcon(balanceEntryIcon(entry));
    args.titleText = zk::tr(balanceTypeLabel(entry));
    args.subtitleText = balanceEntrySubtitle(entry);
    AmountTextStyle style;
    style.fontWeight = QFont::DemiBold;
    style.selectable = false;
    style.textAlign = Qt::AlignRight | Qt::AlignVCenter;
    style.key = QStringLiteral("balance_entry_amount_") + entry.entryid;
    args.trailing = new AppAmountText(balanceSignedText(entry.delta, asset, masked), style);
    args.trailingKey = QStringLiteral("balance_entry_end_") + entry.entryid;
    args.trailingFraction = 0.5;
    args.onTap = std::move(onTap);
    return args;
}

}  // namespace balance_entry_tile_detail

// rowArgs runs before the base class exists, so it is a free function and must not need anything
// of the tile.
BalanceEntryTile::BalanceEntryTile(const BalanceEntry& entry, const BalanceAsset& asset, bool masked,
                                   std::function<void()> onTap, QWidget* parent)
    : AppRecordRow(balance_entry_tile_detail::rowArgs(entry, asset, masked, std::move(onTap)), parent) {
    setObjectName(QStringLiteral("balance_entry_") + entry.entryid);
}

}  // namespace zk
