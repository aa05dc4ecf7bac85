/*
 * Changes the selection state of a list, with the mode and the picked ids set in one update so
 * that a listener does not see one without the other.
 */
#include "services/shop/kit/shop_list_select.h"

namespace zk {

void ShopListSelect::enter() {
    if (on()) return;
    m_state.update([](ShopSelectState& s) {
        s.on = true;
        s.ids.clear();
    });
}

void ShopListSelect::exit() {
    // toggle() can pick ids while the mode is off, so those are cleared here as well.
    if (locked() || (!on() && ids().isEmpty())) return;
    m_state.update([](ShopSelectState& s) {
        s.on = false;
        s.ids.clear();
    });
}

void ShopListSelect::toggle(const QString& id) {
    if (locked()) return;
    m_state.update([&id](ShopSelectState& s) {
        if (!s.ids.removeOne(id)) s.ids.append(id);
    });
}

void ShopListSelect::selectAll(const QStringList& ids) {
    if (locked()) return;
    m_state.update([&ids](ShopSelectState& s) {
        // Ids already picked keep their place: with b picked, selecting a, b and c gives b, a, c.
        for (const QString& id : ids)
            if (!s.ids.contains(id)) s.ids.append(id);
    });
}

void ShopListSelect::keepOnly(const QStringList& ids) {
    m_state.update([&ids](ShopSelectState& s) {
        // Filters the picked ids in place, so those that stay keep their order.
        s.ids.removeIf([&ids](const QString& id) { return !ids.contains(id); });
        if (s.ids.isEmpty()) s.on = false;
    });
}

void ShopListSelect::setLocked(bool value) {
    if (value == locked()) return;
    m_state.update([value](ShopSelectState& s) { s.locked = value; });
}

bool ShopListSelect::back() {
    if (!on() || locked()) return true;
    exit();
    return false;
}

}  // namespace zk
