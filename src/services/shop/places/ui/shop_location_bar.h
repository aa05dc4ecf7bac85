// The buyer's place as one tappable line (a pin, the place's text, a faint
// arrow) and the picker it opens: the kit's location page in browse mode,
// whose answer becomes the place. The bar follows the place's changes.
//
// Object names: "shop_location_bar", "shop_location_text".
#pragma once

#include "widgets/location_page_controller.h"

#include <QFrame>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>

namespace zk {

class ElidedLabel;
class ShopPlaces;

// Opens the location page and answers what it closed with; tests pass their own.
using ShopPlacePageOpener = std::function<QCoro::Task<std::any>(AppLocationPageController::Args)>;
ShopPlacePageOpener shopPlacePageOpener();

// The browse location page starting from the current place: true when a
// place came back and was taken, false (nothing changed) after back.
QCoro::Task<bool> openShopPlacePicker(ShopPlaces* places, ShopPlacePageOpener open = shopPlacePageOpener());

// The bar's text for the place as it is now ("shopb_pick_loc" without one).
QString shopLocationBarText(ShopPlaces& places);

class ShopLocationBar : public QFrame {
    Q_OBJECT
public:
    explicit ShopLocationBar(ShopPlaces* places, ShopPlacePageOpener open = shopPlacePageOpener(),
                             QWidget* parent = nullptr);

    QString text() const;
    // The tap: opens the picker once at a time.
    void pick();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refresh();
    QCoro::Task<> runPick();

    QPointer<ShopPlaces> m_places;
    ShopPlacePageOpener m_open;
    ElidedLabel* m_text = nullptr;
    bool m_picking = false;
};

}  // namespace zk
