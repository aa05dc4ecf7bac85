/*
 * Reads and edits the parts of a product that the required card and the attributes group show, as
 * free functions that keep no state between calls. Most of them take the product together with the
 * store's sections, a template or the custom field library and return a fresh list;
 * shopEditSetAttr is the one that writes, and it touches product.attrs only. Template attributes
 * sit directly in attrs and custom ones in its nested map "c", so the reader, the writer and the
 * error lookup share a custom flag that must agree for the same key.
 */
#include "features/shop/editing/shop_edit_sec_fields.h"

#include "core/translator.h"
#include "models/shop/common/shop_product_edit.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_tpl_rules.h"
#include "widgets/dict_options.h"

namespace zk {

namespace shop_edit_sec_fields_detail {

namespace rd = shop_read;

// The first section with a matching id gives the name; an id the store does not list, say 12,
// gives "#12".
QString sectionName(const QList<ShopSection>& store, const QString& id, const QString& uiLang, const QString& storeLang) {
    for (const ShopSection& s : store)
        if (s.sectionid == id) return s.name.pick(uiLang, storeLang);
    return QStringLiteral("#") + id;
}

bool listHas(const Json& list, const QString& text) {
    for (const Json& v : rd::list(list))
        if (rd::str(v) == text) return true;
    return false;
}

}  // namespace shop_edit_sec_fields_detail

namespace sfd = shop_edit_sec_fields_detail;

AppSelectOptions<QString> shopEditCategoryOptions(const QString& category, const QSet<QString>& open,
                                                  const ShopCategoryTree* tree) {
    DictOptionArgs args;
    // The set is captured by value, so the filter does not depend on the caller's reference.
    args.filter = [open](const DictItem& item) { return open.contains(item.id); };
    AppSelectOptions<QString> out = dictOptionsNow(QStringLiteral("shop_category"), args);
    // Nothing is appended without a category or when the filtered options already hold it, so the
    // product's own category is not listed twice.
    if (category.isEmpty() || !selectPath(out, category).empty()) return out;
    // The second lookup runs without the filter: a category outside the open set can still be in
    // the dictionary and get its label from there.
    const AppSelectOptions<QString> all = dictOptionsNow(QStringLiteral("shop_category"));
    const auto path = selectPath(all, category);
    if (!path.empty()) {
        // The category goes to the end of the top level under the last label on its path, however
        // deep it sits in the dictionary.
        out.push_back({category, path.back()->label});
    } else if (const ShopCategoryNode* node = tree ? tree->find(category) : nullptr; node && !node->name.isEmpty()) {
        // The tree is the last resort; without a tree, a node or a name the options go back
        // without the category.
        out.push_back({category, node->name});
    }
    return out;
}

QList<ShopEditSectionRow> shopEditSectionRows(const ShopProductEdit& product, const QList<ShopSection>& store,
                                              const QString& uiLang, const QString& storeLang) {
    QList<ShopEditSectionRow> out;
    // Rows follow the order of product.sections, and a section unknown to the store still gets a
    // row.
    for (const QString& id : product.sections) out.append({id, sfd::sectionName(store, id, uiLang, storeLang)});
    return out;
}

AppSelectOptions<QString> shopEditSectionsOffered(const ShopProductEdit& product, const QList<ShopSection>& store,
                                                  const QString& uiLang, const QString& storeLang) {
    AppSelectOptions<QString> out;
    for (const ShopSection& s : store)
        if (!product.sections.contains(s.sectionid)) out.push_back({s.sectionid, s.name.pick(uiLang, storeLang)});
    return out;
}

QList<ShopField> shopEditTplFields(const std::optional<ShopTemplate>& tpl, bool required) {
    QList<ShopField> out;
    if (!tpl) return out;
    // Calls with true and with false split the active fields into two lists without overlap; a
    // field whose state is not 1 is in neither.
    for (const ShopField& f : tpl->fields)
        if (f.state == 1 && f.required == required) out << f;
    return out;
}

// The value is returned as a copy, so changing it does not change the product; edits go through
// shopEditSetAttr.
Json shopEditAttrValue(const ShopProductEdit& product, const QString& key, bool custom) {
    const Json& holder = custom ? sfd::rd::at(product.attrs, "c") : product.attrs;
    const Json& v = sfd::rd::at(holder, toStd(key).c_str());
    return v;
}

void shopEditSetAttr(ShopProductEdit& product, const QString& key, bool custom, const Json& value) {
    // Erasing by key throws on JSON that is not an object, so attrs is made one before either
    // branch uses it.
    if (!product.attrs.is_object()) product.attrs = Json::object();
    const std::string k = toStd(key);
    if (!custom) {
        if (value.is_null()) {
            product.attrs.erase(k);
        } else {
            product.attrs[k] = value;
        }
        return;
    }
    // The custom map is edited as a copy and written back at the end, even when it is empty.
    // Removing "7" from {"c":{"7":"x"}} therefore leaves {"c":{}}, and removing it from null attrs
    // gives the same.
    Json c = sfd::rd::at(product.attrs, "c").is_object() ? product.attrs["c"] : Json::object();
    if (value.is_null()) {
        c.erase(k);
    } else {
        c[k] = value;
    }
    product.attrs["c"] = std::move(c);
}

std::optional<QString> shopEditAttrError(const ShopProductEdit& product, const std::optional<ShopTemplate>& tpl,
                                         const QString& key, bool custom, std::optional<QString> pathError) {
    // A path error wins over the rules, and custom fields are not checked against the template's
    // rules at all.
    if (pathError || custom || !tpl) return pathError;
    Json rules = Json::array();
    for (const Json& r : tpl->rules) rules.push_back(r);
    for (const ShopRuleHint& h : shopTplRuleHints(rules, product.attrs))
        if (h.key == key) return zk::tr(h.textKey);
    return std::nullopt;
}

QStringList shopEditProductHints(const ShopProductEdit& product, const std::optional<ShopTemplate>& tpl) {
    QStringList out;
    if (!tpl) return out;
    Json rules = Json::array();
    for (const Json& r : tpl->rules) rules.push_back(r);
    // Only hints without a key are taken here; those with a key are left to shopEditAttrError,
    // which shows them at their attribute.
    for (const ShopRuleHint& h : shopTplRuleHints(rules, product.attrs))
        if (h.key.isEmpty()) out << zk::tr(h.textKey, {{QStringLiteral("n"), QString::number(h.n)}});
    return out;
}

QList<ShopCField> shopEditCfApplicable(const ShopProductEdit& product, const QList<ShopCField>& library) {
    QList<ShopCField> out;
    for (const ShopCField& f : library) {
        if (f.state != 1) continue;
        // The type is tested first because get<bool>() throws on other types; an "all" of 1 or
        // "true" does not count as true.
        bool applies = sfd::rd::at(f.apply, "all").is_boolean() && sfd::rd::at(f.apply, "all").get<bool>();
        for (const QString& s : product.sections) applies = applies || sfd::listHas(sfd::rd::at(f.apply, "sections"), s);
        // A product without a category cannot match, even if the field's list held an empty text.
        applies = applies || (!product.category.isEmpty() && sfd::listHas(sfd::rd::at(f.apply, "categories"), product.category));
        if (applies) out << f;
    }
    return out;
}

ShopOption shopCfOption(const Json& option, const QString& lang, const QString& fallback) {
    ShopOption o;
    const Json& id = sfd::rd::at(option, "id");
    // The id may be a number or text: 12 and " 12 " both give 12, while text that is no whole
    // number gives 0.
    if (id.is_number_integer()) {
        o.id = id.get<qint64>();
    } else {
        bool ok = false;
        o.id = sfd::rd::str(id).trimmed().toLongLong(&ok);
        if (!ok) o.id = 0;
    }
    o.label = ShopLabels::fromJson(sfd::rd::at(option, "name")).pick(lang, fallback);
    const Json& state = sfd::rd::at(option, "state");
    // A missing or non-integer state counts as 1, the value the filters above take as active.
    o.state = state.is_number_integer() ? state.get<qint64>() : 1;
    return o;
}

ShopField shopEditCfField(const ShopCField& field, const QString& uiLang, const QString& storeLang) {
    ShopField f;
    f.key = field.cfid;
    f.type = field.type;
    f.unit = field.unit;
    f.required = field.required;
    f.max = field.maxN;
    // Set to 1 whatever field.state says, so the state has to be filtered earlier, as
    // shopEditCfApplicable does.
    f.state = 1;
    // A ready label text wins over the label picked by language.
    f.label = field.labelText.isEmpty() ? field.label.pick(uiLang, storeLang) : field.labelText;
    // Options are carried over in any state, with the state kept on each for the reader to judge.
    for (const Json& o : field.options) f.options << shopCfOption(o, uiLang, storeLang);
    f.rkind = field.rkind;
    return f;
}

}  // namespace zk
