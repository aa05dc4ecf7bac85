/*
 * Tells which extra settings a field type carries, by exact comparison with fixed names, and lists
 * the known types and units.
 */
#include "models/staff/shop_admin/shop_field_types.h"

namespace zk {

bool ShopFieldTypes::hasOptions(const QString& type) {
    return type == QLatin1String("single") || type == QLatin1String("multi");
}

bool ShopFieldTypes::hasMax(const QString& type) {
    return type == QLatin1String("text") || type == QLatin1String("multi") || type == QLatin1String("image");
}

bool ShopFieldTypes::hasUnit(const QString& type) {
    return type == QLatin1String("number") || type == QLatin1String("duration");
}

bool ShopFieldTypes::hasRkind(const QString& type) { return type == QLatin1String("resource"); }

// Rests on kinds, so a new type must be added there as well as to the tests above that apply to
// it.
bool ShopFieldTypes::known(const QString& type) { return kinds().contains(type); }

const QStringList& ShopFieldTypes::kinds() {
    static const QStringList k = {"text", "number", "single", "multi", "bool", "date", "duration", "image", "resource"};
    return k;
}

const QStringList& ShopFieldTypes::units() {
    // Built once and shared by reference, in the order written here.
    static const QStringList u = {"cm", "kg", "inch", "mAh", "m2", "pax", "ticket", "currency", "minute", "day", "month"};
    return u;
}

}  // namespace zk
