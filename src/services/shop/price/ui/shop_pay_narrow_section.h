// The product editor's pay narrowing: the store-wide pay methods, each with a
// tick for whether this product accepts it. A tick hands the product's new
// mask and ids to the editor at once; the rows always show what the product
// holds. While the methods load a spinner shows, a failed load an error with a
// retry, a store without store-wide methods an empty state.
//
// Object names: "shopr_pay_loading", "shopr_pay_error" (retry
// "shopr_pay_retry"), "shopr_pay_empty", "shopr_pay_narrow" (the column),
// "shopr_pay_hint", "shopr_pay_" + pmid (a method's row, its tick
// "shopr_pay_" + pmid + "_tick", its off badge "shopr_pay_" + pmid + "_off",
// its reason "shopr_pay_" + pmid + "_na"), "shopr_pay_err", "shopr_pay_points_only".
#pragma once

#include "services/shop/price/shop_pay_narrow.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopPayNarrowSection : public QWidget {
    Q_OBJECT
public:
    ShopPayNarrowSection(QString merchantid, qint64 mask, QStringList ids, ShopPayNarrowModel::Load load,
                         std::function<void(qint64 mask, QStringList ids)> onChanged,
                         ShopPayNarrowModel::Loaded onLoaded = {}, QWidget* parent = nullptr);

    ShopPayNarrowModel& model() { return *m_model; }

private:
    void redraw(const ShopPayNarrowState& s);
    QWidget* methodRow(const ShopPayMethod& method, bool checked);

    ShopPayNarrowModel* m_model = nullptr;
    QVBoxLayout* m_box = nullptr;
};

}  // namespace zk
