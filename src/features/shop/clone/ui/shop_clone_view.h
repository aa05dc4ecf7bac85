// The store clone wizard's page under its bar: where to copy from, where to
// (a new store described on the same form, or an existing store), the
// source's locations, the content switches and the narrowing, the settings an
// import overwrites, the pre-check's verdict with its counts, and the check
// and start buttons. Drawn again from the controller's state on every change,
// keeping the focused field and the scroll place.
//
// Object names: "shop_clone_page", "shop_clone_error", "shop_clone_loading", "shop_clone_src_other",
// "shop_clone_src_kind", "shop_clone_src_mine", "shop_clone_src_tpl", "shop_clone_mode", "shop_clone_target",
// "shop_clone_owner_notice", "shop_clone_*" of the new-store form, "shop_clone_locs_loading",
// "shop_clone_locs_failed", "shop_clone_loc_<id>", "shop_clone_loc_build_<id>", "shop_clone_loc_name_<id>_<lang>",
// "shop_clone_loc_place_<id>", "shop_clone_map_<id>", "shop_clone_pick", "shop_clone_picked", "shop_clone_parts",
// "shop_clone_part_<part>", "shop_clone_overwrite", "shop_clone_check_stale", "shop_clone_block_<i>",
// "shop_clone_warn_<i>", "shop_clone_restricted", "shop_clone_licenses", "shop_clone_counts",
// "shop_clone_count_<item>", "shop_clone_check", "shop_clone_start".
#pragma once

#include "core/clock.h"
#include "models/shop/common/shop_store_info.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class ShopCloneController;

struct ShopCloneViewParts {
    TimeSource time;
    std::function<QString(const QString& id)> categoryName;
    // The other store's logo at a size; none: no logo.
    std::function<QWidget*(const ShopStoreInfo& info, int size)> storeLogo;
};

class ShopCloneView : public QWidget {
    Q_OBJECT
public:
    ShopCloneView(ShopCloneController& controller, ShopCloneViewParts parts = {}, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();
    QList<QWidget*> sourceSection();
    QList<QWidget*> targetSection();
    QList<QWidget*> locationSection();
    QList<QWidget*> contentSection();
    QList<QWidget*> overwriteSection();
    QList<QWidget*> checkSection();
    QWidget* buttons();

    ShopCloneController& m_c;
    ShopCloneViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
