// The product moderation's records read leniently: the flag reader takes only
// true and the number 1, integers are cut toward zero or parsed from text, a
// row's catalogue id falls back to a catalogue queue item's, and a detail's
// description, attributes and revisions read whatever shape they come in.
#include "models/staff/shop_admin/shop_product_mod_records.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_product_mod_records_test {

Json parse(const char* text) { return Json::parse(text); }

TEST(ShopProductModRecords, TheFlagAndIntegerReadersAreLenient) {
    // Each value is tried on the list row and on the detail, since the two must agree about the
    // same product.
    const struct {
        const char* official;
        bool expected;
    } flags[] = {{"1", true}, {"1.0", true}, {"true", true}, {R"("1")", false}, {"2", false}, {"false", false}, {"null", false}};
    for (const auto& c : flags) {
        Json row = Json::object();
        // For the null case the key is left out altogether, so this checks a missing flag rather
        // than a JSON null.
        if (std::string(c.official) != "null") row["official"] = parse(c.official);
        EXPECT_EQ(AdminProductRow::fromJson(row).official, c.expected) << c.official;
        EXPECT_EQ(AdminProductDetail(row).official(), c.expected) << c.official;
    }
    const struct {
        const char* state;
        qint64 expected;
    } states[] = {{R"("2")", 2}, {"2.9", 2}, {"-2.5", -2}, {R"("x")", 0}, {"null", 0}, {"[1]", 0}};
    // Cutting differs from rounding down for negative values: -2.5 gives -2, not -3. Text that is
    // no number, null and a list all give 0.
    for (const auto& c : states) {
        const Json row{{"state", parse(c.state)}};
        EXPECT_EQ(AdminProductRow::fromJson(row).state, c.expected) << c.state;
        EXPECT_EQ(AdminProductDetail(row).state(), c.expected) << c.state;
    }
    const AdminProductRow odd = AdminProductRow::fromJson(parse(R"([1,2])"));
    EXPECT_TRUE(odd.productid.isEmpty() && odd.title.isEmpty() && !odd.thumb && !odd.auditItem && !odd.official);
}

TEST(ShopProductModRecords, ARowsCatalogueIdComesFromItsOwnOrFromACatalogueQueueItem) {
    // The same lib_id of "77" is used under source 4 and ignored under source 3. A real id on the
    // row wins over it, so 12 stays 12, and "0" means no id in either place.
    const struct {
        const char* row;
        const char* catalogId;
    } cases[] = {
        {R"({"catalogid":"0","audit_item":{"source":4,"lib_id":"77"}})", "77"},
        {R"({"catalogid":"0","audit_item":{"source":3,"lib_id":"77"}})", ""},
        {R"({"catalogid":12,"audit_item":{"source":4,"lib_id":"77"}})", "12"},
        {R"({"audit_item":{"source":4,"lib_id":"0"}})", ""},
        {R"({"audit_item":"x"})", ""},
    };
    for (const auto& c : cases) {
        const AdminProductRow row = AdminProductRow::fromJson(parse(c.row));
        EXPECT_EQ(row.catalogId, QString::fromLatin1(c.catalogId)) << c.row;
        // The first character of the expected text is the terminator when the text is empty, so
        // this expects isCatalog() exactly when an id was found.
        EXPECT_EQ(row.isCatalog(), *c.catalogId != 0) << c.row;
    }
    const AdminProductRow row = AdminProductRow::fromJson(parse(
        R"({"productid":5,"thumb":{"k":""},"audit_item":{"auditid":"a1","source":"3","create_ms":9.5}})"));
    EXPECT_FALSE(row.thumb);  // no storage key, no picture
    // The text "3" becomes 3, 9.5 becomes 9, and the absent lib_id stays empty.
    EXPECT_EQ(row.auditItem, (AdminAuditItem{QStringLiteral("a1"), 3, 9, QString()}));
    EXPECT_TRUE(AdminProductRow::fromJson(parse(R"({"thumb":{"k":"p/1"}})")).thumb.has_value());
}

