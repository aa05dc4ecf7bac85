// The required card's fields and the attributes group: the category's
// options, the store sections attached and offered, the template's fields,
// attribute values in "attrs" (custom fields in its map "c") and their
// errors and rule hints, and the custom fields that apply to the product.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_category.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_product.h"
#include "widgets/app_select_option.h"

#include <QSet>
#include <QString>

#include <optional>

namespace zk {

class ShopProductEdit;

// The "shop_category" dictionary's open categories; the product's own one appended when it is not
// among them (closed or unknown), so its name still shows.
// While the "shop_category" dictionary is not held yet, the product's own
// category is named from the store's category tree, so the field never shows blank.
AppSelectOptions<QString> shopEditCategoryOptions(const QString& category, const QSet<QString>& open,
                                                  const ShopCategoryTree* tree = nullptr);

struct ShopEditSectionRow {
    QString id;
    QString name;  // the store section's, else "#" + id
};
QList<ShopEditSectionRow> shopEditSectionRows(const ShopProductEdit& product, const QList<ShopSection>& store,
                                              const QString& uiLang, const QString& storeLang);
// Every store section not attached yet, in the store's order, whatever its state.
AppSelectOptions<QString> shopEditSectionsOffered(const ShopProductEdit& product, const QList<ShopSection>& store,
                                                  const QString& uiLang, const QString& storeLang);

// The active template fields, required or optional ones.
QList<ShopField> shopEditTplFields(const std::optional<ShopTemplate>& tpl, bool required);
// An attribute's value (custom: under "c"); null when missing.
Json shopEditAttrValue(const ShopProductEdit& product, const QString& key, bool custom);
// null removes the key; a custom field's map "c" stays in place.
void shopEditSetAttr(ShopProductEdit& product, const QString& key, bool custom, const Json& value);
// The path's error, else (template attributes) the first rule hint about the key.
std::optional<QString> shopEditAttrError(const ShopProductEdit& product, const std::optional<ShopTemplate>& tpl,
                                         const QString& key, bool custom, std::optional<QString> pathError);
// The rule hints about the whole product, translated.
QStringList shopEditProductHints(const ShopProductEdit& product, const std::optional<ShopTemplate>& tpl);

// The library's active fields applying to the product ("all", one of its sections, its category).
QList<ShopCField> shopEditCfApplicable(const ShopProductEdit& product, const QList<ShopCField>& library);
ShopOption shopCfOption(const Json& option, const QString& lang, const QString& fallback);
// The custom field as a template field keyed by its cfid.
ShopField shopEditCfField(const ShopCField& field, const QString& uiLang, const QString& storeLang);

}  // namespace zk
