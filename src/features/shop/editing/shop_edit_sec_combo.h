// The combo product's groups and items in the product's "combo" map: the
// lists read and stored back normalised, what each header and row says, the
// group and item sheets' confirms, and the steps that await the sheets, the
// store's product list and the pickers through ports.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_detail.h"
#include "widgets/app_select_option.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopProductEdit;

// The product's groups, {"groups": []} made on first use.
Json& shopComboGroups(ShopProductEdit& product);
// A group's items, stored back normalised.
Json& shopComboItems(Json& group);

QString shopComboGroupName(const Json& group, const QString& lang);
QString shopComboGroupRule(const Json& group);
QString shopComboItemTitle(const Json& item);
QString shopComboItemSubtitle(const Json& item, const QString& cur);

// The group sheet's confirm: {"name", "min_n", "max_n", "repeat"}, none when refused ("shopp_combo_err").
std::optional<Json> shopComboGroupAccept(const Json& group, const QString& lang, const QString& name,
                                         const QString& min, const QString& max, bool repeat);
// The item sheet's confirm: {"qty", "add_price", "with_opts", "dflt"}, none when refused ("shopp_combo_item_err").
std::optional<Json> shopComboItemAccept(const QString& qty, const QString& price, const QString& cur, bool opts,
                                        bool dflt);

struct ShopComboPorts {
    // Reads throw on failure.
    std::function<QCoro::Task<ShopProductPage>(QString merchantid)> list;
    std::function<QCoro::Task<ShopProductEdit>(QString merchantid, QString productid)> get;
    // One choice (key prefix, options, title, search hint); none when closed.
    std::function<QCoro::Task<std::optional<QString>>(QString, AppSelectOptions<QString>, QString, std::optional<QString>)>
        pick;
    // The group sheet (the group, null to add) and the item sheet; none when dismissed.
    std::function<QCoro::Task<std::optional<Json>>(Json group)> groupSheet;
    std::function<QCoro::Task<std::optional<Json>>(Json item)> itemSheet;
};

class ShopComboModel : public QObject {
    Q_OBJECT
public:
    ShopComboModel(ShopProductEdit& product, QString lang, QString cur, std::function<void()> onChanged,
                   ShopComboPorts ports, QObject* parent = nullptr);

    const QString& lang() const { return m_lang; }
    const QString& cur() const { return m_cur; }
    const Json& groups() const;
    void removeGroup(int gi);
    void removeItem(int gi, int ii);
    // gi -1 adds a group.
    void editGroup(int gi);
    void editItem(int gi, int ii);
    void addItem(int gi);
    QCoro::Task<> editGroupTask(int gi);
    QCoro::Task<> editItemTask(int gi, int ii);
    QCoro::Task<> addItemTask(int gi);

Q_SIGNALS:
    void rowsChanged();

private:
    void changed();

    ShopProductEdit& m_product;
    QString m_lang, m_cur;
    std::function<void()> m_onChanged;
    ShopComboPorts m_ports;
};

}  // namespace zk
