/*
 * Keeps the guest's cart as one JSON list in the local store. Each change reads and parses the
 * whole list through current(), edits that copy and replaces the stored value through write().
 * Nothing is cached between calls, and entries that do not parse are lost at the next write. add
 * and restore recognise the same line by keyOf, while set and the removals go by id.
 */
#include "services/shop/cart/shop_guest_cart.h"

#include "models/shop/cart/shop_cart_add.h"

#include <QRandomGenerator>

#include <algorithm>

namespace zk {

namespace shop_guest_cart_detail {

// Gives an empty id and "0" one form, so both produce the same key.
QString orZero(const QString& id) { return id.isEmpty() ? QStringLiteral("0") : id; }

}  // namespace shop_guest_cart_detail

std::optional<QList<ShopGuestCartLine>> ShopGuestCart::items() const {
    const Json stored = m_store.read();
    if (!stored.is_array()) return std::nullopt;
    QList<ShopGuestCartLine> out;
    for (const Json& e : stored)
        if (auto line = ShopGuestCartLine::fromJson(e)) out.append(std::move(*line));
    return out;
}

QString ShopGuestCart::keyOf(const ShopGuestCartLine& line) {
    return QStringList{line.merchantid, line.locationid, line.productid, line.skuid, shopPicksCanon(line.picks)}.join(
        QLatin1Char('|'));
}

ShopGuestCartAdd ShopGuestCart::add(const QString& merchantid, const QString& locationid, const QString& productid,
                                    const QString& skuid, const Json& picks, const QString& qty, qint64 delivery) {
    namespace d = shop_guest_cart_detail;
    ShopGuestCartLine line;
    line.merchantid = merchantid;
    line.locationid = d::orZero(locationid);
    line.productid = productid;
    line.skuid = d::orZero(skuid);
    line.picks = picks.is_object() ? picks : Json::object();
    line.qty = qty;
    line.delivery = delivery;
    const QString key = keyOf(line);
    QList<ShopGuestCartLine> lines = current();
    const qint64 now = (m_clock ? *m_clock : Clock::system()).nowMs();
    // Searched before the size check, so a full cart can still raise the quantity of a line it
    // already has.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (keyOf(lines[i]) != key) continue;
        ShopGuestCartLine merged = lines.takeAt(i);
        // When the two quantities cannot be summed, the newly asked one wins. The line keeps its
        // id and its time.
        merged.qty = shopQtySum(merged.qty, qty).value_or(qty);
        merged.checked = true;
        lines.prepend(merged);
        write(lines);
        return {ShopGuestCartAdd::State::merged, merged.id};
    }
    if (lines.size() >= kMax) return {ShopGuestCartAdd::State::full, {}};
    const int digits = m_digits ? m_digits() : int(QRandomGenerator::global()->bounded(1000));
    // Milliseconds followed by three zero-padded digits: 1700000000000 and 7 give
    // "g1700000000000007". The bound keeps the width at three whatever m_digits returns, and the
    // digits help tell apart lines added in the same millisecond.
    line.id = QStringLiteral("g%1%2").arg(now).arg(qBound(0, digits, 999), 3, 10, QLatin1Char('0'));
    line.at = now;
    lines.prepend(line);
    write(lines);
    return {ShopGuestCartAdd::State::added, line.id};
}

void ShopGuestCart::set(const QString& id, const std::optional<QString>& qty, const std::optional<bool>& checked) {
    QList<ShopGuestCartLine> lines = current();
    auto it = std::find_if(lines.begin(), lines.end(), [&](const ShopGuestCartLine& l) { return l.id == id; });
    if (it == lines.end()) return;
    if (qty) it->qty = *qty;
    if (checked) it->checked = *checked;
    write(lines);
}

void ShopGuestCart::restore(QList<QPair<int, ShopGuestCartLine>> back) {
    // Ascending order makes each position right when its turn comes. With a, d, e kept, b from 1
    // and c from 2 go in as a, b, c, d, e; inserting c first would put it after d.
    std::stable_sort(back.begin(), back.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<ShopGuestCartLine> lines = current();
    for (const auto& [pos, line] : back) {
        if (lines.size() >= kMax) break;
        const QString key = keyOf(line);
        if (std::any_of(lines.cbegin(), lines.cend(), [&](const ShopGuestCartLine& l) { return keyOf(l) == key; }))
            continue;
        // The cart may be shorter than when the line was removed, so a position past the end
        // appends.
        lines.insert(std::clamp<qsizetype>(pos, 0, lines.size()), line);
    }
    write(lines);
}

void ShopGuestCart::removeAll(const QList<ShopGuestCartLine>& lines) {
    QSet<QString> ids;
    // Only ids are compared, so a line edited since the list was taken is removed all the same.
    for (const ShopGuestCartLine& line : lines) ids.insert(line.id);
    remove(ids);
}

void ShopGuestCart::remove(const QSet<QString>& ids) {
    QList<ShopGuestCartLine> kept = current();
    kept.removeIf([&](const ShopGuestCartLine& line) { return ids.contains(line.id); });
    write(kept);
}

void ShopGuestCart::write(const QList<ShopGuestCartLine>& lines) {
    if (lines.isEmpty()) {
        // An empty cart is stored as null, not as [].
        m_store.write(nullptr);
        return;
    }
    Json list = Json::array();
    for (const ShopGuestCartLine& line : lines) list.push_back(line.toJson());
    m_store.write(list);
}

}  // namespace zk
