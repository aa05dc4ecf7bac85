/*
 * Runs the plain rules behind several flow forms on literal input: entity code labels and policy
 * edits, dictionary flag submissions, and broadcast rows and previews. Most inputs are short JSON
 * texts parsed by j, and rows and errors are flattened by rowsText and errorsText into one string,
 * so a single comparison also pins their order. Dictionary lookups go to a fake service that a
 * test fills from entityDoc. No state is shared between the tests, since the helpers build their
 * values anew on every call.
 */
#include "features/flow/forms/dict_flags_forms.h"
#include "features/flow/forms/entity_forms.h"
#include "features/flow/forms/shop_bcast_forms.h"
#include "form_rows_text.h"
#include "support/kit_fakes.h"

#include <gtest/gtest.h>

namespace zk {

namespace entity_dict_bcast_rules_test {

using test::errorsText;
using test::j;
using test::rowsText;

// Keeps a refused list apart from an accepted one: no value gives "none", while a present but
// empty list would give "".
QString days(const std::optional<QList<int>>& d) {
    if (!d) return QStringLiteral("none");
    QStringList out;
    for (int v : *d) out << QString::number(v);
    return out.join(',');
}

// The policy in force that the edits below are compared with. Kind 5 has no switch in it, and
// renew_before_days and file_keep_days are left out, so the cases that enter 0 and 3650 there are
// recorded as changes.
AdminEntityConfig policy() {
    return AdminEntityConfig::fromJson(j(
        R"({"value":{"entities_per_person":3,"files_max":4,"remind_days":[30,7],"require":{"shop_open":{"1":true,"2":false}}},"seg":"a"})"));
}

// Covers the tag shapes a kind can come from. Item 5 has its type tag behind another flag, so the
// first flag alone is not enough. Item 9 has only type:05 and type:100, and neither adds a kind to
// the list that entityPolicyNatures returns.
DictTree entityDoc() {
    DictTree t{QStringLiteral("entity_doc")};
    t.items = {DictItem{QStringLiteral("1"), QStringLiteral("Company"), {}, {QStringLiteral("type:1")}},
               DictItem{QStringLiteral("5"), QStringLiteral("Charity"), {}, {QStringLiteral("x"), QStringLiteral("type:5")}},
               DictItem{QStringLiteral("9"), QStringLiteral("Bad"), {}, {QStringLiteral("type:05"), QStringLiteral("type:100")}}};
    return t;
}


TEST(EntityRules, CodesNamesAndRevokeRows) {
    EXPECT_EQ(entityRejectCodeLabel(9).value_or(QString()), QStringLiteral("entity_reject_9"));
    // Unknown codes end differently per table: the entity rejection gives no label for 12, while
    // the revocation of 7 and the KYC rejection of 8 fall back to the bare number.
    EXPECT_FALSE(entityRejectCodeLabel(12));
    EXPECT_EQ(entityRevokeCodeLabel(7), QStringLiteral("7"));
    EXPECT_EQ(kycRejectCodeLabel(6), QStringLiteral("admin_kyc_reject_6"));
    EXPECT_EQ(kycRejectCodeLabel(8), QStringLiteral("8"));
    EXPECT_EQ(kycRejectRedoText(6), QStringLiteral("admin_kyc_redo_face"));
    EXPECT_EQ(kycRejectRedoText(2), QStringLiteral("admin_kyc_redo_doc"));
    test::FakeDictService dicts;
    dicts.put(entityDoc());
    EXPECT_EQ(entityKindName(5, &dicts), QStringLiteral("Charity"));
    // A kind without a matching item and a null dictionary service both end in the same generic
    // text, so a caller may pass either.
    EXPECT_EQ(entityKindName(7, &dicts), QStringLiteral("entity_kind_n"));
    EXPECT_EQ(entityKindName(1, nullptr), QStringLiteral("entity_kind_n"));
    // The mask characters and the space in front are dropped and the readable end stays.
    EXPECT_EQ(entityRegnoTail(QStringLiteral("**•· 1234")), QStringLiteral("1234"));
    // A serial is judged as text: 20 digits pass and 21 do not. The longer accepted value is above
    // the signed 64-bit maximum, so a check by way of qint64 would refuse it. A leading zero, an
    // empty text and a letter fail.
    for (const char* ok : {"1", "10000000000000000000"}) EXPECT_TRUE(entitySnOk(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {"", "0", "01", "123456789012345678901", "1a"}) EXPECT_FALSE(entitySnOk(QString::fromLatin1(bad))) << bad;
    struct Code {
        const char* value;
        int code;  // 0: none
    } codes[] = {{"2", 2}, {"2.0", 2}, {"\"2\"", 2}, {"5", 0}, {"0", 0}, {"\"two\"", 0}, {"null", 0}};
    // The code may come as an integer, a whole-valued float or a quoted number. Values outside the
    // known codes, such as 5, give no code just as text and null do.
    for (const Code& c : codes) EXPECT_EQ(entityRevokeCodeOf(j(c.value)).value_or(0), c.code) << c.value;
    EXPECT_EQ(rowsText(entityRevokeView(j(R"({"sn":"1001","lineid":77,"code":"3","note":"n"})"))),
              QStringLiteral("entrv_sn~=1001 | entrv_lineid~=77 | entrv_code=entity_revoke_code_3 | entrv_note*=n"));
    // Absent fields keep their rows with empty values and an unreadable code shows as 0, so the
    // view has four rows whatever arrives.
    EXPECT_EQ(rowsText(entityRevokeView(j(R"({"code":"x"})"))),
              QStringLiteral("entrv_sn~= | entrv_lineid~= | entrv_code=0 | entrv_note*="));
}

TEST(EntityRules, RemindDaysAndNatures) {
    // Days must strictly fall, lie in 1 to 365 and number at most three: "7 30" and "7,7" break
    // the order, and four values are refused even though they fall. ASCII and full-width commas,
    // the ideographic comma and spaces all separate, and a doubled separator adds no empty entry.
    struct Case {
        const char* text;
        const char* days;
    } cases[] = {
        {"30, 7，1", "30,7,1"}, {"30 7 1", "30,7,1"}, {" 60、30 ", "60,30"}, {"7 30", "none"}, {"7,7", "none"},
        {"0", "none"},          {"366", "none"},      {"365", "365"},        {"60,30,14,7", "none"}, {"", "none"},
        {"30,,7", "30,7"},      {"x", "none"},
    };
    // The input has to be decoded as UTF-8, because Latin-1 would split the wide separators into
    // several unrelated characters.
    for (const Case& c : cases) EXPECT_EQ(days(parseRemindDays(QString::fromUtf8(c.text))), QString::fromLatin1(c.days)) << c.text;
    test::FakeDictService dicts;
    dicts.put(entityDoc());
    // The result joins the given kinds with those of the dictionary: 10, 2 and 1 plus 1 and 5 give
    // 1, 2, 5, 10. It is sorted by number, holds 1 once and drops "x".
    EXPECT_EQ(entityPolicyNatures({QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("1")}, &dicts),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10")}));
    EXPECT_EQ(entityPolicyNatures({QStringLiteral("3"), QStringLiteral("03")}, nullptr), QStringList{QStringLiteral("3")});
}

TEST(EntityRules, PolicyRecordsOnlyWhatDiffers) {
    const AdminEntityConfig p = policy();
    // Kind 5 is unknown to the policy, yet switched on it counts as unchanged: the cases that use
    // this list and alter nothing else report an empty edit.
    const QList<QPair<QString, bool>> same{{QStringLiteral("1"), true}, {QStringLiteral("2"), false}, {QStringLiteral("5"), true}};
    struct Case {
        const char* name;
        QMap<QString, QString> numbers;
        const char* remind;
        QList<QPair<QString, bool>> open;
        const char* reason;
        const char* errors;
        const char* set;
    } cases[] = {
        {"3 and 03 are no change", {{QStringLiteral("entities_per_person"), QStringLiteral("03")}}, "", same, "r",
         "_:entpol_err_empty", ""},
        {"4 is recorded", {{QStringLiteral("entities_per_person"), QStringLiteral("4")}}, "", same, "r", "", R"({"entities_per_person":4})"},
        {"21 is out of range", {{QStringLiteral("entities_per_person"), QStringLiteral("21")}}, "", same, "r",
         "entities_per_person:entpol_err_range", ""},
        {"renew 0 passes", {{QStringLiteral("renew_before_days"), QStringLiteral("0")}}, "", same, "r", "", R"({"renew_before_days":0})"},
        {"file keep 29 fails", {{QStringLiteral("file_keep_days"), QStringLiteral("29")}}, "", same, "r",
         "file_keep_days:entpol_err_range", ""},
        {"file keep 3650 passes, emptied field no error",
         {{QStringLiteral("file_keep_days"), QStringLiteral("3650")}, {QStringLiteral("files_max"), QStringLiteral(" ")}}, "", same,
         "r", "", R"({"file_keep_days":3650})"},
        {"remind days equal to the policy", {}, "30, 7", same, "r", "_:entpol_err_empty", ""},
        {"remind days changed", {}, "60 30 7", same, "r", "", R"({"remind_days":[60,30,7]})"},
        {"remind days refused", {}, "7 30", same, "r", "remind_days:entpol_err_remind", ""},
        {"a kind only the dictionary knows switched off", {}, "",
         {{QStringLiteral("1"), true}, {QStringLiteral("2"), false}, {QStringLiteral("5"), false}}, "r", "",
         R"({"require":{"shop_open":{"1":true,"2":false,"5":false}}})"},
        {"nothing and no reason", {}, "", same, " ", "_:entpol_err_empty reason:entpol_err_reason", ""},
    };
    // Switching off kind 5 sends the whole shop_open map, with the untouched 1 and 2 in it, not
    // just the one switch that moved.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FormCheck r = checkEntityPolicy(&p, {c.numbers, QString::fromUtf8(c.remind), c.open, QString::fromLatin1(c.reason)});
        EXPECT_EQ(errorsText(r.errors), QString::fromLatin1(c.errors));
        // The payload is compared as dumped text, so the key order counts, and a number sent as a
        // string would fail. Cases that expect an error have an empty set and skip this.
        if (*c.set) EXPECT_EQ(r.data.value_or(Json()).dump(), std::string(R"({"set":)") + c.set + R"(,"reason":"r"})");
    }
    // Without a configuration that one error replaces the others; the empty reason is not reported
    // beside it.
    EXPECT_EQ(errorsText(checkEntityPolicy(nullptr, {}).errors), QStringLiteral("_:entpol_err_noconfig"));
}

TEST(EntityRules, PolicyViewSortsKindsNumerically) {
    // The keys are given as 10, 2, x because text order would put 10 first. Kind 2 is on and 10 is
    // off, so "on" before "off" shows the numeric order, and the key that is no number gets no
    // row.
    EXPECT_EQ(rowsText(entityPolicyView(
                  j(R"({"set":{"files_max":6,"remind_days":[30,7],"require":{"shop_open":{"10":false,"2":true,"x":true}}},"reason":"why"})"),
                  nullptr)),
              QStringLiteral("entpol_files_max=entpol_view | entpol_remind_days=30, 7 | entpol_req_view=entpol_req_on | "
                             "entpol_req_view=entpol_req_off | entpol_reason*=why"));
    EXPECT_EQ(rowsText(entityPolicyView(j(R"({"set":"x"})"), nullptr)), QStringLiteral("entpol_reason*="));
}

TEST(DictFlagsRules, SizeReasonAndLabels) {
    const Json initial = j(R"({"dict":"shop_category","base":"5","data":{"items":[{"id":1,"flags":["badge:1"]}]},"names":{"zh":{"1":"猫"}}})");
    EXPECT_TRUE(dictFlagsReady(initial));
    // Both an empty base and data that is not an object keep the form from being ready.
    EXPECT_FALSE(dictFlagsReady(j(R"({"dict":"d","base":"","data":{},"names":{}})")));
    EXPECT_FALSE(dictFlagsReady(j(R"({"dict":"d","base":"1","data":[],"names":{}})")));
    EXPECT_EQ(errorsText(checkDictFlags(initial, QStringLiteral("  ")).errors), QStringLiteral("reason:dict_flags_err_reason"));
    // An initial value that is not ready gives neither data nor an error, so an empty error list
    // alone does not mean there is something to send.
    EXPECT_FALSE(checkDictFlags(Json::object(), QStringLiteral("r")).data);
    EXPECT_TRUE(checkDictFlags(Json::object(), QStringLiteral("r")).errors.isEmpty());
    const FormCheck ok = checkDictFlags(initial, QStringLiteral(" ok "));
    ASSERT_TRUE(ok.data);
    EXPECT_EQ(ok.data->dump(), R"({"dict":"shop_category","base":"5","data":{"items":[{"id":1,"flags":["badge:1"]}]},"names":{"zh":{"1":"猫"}},"reason":"ok"})");

    // Fill a name so that the whole request is exactly at the limit; non-ASCII counts in UTF-8 bytes.
    Json big = initial;
    // The entry is there with an empty text before measuring, so its key, quotes and comma are
    // already in the byte count and fill is purely the text still to add.
    big["names"]["en"] = Json{{"2", ""}};
    const qsizetype fill = kDictFlagsMaxBytes - dictFlagsFormBytes(checkDictFlags(big, QStringLiteral("r")).data.value());
    // U+732B takes three bytes in UTF-8, and the remainder is made up with one-byte letters. A
    // fill of 11 would give three of the first and two of the second: 9 + 2 = 11.
    big["names"]["en"]["2"] = (QString(fill / 3, QChar(0x732B)) + QString(fill % 3, u'a')).toStdString();
    const FormCheck atLimit = checkDictFlags(big, QStringLiteral("r"));
    ASSERT_TRUE(atLimit.data);
    EXPECT_EQ(dictFlagsFormBytes(*atLimit.data), kDictFlagsMaxBytes);
    // One byte more tips the request over the limit, so the limit itself is still allowed.
    big["names"]["en"]["2"] = big["names"]["en"]["2"].get<std::string>() + "a";
    EXPECT_EQ(errorsText(checkDictFlags(big, QStringLiteral("r")).errors), QStringLiteral("reason:dict_flags_err_size"));

    const Json names = j(R"({"zh":{"1":"猫"},"en":{"2":""},"default":{"2":"Dog"}})");
    EXPECT_EQ(dictFlagsLabel(names, 1), QStringLiteral("猫"));  // no en name: zh in every language
    // An empty en name counts as no name, so the lookup goes on to the default; an id without a
    // name anywhere shows as its number.
    EXPECT_EQ(dictFlagsLabel(names, 2), QStringLiteral("Dog"));
    EXPECT_EQ(dictFlagsLabel(names, 3), QStringLiteral("#3"));
    EXPECT_EQ(dictFlagsItemsOf(j(R"({"items":{}})")), Json::array());
}

TEST(ShopBcastRules, RowsAndPreview) {
    // The rows are only read as text, so the builder of the preview needs no real widget.
    const auto preview = [](const QString&, qint64, QWidget*) -> QWidget* { return nullptr; };
    // An id of "0" or one of 21 digits shows as a dash, and a missing estimate as 0. The review
    // row needs a real boolean: "true" as a string adds none.
    struct Case {
        const char* data;
        const char* rows;
    } cases[] = {
        {R"({"bcastid":"0","estimate":5})", "shop_bcast_f_id~=- | shop_bcast_estimate_n=5"},
        {R"({"bcastid":123,"need_super":true,"all":true,"ver":3})",
         "shop_bcast_f_id~=123 | shop_bcast_estimate_n=0 | shop_bcast_f_review*=shop_bcast_est_super | "
         "shop_bcast_f_scope*=shop_bcast_est_all | shop_bcast_f_content+="},
        {R"({"bcastid":"123456789012345678901","need_super":"true"})", "shop_bcast_f_id~=- | shop_bcast_estimate_n=0"},
    };
    for (const Case& c : cases) EXPECT_EQ(rowsText(shopBcastFields(j(c.data), preview)), QString::fromLatin1(c.rows)) << c.data;

    BcastDetail d = BcastDetail::fromJson(
        j(R"({"def_lang":"zh","ver":4,"texts":{"en":{"t":"Hi","b":"Body"},"ms":{"t":"Hai"},"zh":{"t":"你好"}},"land":{"kind":"store","ref":"88"}})"));
    BcastMeta meta = BcastMeta::fromJson(j(R"({"lands":[{"kind":"store","label":"Store"}]})"));
    // The default language leads, so the tabs are zh, en, ms. The asked tab 9 is past the end and
    // is pulled back to the last index, 2, which is why the title is the ms one. Version 3 against
    // the detail's 4 sets changed.
    ShopBcastPreviewText p = shopBcastPreviewText(d, &meta, 3, 9);
    EXPECT_EQ(p.langs.join(','), QStringLiteral("zh,en,ms"));
    EXPECT_EQ(p.tab, 2);
    EXPECT_EQ(p.title, QStringLiteral("Hai"));
    EXPECT_TRUE(p.changed);
    // Version 0 is not compared with the detail's 4, so it never reads as a change.
    EXPECT_FALSE(shopBcastPreviewText(d, nullptr, 0, 0).changed);
    EXPECT_EQ(shopBcastPreviewText(d, nullptr, 4, 0).audience, QStringLiteral("-"));
}

}  // namespace entity_dict_bcast_rules_test
}  // namespace zk
