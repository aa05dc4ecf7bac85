/*
 * Keeps a browse layout's selection, view mode and filter, and reports changes to the page through
 * callbacks. The stored indices may lie outside the entries; selection() brings them into range on
 * reading. Changes are written before a callback runs, so a callback that reads the state finds
 * the new values.
 */
#include "services/shop/browse/shop_browse_layout_state.h"

#include <algorithm>

namespace zk {

ShopBrowseLayoutState::ShopBrowseLayoutState(ShopBrowseLayoutConfig config) : m_config(std::move(config)) {
    m_chosen = m_config.prefs.read();
    seek(m_config.initialId);
}

// Searches depth first and takes the first match. Levels below the match keep their initial
// values, level 2 at 0 and level 3 at -1; an unknown id leaves the first entry selected.
void ShopBrowseLayoutState::seek(const QString& id) {
    if (id.isEmpty()) return;
    const QList<ShopBrowseEntry>& entries = m_config.entries;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].id == id) {
            m_l1 = i;
            return;
        }
        const QList<ShopBrowseEntry>& twos = entries[i].children;
        for (int j = 0; j < twos.size(); ++j) {
            if (twos[j].id == id) {
                m_l1 = i;
                m_l2 = j;
                return;
            }
            const QList<ShopBrowseEntry>& threes = twos[j].children;
            for (int k = 0; k < threes.size(); ++k) {
                if (threes[k].id == id) {
                    m_l1 = i;
                    m_l2 = j;
                    m_l3 = k;
                    return;
                }
            }
        }
    }
}

// Needs at least one entry: with none the upper bound would be -1, below the lower one, which
// std::clamp does not allow. selection() checks this first.
int ShopBrowseLayoutState::clampedL1() const {
    return std::clamp(m_l1, 0, int(m_config.entries.size()) - 1);
}

std::optional<ShopBrowseSelection> ShopBrowseLayoutState::selection() const {
    if (m_config.entries.isEmpty()) return std::nullopt;
    ShopBrowseSelection s;
    s.level1 = m_config.entries.at(clampedL1());
    const QList<ShopBrowseEntry>& twos = s.level1.children;
    // Level 2 is filled whenever level 1 has children: index 5 among three children reads as 2.
    if (!twos.isEmpty()) s.level2 = twos.at(std::clamp(m_l2, 0, int(twos.size()) - 1));
    // A negative m_l3 means that no level 3 is chosen.
    if (s.level2 && m_l3 >= 0 && !s.level2->children.isEmpty()) {
        s.level3 = s.level2->children.at(std::min(m_l3, int(s.level2->children.size()) - 1));
    }
    return s;
}

ShopViewMode ShopBrowseLayoutState::viewMode() const {
    if (m_config.noImage) return ShopViewMode::text;
    if (m_chosen) return *m_chosen;
    if (m_config.mode == ShopBrowseMode::shop && m_config.defaultMode) return *m_config.defaultMode;
    if (m_config.modeHint) {
        if (auto s = selection()) {
            if (auto hint = m_config.modeHint(*s)) return *hint;
        }
    }
    return ShopViewMode::thumb;
}

bool ShopBrowseLayoutState::select(int l1, int l2, int l3) {
    if (l1 == m_l1 && l2 == m_l2 && l3 == m_l3) return false;
    // Kept because onSelect may itself change the filter; the test further down compares with the
    // state before the tap.
    const ShopBrowseFilter before = m_filter;
    m_filter = m_filter.withoutAttrs();
    m_l1 = l1;
    m_l2 = l2;
    m_l3 = l3;
    if (m_config.onSelect) {
        if (auto s = selection()) m_config.onSelect(*s);
    }
    if (!(m_filter == before) && m_config.onFilter) m_config.onFilter(m_filter);
    return true;
}

bool ShopBrowseLayoutState::selectLevel2Id(const QString& id) {
    const auto s = selection();
    if (!s) return false;
    int j = 0;
    for (int i = 0; i < s->level1.children.size(); ++i) {
        if (s->level1.children[i].id == id) {
            j = i;
            break;
        }
    }
    // Passing -1 drops any level 3 choice, which belonged to the former level 2.
    return select(m_l1, j, -1);
}

bool ShopBrowseLayoutState::cycleMode() {
    if (m_config.noImage) return false;
    // Steps on from the mode in effect, so the first tap changes what is shown even when that came
    // from a default or hint.
    const ShopViewMode next = shopViewModeNext(viewMode());
    m_chosen = next;
    m_config.prefs.write(next);
    return true;
}

bool ShopBrowseLayoutState::setFilter(const ShopBrowseFilter& filter) {
    // Also ends a loop in which onFilter hands the same filter back.
    if (filter == m_filter) return false;
    m_filter = filter;
    if (m_config.onFilter) m_config.onFilter(m_filter);
    return true;
}

}  // namespace zk
