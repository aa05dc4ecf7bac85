// The three-language fields: their order and labels, which error each shows,
// their lines, and the typing callback.
#include "services/shop/kit/ui/shop_lang_fields.h"

#include "core/registry.h"
#include "core/translator.h"
#include "locales/lang_table.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

QString labelOf(const AppTextField* field) {
    // The label is looked up by its object name, so renaming it in the text field breaks these
    // tests.
    return field->findChild<QLabel*>("app_text_field_label")->text();
}

// Takes the language name from the table, so the tests need not spell it out. The brackets are
// ASCII; the Chinese case further down builds its own text.
QString tagged(const QString& label, const char* lang) {
    return label + QStringLiteral(" (") + langNativeName(lang, true) + QLatin1Char(')');
}

// The app speaking Chinese: keys read as themselves.
class ChineseApp : public Translator {
public:
    // The binding lasts as long as the object, so a test switches language by declaring one. The
    // destructor binds null rather than what was bound before, so two of these must not be nested.
    ChineseApp() { Registry::instance().bind<Translator>(this); }
    ~ChineseApp() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return QStringLiteral("zh_CN"); }
    QString translate(const QString& key, const QMap<QString, QString>&) const override { return key; }
};

}  // namespace

TEST(ShopLangFieldsTest, MainLanguageFirstAndTheOthersOptional) {
    ShopLangControllers texts(ShopLabels({{"en", "Tea"}}));
    // The fields are given a pointer to the controllers, which are therefore declared first and
    // outlive them.
    ShopLangFields fields({.controllers = &texts, .mainLang = "en", .label = "Name", .key = "shop_name"});
    EXPECT_EQ(ShopLangFields::order("en"), (QStringList{"en", "zh", "ms"}));
    EXPECT_EQ(ShopLangFields::order("zh"), (QStringList{"zh", "en", "ms"}));
    // The bare key is expected here, since this test has bound no translator at this point.
    const QString optional = QString::fromUtf8(" \u00b7 ") + "shopm_optional";
    EXPECT_EQ(labelOf(fields.field("en")), tagged("Name", "en"));
    EXPECT_EQ(labelOf(fields.field("zh")), tagged("Name", "zh") + optional);
    EXPECT_EQ(labelOf(fields.field("ms")), tagged("Name", "ms") + optional);
    // Top to bottom in that order.
    const QList<AppTextField*> column = fields.findChildren<AppTextField*>(Qt::FindDirectChildrenOnly);
    // Searching direct children alone leaves out fields nested deeper, and the list comes in the
    // order the children were added.
    ASSERT_EQ(column.size(), 3);
    EXPECT_EQ(column[0], fields.field("en"));
    EXPECT_EQ(column[1], fields.field("zh"));
    EXPECT_EQ(column[2], fields.field("ms"));
    EXPECT_EQ(fields.field("zh")->input()->objectName(), "shop_name_zh");
    EXPECT_EQ(fields.field("en")->text(), "Tea");

    // English labels take ASCII brackets (above), Chinese ones keep the full-width marks.
    ChineseApp chinese;
    // Built after the Chinese translator is bound, so that its labels take the full-width
    // brackets.
    ShopLangFields zh({.controllers = &texts, .mainLang = "zh", .label = QString::fromUtf8("名称"), .key = "zh_name"});
    EXPECT_EQ(labelOf(zh.field("zh")),
              QString::fromUtf8("名称\uff08") + langNativeName("zh", true) + QString::fromUtf8("\uff09"));
}

TEST(ShopLangFieldsTest, ErrorsByLanguage) {
    ShopLangControllers texts;
    ShopLangFields fields({.controllers = &texts,
                           .mainLang = "ms",
                           .label = "Name",
                           .error = "Needed",
                           .errors = {{"zh", "Too long"}},
                           .key = "k"});
    // The general error goes to the main language, here "ms", and the map serves the others by
    // code. A language with neither reports no error at all, not an empty text.
    EXPECT_EQ(fields.field("ms")->shownError(), "Needed");
    EXPECT_EQ(fields.field("zh")->shownError(), "Too long");
    EXPECT_EQ(fields.field("en")->shownError(), std::nullopt);
}

TEST(ShopLangFieldsTest, LinesAndTyping) {
    ShopLangControllers texts;
    int typed = 0;
    ShopLangFields many({.controllers = &texts, .label = "Intro", .maxLength = 5, .lines = 3, .key = "k",
                         .onTyped = [&typed] { ++typed; }});
    for (const QString& lang : ShopLabels::langs()) EXPECT_TRUE(many.field(lang)->isMultiLine()) << lang.toStdString();
    QTest::keyClicks(many.field("en")->plainEdit(), "Hello world");
    // The number of callbacks for 11 typed characters with a limit of 5 is left open; what matters
    // is that typing is reported.
    EXPECT_GT(typed, 0);
    EXPECT_EQ(texts.read().of("en"), "Hello");  // the limit is enforced

    ShopLangControllers other;
    ShopLangFields one({.controllers = &other, .label = "Name", .key = "n"});
    EXPECT_FALSE(one.field("zh")->isMultiLine());
    QTest::keyClicks(one.field("zh")->lineEdit(), "  x ");  // no callback given: nothing to call
    // The spaces around the x are trimmed on reading, and the two untouched languages do not make
    // the labels differ.
    EXPECT_EQ(other.read(), ShopLabels({{"zh", "x"}}));

    ShopLangFields off({.controllers = &other, .label = "Name", .key = "n", .enabled = false});
    // The switch has to reach the inner input, since that is the widget that takes the typing.
    EXPECT_FALSE(off.field("ms")->input()->isEnabled());
}

}  // namespace zk::test
