// A category's product template as the staff pages read and send it: fields
// with their options, units and defaults, attribute rules tying field values
// together, the published template, the stored draft and the versions; and
// the checks run before anything is saved. Every check answers none when the
// input passes, else the message key of the first failing test.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_values.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zk {

struct ShopAdminLimits {
    static constexpr int kMaxFields = 60;
    static constexpr int kMaxOptions = 100;
    static constexpr int kMaxLabel = 32;
    static constexpr int kMaxUnit = 16;
    static constexpr int kMaxMax = 10000;
    static const QRegularExpression& keyRe();
    static const QRegularExpression& badText();
    static const QRegularExpression& unitShape();
    // A rule or default number: digits, optionally a point and more digits.
    static const QRegularExpression& numRe();
    // A rule or default duration: digits only, as a merchant's duration is a whole number.
    static const QRegularExpression& wholeRe();
};

// Exactly "zh", "en" and "ms" from any value (other languages dropped).
ShopLabels shopAdminLabels(const Json& value);
Json shopAdminLabelsJson(const ShopLabels& labels);

struct ShopAdminOption {
    qint64 id = 0;
    ShopLabels labels;
    qint64 state = 1;

    static ShopAdminOption fromJson(const Json& value);
    Json toJson() const;
    ShopAdminOption copyWith(std::optional<ShopLabels> newLabels, std::optional<qint64> newState) const;
    bool operator==(const ShopAdminOption&) const = default;
};

struct ShopAdminField {
    QString key;
    QString type;
    QString unit;
    qint64 rkind = 0;
    qint64 max = 0;
    qint64 state = 1;
    ShopLabels labels;
    QList<ShopAdminOption> options;
    std::optional<Json> defaultValue;
    bool locked = false;
    bool required = false;
    bool filterable = false;
    bool searchable = false;
    bool sku = false;

    static ShopAdminField fromJson(const Json& value);
    // Keys in the server's order; what the type does not use is neutral.
    Json toJson() const;
    // The unit when the type has one, else "".
    QString unitOf() const;
    bool operator==(const ShopAdminField&) const = default;
};

struct ShopAttrRule {
    QString ifKey;
    QString ifOp = QStringLiteral("eq");  // "has", "eq", "gte", "lte"
    std::optional<Json> ifValue;
    bool age = false;
    qint64 ageMin = 18;
    QString thenKey;
    QString thenOp = QStringLiteral("required");  // "eq", "in", "not_in", "required"
    std::optional<Json> thenValue;

    static ShopAttrRule fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const ShopAttrRule&) const = default;
};

struct ShopAdminTemplate {
    QString templateid;
    qint64 version = 0;
    QList<ShopAdminField> fields;
    QList<ShopAttrRule> rules;

    static std::optional<ShopAdminTemplate> fromJsonOrNull(const Json& value);
};

struct ShopTemplateVersion {
    qint64 version = 0;
    qint64 state = 0;  // 1 published, else a draft
    QString createTime;

    static ShopTemplateVersion fromJson(const Json& value);
};

struct ShopTemplateBundle {
    std::optional<ShopAdminTemplate> current;
    std::optional<ShopAdminTemplate> draft;
    QList<ShopTemplateVersion> versions;

    static ShopTemplateBundle fromJson(const Json& value);
};

// The operators a rule may use on a field of type.
struct ShopRuleOps {
    static QStringList ifOpsFor(const QString& type);
    static QStringList thenOpsFor(const QString& type);
};

// The failing field's index (-1 the list as a whole) and message key.
using ShopFieldsFault = std::pair<int, QString>;
std::optional<ShopFieldsFault> shopFieldsError(const QList<ShopAdminField>& fields,
                                               const std::optional<ShopAdminTemplate>& published);
std::optional<QString> shopFieldError(const ShopAdminField& field, const ShopAdminField* twin);
// The staff template's labels: every language required, 1 to 32 code points trimmed.
std::optional<QString> shopLabelsError(const ShopLabels& labels);
std::optional<QString> shopAttrValueError(const ShopAdminField& field, const std::optional<Json>& value);
std::optional<QString> shopAttrRuleError(const ShopAttrRule& rule, const QList<ShopAdminField>& fields);
// None, a blank text and an empty list.
bool shopAttrEmptyValue(const std::optional<Json>& value);

}  // namespace zk
