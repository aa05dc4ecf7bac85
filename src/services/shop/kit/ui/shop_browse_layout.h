// The frame the category page and the store page put around their listings:
// a category rail on the leading side (80 points), a top row with the second
// level (tabs for platform categories, chips for a store's sections), the
// view-mode button and the filter button, a row of third-level tags when the
// second level has children, and the content the page builds for the
// selection and view mode (built anew for every selection and mode). The
// filter sheet starts with the attribute groups of the chosen leaf category,
// loaded through the page's loader while the sheet is open.
//
// Object names: "shop_rail", "shop_rail_<id>", "shop_rail_name_<id>",
// "shop_rail_badge_<id>", "shop_l2_tabs", "shop_l2_chips" (chips
// "shop_l2_chip_<id>"), "shop_view_mode", "shop_filter_open", "shop_l3_of_<id>",
// "shop_l3_tags", "shop_l3_all", "shop_l3_<id>", "shop_browse_content" and in
// it "shop_sel_<l1>_<l2>_<l3>" ("null" for a missing level); in the sheet
// "shop_filter_attrs", "shop_filter_attr", "shop_filter_attr_loading",
// "shop_filter_attr_error", "shop_filter_attr_retry",
// "shop_filter_attr_pick_leaf", "shop_filter_attr_none", "shop_filter_attr_<key>"
// (chips "shop_attr_<key>_<id>").
#pragma once

#include "core/clock.h"
#include "core/rx.h"
#include "models/shop/common/shop_category.h"
#include "services/shop/browse/shop_browse_layout_state.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class QScrollArea;
class QToolButton;

namespace zk {

class AppFilterButton;
class UrlMediaCache;

// The attribute groups' state while the sheet is open.
struct ShopAttrState {
    bool loading = true;
    bool failed = false;
    bool pickLeaf = false;  // no leaf category chosen yet
    QList<ShopField> fields;
};

struct ShopBrowseLayoutArgs {
    ShopBrowseLayoutConfig config;
    std::function<QWidget*(const ShopBrowseSelection&, ShopViewMode)> content;
    // The chosen leaf's attribute fields; none while no leaf is chosen. Empty: no attribute groups.
    std::function<QCoro::Task<std::optional<QList<ShopField>>>(ShopBrowseSelection)> loadAttrs;
    bool showFilter = false;
    ShopFilterSpec spec;
    std::function<QWidget*(const ShopBrowseEntry&)> railBadge;
    UrlMediaCache* icons = nullptr;  // category pictures in the rail
    TimeSource time;
};

class ShopBrowseLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRailWidth = 80;        // the rail's least width
    static constexpr int kRailWidestWidth = 112;  // as wide as a long word makes it

    explicit ShopBrowseLayout(ShopBrowseLayoutArgs args, QWidget* parent = nullptr);
    ~ShopBrowseLayout() override;

    ShopBrowseLayoutState& state() { return m_state; }
    // The content now shown (null without entries).
    QWidget* content() const { return m_content; }
    // Opens the filter sheet; ignored while it is open.
    void openFilter();
    bool filterOpen() const { return m_sheet; }
    void select(int l1, int l2, int l3);
    void cycleMode();
    // The content (and the filter button's count) built again: the page's query changed.
    void rebuildContent() { rebuildColumn(); }

private:
    QWidget* buildRail();
    void syncRail();
    void rebuildColumn();
    QWidget* attrLead(const ShopBrowseFilter& draft, const std::function<void(ShopBrowseFilter)>& update);
    QCoro::Task<> loadAttrs(ShopBrowseSelection selection, std::shared_ptr<Rx<ShopAttrState>> holder);

    ShopBrowseLayoutArgs m_args;
    ShopBrowseLayoutState m_state;
    QList<QWidget*> m_cells;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_top = nullptr;
    QWidget* m_tags = nullptr;
    QWidget* m_holder = nullptr;
    QWidget* m_content = nullptr;
    QPointer<OverlayEntry> m_sheet;
    std::shared_ptr<Rx<ShopAttrState>> m_attrs;
};

}  // namespace zk
