/*
 * Checks a store draft's owner and name, adds categories within the limit and builds the request
 * body. body does no checking of its own, so ownerOk and nameError come first.
 */
#include "models/staff/shop_admin/shop_official_draft.h"

namespace zk {

bool ShopOfficialDraft::ownerOk(const QString& owner) {
    const QString sn = owner.trimmed();
    if (!shopSnOk(sn)) return false;
    bool fits = false;
    const qint64 n = sn.toLongLong(&fits);
    return fits && n < kOwnerLimit;  // 20 digits overflow: far above the limit
}

std::optional<QString> ShopOfficialDraft::nameError() const { return shopLabelsError(name, lang, kNameMax); }

QStringList ShopOfficialDraft::withCategory(const QString& id) const {
    // An empty id, a duplicate or a full list gives the categories back unchanged.
    if (id.isEmpty() || categories.contains(id) || categories.size() >= kCategoriesMax) return categories;
    return QStringList(categories) << id;
}

Json ShopOfficialDraft::body() const {
    Json cats = Json::array();
    for (const QString& c : categories) cats.push_back(toStd(c));
    Json b = Json::object();
    b["owner_sn"] = toStd(owner.trimmed());
    b["name"] = name.toJson();
    b["categories"] = std::move(cats);
    b["lang"] = toStd(lang);
    b["currency"] = toStd(currency);
    b["country"] = toStd(country);
    b["tz"] = toStd(tz);
    // Two bits: online alone is 1, offline alone 2, both 3, neither 0.
    b["modes"] = (online ? 1 : 0) + (offline ? 2 : 0);
    // The key is always present; a place chosen earlier goes out as null once offline is switched
    // off.
    b["location"] = offline && place ? place->toJson() : Json();
    return b;
}

}  // namespace zk
