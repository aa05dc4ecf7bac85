// What the store console's opening-hours page edits: the hours of a store, a
// location or a bookable resource, loaded and saved through their own calls.
// A followable source may instead follow the hours of what it belongs to; the
// page then shows the follow switch and hides the week while following.
#pragma once

#include "core/result.h"
#include "models/shop/common/shop_hours.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class ShopHoursSource {
public:
    virtual ~ShopHoursSource() = default;

    virtual bool canEdit() const = 0;
    virtual bool followable() const { return false; }
    // Whether the page offers the temporary rest (posted apart from the plan).
    virtual bool offersRest() const { return false; }
    virtual QString title() const = 0;        // translated
    virtual QString followLabel() const = 0;  // translated
    // Throws on failure (ShopFeatureOffError, ShopManageError).
    virtual QCoro::Task<ShopHours> load() = 0;
    // version: the loaded hours' own, "0" for none; following sends no week.
    virtual QCoro::Task<Result> save(QString version, ShopHours hours, bool follow) = 0;
};

}  // namespace zk