TEST(ShopProductModRecords, TheFilterCountsItsGroupsButNotTheStore) {
    const AdminProductFilter def;
    EXPECT_EQ(def.count(), 0);
    // An empty brace means "not given" and keeps the old value. The two given groups, "banned" and
    // 10, make the count 2.
    EXPECT_EQ(def.copy({}, {}, QStringLiteral("banned"), {}, 10).count(), 2);
    // The store id and the text beside it choose whose products are listed, so setting both still
    // counts 0.
    const AdminProductFilter store = def.copy(QStringLiteral("1001"), QStringLiteral("Kopi"));
    EXPECT_EQ(store.count(), 0);
    const AdminProductFilter all = store.copy({}, {}, QStringLiteral("hold"), QStringLiteral("12"), 50, true);
    EXPECT_EQ(all.count(), 4);
    EXPECT_EQ(all.merchantid, QStringLiteral("1001"));  // what was not given stays
    // Groups are reset by passing their neutral values: "all", empty text, 0 and false. The result
    // equals the store filter, so a reset leaves the store in place.
    EXPECT_EQ(all.copy({}, {}, QStringLiteral("all"), QString(), 0, false), store);
}

TEST(ShopProductModRecords, ADetailReadsItsBlocksAttributesAndRevisions) {
    // One reply mixes good, partial and stray elements in each list, so that the getters below
    // show which of them keep a slot and which are dropped.
    const AdminProductDetail d(parse(R"({
        "rev":"7","live_rev":5,"age":18,"skus":[{},{}],"subtitle":3,
        "media":[{"k":"m1"},"x"],
        "desc":[{"t":"p","text":"One"},{"t":"img","k":"d1"},"junk",{"t":"h"},{"t":"video","k":"d2"},{"t":"q","text":"Q"},{"t":"x","text":"no"}],
        "attrs":[{"key":"k1","label":"","value":5,"unit":""},{"label":"Size","value":"","unit":"cm"},{"key":"w","value":"2","unit":"kg"},7],
        "report_list":[{"reason":"7","create_ms":1.5}],
        "revs":[{"rev":7,"live":1.0},{"rev":"5","actor_sn":42,"live":"1"}],
        "price_range":"x","merchant":{"name":"Kopi"}})"));
    EXPECT_EQ(d.rev(), 7);
    EXPECT_EQ(d.liveRev(), 5);
    EXPECT_EQ(d.skuCount(), 2);
    EXPECT_EQ(d.subtitle(), QStringLiteral("3"));
    // A stray media element keeps its slot with an empty key, so the size must be known to be 2
    // before the second one is read.
    ASSERT_EQ(d.media().size(), 2);
    EXPECT_TRUE(d.media()[1].k.isEmpty());
    QStringList desc;
    // Of the description blocks, img and video give media in their original order.
    for (const ShopMedia& m : d.descMedia()) desc << m.k;
    EXPECT_EQ(desc, (QStringList{QStringLiteral("d1"), QStringLiteral("d2")}));
    // The p, h and q blocks give texts. A heading without text still adds an empty one, while the
    // unknown type x and the stray element add nothing.
    EXPECT_EQ(d.texts(), (QStringList{QStringLiteral("One"), QString(), QStringLiteral("Q")}));
    // The name falls back from an empty label to the key, which gives "k1". Value and unit are
    // joined by a space only when both are present: "2" and "kg" give "2 kg", an empty value with
    // "cm" gives just "cm". The stray 7 stays as a pair of empty texts.
    const QList<QPair<QString, QString>> attrs{{QStringLiteral("k1"), QStringLiteral("5")},
                                               {QStringLiteral("Size"), QStringLiteral("cm")},
                                               {QStringLiteral("w"), QStringLiteral("2 kg")},
                                               {QString(), QString()}};
    EXPECT_EQ(d.attrs(), attrs);
    ASSERT_EQ(d.reportList().size(), 1);
    EXPECT_EQ(d.reportList()[0].reason, 7);
    EXPECT_EQ(d.reportList()[0].createMs, 1);
    ASSERT_EQ(d.revs().size(), 2);
    // The live flag follows the same rule as the official one: the number 1.0 counts, the text "1"
    // does not.
    EXPECT_TRUE(d.revs()[0].live);
    EXPECT_FALSE(d.revs()[1].live);
    EXPECT_EQ(d.revs()[1].actorSn, QStringLiteral("42"));
    EXPECT_TRUE(d.priceRange().empty());
    EXPECT_EQ(d.merchant().value("name", std::string()), "Kopi");

    // With a reply that is a bare text, numbers read as 0 and lists as empty, so a caller needs no
    // check before using the getters.
    const AdminProductDetail none(parse(R"("nothing")"));
    EXPECT_EQ(none.rev(), 0);
    EXPECT_TRUE(none.media().isEmpty() && none.texts().isEmpty() && none.attrs().isEmpty() && none.revs().isEmpty());
}

}  // namespace shop_product_mod_records_test
}  // namespace zk
