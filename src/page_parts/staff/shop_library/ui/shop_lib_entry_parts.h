// A platform catalogue entry as staff see it wherever it shows (the library's
// rows, the entry editor, the moderation consoles): its picture signed
// through the library's staff path, and its state, tier and source badges.
#pragma once

#include "models/shop/common/shop_media.h"
#include "services/shop/media/shop_media_ports.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

// The picture of a catalogue entry at a square size, loaded and signed through ports (the shop's);
// the title's first character stands in until it shows.
QWidget* shopLibMedia(const std::optional<ShopMedia>& media, const QString& catalogid, const QString& title, int size,
                      ShopMediaPorts ports, std::function<void(bool shown)> onResult = {}, QWidget* parent = nullptr);
// The state, the tier and (a merchant's submission) the source, in a row.
QWidget* shopLibCatalogBadges(qint64 state, qint64 tier, qint64 source, QWidget* parent = nullptr);

}  // namespace zk
