// Every money field of the product editor reads a typed amount one way: a comma
// only groups thousands, and a decimal comma is refused with the field's error
// instead of being saved a hundred times higher.
#include "features/shop/editing/shop_edit_sec_combo.h"
#include "features/shop/editing/shop_edit_sec_inputs.h"
#include "features/shop/editing/shop_library_forms.h"
#include "page_parts/shop/editing/shop_sku_forms.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk::shop_money_fields_test {

// What a field saved from the typed text, or the error it showed.
struct Outcome {
    // An empty string here still counts as saved; only nullopt means refused. A form that drops
    // the typed amount without a word therefore shows up as saved blank, not as a refusal.
    std::optional<QString> saved;
    QString error;
};

// The error is used only when there is no value. The amount has to be a JSON string: a number or a
// null makes get<std::string>() throw, which fails the test.
Outcome fromJson(const std::optional<Json>& saved, const QString& error) {
    if (!saved) return {std::nullopt, error};
    return {QString::fromStdString(saved->get<std::string>()), QString()};
}

struct Field {
    const char* name;
    // Each call builds its own form, so nothing typed for one case carries over into the next.
    std::function<Outcome(const QString& typed)> enter;
};

// The test runs every case against every entry, so a further money field is covered by adding one
// entry here. The name appears only in failure messages.
QList<Field> fields() {
    const QString usd = QStringLiteral("USD");
    return {
        {"sku price",
         [usd](const QString& typed) {
             ShopSku sku;
             // The price starts valid and is then overwritten by the typed text, so a refusal
             // comes from that text.
             sku.price = QStringLiteral("100");
             ShopSkuForm form(sku, usd, false, shopSkuAllCols());
             form.price.setText(typed);
             if (!form.save(sku)) return Outcome{std::nullopt, form.err.value_or(QString())};
             return Outcome{sku.price, QString()};
         }},
        {"sku list price",
         [usd](const QString& typed) {
             ShopSku sku;
             // The form saves the whole SKU, so the price needs a valid value of its own;
             // otherwise its error could be taken for the list price's.
             sku.price = QStringLiteral("100");
             ShopSkuForm form(sku, usd, false, shopSkuAllCols());
             form.listPrice.setText(typed);
             if (!form.save(sku)) return Outcome{std::nullopt, form.err.value_or(QString())};
             return Outcome{sku.listPrice.value_or(QString()), QString()};
         }},
        {"batch price",
         [usd](const QString& typed) {
             ShopBatchForm form(usd);
             form.price.setText(typed);
             const std::optional<ShopBatchFill> fill = form.apply();
             if (!fill) return Outcome{std::nullopt, form.err.value_or(QString())};
             return Outcome{fill->price, QString()};
         }},
        {"batch list price",
         [usd](const QString& typed) {
             ShopBatchForm form(usd);
             form.listPrice.setText(typed);
             // The batch price stays blank here, so this entry also relies on apply() accepting a
             // fill that sets only the list price.
             const std::optional<ShopBatchFill> fill = form.apply();
             if (!fill) return Outcome{std::nullopt, form.err.value_or(QString())};
             return Outcome{fill->listPrice.value_or(QString()), QString()};
         }},
        {"option surcharge",
         [usd](const QString& typed) {
             ShopLocalNumbers numbers;
             ShopOptGroup group;
             group.ogid = QStringLiteral("401");
             group.version = QStringLiteral("1");
             group.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Milk")}});
             ShopOption2 oat = ShopOption2::make(numbers);
             oat.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Oat")}});
             group.options = {oat};
             ShopOgForm form(group, QStringLiteral("en"), usd, numbers);
             // read() goes over the whole group, not just the surcharge. The pick, minimum,
             // maximum and unit limit get usable values so that the typed amount is the only thing
             // left to refuse.
             form.g.pick = 1;
             form.min.setText(QStringLiteral("0"));
             form.max.setText(QStringLiteral("1"));
             form.unitMax.setText(QStringLiteral("1"));
             // The form works on its own copy of the group, so the input is looked up by the
             // option inside form.g and not by the local oat.
             form.optionPrice(form.g.options[0]).setText(typed);
             if (const std::optional<QString> error = form.read()) return Outcome{std::nullopt, *error};
             // The amount is taken from the body the group would write, which checks what is sent
             // and not only what the form holds.
             return fromJson(form.g.toWrite(QStringLiteral("1001"))["options"][0]["add_price"], QString());
         }},
        {"combo add-on",
         [usd](const QString& typed) {
             // A refusal carries no text of its own here, so the message check below passes by
             // construction for this field; the check that nothing was saved is the one that
             // counts.
             const std::optional<Json> item = shopComboItemAccept(QStringLiteral("1"), typed, usd, false, false);
             // The sheet names its one error on the item, whichever value failed.
             if (!item) return Outcome{std::nullopt, QStringLiteral("shopp_combo_item_err")};
             return fromJson((*item)["add_price"], QString());
         }},
        {"input add-on",
         [usd](const QString& typed) {
             const auto accepted = shopInputAccept(shopInputWorking(nullptr), QStringLiteral("en"), usd,
                                                   QStringLiteral("Name"), QString(), QString(), QString(), typed);
             // The result holds either an error text or the accepted JSON. get_if gives null for
             // the JSON case, so std::get<Json> below cannot throw.
             if (const QString* error = std::get_if<QString>(&accepted)) return Outcome{std::nullopt, *error};
             return fromJson(std::get<Json>(accepted)["add_price"], QString());
         }},
    };
}

TEST(ShopMoneyFieldsTest, ACommaOnlyGroupsThousandsInEveryMoneyField) {
    struct Case {
        const char* typed;
        const char* saved;  // nullptr: refused
    };
    // Saved amounts are in hundredths: "1,250.50" loses its comma, reads as 1250.50 and is saved
    // as "125050". A group after a comma must have exactly three digits, so "1,5000" and "1,500,5"
    // are refused, and ",500" fails for having no digits before its comma. Outer spaces are
    // dropped.
    const Case cases[] = {
        {"12,50", nullptr},       // a decimal comma, not 1,250.00
        {"1,5", nullptr},
        {"1,5000", nullptr},
        {"1,500,5", nullptr},
        {",500", nullptr},
        {"1.5,000", nullptr},     // no comma in the fraction
        {"1,250.50", "125050"},
        {" 1,234,567 ", "123456700"},
        {"12.50", "1250"},
    };
    for (const Field& field : fields()) {
        for (const Case& c : cases) {
            const Outcome got = field.enter(QString::fromLatin1(c.typed));
            if (c.saved) {
                // A refused amount is nullopt, which never equals a string, so a wrong refusal
                // fails here as well as a wrong number.
                EXPECT_EQ(got.saved, QString::fromLatin1(c.saved)) << field.name << " '" << c.typed << "'";
                EXPECT_EQ(got.error, QString()) << field.name << " '" << c.typed << "'";
            } else {
                EXPECT_EQ(got.saved, std::nullopt) << field.name << " '" << c.typed << "' saved "
                                                   << got.saved.value_or(QString()).toStdString();
                EXPECT_FALSE(got.error.isEmpty()) << field.name << " '" << c.typed << "' refused without a message";
            }
        }
    }
}

}  // namespace zk::shop_money_fields_test
