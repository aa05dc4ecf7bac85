/*
 * Builds an entry's picture and its line of badges. Neither function keeps any state; each returns
 * a new widget under the given parent, to be made again when the entry changes.
 */
#include "page_parts/staff/shop_library/ui/shop_lib_entry_parts.h"

#include "core/translator.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "widgets/ui/app_badge.h"

#include <QHBoxLayout>
#include <QWidget>

namespace zk {

namespace shop_lib_entry_parts_detail {

// States outside 2 to 4, such as 1, are drawn neutral.
BadgeTone stateTone(qint64 state) {
    switch (state) {
    case 2: return BadgeTone::success;
    case 3: return BadgeTone::critical;
    case 4: return BadgeTone::warn;
    default: return BadgeTone::neutral;
    }
}

}  // namespace shop_lib_entry_parts_detail

// The image is asked for in the catalogue's name: the merchant is "0" and the catalogue id takes
// the product's place. The arguments and the owner reference carry the same pair, so change both
// together.
QWidget* shopLibMedia(const std::optional<ShopMedia>& media, const QString& catalogid, const QString& title, int size,
                      ShopMediaPorts ports, std::function<void(bool shown)> onResult, QWidget* parent) {
    ShopMediaImageArgs a;
    a.media = media;
    a.name = title;
    a.size = size;
    a.merchantid = QStringLiteral("0");
    a.productid = catalogid;
    a.admin = true;
    a.onResult = std::move(onResult);
    ShopMediaRef owner;
    owner.catalog = true;
    owner.merchantid = QStringLiteral("0");
    owner.productid = catalogid;
    owner.admin = true;
    a.owner = owner;
    a.ports = std::move(ports);
    auto* image = new ShopMediaImage(std::move(a), parent);
    // Fixed, so the row keeps its layout whatever the load brings.
    image->setFixedSize(size, size);
    return image;
}

// State 2, tier 1 and source 2 give three badges, success, primary and neutral; state 3, tier 2
// and source 1 give two, critical and neutral.
QWidget* shopLibCatalogBadges(qint64 state, qint64 tier, qint64 source, QWidget* parent) {
    auto* wrap = new QWidget(parent);
    wrap->setObjectName(QStringLiteral("shoplib_badges"));
    auto* line = new QHBoxLayout(wrap);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // The text's key is built from the number, so each state needs its own translation.
    line->addWidget(new AppBadge(zk::tr(QStringLiteral("shoplib_state_") + QString::number(state)),
                                 shop_lib_entry_parts_detail::stateTone(state), std::nullopt, wrap));
    line->addWidget(tier == 1 ? new AppBadge(zk::tr(QStringLiteral("shoplib_tier_1")), BadgeTone::primary, std::nullopt, wrap)
                              : new AppBadge(zk::tr(QStringLiteral("shoplib_tier_2")), BadgeTone::neutral, std::nullopt, wrap));
    if (source == 2) line->addWidget(new AppBadge(zk::tr(QStringLiteral("shoplib_source_2")), BadgeTone::neutral, std::nullopt, wrap));
    // Takes up the spare width, which keeps the badges together at the start.
    line->addStretch(1);
    return wrap;
}

}  // namespace zk
