// The product pick page: the search field, the rows (title and chevron) with
// "more", the empty and error states. A tapped row closes the page with its
// (productid, title); back gives nothing.
//
// Object names: "shopr_pick_page", "shopr_pick_search", "shopr_pick_list",
// "shopr_pick_<productid>", "shopr_pick_more", "shopr_pick_empty", "shopr_pick_error".
#pragma once

#include "services/shop/price/shop_product_pick.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zk {

class ShopProductPickPage : public QWidget {
    Q_OBJECT
public:
    ShopProductPickPage(ShopProductPickController& controller, std::function<void(QString, QString)> onPick,
                        QWidget* parent = nullptr);

private:
    void redraw();

    ShopProductPickController& m_c;
    std::function<void(QString, QString)> m_onPick;
    QVBoxLayout* m_content = nullptr;
};

// Pushes the page over every shell; the picked (productid, title), none after back.
QCoro::Task<std::optional<QPair<QString, QString>>> shopPickProduct(QString merchantid, ShopPriceApi* api,
                                                                   QSet<QString> exclude = {});
// The same page as an entry above every sheet, for a pick from inside a sheet: a
// page pushed the usual way would stand beneath it, and going back would close it.
QCoro::Task<std::optional<QPair<QString, QString>>> shopPickProductOverSheet(QString merchantid, ShopPriceApi* api,
                                                                            QSet<QString> exclude = {});

}  // namespace zk
