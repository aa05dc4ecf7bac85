/*
 * Takes the broadcast draft, the server's metadata and its failures, and works out text keys,
 * button keys, tabs and the save request. Validation fills a map from field key to text key, such
 * as "t.1" or "flt.0", going from bcastValidate through bcastAudienceError and checkParams to
 * bcastParamError. bcastApplyFailErrors writes server refusals under the same card keys, so both
 * kinds of error land on the same fields. bcastSaveRequest checks nothing itself and counts on
 * bcastValidate having returned an empty map. Apart from constant tables, nothing is kept between
 * calls.
 */
#include "services/staff/shop_bcast/bcast_rules.h"

#include "core/translator.h"
#include "locales/lang_table.h"
#include "models/staff/shop_ops/shop_json_canon.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace bcast_rules_detail {

// These kinds hold one whole number; bcastParamError and bcastFresh treat the rest as lists. A new
// numeric kind left out here would be measured by its number of entries.
bool isIntKind(const QString& kind) { return kind == QLatin1String("days") || kind == QLatin1String("int"); }

// Counts code points, not UTF-16 units, so an emoji outside the basic plane, two QChars long,
// counts as 1 against titleMax and bodyMax.
qint64 codePoints(const QString& s) { return s.toUcs4().size(); }

// Walks the definition's parameters, not the condition's, so one missing from the condition is
// checked too. Prefix "flt.0" and a parameter named "count" give the key "flt.0.count".
void checkParams(const BcastCond& cond, const BcastCondDef& def, const QString& prefix, QMap<QString, QString>& out) {
    for (const BcastParamSpec& spec : def.params) {
        if (const std::optional<QString> key = bcastParamError(spec, cond.param(spec.name))) {
            out.insert(prefix + QLatin1Char('.') + spec.name, *key);
        }
    }
}

}  // namespace bcast_rules_detail

// bcastParamError refuses a kind missing from this list, and bcastParamWidgets has builders for
// the same five, so a new kind has to go into both.
const QStringList& bcastParamKinds() {
    static const QStringList kinds{QStringLiteral("langs"), QStringLiteral("countries"), QStringLiteral("merchants"),
                                   QStringLiteral("days"), QStringLiteral("int")};
    return kinds;
}

