// A category's product template as a reply carries it: the bundle, its fields
// and attribute rules read without failing, and the checks run over them. A
// value the checks let through for a duration (a field's default, a rule's
// condition or consequence) is a whole number, as a merchant's duration is:
// any other could never match one.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/staff/shop_admin/shop_template_records.h"

#include <QRegularExpression>

namespace {

bool wholeNumbers(const std::optional<zk::Json>& value) {
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
    if (!value || value->is_null()) return true;
    const zk::Json items = value->is_array() ? *value : zk::Json::array({*value});
    for (const zk::Json& item : items) {
        if (!whole.match(zk::jsonText(item)).hasMatch()) return false;
    }
    return true;
}

const zk::ShopAdminField* fieldOf(const QList<zk::ShopAdminField>& fields, const QString& key) {
    for (const zk::ShopAdminField& f : fields)
        if (f.key == key) return &f;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const ShopTemplateBundle bundle = ShopTemplateBundle::fromJson(*value);
    QList<ShopAdminField> fields;
    QList<ShopAttrRule> rules;
    if (const std::optional<ShopAdminTemplate> t = ShopAdminTemplate::fromJsonOrNull(*value)) {
        fields = t->fields;
        rules = t->rules;
    }
    if (bundle.draft) {
        fields += bundle.draft->fields;
        rules += bundle.draft->rules;
    }
    (void)shopFieldsError(fields, bundle.current);
    for (const ShopAdminField& f : fields) {
        if (!shopFieldError(f, nullptr) && f.type == QLatin1String("duration")) ZK_FUZZ_CHECK(wholeNumbers(f.defaultValue));
    }
    for (const ShopAttrRule& r : rules) {
        if (shopAttrRuleError(r, fields)) continue;
        const ShopAdminField* ifField = fieldOf(fields, r.ifKey);
        if (ifField && ifField->type == QLatin1String("duration")) ZK_FUZZ_CHECK(wholeNumbers(r.ifValue));
        const ShopAdminField* thenField = r.age ? nullptr : fieldOf(fields, r.thenKey);
        if (thenField && thenField->type == QLatin1String("duration") && r.thenOp != QLatin1String("required"))
            ZK_FUZZ_CHECK(wholeNumbers(r.thenValue));
    }
    return 0;
}
