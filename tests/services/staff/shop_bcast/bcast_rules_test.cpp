// The broadcast rules from their tables: parameter checks and options, the
// texts of failures, rules and skips, the editor's validation in its order,
// the refused text's field, the buttons per state and permission, the tabs,
// the over-cap check and the push link on manual time.
#include "services/staff/shop_bcast/admin_shop_bcast_link.h"
#include "services/staff/shop_bcast/bcast_rules.h"

#include "support/manual_time.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace bcast_rules_test_detail {

Json j(const char* text) { return Json::parse(text); }

// Builds a parameter named "p". A max of 0 means no upper bound, and without def the parameter has
// no default.
BcastParamSpec spec(const char* kind, qint64 min = 0, qint64 max = 0, std::optional<qint64> def = std::nullopt) {
    BcastParamSpec s;
    s.name = QStringLiteral("p");
    s.kind = QString::fromLatin1(kind);
    s.min = min;
    s.max = max;
    s.def = def;
    return s;
}

// A null pointer stands for a value that is absent, which is not the same as the JSON text "null".
std::optional<Json> val(const char* text) {
    if (!text) return std::nullopt;
    return Json::parse(text);
}

TEST(BcastParams, ErrorsByKindAndBounds) {
    struct Case {
        BcastParamSpec spec;
        const char* value;  // null: absent
        const char* error;  // null: accepted
    };
    // For int and days the bounds apply to the number after its fraction is cut, so 30.7 passes a
    // maximum of 30. For the list kinds they apply to the number of entries: empty texts do not
    // count, so two of them miss a minimum of 1, while the 5 beside "MY" does count and breaks a
    // maximum of 1. An unknown kind is an error whatever the value.
    const Case cases[] = {
        {spec("dates"), "[1]", "shop_bcast_param_unknown"},
        {spec("int"), "5", nullptr},
        {spec("int"), "-5", nullptr},
        {spec("int"), nullptr, "shop_bcast_param_required"},
        {spec("int"), "\"abc\"", "shop_bcast_param_int_bad"},  // a text that is no whole number says so
        {spec("int"), "\"1,5\"", "shop_bcast_param_int_bad"},
        {spec("int"), "\"\"", "shop_bcast_param_required"},
        {spec("int"), "\"12\"", nullptr},
        {spec("days", 3, 30), "2", "shop_bcast_param_range"},
        {spec("days", 3, 30), "31", "shop_bcast_param_range"},
        {spec("days", 3, 30), "30.7", nullptr},
        {spec("days", 3, 0), "4000", nullptr},
        {spec("days", 0, 30), "-1", "shop_bcast_param_range"},
        {spec("langs", 1), "[]", "shop_bcast_param_required"},
        {spec("langs", 1), "[\"\", \"\"]", "shop_bcast_param_required"},
        {spec("langs", 0), "[]", nullptr},
        {spec("langs", 1), "\"en\"", "shop_bcast_param_required"},
        {spec("langs", 0, 2), "[\"a\",\"b\",\"c\"]", "shop_bcast_param_too_many"},
        {spec("langs", 0, 2), "[\"a\",\"b\"]", nullptr},
        {spec("merchants", 1, 0), "[\"1\",\"2\",\"3\",\"4\"]", nullptr},
        {spec("countries", 1, 1), "[\"MY\", 5]", "shop_bcast_param_too_many"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> error = bcastParamError(c.spec, val(c.value));
        // An accepted value gives no error, which becomes an empty string here and matches the
        // empty text put in place of a null expectation.
        EXPECT_EQ(error.value_or(QString()), QString::fromLatin1(c.error ? c.error : "")) << qPrintable(c.spec.kind) << " "
                                                                                          << (c.value ? c.value : "none");
    }
}

TEST(BcastParams, DayOptionsCapsAndLabels) {
    // Without bounds or a default this is the full ladder of choices, and the lines below cut it
    // down or add to it.
    EXPECT_EQ(bcastDaysOptions(spec("days"), std::nullopt), (QList<qint64>{1, 3, 7, 14, 30, 60, 90, 180, 365}));
    // The bounds 5 to 60 remove 1, 3 and everything from 90 up; the default 10 is not on the
    // ladder and is put in at its sorted place.
    EXPECT_EQ(bcastDaysOptions(spec("days", 5, 60, 10), std::nullopt), (QList<qint64>{7, 10, 14, 30, 60}));
    // The current value is offered even outside the bounds, so 400 appears although the maximum is
    // 60.
    EXPECT_EQ(bcastDaysOptions(spec("days", 5, 60, 10), val("400")), (QList<qint64>{7, 10, 14, 30, 60, 400}));
    // A default and a current value that are already on the ladder do not appear twice.
    EXPECT_EQ(bcastDaysOptions(spec("days", 5, 60, 14), val("14")), (QList<qint64>{7, 14, 30, 60}));
    // The ladder ends at 365, so a minimum of 400 leaves nothing of it, and the default of 500
    // does not bring an entry back. A current value does, as the next line shows with 2.
    EXPECT_EQ(bcastDaysOptions(spec("days", 400, 0, 500), std::nullopt), QList<qint64>{});
    EXPECT_EQ(bcastDaysOptions(spec("days", 400, 0), val("2")), QList<qint64>{2});

    BcastLimits limits;
    // With neither a limit in the metadata nor a maximum on the parameter, the cap is 1 and not
    // unlimited.
    EXPECT_EQ(bcastMerchantsCap(spec("merchants"), limits), 1);
    limits.merchantsMax = 3;
    // The smaller of the two maximums wins: 5 against 3 gives 3, and 2 against 3 gives 2. A
    // parameter maximum of 0 is no bound, so the limit of 3 applies alone.
    EXPECT_EQ(bcastMerchantsCap(spec("merchants", 0, 5), limits), 3);
    EXPECT_EQ(bcastMerchantsCap(spec("merchants", 0, 2), limits), 2);
    EXPECT_EQ(bcastMerchantsCap(spec("merchants", 0, 0), limits), 3);

    const BcastMeta meta = BcastMeta::fromJson(j(R"({"enums":{"param_kind":[{"v":"days","label":"Days back"},{"v":"int","label":""}]}})"));
    BcastParamSpec labelled = spec("days");
    // The label is looked for in steps: the parameter's own label, then the metadata's label for
    // its kind, then a fallback. A kind listed with an empty label shows as "#int", and a kind
    // that is not listed shows its bare name.
    EXPECT_EQ(bcastParamLabel(labelled, meta), QStringLiteral("Days back"));
    EXPECT_EQ(bcastParamLabel(spec("int"), meta), QStringLiteral("#int"));
    EXPECT_EQ(bcastParamLabel(spec("langs"), meta), QStringLiteral("langs"));
    labelled.label = QStringLiteral("Window");
    EXPECT_EQ(bcastParamLabel(labelled, meta), QStringLiteral("Window"));

    // Null is dropped here along with the empty text, unlike in the metadata's langs, where it
    // becomes the text "null". Numbers are kept as texts.
    EXPECT_EQ(bcastStrList(val(R"(["a", "", null, 5])")), (QStringList{QStringLiteral("a"), QStringLiteral("5")}));
    EXPECT_TRUE(bcastStrList(val(R"({"a":1})")).isEmpty());
}

TEST(BcastTexts, FailureRuleAndSkipKeys) {
    // The dot becomes an underscore and the group name stays, giving flow_not_found; for codes
    // starting with shop.bcast_ that part is folded into the common prefix, so bad_cap remains.
    EXPECT_EQ(bcastErrorKey(QStringLiteral("flow.not_found")), QStringLiteral("shop_bcast_err_flow_not_found"));
    // Both permission codes share one general message instead of having keys of their own.
    EXPECT_EQ(bcastErrorKey(QStringLiteral("ugc.not_allowed")), QStringLiteral("msg_perm_denied"));
    EXPECT_EQ(bcastErrorKey(QStringLiteral("system.permission_denied")), QStringLiteral("msg_perm_denied"));
    EXPECT_EQ(bcastErrorKey(QStringLiteral("shop.bcast_bad_cap")), QStringLiteral("shop_bcast_err_bad_cap"));
    // A conflict has no text here, and neither has an empty code, so callers must handle an empty
    // result.
    EXPECT_FALSE(bcastErrorText(QStringLiteral("shop.conflict")));
    EXPECT_FALSE(bcastErrorText(QString()));

    struct Rule {
        const char* rule;
        const char* code;
        const char* key;
    };
    // A rule with a text of its own wins whatever the code. An unlisted rule such as "url" falls
    // back to the text for the failure code, and when both are empty the general bad-text message
    // is used.
    for (const Rule& r : {Rule{"len", "shop.bcast_bad_text", "shop_bcast_rule_len"},
                          Rule{"sensitive", "shop.bcast_bad_text", "shop_bcast_rule_sensitive"},
                          Rule{"phone", "shop.bcast_sensitive", "shop_bcast_rule_phone"},
                          Rule{"url", "shop.bcast_bad_text", "shop_bcast_err_bad_text"},
                          Rule{"url", "shop.bcast_sensitive", "shop_bcast_err_sensitive"},
                          Rule{"", "", "shop_bcast_err_bad_text"}}) {
        EXPECT_EQ(bcastRuleKey(QString::fromLatin1(r.rule), QString::fromLatin1(r.code)), QString::fromLatin1(r.key)) << r.rule;
    }
    EXPECT_EQ(bcastFieldErrorText(QStringLiteral("shop_bcast_err_live_days")), QStringLiteral("shop_bcast_err_live_days"));
    EXPECT_EQ(bcastFieldErrorText(QStringLiteral("shop_bcast_rule_phone")), QStringLiteral("shop_bcast_rule_phone"));
    // A key without a text must not reach the screen, so it is replaced by the general bad-text
    // message.
    EXPECT_EQ(bcastFieldErrorText(QStringLiteral("no_such_key")), QStringLiteral("shop_bcast_err_bad_text"));
    EXPECT_EQ(bcastSkipText(QStringLiteral("capped")), QStringLiteral("shop_bcast_skip_capped"));
    // An unknown skip reason is shown as the server named it, so a new reason stays visible.
    EXPECT_EQ(bcastSkipText(QStringLiteral("quota")), QStringLiteral("quota"));
    // The default language moves to the front and the others follow in sorted order, so ms, en, zh
    // with default zh gives zh, en, ms.
    EXPECT_EQ(bcastLangsDefFirst({QStringLiteral("ms"), QStringLiteral("en"), QStringLiteral("zh")}, QStringLiteral("zh")),
              (QStringList{QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")}));
}

// The cases below are built on these numbers: titles up to 10, bodies up to 20, 7 live days, and 1
// to 90 days for the buyers source. The filter "odd" has a parameter of a kind the rules do not
// know. The filter "real" is mandatory, yet a draft without it passes the validation.
const char* kMeta = R"({
  "langs":["en_US","zh_CN"],
  "limits":{"title_max":10,"body_max":20,"max_live_days":7},
  "lands":[{"kind":"shop_home","label":"Home"},{"kind":"shop_product","label":"Product","need_ref":true},
           {"kind":"shop_store","need_ref":true}],
  "sources":[{"name":"buyers","params":[{"name":"days","kind":"days","min":1,"max":90,"def":30}]}],
  "filters":[{"name":"country","params":[{"name":"c","kind":"countries","min":1}]},
             {"name":"odd","params":[{"name":"x","kind":"dates"}]},
             {"name":"real","mandatory":true}]
})";

const qint64 kNow = 1'767'261'600'000;

// A draft that passes every rule.
BcastDraft good() {
    // Each case changes one thing in this draft, so it has to stay free of errors. The send time
    // is one hour ahead and the expiry 47 hours after it, well inside the 7 days allowed.
    BcastDraft d;
    // The spaces around "Sale" are there for the save request test, which expects them to be
    // trimmed.
    d.cards = {{QStringLiteral("en_US"), QStringLiteral(" Sale "), QStringLiteral("Body")},
               {QStringLiteral("zh_CN"), QStringLiteral("促销"), QStringLiteral("正文")}};
    d.defLang = QStringLiteral("en_US");
    d.landKind = QStringLiteral("shop_home");
    d.src = BcastCond{QStringLiteral("buyers"), j(R"({"days":30})")};
    d.sendAtMs = kNow + 3'600'000;
    d.expireAtMs = kNow + 2 * 86'400'000;
    return d;
}

// Writes the errors as "field=key" pairs. QMap iterates in key order, so the text does not depend
// on the order in which the rules ran; expected strings must be sorted by field.
QString errorsText(const QMap<QString, QString>& errors) {
    QStringList out;
    for (auto it = errors.begin(); it != errors.end(); ++it) out.append(it.key() + QLatin1Char('=') + it.value());
    return out.join(QLatin1Char(' '));
}

TEST(BcastValidate, EachRuleFailsAlone) {
    const BcastMeta meta = BcastMeta::fromJson(j(kMeta));
    // Stops the test if the untouched draft already has errors, since the expectations below would
    // then mean nothing.
    ASSERT_EQ(errorsText(bcastValidate(good(), meta, kNow)), QString());
    // The change is applied to a fresh good draft, and errors is the full expected result, so an
    // extra error fails the case just as a missing one does.
    struct Case {
        const char* name;
        std::function<void(BcastDraft&)> change;
        const char* errors;
    };
    const qint64 day = 86'400'000;
    // Fields carry positions: lang.1 is the second card, and flt.0.c is parameter c of the first
    // filter. Lengths are counted after trimming and in code points, so ten emoji fit a limit of
    // 10 although they take 20 UTF-16 units. A send time may lie up to 60 seconds in the past; 61
    // seconds is refused. The expiry must come after the send time, and exactly 7 days later still
    // passes.
    const Case cases[] = {
        {"no card", [](BcastDraft& d) { d.cards.clear(); }, "def=shop_bcast_err_def_lang texts=shop_bcast_err_no_lang"},
        {"no language", [](BcastDraft& d) { d.cards[1].lang.clear(); }, "lang.1=shop_bcast_err_pick_lang"},
        {"language not offered", [](BcastDraft& d) { d.cards[1].lang = QStringLiteral("fr"); }, "lang.1=shop_bcast_err_pick_lang"},
        {"twice", [](BcastDraft& d) { d.cards[1].lang = QStringLiteral("en_US"); }, "lang.1=shop_bcast_err_dup_lang"},
        {"blank title", [](BcastDraft& d) { d.cards[0].title = QStringLiteral("  "); }, "t.0=shop_bcast_err_title"},
        {"title of 10", [](BcastDraft& d) { d.cards[0].title = QStringLiteral("  0123456789 "); }, ""},
        {"title of 11", [](BcastDraft& d) { d.cards[0].title = QStringLiteral("0123456789a"); }, "t.0=shop_bcast_err_too_long"},
        {"title of 10 code points", [](BcastDraft& d) { d.cards[0].title = QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀"); }, ""},
        {"blank body", [](BcastDraft& d) { d.cards[1].body = QStringLiteral("\n"); }, "b.1=shop_bcast_err_body"},
        {"body of 21", [](BcastDraft& d) { d.cards[1].body = QString(21, QLatin1Char('x')); }, "b.1=shop_bcast_err_too_long"},
        {"default without card", [](BcastDraft& d) { d.defLang = QStringLiteral("ms_MY"); }, "def=shop_bcast_err_def_lang"},
        {"no landing", [](BcastDraft& d) { d.landKind = QStringLiteral("web"); }, "land=shop_bcast_err_pick_land"},
        {"typed id 0",
         [](BcastDraft& d) {
             d.landKind = QStringLiteral("shop_product");
             // "0" stands for no reference, so it counts as not filled in for a landing that needs
             // one.
             d.landRefText = QStringLiteral("0");
         },
         "land_ref=shop_bcast_err_pick_land_ref"},
        {"typed id 00",
         [](BcastDraft& d) {
             d.landKind = QStringLiteral("shop_product");
             // After trimming this is "00", which is accepted as an id; only the exact text "0" is
             // treated as none in these two cases.
             d.landRefText = QStringLiteral(" 00 ");
         },
         ""},
        {"store not picked", [](BcastDraft& d) { d.landKind = QStringLiteral("shop_store"); }, "land_ref=shop_bcast_err_pick_land_ref"},
        {"no source", [](BcastDraft& d) { d.src.reset(); }, "src=shop_bcast_err_pick_src"},
        {"source param", [](BcastDraft& d) { d.src->params["days"] = 91; }, "src.days=shop_bcast_param_range"},
        {"filter param",
         [](BcastDraft& d) { d.filters.append(BcastCond{QStringLiteral("country"), j(R"({"c":[]})")}); },
         "flt.0.c=shop_bcast_param_required"},
        {"unknown filter", [](BcastDraft& d) { d.filters.append(BcastCond{QStringLiteral("gone"), {}}); }, "flt.0=shop_bcast_param_unknown"},
        {"unknown kind",
         [](BcastDraft& d) { d.filters.append(BcastCond{QStringLiteral("odd"), {}}); }, "flt.0.x=shop_bcast_param_unknown"},
        {"no send time", [](BcastDraft& d) { d.sendAtMs.reset(); }, "send=shop_bcast_err_pick_time"},
        {"no expiry", [](BcastDraft& d) { d.expireAtMs.reset(); }, "expire=shop_bcast_err_pick_time"},
        {"59 s ago", [](BcastDraft& d) { d.sendAtMs = kNow - 59'000; }, ""},
        {"60 s ago", [](BcastDraft& d) { d.sendAtMs = kNow - 60'000; }, ""},
        {"61 s ago", [](BcastDraft& d) { d.sendAtMs = kNow - 61'000; }, "send=shop_bcast_err_send_past"},
        {"expiry at send", [](BcastDraft& d) { d.expireAtMs = d.sendAtMs; }, "expire=shop_bcast_err_expire_order"},
        {"7 days", [=](BcastDraft& d) { d.expireAtMs = *d.sendAtMs + 7 * day; }, ""},
        {"7 days and a minute",
         [=](BcastDraft& d) { d.expireAtMs = *d.sendAtMs + 7 * day + 60'000; }, "expire=shop_bcast_err_live_days"},
    };
    for (const Case& c : cases) {
        // A new draft for each case keeps one change from leaking into the next.
        BcastDraft d = good();
        c.change(d);
        EXPECT_EQ(errorsText(bcastValidate(d, meta, kNow)), QString::fromUtf8(c.errors)) << c.name;
    }
    // Without a limit of live days, only the order counts.
    BcastMeta open = meta;
    // A limit of 0 means none, so an expiry 400 days after the send time passes.
    open.limits.maxLiveDays = 0;
    BcastDraft far = good();
    far.expireAtMs = *far.sendAtMs + 400 * day;
    EXPECT_TRUE(bcastValidate(far, open, kNow).isEmpty());
    // The limit itself is included: with 10 days allowed, an expiry exactly 10 days after the send
    // time has no error.
    open.limits.maxLiveDays = 10;
    far.expireAtMs = *far.sendAtMs + 10 * day;
    EXPECT_TRUE(bcastValidate(far, open, kNow).isEmpty());
}

TEST(BcastValidate, SaveRequestAndRefusedTextField) {
    const BcastMeta meta = BcastMeta::fromJson(j(kMeta));
    BcastDraft d = good();
    d.landKind = QStringLiteral("shop_home");
    d.landRefText = QStringLiteral("77");  // left from another kind: not sent
    BcastSaveReq req = bcastSaveRequest(d, meta);
    // The request carries the trimmed title, so the server gets the same text whose length was
    // checked.
    EXPECT_EQ(req.texts.value(QStringLiteral("en_US")).t, QStringLiteral("Sale"));
    EXPECT_TRUE(req.landRef.isEmpty());
    // shop_product takes its reference from the typed text, so the 77 that was ignored for
    // shop_home is sent now.
    d.landKind = QStringLiteral("shop_product");
    EXPECT_EQ(bcastSaveRequest(d, meta).landRef, QStringLiteral("77"));
    d.landKind = QStringLiteral("shop_store");
    // shop_store takes the picked reference, and the typed 77 still in the draft does not override
    // it.
    d.landRef = QStringLiteral("5001");
    EXPECT_EQ(bcastSaveRequest(d, meta).landRef, QStringLiteral("5001"));

    struct Case {
        const char* code;
        const char* lang;
        const char* field;
        const char* rule;
        const char* errors;
    };
    // The language picks the card and the field picks the key: zh_CN is the second card, so a body
    // failure lands on b.1. Without a field the error goes to the card's language, here lang.0. A
    // language that has no card, such as ms_MY, puts it on def. A code that is not about texts
    // adds nothing, even with full arguments.
    const Case cases[] = {
        {"shop.bcast_sensitive", "zh_CN", "b", "phone", "b.1=shop_bcast_rule_phone keep=x"},
        {"shop.bcast_bad_text", "en_US", "t", "len", "keep=x t.0=shop_bcast_rule_len"},
        {"shop.bcast_bad_text", "en_US", "", "url", "keep=x lang.0=shop_bcast_err_bad_text"},
        {"shop.bcast_sensitive", "ms_MY", "b", "phone", "def=shop_bcast_rule_phone keep=x"},
        {"shop.conflict", "en_US", "t", "len", "keep=x"},
    };
    for (const Case& c : cases) {
        BcastFail f;
        f.code = QString::fromLatin1(c.code);
        f.args = {{QStringLiteral("lang"), QString::fromLatin1(c.lang)},
                  {QStringLiteral("field"), QString::fromLatin1(c.field)},
                  {QStringLiteral("rule"), QString::fromLatin1(c.rule)}};
        // The entry made beforehand must survive in each case, which shows that the refusal is
        // merged into the existing errors and does not replace them.
        QMap<QString, QString> errors{{QStringLiteral("keep"), QStringLiteral("x")}};
        bcastApplyFailErrors(f, d.cards, errors);
        EXPECT_EQ(errorsText(errors), QString::fromLatin1(c.errors)) << c.code << " " << c.lang;
    }
}

TEST(BcastAudience, FreshConditionsAndUnsupported) {
    const BcastMeta meta = BcastMeta::fromJson(j(kMeta));
    // A fresh condition starts with the default for each parameter that has one.
    EXPECT_EQ(bcastFresh(*meta.source(QStringLiteral("buyers"))).params.dump(), R"({"days":30})");
    // A list parameter without a default starts as an empty list, while the int parameter below
    // starts as null; in both cases the key is present.
    EXPECT_EQ(bcastFresh(*meta.filter(QStringLiteral("country"))).params.dump(), R"({"c":[]})");
    EXPECT_EQ(bcastFresh(BcastCondDef::fromJson(j(R"({"name":"n","params":[{"name":"k","kind":"int"}]})"))).params.dump(),
              R"({"k":null})");
    const auto errors = bcastAudienceError(meta, BcastCond{QStringLiteral("who"), {}},
                                           {BcastCond{QStringLiteral("country"), j(R"({"c":["MY"]})")}});
    // A source missing from the metadata is reported like one that was not picked, and the valid
    // filter beside it adds no error.
    EXPECT_EQ(errorsText(errors), QStringLiteral("src=shop_bcast_err_pick_src"));
    // A source still to be chosen does not make an audience unsupported. The next line does,
    // because the filter "odd" has a parameter of an unknown kind that the editor cannot fill in.
    EXPECT_FALSE(bcastAudienceUnsupported(errors));
    EXPECT_TRUE(bcastAudienceUnsupported(bcastAudienceError(meta, std::nullopt, {BcastCond{QStringLiteral("odd"), {}}})));
}

TEST(BcastActions, EachStateShowsItsButtons) {
    // Grants all the permissions, so with this metadata the buttons depend on the state, the pause
    // reason and the failed units alone.
    const BcastMeta all = BcastMeta::fromJson(j(R"({"enabled":true,"can":{"save":true,"submit":true,"pause":true,"resume":true,
        "confirm_over":true,"retry":true,"recall":true,"void":true,"withdraw":true}})"));
    // Drops recall together with withdraw, which separates the rule for each: state 3 loses its
    // recall button, while state 2 keeps withdraw.
    BcastMeta noRecall = all;
    noRecall.can.remove(QStringLiteral("recall"));
    noRecall.can.remove(QStringLiteral("withdraw"));
    // Keeps the permissions but turns the feature off. Buttons that put sending back in motion
    // disappear, namely resume, confirm_over and retry, while pause, recall, edit, copy and void
    // stay.
    BcastMeta off = all;
    off.enabled = false;
    // The inputs are the state, the pause reason, the number of failed units and the flow instance
    // id; buttons is the expected row in its display order.
    struct Case {
        qint64 state;
        qint64 pause;
        qint64 failed;
        const char* inst;
        const BcastMeta* meta;
        const char* buttons;
    };
    // In state 5 the pause reason decides: 2 offers confirm_over, while 1 and 3 offer resume.
    // Failed units add retry in states 4, 5 and 6 but not in state 7, where copying is all that is
    // left.
    const Case cases[] = {
        {1, 0, 0, "", &all, "edit copy void"},
        {2, 0, 0, "77", &all, "flow copy withdraw"},
        {2, 0, 0, "77", &noRecall, "flow copy withdraw"},  // void grants withdrawing
        {3, 0, 0, "77", &all, "flow copy recall"},
        {3, 0, 0, "77", &noRecall, "flow copy"},
        {4, 0, 2, "", &all, "pause retry copy recall"},
        {4, 0, 0, "", &all, "pause copy recall"},
        {5, 1, 0, "", &all, "resume copy recall"},
        {5, 3, 1, "", &all, "resume retry copy recall"},
        {5, 2, 0, "", &all, "confirm_over copy recall"},
        {5, 2, 0, "", &noRecall, "confirm_over copy"},
        {5, 2, 1, "", &off, "copy recall"},
        {4, 0, 1, "", &off, "pause copy recall"},
        {6, 0, 1, "", &all, "retry copy recall"},
        {7, 0, 1, "", &all, "copy"},
        {8, 0, 0, "", &all, "copy"},
        {1, 0, 0, "", &off, "edit copy void"},
    };
    for (const Case& c : cases) {
        BcastDetail d;
        d.state = c.state;
        d.pauseReason = c.pause;
        d.units.failed = c.failed;
        d.instId = QString::fromLatin1(c.inst);
        // The action names share the prefix bcast_, which is removed after joining so that the
        // table stays readable. The comparison covers order as well as presence.
        EXPECT_EQ(bcastDetailActions(d, *c.meta).join(QLatin1Char(' ')).remove(QStringLiteral("bcast_")),
                  QString::fromLatin1(c.buttons))
            << c.state << "/" << c.pause;
    }
    // A default record has state 0 and the default metadata grants nothing, so no button may
    // appear, not even copy.
    EXPECT_TRUE(bcastDetailActions(BcastDetail{}, BcastMeta{}).isEmpty());
}

TEST(BcastList, TabsReasonsAndTones) {
    struct Case {
        const char* states;
        const char* tabs;
    };
    // The first tab has no states, which means no filter and prints as a blank. States 6, 7 and 8
    // get no tab of their own and are gathered in one at the end, which is missing when none of
    // them is listed. The other tabs keep the metadata's order, and a state without a label shows
    // as "#2".
    const Case cases[] = {
        {R"([{"v":1,"label":"Draft"},{"v":2},{"v":6,"label":"Done"},{"v":8}])", "shop_bcast_tab_all: |Draft:1|#2:2|shop_bcast_tab_ended:6,8"},
        {R"([{"v":1,"label":"Draft"},{"v":4,"label":"Sending"}])", "shop_bcast_tab_all: |Draft:1|Sending:4"},
        {R"([{"v":7,"label":"Gone"},{"v":3,"label":"Ok"}])", "shop_bcast_tab_all: |Ok:3|shop_bcast_tab_ended:7"},
    };
    for (const Case& c : cases) {
        // The nested braces build objects, since a list of pairs that start with a text becomes an
        // object; the result is {"enums":{"state":[...]}}.
        const BcastMeta meta = BcastMeta::fromJson(Json{{"enums", {{"state", Json::parse(c.states)}}}});
        QStringList got;
        for (const BcastTab& t : bcastTabsOf(meta)) {
            QStringList states;
            for (qint64 s : t.states) states.append(QString::number(s));
            got.append(t.label + QLatin1Char(':') + (states.isEmpty() ? QStringLiteral(" ") : states.join(QLatin1Char(','))));
        }
        EXPECT_EQ(got.join(QLatin1Char('|')), QString::fromLatin1(c.tabs)) << c.states;
    }
    const BcastMeta meta = BcastMeta::fromJson(j(R"({"enums":{"pause_reason":[{"v":2,"label":"Over cap"}],"end_reason":[{"v":1,"label":"Recalled"}]}})"));
    // The arguments after the metadata are the state, the pause reason and the end reason. The
    // pause reason counts in state 5 alone: with the same two reasons, state 4 shows the end
    // reason.
    EXPECT_EQ(bcastReasonText(meta, 5, 2, 1), QStringLiteral("Over cap"));
    EXPECT_EQ(bcastReasonText(meta, 4, 2, 1), QStringLiteral("Recalled"));
    // A paused record without a pause reason falls through to its end reason, and 3 is not listed,
    // so it shows as "#3".
    EXPECT_EQ(bcastReasonText(meta, 5, 0, 3), QStringLiteral("#3"));
    // In state 4 the pause reason 2 is ignored and an end reason of 0 means none, so there is no
    // text at all.
    EXPECT_FALSE(bcastReasonText(meta, 4, 2, 0));
    EXPECT_EQ(bcastStateTone(6), BadgeTone::success);
    EXPECT_EQ(bcastStateTone(4), BadgeTone::primary);
    EXPECT_EQ(bcastStateTone(3), BadgeTone::warn);
    EXPECT_EQ(bcastStateTone(8), BadgeTone::neutral);
}

TEST(BcastOverCap, NewCapAboveTheOldAndWithinTheLargest) {
    // The typed text is checked against the present cap and the largest one allowed, where a max
    // of 0 means no upper limit.
    struct Case {
        const char* text;
        qint64 cap;
        qint64 max;
        const char* error;  // "" accepted
    };
    // The new cap must be strictly higher, so 100 against 100 is too low and 101 passes.
    // Surrounding spaces are ignored, and the maximum itself is allowed: 500 passes where 501 does
    // not. Text that is no plain number gets the same error as a low one.
    const Case cases[] = {{"", 100, 0, "shop_bcast_cap_err_low"},     {"100", 100, 0, "shop_bcast_cap_err_low"},
                          {"abc", 100, 0, "shop_bcast_cap_err_low"},  {"101", 100, 0, ""},
                          {"999999999", 100, 0, ""},                  {" 500 ", 100, 500, ""},
                          {"501", 100, 500, "shop_bcast_cap_err_high"},
                          // Digits only: never read as another number.
                          {"1,000", 100, 0, "shop_bcast_cap_err_low"}, {"+500", 100, 0, "shop_bcast_cap_err_low"},
                          {"5e3", 100, 0, "shop_bcast_cap_err_low"},   {"1234567890", 100, 0, ""}};
    for (const Case& c : cases) {
        const auto e = bcastOverCapError(QString::fromLatin1(c.text), c.cap, c.max);
        EXPECT_EQ(e ? e->key : QString(), QString::fromLatin1(c.error)) << c.text;
    }
    // The error carries the number its message needs: the present cap when the value is too low,
    // the maximum when it is too high.
    EXPECT_EQ(bcastOverCapError(QStringLiteral("5"), 100, 0)->params.value(QStringLiteral("cap")), QStringLiteral("100"));
    EXPECT_EQ(bcastOverCapError(QStringLiteral("600"), 100, 500)->params.value(QStringLiteral("max")), QStringLiteral("500"));
}

TEST(BcastLink, HandsTheIdOutOnceWithinAMinute) {
    struct Case {
        qint64 age;
        bool handed;
    };
    // The minute includes its last millisecond: at 60,000 the id is still handed out, and at
    // 60,001 it has expired.
    for (const Case& c : {Case{0, true}, Case{60'000, true}, Case{60'001, false}}) {
        ManualClock clock;
        // The link keeps a pointer to the clock, so the clock is declared first and outlives it.
        AdminShopBcastLink link(&clock);
        link.request(QStringLiteral("9001"));
        clock.advance(c.age);
        EXPECT_EQ(link.take().value_or(QString()), c.handed ? QStringLiteral("9001") : QString()) << c.age;
        // Taking the id clears it even when it had expired, so a second call finds nothing and an
        // old push cannot open a page later.
        EXPECT_FALSE(link.take()) << c.age;  // gone either way
    }
    ManualClock clock;
    AdminShopBcastLink link(&clock);
    EXPECT_FALSE(link.take());
    link.request(QStringLiteral("1"));
    // Two steps of 50 seconds put the first request 100 seconds back but the second just 50, so
    // "2" can still be taken.
    clock.advance(50'000);
    link.request(QStringLiteral("2"));  // the later push wins and restarts the minute
    clock.advance(50'000);
    EXPECT_EQ(link.take(), QStringLiteral("2"));
    link.request(QStringLiteral("3"));
    // Dropping discards a request that is still fresh; no time has passed since it was made, so
    // the empty result below comes from the drop and not from expiry.
    link.drop();
    EXPECT_FALSE(link.take());
}

}  // namespace bcast_rules_test_detail

}  // namespace zk::test
