// The views of the template's part pages: sections in two levels and the
// pages of one option group, option, custom field or resource group. Each
// paints its controller and sends its taps there; back runs the given action.
#pragma once

#include "features/staff/shop_industry/shop_industry_part_controllers.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;

namespace zk {

// Object names: "shoplib_sec_list", "shoplib_sec_" + key, "shoplib_sec_add_" / "shoplib_sec_del_" + key, "shoplib_sec_add".
class ShopIndustrySectionsView : public QWidget {
    Q_OBJECT
public:
    ShopIndustrySectionsView(ShopIndustrySectionsController* controller, std::function<void()> back, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopIndustrySectionsController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

// Object names: "shoplib_week_" + d + the day's segment names (1 Monday to 7 Sunday).
class ShopIndustryWeekView : public QWidget {
    Q_OBJECT
public:
    ShopIndustryWeekView(ShopIndustryWeekController* controller, std::function<void()> back, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopIndustryWeekController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

// Object names: "shoplib_caps_loading" / "_error" / "_retry", "shoplib_cap_" + code.
class ShopIndustryCapsView : public QWidget {
    Q_OBJECT
public:
    ShopIndustryCapsView(ShopIndustryCapsController* controller, std::function<void()> back, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopIndustryCapsController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

// Object names: "shoplib_og_name_" + lang, "shoplib_og_pick", "shoplib_og_min", "shoplib_og_max",
// "shoplib_og_opt_" + i, "shoplib_og_opt_del_" + i, "shoplib_og_opt_add", "shoplib_og_err", "shoplib_og_ok".
class ShopIndustryOgView : public QWidget {
    Q_OBJECT
public:
    ShopIndustryOgView(ShopIndustryOgController* controller, std::function<void()> back, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopIndustryOgController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

// Object names: "shoplib_opt_name_" + lang, "shoplib_opt_dflt", "shoplib_opt_ref_cur_" / "_amount_" / "_del_" + i,
// "shoplib_opt_ref_add", "shoplib_opt_err", "shoplib_opt_ok".
class ShopIndustryOptView : public QWidget {
    Q_OBJECT
public:
    ShopIndustryOptView(ShopIndustryOptController* controller, std::function<void()> back, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopIndustryOptController* m_controller;
    QVBoxLayout* m_body = nullptr;
    std::vector<std::unique_ptr<TextController>> m_amounts;  // remade with the rows
};

// Object names: "shoplib_cf_label_" + lang, "shoplib_cf_type", "shoplib_cf_unit", "shoplib_cf_required",
// "shoplib_cf_opt_" + i, "shoplib_cf_opt_del_" + i, "shoplib_cf_opt_add", "shoplib_cf_err", "shoplib_cf_ok".
class ShopIndustryCfView : public QWidget {
    Q_OBJECT
public:
    ShopIndustryCfView(ShopIndustryCfController* controller, std::function<void()> back, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopIndustryCfController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

// Object names: "shoplib_rg_name_" + lang, "shoplib_rg_kind", "shoplib_rg_count", "shoplib_rg_pattern_" + lang,
// "shoplib_rg_seats", "shoplib_rg_list_kept", "shoplib_rg_err", "shoplib_rg_ok".
class ShopIndustryRgView : public QWidget {
    Q_OBJECT
public:
    ShopIndustryRgView(ShopIndustryRgController* controller, std::function<void()> back, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopIndustryRgController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

// Object names: "shoplib_prod_title_" + lang, "shoplib_prod_category", "shoplib_prod_sections",
// "shoplib_prod_optgroups", "shoplib_prod_price", "shoplib_prod_stock_on", "shoplib_prod_stock_mode",
// "shoplib_prod_reset_per", "shoplib_prod_reset_how", "shoplib_prod_reset_n", "shoplib_prod_window_on",
// "shoplib_prod_win_" + d + the day's segment names, "shoplib_prod_ship", "shoplib_prod_err", "shoplib_prod_ok".
class ShopIndustryProdView : public QWidget {
    Q_OBJECT
public:
    ShopIndustryProdView(ShopIndustryProdController* controller, std::function<void()> back, QWidget* parent = nullptr);

private:
    void rebuild();
    ShopIndustryProdController* m_controller;
    QVBoxLayout* m_body = nullptr;
    std::vector<std::unique_ptr<TextController>> m_amounts;  // remade with the rows
};

}  // namespace zk
