// What a browse layout keeps for its life: the selection of up to three
// category levels (indices clamped whenever they are read), the buyer's view
// mode (remembered through ShopViewModePrefs) and the filter of its sheet.
// The layout widget (ui/shop_browse_layout.h) draws it and sends taps here;
// the owning page hears of changes through onSelect and onFilter only.
#pragma once

#include "services/shop/browse/shop_browse_filter.h"
#include "services/shop/kit/shop_view_mode.h"

#include <functional>
#include <optional>

namespace zk {

// platform: the platform's categories (icons in the rail, level 2 as tabs);
// shop: a store's menu sections (names only, level 2 as chips).
enum class ShopBrowseMode { platform, shop };

struct ShopBrowseLayoutConfig {
    QList<ShopBrowseEntry> entries;
    ShopBrowseMode mode = ShopBrowseMode::platform;
    std::optional<ShopViewMode> defaultMode;  // the store's; shop mode only
    std::function<std::optional<ShopViewMode>(const ShopBrowseSelection&)> modeHint;
    bool noImage = false;
    ShopViewModePrefs prefs;
    QString initialId;  // the entry to select first, at any level
    std::function<void(const ShopBrowseSelection&)> onSelect;
    std::function<void(const ShopBrowseFilter&)> onFilter;
};

class ShopBrowseLayoutState {
public:
    explicit ShopBrowseLayoutState(ShopBrowseLayoutConfig config);

    const ShopBrowseLayoutConfig& config() const { return m_config; }
    // None while there are no entries.
    std::optional<ShopBrowseSelection> selection() const;
    int level1() const { return m_l1; }
    int level2() const { return m_l2; }
    int level3() const { return m_l3; }
    // text with noImage; else the chosen mode, the default mode (shop mode),
    // the selection's hint, thumb.
    ShopViewMode viewMode() const;
    const ShopBrowseFilter& filter() const { return m_filter; }

    // A tap: false when nothing changed. Clears the attribute choices, tells
    // onSelect, then onFilter when the filter changed with it.
    bool select(int l1, int l2, int l3);
    // A level-2 chip of shop mode: the first entry with that id, else the first.
    bool selectLevel2Id(const QString& id);
    // The next mode after the effective one, stored; false while noImage.
    bool cycleMode();
    // The sheet's answer: false when equal to the present filter; else kept and told to onFilter.
    bool setFilter(const ShopBrowseFilter& filter);

private:
    void seek(const QString& id);
    int clampedL1() const;

    ShopBrowseLayoutConfig m_config;
    int m_l1 = 0;
    int m_l2 = 0;
    int m_l3 = -1;
    std::optional<ShopViewMode> m_chosen;
    ShopBrowseFilter m_filter;
};

}  // namespace zk
