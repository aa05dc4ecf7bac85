// The store's libraries: the option-group and custom-field pages (the list,
// the re-review notice, the rows swiped to delete while the user may change
// them) and the sheets that edit one record.
//
// Object names: pages "shop_og_page" / "shop_cf_page", "shop_og_error",
// "shop_og_empty", rows "shop_og_<ogid>" (swipe "shop_og_swipe_<ogid>"),
// "shop_og_add"; the custom-field page likewise with "shop_cf_". The notice
// "shop_rereview". Option-group sheet "shop_og_sheet": inputs
// "shop_og_name_<lang>", "shop_og_pick", "shop_og_min", "shop_og_max",
// "shop_og_unit_max", option blocks "shop_og_opt_<serial>" holding
// "shop_og_opt_name_<i>", "shop_og_opt_del_<i>", "shop_og_opt_price_<i>",
// "shop_og_opt_dflt_<i>"; "shop_og_opt_add", "shop_og_err", "shop_og_save",
// clashes "shop_og_clash_<field>" with "_mine" and "_theirs". Custom-field
// sheet "shop_cf_sheet": "shop_cf_name_<lang>", "shop_cf_type", "shop_cf_rkind",
// "shop_cf_unit", "shop_cf_opt_<i>" with "shop_cf_opt_name_<i>" and
// "shop_cf_opt_del_<i>", "shop_cf_opt_add", "shop_cf_required", "shop_cf_apply",
// "shop_cf_sec_<id>", "shop_cf_sec_add", "shop_cf_cat_<id>", "shop_cf_cat_add",
// "shop_cf_err", "shop_cf_save", clashes "shop_cf_clash_<field>".
#pragma once

#include "features/shop/editing/shop_library_models.h"

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace zk {

class AppFormSheet;

// Nothing below 1; else the warning notice "shopp_rereview" with n.
QWidget* shopRereviewNotice(qint64 count, QWidget* parent = nullptr);

class ShopLibPageView : public QWidget {
    Q_OBJECT
public:
    // prefix "og" or "cf".
    ShopLibPageView(ShopLibPageBase& page, QString prefix, QString uiLang, QWidget* parent = nullptr);

protected:
    void redraw();
    virtual bool loaded() const = 0;
    virtual int rows() const = 0;
    virtual QWidget* row(int i) = 0;
    virtual void add() = 0;
    QWidget* swipeRow(const QString& id, const QString& title, const QString& subtitle, std::function<void()> edit,
                      std::function<void()> remove);

    ShopLibPageBase& m_base;
    QString m_prefix, m_uiLang;
    QVBoxLayout* m_box = nullptr;
};

class ShopOptGroupView : public ShopLibPageView {
    Q_OBJECT
public:
    ShopOptGroupView(ShopOptGroupPage& page, QString uiLang, QWidget* parent = nullptr);

private:
    bool loaded() const override { return m_page.list().has_value(); }
    int rows() const override { return int(m_page.list() ? m_page.list()->size() : 0); }
    QWidget* row(int i) override;
    void add() override { m_page.launchEdit(std::nullopt); }

    ShopOptGroupPage& m_page;
};

class ShopCustomFieldView : public ShopLibPageView {
    Q_OBJECT
public:
    ShopCustomFieldView(ShopCustomFieldPage& page, QString uiLang, QWidget* parent = nullptr);

private:
    bool loaded() const override { return m_page.list().has_value(); }
    int rows() const override { return int(m_page.list() ? m_page.list()->size() : 0); }
    QWidget* row(int i) override;
    void add() override { m_page.launchEdit(std::nullopt); }

    ShopCustomFieldPage& m_page;
};

// The sheets over their models (which they take): they close with the
// re-review count once saved.
AppFormSheet* shopOgSheetView(ShopOgSheet* model);
AppFormSheet* shopCfSheetView(ShopCfSheet* model, QString uiLang);

}  // namespace zk
