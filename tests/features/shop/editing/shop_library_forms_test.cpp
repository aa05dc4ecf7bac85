// The library sheets' forms: what a check refuses and what it completes, the
// option controllers that follow their option, the copies that never touch the
// list's record, and the merge with a copy someone else saved meanwhile.
#include "features/shop/editing/shop_library_forms.h"

#include "core/net/response_code.h"

#include <gtest/gtest.h>

namespace zk::shop_library_forms_test {

// Drives the option-group and custom-field forms the way a sheet does: texts go into the inputs,
// read() checks them, and the working copy is inspected afterwards. read() answers an error key or
// nothing; once it passes, form.g or form.f holds the completed record. Typed prices are in main
// units while the record keeps minor units as text, so 2.00 on screen is "200" in the record. The
// option-group forms share a ShopLocalNumbers with the records they copy, declared before the
// form. The last test needs neither form: it checks the rules for kinds and apply modes and how a
// refused input is found and marked.
ShopLabels en(const char* text) { return ShopLabels({{QStringLiteral("en"), QString::fromUtf8(text)}}); }

// The price given here is a record value in minor units, "200" for 2.00, unlike the text typed
// into optionPrice(). make() takes the shared counter because options carry a local serial besides
// their data.
ShopOption2 option(ShopLocalNumbers& numbers, const char* name, const char* price) {
    ShopOption2 o = ShopOption2::make(numbers);
    o.name = en(name);
    o.addPrice = QString::fromLatin1(price);
    return o;
}

// A saved group as the list would hold it, with a paid and a free option. The pick and the limits
// stay at the defaults of ShopOptGroup, so a test that depends on them sets them itself.
ShopOptGroup milk(ShopLocalNumbers& numbers) {
    ShopOptGroup g;
    g.ogid = QStringLiteral("401");
    g.version = QStringLiteral("1");
    g.name = en("Milk");
    g.inUse = 2;
    g.options = {option(numbers, "Oat", "200"), option(numbers, "Fresh", "0")};
    return g;
}

// The limits and the price are texts because they stand for what a user types: an empty field,
// "2.5" or "1e3" could not be written as numbers here. In a row with an error, maxN and addPrice
// are fillers that are not compared.
struct OgCase {
    const char* what;
    qint64 pick;
    const char* min;
    const char* max;
    const char* unitMax;
    const char* optionName;
    const char* price;
    const char* error;     // "" when the check passes
    qint64 maxN;           // saved, when it passes
    const char* addPrice;  // saved, when it passes
};

TEST(ShopOgFormTest, ReadRefusesOrCompletesTheGroup) {
    // One character over what an option name may have. It is plain ASCII, so it is 33 long by
    // either way of counting.
    const QString thirtyThree(33, QLatin1Char('a'));
    QString emoji;
    // Each round adds one visible character made of three code points, so the result is 32 visible
    // characters but 96 code points. It passes as an option name, and would be refused if code
    // points were counted.
    for (int i = 0; i < 32; ++i) emoji += QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB");  // woman technologist
    // The rows sit on the edges of the rules. With pick 1 the typed max 7 is ignored and 1 is
    // saved; with pick 2 the max counts, where 0 is accepted but an empty text or a max below min
    // is not. The unit max takes 99 but not 0 or 100. For MYR, " -1.5 " is trimmed and saved as
    // "-150", "-0" becomes "0", an empty price also means "0", and a third decimal is refused.
    const QList<OgCase> cases = {
        {"pick 1 saves max 1", 1, "0", "7", "1", "Oat", "2", "", 1, "200"},
        {"pick 2 keeps max", 2, "1", "3", "2", "Oat", "2", "", 3, "200"},
        {"pick 2 with 0 and 0", 2, "0", "0", "1", "Oat", "", "", 0, "0"},
        {"pick 2 empty max", 2, "0", "", "1", "Oat", "", "shopp_og_err_range", 0, ""},
        {"pick 2 max below min", 2, "2", "1", "1", "Oat", "", "shopp_og_err_range", 0, ""},
        {"negative min", 1, "-1", "1", "1", "Oat", "", "shopp_og_err_range", 0, ""},
        {"unit max 0", 1, "0", "1", "0", "Oat", "", "shopp_og_err_range", 0, ""},
        {"unit max 100", 1, "0", "1", "100", "Oat", "", "shopp_og_err_range", 0, ""},
        {"unit max empty", 1, "0", "1", "", "Oat", "", "shopp_og_err_range", 0, ""},
        {"unit max not a number", 1, "0", "1", "2.5", "Oat", "", "shopp_og_err_range", 0, ""},
        {"unit max 99", 1, "0", "1", "99", "Oat", "", "", 1, "0"},
        {"minus zero", 1, "0", "1", "1", "Oat", "-0", "", 1, "0"},
        {"signed surcharge", 1, "0", "1", "1", "Oat", " -1.5 ", "", 1, "-150"},
        {"three decimals", 1, "0", "1", "1", "Oat", "1.005", "shopp_err_price", 0, ""},
        {"a lone minus", 1, "0", "1", "1", "Oat", "-", "shopp_err_price", 0, ""},
        {"not money", 1, "0", "1", "1", "Oat", "1e3", "shopp_err_price", 0, ""},
        {"blank option name", 1, "0", "1", "1", "  ", "", "shopp_og_err_option_name", 0, ""},
    };
    for (const OgCase& c : cases) {
        ShopLocalNumbers numbers;
        ShopOgForm form(milk(numbers), QStringLiteral("en"), QStringLiteral("MYR"), numbers);
        // Drops "Fresh", so the outcome depends on the one option whose name and price the row
        // sets.
        form.removeOption(1);
        form.g.pick = c.pick;
        form.min.setText(QString::fromLatin1(c.min));
        form.max.setText(QString::fromLatin1(c.max));
        form.unitMax.setText(QString::fromLatin1(c.unitMax));
        form.optionName(form.g.options[0]).setText(QString::fromUtf8(c.optionName));
        form.optionPrice(form.g.options[0]).setText(QString::fromLatin1(c.price));
        const std::optional<QString> error = form.read();
        EXPECT_EQ(error.value_or(QString()), QString::fromLatin1(c.error)) << c.what;
        // After a refusal there is no completed group to compare.
        if (error) continue;
        const Json out = form.g.toWrite(QStringLiteral("1001"));
        EXPECT_EQ(out["max_n"], c.maxN) << c.what;
        EXPECT_EQ(out["options"][0]["add_price"], c.addPrice) << c.what;
    }

    // Option names count what the user sees, group names count code points.
    struct Name {
        QString group, option, error;
    };
    // The same 33 letters give a different key depending on the field they are typed into, which
    // shows that each name has its own check.
    for (const Name& n : QList<Name>{{"Milk", thirtyThree, "shopp_og_err_option_name"},
                                     {"Milk", emoji, ""},
                                     {thirtyThree, "Oat", "shopm_err_name_long"},
                                     {"", "Oat", "shopm_err_name_required"}}) {
        ShopLocalNumbers numbers;
        ShopOgForm form(milk(numbers), QStringLiteral("en"), QStringLiteral("MYR"), numbers);
        form.name.of(QStringLiteral("en"))->setText(n.group);
        form.optionName(form.g.options[0]).setText(n.option);
        // The printed size counts UTF-16 units, so the emoji row would report 160, not 32.
        EXPECT_EQ(form.read().value_or(QString()), n.error) << n.option.size();
    }
    ShopLocalNumbers numbers;
    // The group gets a valid name first, so the missing options are what is left to refuse.
    ShopOgForm empty(std::nullopt, QStringLiteral("en"), QStringLiteral("MYR"), numbers);
    empty.name.of(QStringLiteral("en"))->setText(QStringLiteral("Sugar"));
    EXPECT_EQ(empty.read(), QStringLiteral("shopp_og_err_options"));
}

// Texts belong to an option, not to its position. After the first of three is removed, "Less"
// moves from index 1 to 0 and must bring its 0.50 along; inputs kept by index would leave it with
// the texts of "None".
TEST(ShopOgFormTest, RemovingAnOptionKeepsTheOthersTextsOnTheirOwnOptions) {
    ShopLocalNumbers numbers;
    ShopOgForm form(std::nullopt, QStringLiteral("en"), QStringLiteral("MYR"), numbers);
    form.name.of(QStringLiteral("en"))->setText(QStringLiteral("Sugar"));
    const QStringList names = {"None", "Less", "Normal"}, prices = {"0", "0.50", "1"};
    // addOption() appends, so the new option is at index i when its inputs are asked for.
    for (int i = 0; i < 3; ++i) {
        form.addOption();
        form.optionName(form.g.options[i]).setText(names[i]);
        form.optionPrice(form.g.options[i]).setText(prices[i]);
    }
    form.removeOption(0);
    // Three options have a name and a price input each, six in total; removing one leaves four.
    EXPECT_EQ(form.controllers(), 4) << "the removed option's two controllers went with it";
    ASSERT_EQ(form.read(), std::nullopt);
    ASSERT_EQ(form.g.options.size(), 2);
    EXPECT_EQ(form.g.options[0].name.of("en"), "Less");
    EXPECT_EQ(form.g.options[0].addPrice, "50");
    EXPECT_EQ(form.g.options[1].name.of("en"), "Normal");
    EXPECT_EQ(form.g.options[1].addPrice, "100");
}

TEST(ShopOgFormTest, TheWorkingCopyNeverTouchesTheListsRecord) {
    ShopLocalNumbers numbers;
    const ShopOptGroup listed = milk(numbers);
    ShopOgForm form(listed, QStringLiteral("en"), QStringLiteral("MYR"), numbers);
    EXPECT_NE(form.g.options[0].localNo, listed.options[0].localNo) << "each copied option has a serial of its own";
    // The record's "200" is shown with the two decimals of the currency.
    EXPECT_EQ(form.optionPrice(form.g.options[0]).value(), "2.00");
    form.optionName(form.g.options[0]).setText(QStringLiteral("Soy"));
    form.removeOption(1);
    ASSERT_EQ(form.read(), std::nullopt);
    EXPECT_EQ(listed.options.size(), 2);
    EXPECT_EQ(listed.options[0].name.of("en"), "Oat");
    // The usage count has no input in the form, so it must come through the copy and read()
    // unchanged.
    EXPECT_EQ(form.g.inUse, 2);
}

// The merge compares three copies: the one the form was opened with, the edited one and theirs. A
// field changed on one side takes that side's value, and a field changed on both becomes a clash
// for the user to decide.
TEST(ShopOgFormTest, AConflictKeepsTheirUntouchedChangesAndAsksForFieldsBothChanged) {
    ShopLocalNumbers numbers;
    const ShopOptGroup base = milk(numbers);
    ShopOgForm form(base, QStringLiteral("en"), QStringLiteral("MYR"), numbers);
    form.name.of(QStringLiteral("en"))->setText(QStringLiteral("Milk choice"));
    form.optionPrice(form.g.options[0]).setText(QStringLiteral("2.50"));
    ASSERT_EQ(form.read(), std::nullopt);

    // Starts as a copy of the base, so the version and the two changes below are the whole
    // difference.
    ShopOptGroup theirs = base;
    theirs.version = QStringLiteral("2");
    theirs.unitMax = 3;                        // only they changed it
    theirs.options[0].addPrice = QStringLiteral("300");  // both changed it
    form.merge(theirs);
    // The form takes over their version at once, even with a clash open, so that the next save is
    // based on the newer copy.
    EXPECT_EQ(form.g.version, "2");
    EXPECT_EQ(form.g.unitMax, 3);
    EXPECT_EQ(form.unitMax.value(), "3") << "the input shows their value";
    EXPECT_EQ(form.g.name.of("en"), "Milk choice");
    ASSERT_EQ(form.clashes.size(), 1);
    // The options clash as one field, not option by option, so a pick decides the whole list. The
    // two summaries leave out a zero surcharge: "Fresh" stands without a price.
    EXPECT_EQ(form.clashes[0].field, "options");
    EXPECT_EQ(form.clashes[0].mine, "Oat 2.50, Fresh");
    EXPECT_EQ(form.clashes[0].theirs, "Oat 3.00, Fresh");

    // True takes their value, false keeps the user's own.
    form.pickClash(QStringLiteral("options"), true);
    EXPECT_TRUE(form.clashes.isEmpty());
    // Reading again proves that the inputs follow the pick: a leftover 2.50 in the price input
    // would come back as "250".
    ASSERT_EQ(form.read(), std::nullopt);
    EXPECT_EQ(form.g.options[0].addPrice, "300");
    EXPECT_EQ(form.g.name.of("en"), "Milk choice");
    EXPECT_EQ(form.g.unitMax, 3);
}

TEST(ShopCfFormTest, ReadCompletesTheFieldForItsKind) {
    ShopCField single;
    single.cfid = QStringLiteral("302");
    single.type = QStringLiteral("single");
    single.label = en("Grind");
    single.unit = QStringLiteral("kg");
    // The name has a second language besides the store's, to show below that an edit leaves it
    // alone.
    single.options = {Json{{"id", 1}, {"name", Json{{"zh", "整豆"}, {"en", "Whole"}}}, {"state", 1}}};
    struct Case {
        const char* what;
        const char* type;
        const char* mode;
        const char* optionName;
        const char* error;
    };
    // Each row starts from the single-choice field above, which has both an option and a unit. In
    // the blank row the Chinese name is still there, yet the option is refused, because the store
    // language is the one that must be filled.
    for (const Case& c : QList<Case>{{"single to text drops the options", "text", "all", "Whole", ""},
                                     {"number to date drops the unit", "date", "all", "Whole", ""},
                                     {"a blank store-language option", "single", "all", " ", "shopp_og_err_option_name"},
                                     {"some without a section", "text", "some", "Whole", "shopp_cf_err_apply"},
                                     {"cat without a category", "text", "cat", "Whole", "shopp_cf_err_apply"}}) {
        ShopCfForm form(single, QStringLiteral("en"));
        // The option's input is used before setType(), while the field is still of a kind that has
        // options.
        form.optionName(0).setText(QString::fromUtf8(c.optionName));
        form.setType(QString::fromLatin1(c.type));
        form.setMode(QString::fromLatin1(c.mode));
        EXPECT_EQ(form.read().value_or(QString()), QString::fromLatin1(c.error)) << c.what;
        // The passing rows end as text or date, kinds with neither options nor a unit, so both
        // must be empty.
        if (QLatin1String(c.error).isEmpty()) {
            EXPECT_TRUE(form.f.options.isEmpty()) << c.what;
            EXPECT_TRUE(form.f.unit.isEmpty()) << c.what;
        }
    }
    ShopCfForm form(single, QStringLiteral("en"));
    form.optionName(0).setText(QStringLiteral("Coarse"));
    form.addOption();
    form.optionName(1).setText(QStringLiteral("Fine"));
    form.setMode(QStringLiteral("some"));
    form.addListed(QStringLiteral("501"));
    // Adding the same section twice must leave it once in the saved list.
    form.addListed(QStringLiteral("501"));
    ASSERT_EQ(form.read(), std::nullopt);
    // "zh" is kept, "en" takes the typed text, and "ms", which the record lacked, is filled with
    // an empty text.
    EXPECT_EQ(form.f.options[0]["name"], (Json{{"zh", "整豆"}, {"en", "Coarse"}, {"ms", ""}})) << "only the store language changes";
    // An id of 0 marks an option that has not been saved yet; the existing one keeps its id.
    EXPECT_EQ(form.f.options[1]["id"], 0);
    EXPECT_EQ(form.f.apply, (Json{{"sections", Json::array({"501"})}}));
    EXPECT_EQ(single.options.size(), 1) << "the list's record is untouched";
    EXPECT_EQ(single.options[0]["name"]["en"], "Whole");

    ShopCfForm resource(std::nullopt, QStringLiteral("en"));
    resource.setType(QStringLiteral("resource"));
    // Switching to this kind sets a starting rkind, so the field has one before the user picks.
    EXPECT_EQ(resource.f.rkind, 1);
    resource.setMode(QStringLiteral("cat"));
    // A category id is listed before the mode changes, since it must not turn up among the
    // sections.
    resource.addListed(QStringLiteral("111"));
    resource.setMode(QStringLiteral("some"));
    EXPECT_TRUE(resource.listed("sections").isEmpty()) << "the other list mode starts empty";
}

TEST(ShopLibraryRulesTest, KindsModesAndTheBlockedInput) {
    // Walks the list of kinds itself, so a kind added later is held to these three rules too.
    for (const QString& kind : ShopFieldTypes::kinds()) {
        EXPECT_EQ(ShopFieldTypes::hasOptions(kind), kind == "single" || kind == "multi") << kind.toStdString();
        EXPECT_EQ(ShopFieldTypes::hasUnit(kind), kind == "number" || kind == "duration") << kind.toStdString();
        EXPECT_EQ(ShopFieldTypes::hasRkind(kind), kind == "resource") << kind.toStdString();
    }
    EXPECT_EQ(ShopFieldTypes::units().size(), 11);
    EXPECT_EQ(shopCfApplyMode(Json{{"all", true}}), "all");
    // The text "true" is not the boolean, so "all" does not apply and the categories key decides.
    // A value with no known key falls back to "some".
    EXPECT_EQ(shopCfApplyMode(Json{{"all", "true"}, {"categories", Json::array()}}), "cat");
    EXPECT_EQ(shopCfApplyMode(Json{{"sections", Json::array()}}), "some");
    EXPECT_EQ(shopCfApplyMode(Json()), "some");

    // Builds the refusal a blocked text gets, with a value of the caller's choice.
    const auto failed = [](Json value) {
        return Result::fromMap(Json{{"state", 0}, {"key", "shop.text_blocked"}, {"value", std::move(value)}});
    };
    EXPECT_EQ(shopTextBlockedField(failed(Json{{"args", Json{{"field", "options[1].name"}}}})), "options[1].name");
    // The value comes from outside the form, so args of another shape, or a plain text in place of
    // the object, must give an empty name instead of throwing.
    EXPECT_EQ(shopTextBlockedField(failed(Json{{"args", Json::array({"name"})}})), "");
    EXPECT_EQ(shopTextBlockedField(failed(Json("name"))), "");
    ShopLibFormBase marks;
    marks.blocked = QStringLiteral("options[1].name");
    EXPECT_TRUE(marks.isBlocked(QStringLiteral("options[1].name")));
    EXPECT_FALSE(marks.isBlocked(QStringLiteral("options[0].name")));
    // With nothing blocked the mark is empty too. A bare comparison would call an unnamed input
    // blocked.
    EXPECT_FALSE(ShopLibFormBase().isBlocked(QString()));
}

}  // namespace zk::shop_library_forms_test