// Empty elements are dropped here, so they don't count towards the limits bcastParamError checks:
// "en", "" and "de" make 2.
QStringList bcastStrList(const std::optional<Json>& value) {
    QStringList out;
    if (!value || !value->is_array()) return out;
    for (const Json& e : *value) {
        const QString t = jsonText(e);
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

std::optional<qint64> bcastParamInt(const std::optional<Json>& value) {
    if (!value) return std::nullopt;
    if (value->is_number()) return bcastIntOf(*value);
    // A whole number's digits only: "+5" or "1,5" is none.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,18}")));
    const QString text = jsonText(*value).trimmed();
    if (!digits.match(text).hasMatch()) return std::nullopt;
    // The pattern lets through at most 18 digits and qint64 holds any such number, so the
    // conversion cannot overflow and needs no ok flag. A 19-digit text is none, even where it
    // would fit.
    return text.toLongLong();
}

Json bcastParamTyped(const QString& typed) {
    if (typed.trimmed().isEmpty()) return Json();
    const Json text(toStd(typed));
    if (const std::optional<qint64> n = bcastParamInt(text)) return Json(*n);
    return text;
}

std::optional<QString> bcastParamError(const BcastParamSpec& spec, const std::optional<Json>& value) {
    if (!bcastParamKinds().contains(spec.kind)) return QStringLiteral("shop_bcast_param_unknown");
    if (bcast_rules_detail::isIntKind(spec.kind)) {
        const std::optional<qint64> n = bcastParamInt(value);
        // Typed text that is no whole number is refused as such, not as a missing value.
        if (!n && value && value->is_string() && !jsonText(*value).trimmed().isEmpty()) return QStringLiteral("shop_bcast_param_int_bad");
        if (!n) return QStringLiteral("shop_bcast_param_required");
        // With both bounds at 0 or below any whole number passes. Otherwise min applies even at 0,
        // while max counts only when positive: min 0 and max 30 refuse -1 and 31, min 5 and max 0
        // refuse 4 and accept 1000.
        if (spec.min > 0 || spec.max > 0) {
            if (*n < spec.min) return QStringLiteral("shop_bcast_param_range");
            if (spec.max > 0 && *n > spec.max) return QStringLiteral("shop_bcast_param_range");
        }
        return std::nullopt;
    }
    const qsizetype n = bcastStrList(value).size();
    // An empty list is an error only when min is positive, and a max of 0 sets no upper limit.
    if (n == 0 && spec.min > 0) return QStringLiteral("shop_bcast_param_required");
    if (spec.max > 0 && n > spec.max) return QStringLiteral("shop_bcast_param_too_many");
    return std::nullopt;
}

// Keeps the fixed steps within the bounds, then adds the default and the value now held. Min 7,
// max 60, default 10 and a held 100 give 7, 10, 14, 30, 60, 100. A max below the lower bound
// counts as 365.
QList<qint64> bcastDaysOptions(const BcastParamSpec& spec, const std::optional<Json>& value) {
    const qint64 lower = spec.min > 0 ? spec.min : 1;
    const qint64 upper = spec.max >= lower ? spec.max : 365;
    QList<qint64> out;
    const auto inBounds = [&](qint64 n) { return n >= lower && n <= upper; };
    for (qint64 n : {1, 3, 7, 14, 30, 60, 90, 180, 365}) {
        if (inBounds(n)) out.append(n);
    }
    if (spec.def && inBounds(*spec.def)) out.append(*spec.def);
    // Added without the bounds test, so a held value outside them still has an option to be shown
    // with; bcastParamError is what reports it.
    if (const std::optional<qint64> present = bcastParamInt(value)) out.append(*present);
    // std::unique drops only neighbouring equals, so the sort has to come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Limits of 0 or below are skipped as not set: 20 and 50 give 20, 0 and 50 give 50, 0 and 0 give
// 1.
qint64 bcastMerchantsCap(const BcastParamSpec& spec, const BcastLimits& limits) {
    qint64 cap = 0;
    for (qint64 n : {spec.max, limits.merchantsMax}) {
        if (n > 0 && (cap == 0 || n < cap)) cap = n;
    }
    return cap > 0 ? cap : 1;
}

QString bcastParamLabel(const BcastParamSpec& spec, const BcastMeta& meta) {
    if (!spec.label.isEmpty()) return spec.label;
    if (meta.paramKinds().contains(spec.kind)) return BcastMeta::label(meta.paramKindEnums, spec.kind);
    return spec.kind;
}

namespace bcast_rules_detail {

// "" for a failure key without a text.
QString errorKeyOf(const QString& k) {
    // Server keys may share a text, as the two permission failures at the end do. The callers
    // below turn the empty result into none.
    if (k == QLatin1String("shop.bcast_disabled")) return QStringLiteral("shop_bcast_err_disabled");
    if (k == QLatin1String("shop.bcast_bad_state")) return QStringLiteral("shop_bcast_err_bad_state");
    if (k == QLatin1String("shop.bcast_bad_text")) return QStringLiteral("shop_bcast_err_bad_text");
    if (k == QLatin1String("shop.bcast_sensitive")) return QStringLiteral("shop_bcast_err_sensitive");
    if (k == QLatin1String("shop.bcast_bad_land")) return QStringLiteral("shop_bcast_err_bad_land");
    if (k == QLatin1String("shop.bcast_bad_audience")) return QStringLiteral("shop_bcast_err_bad_audience");
    if (k == QLatin1String("shop.bcast_bad_time")) return QStringLiteral("shop_bcast_err_bad_time");
    if (k == QLatin1String("shop.bcast_estimate_pending")) return QStringLiteral("shop_bcast_err_estimate_pending");
    if (k == QLatin1String("shop.bcast_audience_small")) return QStringLiteral("shop_bcast_err_audience_small");
    if (k == QLatin1String("shop.bcast_audience_large")) return QStringLiteral("shop_bcast_err_audience_large");
    if (k == QLatin1String("shop.bcast_expired")) return QStringLiteral("shop_bcast_err_expired");
    if (k == QLatin1String("shop.bcast_bad_cap")) return QStringLiteral("shop_bcast_err_bad_cap");
    if (k == QLatin1String("shop.bcast_rate_limited")) return QStringLiteral("shop_bcast_err_rate_limited");
    if (k == QLatin1String("shop.bcast_voided")) return QStringLiteral("shop_bcast_err_voided");
    if (k == QLatin1String("shop.not_found")) return QStringLiteral("shop_bcast_err_not_found");
    if (k == QLatin1String("flow.not_found")) return QStringLiteral("shop_bcast_err_flow_not_found");
    if (k == QLatin1String("shop.notice_gone")) return QStringLiteral("shop_bcast_err_notice_gone");
    if (k == QLatin1String("flow.not_withdrawable")) return QStringLiteral("shop_bcast_err_not_withdrawable");
    if (k == QLatin1String("system.busy")) return QStringLiteral("shop_bcast_err_busy");
    if (k == QLatin1String("system.permission_denied")) return QStringLiteral("msg_perm_denied");
    if (k == QLatin1String("ugc.not_allowed")) return QStringLiteral("msg_perm_denied");
    return {};
}

}  // namespace bcast_rules_detail

std::optional<QString> bcastErrorKey(const QString& failKey) {
    const QString key = bcast_rules_detail::errorKeyOf(failKey);
    if (key.isEmpty()) return std::nullopt;
    return key;
}

std::optional<QString> bcastErrorText(const QString& failKey) {
    const QString key = bcast_rules_detail::errorKeyOf(failKey);
    if (key.isEmpty()) return std::nullopt;
    return tr(key);
}

// A listed rule gets its own text, "len" becoming "shop_bcast_rule_len". Any other, an empty one
// included, falls back on the failure code, so a rule not known here still yields a text key.
QString bcastRuleKey(const QString& rule, const QString& code) {
    static const QStringList rules{QStringLiteral("lang"),   QStringLiteral("empty"),    QStringLiteral("len"),
                                   QStringLiteral("script"), QStringLiteral("invisible"), QStringLiteral("mark"),
                                   QStringLiteral("digit"),  QStringLiteral("space"),    QStringLiteral("newline"),
                                   QStringLiteral("punct"),  QStringLiteral("emoji"),    QStringLiteral("char"),
                                   QStringLiteral("phone"),  QStringLiteral("domain"),   QStringLiteral("sensitive")};
    if (rules.contains(rule)) return QStringLiteral("shop_bcast_rule_") + rule;
    return code == QLatin1String("shop.bcast_sensitive") ? QStringLiteral("shop_bcast_err_sensitive")
                                                          : QStringLiteral("shop_bcast_err_bad_text");
}

// A reason outside the list is returned as it came, so it shows raw instead of being looked up
// under a key nobody defined here.
QString bcastSkipText(const QString& reason) {
    static const QStringList known{QStringLiteral("muted"), QStringLiteral("capped"), QStringLiteral("dup"),
                                   QStringLiteral("acct"), QStringLiteral("filtered")};
    return known.contains(reason) ? tr(QStringLiteral("shop_bcast_skip_") + reason) : reason;
}

QString bcastFieldErrorText(const QString& key) {
    for (const char* k : {"shop_bcast_err_no_lang", "shop_bcast_err_pick_lang", "shop_bcast_err_dup_lang", "shop_bcast_err_title",
                          "shop_bcast_err_too_long", "shop_bcast_err_body", "shop_bcast_err_def_lang", "shop_bcast_err_pick_land",
                          "shop_bcast_err_pick_land_ref", "shop_bcast_err_pick_src", "shop_bcast_err_pick_time",
                          "shop_bcast_err_send_past", "shop_bcast_err_expire_order", "shop_bcast_err_live_days",
                          "shop_bcast_param_unknown", "shop_bcast_param_required", "shop_bcast_param_range",
                          "shop_bcast_param_too_many", "shop_bcast_err_sensitive", "shop_bcast_err_bad_text"}) {
        if (key == QLatin1String(k)) return tr(QString::fromLatin1(k));
    }
    // The prefix is 16 characters long, so mid(16) leaves the rule's name: "shop_bcast_rule_emoji"
    // gives "emoji".
    if (key.startsWith(QLatin1String("shop_bcast_rule_"))) return tr(QStringLiteral("shop_bcast_rule_") + key.mid(16));
    return tr(QStringLiteral("shop_bcast_err_bad_text"));
}

QString bcastLangName(const QString& code) { return langNativeName(code, true); }

// A numeric parameter without a default starts as null, which bcastParamError reports as required,
// so it has to be filled in. The other kinds start as an empty list whatever the spec's default
// says.
BcastCond bcastFresh(const BcastCondDef& def) {
    BcastCond c{def.name, Json::object()};
    for (const BcastParamSpec& spec : def.params) {
        if (bcast_rules_detail::isIntKind(spec.kind)) {
            c.params[toStd(spec.name)] = spec.def ? Json(*spec.def) : Json();
        } else {
            c.params[toStd(spec.name)] = Json::array();
        }
    }
    return c;
}

QString bcastAudienceCanon(const BcastAudience& audience) { return shopJsonCanon(audience.toJson()); }

// Source errors sit under "src", filter errors under "flt." and the filter's index, so the map has
// to be computed again once filters are added, removed or moved. An unknown condition is marked as
// a whole, "flt.1" for the second filter, because it has no specs to check its parameters against.
QMap<QString, QString> bcastAudienceError(const BcastMeta& meta, const std::optional<BcastCond>& src,
                                          const QList<BcastCond>& filters) {
    namespace d = bcast_rules_detail;
    QMap<QString, QString> out;
    const BcastCondDef* srcDef = src ? meta.source(src->name) : nullptr;
    if (!srcDef) {
        out.insert(QStringLiteral("src"), QStringLiteral("shop_bcast_err_pick_src"));
    } else {
        d::checkParams(*src, *srcDef, QStringLiteral("src"), out);
    }
    for (qsizetype k = 0; k < filters.size(); ++k) {
        const QString prefix = QStringLiteral("flt.") + QString::number(k);
        const BcastCondDef* def = meta.filter(filters[k].name);
        if (!def) {
            out.insert(prefix, QStringLiteral("shop_bcast_param_unknown"));
            continue;
        }
        d::checkParams(filters[k], *def, prefix, out);
    }
    return out;
}

// An unknown source does not count here: bcastAudienceError reports it as shop_bcast_err_pick_src,
// the same as no source at all.
bool bcastAudienceUnsupported(const QMap<QString, QString>& audienceErrors) {
    for (const QString& v : audienceErrors) {
        if (v == QLatin1String("shop_bcast_param_unknown")) return true;
    }
    return false;
}

bool bcastLandRefIsText(const QString& kind) {
    return kind != QLatin1String("shop_store") && kind != QLatin1String("shop_category");
}

// The draft holds the picked and the typed id side by side, and the landing kind decides which
// counts. bcastValidate and bcastSaveRequest both read it through here, so the id checked is the
// id sent.
QString bcastLandRefNow(const BcastDraft& draft, const BcastMeta& meta) {
    const std::optional<BcastLandDef> def = meta.land(draft.landKind);
    if (def && def->needRef && bcastLandRefIsText(draft.landKind)) return draft.landRefText.trimmed();
    return draft.landRef;
}

// Runs on after an error, so the editor can mark several fields at once. Card errors carry the
// card's index: "lang.0", "t.0" and "b.0" for the first. A key holds one error, and since
// QMap::insert replaces, a later check on the same key wins.
QMap<QString, QString> bcastValidate(const BcastDraft& draft, const BcastMeta& meta, qint64 nowMs) {
    namespace d = bcast_rules_detail;
    QMap<QString, QString> out;
    if (draft.cards.isEmpty()) out.insert(QStringLiteral("texts"), QStringLiteral("shop_bcast_err_no_lang"));
    const BcastLimits& limits = meta.limits;
    for (qsizetype i = 0; i < draft.cards.size(); ++i) {
        const BcastDraftCard& card = draft.cards[i];
        const QString n = QString::number(i);
        const QString langKey = QStringLiteral("lang.") + n;
        if (card.lang.isEmpty() || !meta.langs.contains(card.lang)) {
            out.insert(langKey, QStringLiteral("shop_bcast_err_pick_lang"));
        } else {
            // Only earlier cards are compared, so the first card of a language stays unmarked:
            // "en", "de", "en" marks "lang.2" alone.
            for (qsizetype j = 0; j < i; ++j) {
                if (draft.cards[j].lang == card.lang) {
                    out.insert(langKey, QStringLiteral("shop_bcast_err_dup_lang"));
                    break;
                }
            }
        }
        const QString title = card.title.trimmed();
        if (title.isEmpty()) out.insert(QStringLiteral("t.") + n, QStringLiteral("shop_bcast_err_title"));
        // Measured after trimming, because bcastSaveRequest sends the trimmed text. A limit of 0
        // switches the length check off.
        if (limits.titleMax > 0 && d::codePoints(title) > limits.titleMax) {
            out.insert(QStringLiteral("t.") + n, QStringLiteral("shop_bcast_err_too_long"));
        }
        const QString body = card.body.trimmed();
        if (body.isEmpty()) out.insert(QStringLiteral("b.") + n, QStringLiteral("shop_bcast_err_body"));
        if (limits.bodyMax > 0 && d::codePoints(body) > limits.bodyMax) {
            out.insert(QStringLiteral("b.") + n, QStringLiteral("shop_bcast_err_too_long"));
        }
    }
    // Fails for an empty draft too, which then gets both a "texts" and a "def" error.
    const bool hasDef = std::any_of(draft.cards.begin(), draft.cards.end(),
                                    [&](const BcastDraftCard& c) { return c.lang == draft.defLang; });
    if (!hasDef) out.insert(QStringLiteral("def"), QStringLiteral("shop_bcast_err_def_lang"));
    const std::optional<BcastLandDef> land = meta.land(draft.landKind);
    if (!land) {
        out.insert(QStringLiteral("land"), QStringLiteral("shop_bcast_err_pick_land"));
    } else if (land->needRef && bcastIdOf(Json(toStd(bcastLandRefNow(draft, meta)))).isEmpty()) {
        out.insert(QStringLiteral("land_ref"), QStringLiteral("shop_bcast_err_pick_land_ref"));
    }
    const QMap<QString, QString> audience = bcastAudienceError(meta, draft.src, draft.filters);
    for (auto it = audience.begin(); it != audience.end(); ++it) out.insert(it.key(), it.value());
    if (!draft.sendAtMs) out.insert(QStringLiteral("send"), QStringLiteral("shop_bcast_err_pick_time"));
    if (!draft.expireAtMs) out.insert(QStringLiteral("expire"), QStringLiteral("shop_bcast_err_pick_time"));
    // A minute's grace: the send time was picked a moment ago.
    if (draft.sendAtMs && *draft.sendAtMs < nowMs - 60'000) {
        // With now at 1,000,000 ms, a send time of 940,000 still passes and 939,999 does not.
        out.insert(QStringLiteral("send"), QStringLiteral("shop_bcast_err_send_past"));
    }
    if (draft.sendAtMs && draft.expireAtMs) {
        // Order is checked before length, so a negative span never reaches the day limit. With
        // maxLiveDays 7 a span of exactly 604,800,000 ms is allowed and one millisecond more is
        // refused.
        const qint64 span = *draft.expireAtMs - *draft.sendAtMs;
        if (span <= 0) {
            out.insert(QStringLiteral("expire"), QStringLiteral("shop_bcast_err_expire_order"));
        } else if (limits.maxLiveDays > 0 && span > limits.maxLiveDays * 86'400'000) {
            out.insert(QStringLiteral("expire"), QStringLiteral("shop_bcast_err_live_days"));
        }
    }
    return out;
}

// Expects a draft that passed bcastValidate: the texts are keyed by language, which relies on no
// language occurring twice, and a missing time would go out as 0.
BcastSaveReq bcastSaveRequest(const BcastDraft& draft, const BcastMeta& meta) {
    BcastSaveReq req;
    req.bcastId = draft.bcastId;
    req.ver = draft.ver;
    req.copyOf = draft.copyOf;
    for (const BcastDraftCard& c : draft.cards) req.texts.insert(c.lang, BcastText{c.title.trimmed(), c.body.trimmed()});
    req.defLang = draft.defLang;
    req.landKind = draft.landKind;
    const std::optional<BcastLandDef> land = meta.land(draft.landKind);
    // A ref left over from a landing kind chosen earlier stays out of the request when the present
    // kind needs none.
    if (land && land->needRef) req.landRef = bcastLandRefNow(draft, meta);
    req.audience = draft.audience();
    req.sendAtMs = draft.sendAtMs.value_or(0);
    req.expireAtMs = draft.expireAtMs.value_or(0);
    return req;
}

// Failures other than the two about texts leave the map alone. The first card with the language
// named gets the error, under the title for field "t", the body for "b", and its language field
// for anything else. A language on no card ends at "def", so the refusal is not lost.
void bcastApplyFailErrors(const BcastFail& fail, const QList<BcastDraftCard>& cards, QMap<QString, QString>& errors) {
    if (fail.code != QLatin1String("shop.bcast_bad_text") && fail.code != QLatin1String("shop.bcast_sensitive")) return;
    const QString key = bcastRuleKey(fail.rule(), fail.code);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (cards[i].lang != fail.lang()) continue;
        const QString n = QString::number(i);
        if (fail.field() == QLatin1String("t")) {
            errors.insert(QStringLiteral("t.") + n, key);
        } else if (fail.field() == QLatin1String("b")) {
            errors.insert(QStringLiteral("b.") + n, key);
        } else {
            errors.insert(QStringLiteral("lang.") + n, key);
        }
        return;
    }
    errors.insert(QStringLiteral("def"), key);
}

// The add calls run in button order. When meta.enabled is false, bcast_resume, bcast_confirm_over
// and bcast_retry disappear, while bcast_pause and bcast_recall still depend on state and
// permission alone.
QStringList bcastDetailActions(const BcastDetail& detail, const BcastMeta& meta) {
    const qint64 s = detail.state;
    const qint64 p = detail.pauseReason;
    const bool on = meta.enabled;
    QStringList out;
    const auto add = [&out](bool shown, const char* key) {
        if (shown) out.append(QString::fromLatin1(key));
    };
    add(s == 4 && meta.may(QStringLiteral("pause")), "bcast_pause");
    // State 5 splits by pause reason: 1 and 3 offer bcast_resume, 2 offers bcast_confirm_over
    // instead, and another reason offers neither.
    add(s == 5 && (p == 1 || p == 3) && meta.may(QStringLiteral("resume")) && on, "bcast_resume");
    add(s == 5 && p == 2 && meta.may(QStringLiteral("confirm_over")) && on, "bcast_confirm_over");
    add(s == 1 && meta.may(QStringLiteral("save")), "bcast_edit");
    add(!detail.instId.isEmpty(), "bcast_flow");
    add(detail.units.failed > 0 && s >= 4 && s <= 6 && meta.may(QStringLiteral("retry")) && on, "bcast_retry");
    add(meta.may(QStringLiteral("save")), "bcast_copy");
    add(s >= 3 && s <= 6 && meta.may(QStringLiteral("recall")), "bcast_recall");
    add(s == 1 && meta.may(QStringLiteral("void")), "bcast_void");
    // Either permission is enough here, while bcast_void above needs "void" itself.
    add(s == 2 && (meta.may(QStringLiteral("withdraw")) || meta.may(QStringLiteral("void"))), "bcast_withdraw");
    return out;
}

BadgeTone bcastStateTone(qint64 state) {
    switch (state) {
    case 2:
    case 3:
    case 5: return BadgeTone::warn;
    case 4: return BadgeTone::primary;
    case 6: return BadgeTone::success;
    default: return BadgeTone::neutral;
    }
}

// A pause reason counts only in state 5, so one left over in another state is ignored. In state 5
// with a pause reason of 0 the end reason is still tried.
std::optional<QString> bcastReasonText(const BcastMeta& meta, qint64 state, qint64 pauseReason, qint64 endReason) {
    if (state == 5 && pauseReason > 0) return meta.pauseText(pauseReason);
    if (endReason >= 1) return meta.endText(endReason);
    return std::nullopt;
}

// States 6 to 8 share one tab, placed last; the others get a tab each in the metadata's order.
// States 4, 7, 5, 6 give all, 4, 5 and an ended tab holding 7 and 6.
QList<BcastTab> bcastTabsOf(const BcastMeta& meta) {
    QList<BcastTab> tabs{{tr(QStringLiteral("shop_bcast_tab_all")), {}}};
    QList<qint64> ended;
    for (qint64 s : meta.states()) {
        if (s >= 6 && s <= 8) {
            ended.append(s);
        } else {
            tabs.append({meta.stateText(s), {s}});
        }
    }
    if (!ended.isEmpty()) tabs.append({tr(QStringLiteral("shop_bcast_tab_ended")), ended});
    return tabs;
}

// The new cap has to be above the present one, and a maxCap below 1 means no ceiling. With cap
// 1000 and maxCap 5000, "1000" is too low, "1001" and "5000" pass and "5001" is too high. Empty or
// unreadable text is reported as too low.
std::optional<BcastCapError> bcastOverCapError(const QString& text, qint64 cap, qint64 maxCap) {
    // Digits only: "1,000" or "+5" is no cap, refused rather than read as another number.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
    const QString t = text.trimmed();
    bool ok = digits.match(t).hasMatch();
    const qint64 n = ok ? t.toLongLong(&ok) : 0;
    if (!ok || n <= cap) return BcastCapError{QStringLiteral("shop_bcast_cap_err_low"), {{QStringLiteral("cap"), QString::number(cap)}}};
    if (maxCap >= 1 && n > maxCap) {
        return BcastCapError{QStringLiteral("shop_bcast_cap_err_high"), {{QStringLiteral("max"), QString::number(maxCap)}}};
    }
    return std::nullopt;
}

}  // namespace zk
