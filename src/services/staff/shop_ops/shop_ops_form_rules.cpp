/*
 * Carries the balance adjustment, forced refund, merchant penalty and settlement hold forms from
 * initial JSON to a request, and turns a filed request back into read-only rows. A setup function
 * reads the initial data, a collect function checks the edited values against that setup and
 * yields either errors or data, and a rows function lays out the filed data. The collectors rely
 * on the setup having run first, since its blocked field guards the contexts they dereference. The
 * rows functions take server-added fields through shopOpsServerFilled, so a field it drops counts
 * as absent. Nothing mutable is shared between calls: the static tables are constant.
 */
#include "services/staff/shop_ops/shop_ops_form_rules.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/common/json_read.h"
#include "models/shop/refund/shop_refund_text.h"
#include "models/staff/shop_ops/shop_ops_parse.h"
#include "services/staff/shop_ops/shop_fee_rule_rules.h"
#include "services/staff/shop_ops/shop_ops_texts.h"

#include <QHash>
#include <QRegularExpression>

namespace zk {

namespace shop_ops_form_rules_detail {

namespace r = shop_ops_read;

// The match is not anchored by itself, so a pattern has to carry its own ^ and \z. \z is stricter
// than $, which would also accept a trailing newline.
bool matches(const QString& text, const char* pattern) {
    const QRegularExpression re(QString::fromLatin1(pattern));
    return re.match(text).hasMatch();
}

// The type test comes first, so the JSON number 42 fails even where the text "42" would match.
bool textMatches(const Json& v, const char* pattern) { return v.is_string() && matches(r::text(v), pattern); }

// Counts Unicode characters rather than UTF-16 units: an emoji outside the basic plane takes two
// QChars but counts as one here.
qint64 codePoints(const QString& text) { return text.toUcs4().size(); }

// Both bounds are included. A JSON float such as 3.0 is refused by the type test, whatever its
// value.
bool intIn(const Json& v, qint64 lo, qint64 hi) {
    if (!v.is_number_integer()) return false;
    const qint64 n = v.get<qint64>();
    return n >= lo && n <= hi;
}

// A whole number given as a number or as its decimal text.
std::optional<QString> integerText(const Json& v) {
    // dump() writes the integer's own digits, so the result is text in both branches and the
    // callers need no numeric type.
    if (v.is_number_integer()) return toQString(v.dump());
    // The text is returned as it stands, without a conversion, so up to 40 digits survive that
    // would not fit in 64 bits. "-250" passes; "2.5", "+3" and "" give nullopt.
    if (v.is_string() && matches(r::text(v), "^-?\\d{1,40}\\z")) return r::text(v);
    return std::nullopt;
}

ShopOpsRow line(const char* label, const QString& value, bool mono = false) {
    ShopOpsRow row;
    row.labelKey = QString::fromLatin1(label);
    row.value = value;
    row.mono = mono;
    return row;
}

ShopOpsRow keyLine(const char* label, const QString& key) { return line(label, zk::tr(key)); }

// The row carries two keys, one for the notice's text and one for its value. Several callers pass
// a text key that depends on the operation with a value key that stays the same for the whole
// form.
ShopOpsRow notice(const char* textKey, const char* valueKey, ShopOpsTint tint) {
    ShopOpsRow row;
    row.labelKey = QStringLiteral("shopops_f_notice");
    row.notice = ShopOpsNotice{QString::fromLatin1(textKey), QString::fromLatin1(valueKey), tint};
    return row;
}

ShopOpsRow execFail() { return notice("shopops_exec_fail_note", "shopops_exec_fail_note", ShopOpsTint::neutral); }

// The amount travels as minor units together with its unit, not as finished text, and row.value is
// left unset. An empty value key is the default for rows that need no special wording.
ShopOpsRow amountRow(const char* label, const QString& minor, const ShopOpsUnit& unit, const char* valueKey = "") {
    ShopOpsRow row;
    row.labelKey = QString::fromLatin1(label);
    row.amount = ShopOpsAmount{minor, unit, QString::fromLatin1(valueKey)};
    return row;
}

// A server-filled account number, or the "gone" text when the server left it out.
ShopOpsRow snRow(const char* label, const Json& filled, const char* key) {
    // Expects the result of shopOpsServerFilled, not the raw data. A number that failed the check
    // there is absent here and so also reads as gone.
    if (filled.contains(key)) return line(label, r::text(filled.at(key)), true);
    return keyLine(label, QStringLiteral("shopops_sn_gone"));
}

// No store name means no row at all, unlike snRow, which puts a text in place of the missing
// number.
void addStore(QList<ShopOpsRow>& rows, const Json& filled) {
    if (!filled.contains("store_name")) return;
    const QString name = r::text(filled.at("store_name")).trimmed();
    if (!name.isEmpty()) rows << line("shopops_f_store", name);
}

// A note of blanks alone adds no row, and the text shown is the trimmed one, which is also how the
// collectors send it.
void addNote(QList<ShopOpsRow>& rows, const Json& data) {
    const QString note = r::text(r::at(data, "note")).trimmed();
    if (note.isEmpty()) return;
    ShopOpsRow row = line("shopops_f_note", note);
    row.selectable = true;
    rows << row;
}

void noteCheck(ShopOpsErrors& errors, const QString& note, bool required) {
    if (const auto e = shopOpsNoteError(note, required)) errors.insert(QStringLiteral("note"), *e);
}

// The decimals of a unit's amount template, -1 without one.
int decimalsOf(const ShopOpsUnit& unit) { return unit.templ ? unit.templ->decimals : -1; }

// A typed amount within cap: the error key on "amount", or the minor units.
std::optional<QString> amountWithin(ShopOpsErrors& errors, const QString& typed, const ShopOpsUnit& unit,
                                    const QString& cap) {
    // Adds at most one error, since each failure returns at once. A unit without a template gives
    // -1 and ends in the same error as unreadable text, because without a scale nothing typed can
    // become minor units.
    const int decimals = decimalsOf(unit);
    const std::optional<QString> minor = decimals < 0 ? std::nullopt : shopOpsAmountParse(typed, decimals);
    if (!minor) {
        errors.insert(QStringLiteral("amount"), QStringLiteral("shopops_err_amount"));
        return std::nullopt;
    }
    // The cap is compared in minor units, so this has to follow the parsing: both sides are then
    // on the same scale.
    if (!shopOpsWithinCap(*minor, cap)) {
        errors.insert(QStringLiteral("amount"), QStringLiteral("shopops_err_amount_over"));
        return std::nullopt;
    }
    return minor;
}

ShopOpsCollect done(ShopOpsErrors errors, Json data) {
    ShopOpsCollect out;
    out.errors = std::move(errors);
    if (out.errors.isEmpty()) out.data = std::move(data);
    return out;
}

// The penalty view's numbers: a number's integer part, else its text's integer, else 0.
qint64 viewInt(const Json& v) {
    // Accepts both forms a filed number may have: 5 and " 5 " both give 5. Text such as "5.5", or
    // digits beyond 64 bits, fails toLongLong and gives 0.
    if (v.is_number()) return r::integer(v);
    bool ok = false;
    const qint64 n = r::text(v).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

}  // namespace shop_ops_form_rules_detail

std::optional<QString> shopOpsNoteError(const QString& note, bool required) {
    namespace d = shop_ops_form_rules_detail;
    // Length is measured after trimming, so surrounding blanks cost nothing: 200 characters pass
    // and 201 fail. An empty note is an error only when required is set.
    const QString trimmed = note.trimmed();
    if (required && trimmed.isEmpty()) return QStringLiteral("shopops_err_note_required");
    if (d::codePoints(trimmed) > 200) return QStringLiteral("shopops_err_note_long");
    return std::nullopt;
}

// Copies the listed keys whose values pass their check and silently drops everything else. The
// rows functions depend on this: after contains() on the result they read the value without
// testing its type or range again.
Json shopOpsServerFilled(const Json& data) {
    namespace d = shop_ops_form_rules_detail;
    using Check = bool (*)(const Json&);
    // Ids are text of 1 to 19 digits with no leading zero: "42" passes, while "0", "042" and the
    // JSON number 42 are dropped.
    static const Check id = [](const Json& v) { return d::textMatches(v, "^[1-9]\\d{0,18}\\z"); };
    // Two forms pass: a capital code of 2 to 16 characters such as "USD", or an id and a number
    // joined by a colon such as "12:0". "usd" and "0:5" are dropped.
    static const Check asset = [](const Json& v) {
        return d::textMatches(v, "^[A-Z][A-Z0-9_]{1,15}\\z") || d::textMatches(v, "^[1-9]\\d{0,18}:\\d{1,19}\\z");
    };
    static const Check named = [](const Json& v) { return v.is_string() && !d::r::text(v).trimmed().isEmpty(); };
    static const std::pair<const char*, Check> kChecks[] = {
        {"owner_sn", id},
        {"buyer_sn", id},
        {"refundid", id},
        {"asset", asset},
        {"currency", asset},
        {"hold_asset", asset},
        {"symbol",
         [](const Json& v) {
             if (!v.is_string()) return false;
             // Counted without trimming, in characters, so 1 to 16 pass.
             const qint64 n = d::codePoints(d::r::text(v));
             return n > 0 && n <= 16;
         }},
        {"decimals", [](const Json& v) { return d::intIn(v, 0, 30); }},
        {"cap", [](const Json& v) { return d::textMatches(v, "^[0-9]{1,40}\\z"); }},
        {"hold_cause", [](const Json& v) { return d::intIn(v, 1, 6); }},
        {"ban_hold", [](const Json& v) { return v.is_boolean(); }},
        {"store_name", named},
        {"order_no", named},
    };
    Json out = Json::object();
    // Anything but an object gives an empty object, so callers can use contains() on the result in
    // every case.
    if (!data.is_object()) return out;
    for (const auto& [key, check] : kChecks) {
        const auto it = data.find(key);
        if (it != data.end() && check(*it)) out[key] = *it;
    }
    return out;
}

// Fills a pattern that still holds its @n and @asset marks. With "@n minor @asset", "250" and
// "USD" it gives "250 minor USD"; with an empty asset it gives "250 minor".
QString shopOpsMinorTextIn(const QString& pattern, const QString& minor, const QString& asset) {
    QString out = pattern;
    // Removes the mark together with the space before it, and must run before the replacement
    // below, which would otherwise leave that space behind.
    if (asset.isEmpty()) out.remove(QStringLiteral(" @asset"));
    out.replace(QStringLiteral("@asset"), asset);
    // The number goes through a big integer, so its size is not bound to 64 bits. Text that does
    // not parse is shown as 0.
    const std::optional<BigInt> n = parseBigInt(minor);
    out.replace(QStringLiteral("@n"), n ? toQString(n->str()) : QStringLiteral("0"));
    return out;
}

QString shopOpsMinorText(const QString& minor, const QString& asset) {
    // The count's form from the text itself: any amount past one reads as a plural, however large.
    const std::optional<BigInt> n = parseBigInt(minor);
    // Unreadable text counts as 0, in line with the 0 that shopOpsMinorTextIn then prints for it.
    const qint64 count = !n ? 0 : *n == 1 ? 1 : *n == 0 ? 0 : 2;
    // The marks are passed as their own values, so the chosen plural form comes back with @n and
    // @asset still in it. Passing the count instead would print 2 for an amount of 1500.
    const QString pattern = zk::trCount(QStringLiteral("shopops_minor_unit"), count,
                                        {{QStringLiteral("n"), QStringLiteral("@n")}, {QStringLiteral("asset"), QStringLiteral("@asset")}});
    return shopOpsMinorTextIn(pattern, minor, asset);
}

// A key missing from the table is handed to the fee rule form's own lookup. A new error key in one
// of the collectors here also needs an entry in this table, or its text is sought among the fee
// rule keys.
QString shopOpsFormErrorText(const QString& key) {
    // Every key the rules give, so each one is in the packs.
    static const QHash<QString, QString> kKeys = {
        {QStringLiteral("shopops_err_amount"), QStringLiteral("shopops_err_amount")},
        {QStringLiteral("shopops_err_amount_over"), QStringLiteral("shopops_err_amount_over")},
        {QStringLiteral("shopops_err_comp_inst"), QStringLiteral("shopops_err_comp_inst")},
        {QStringLiteral("shopops_err_delta"), QStringLiteral("shopops_err_delta")},
        {QStringLiteral("shopops_err_end_past"), QStringLiteral("shopops_err_end_past")},
        {QStringLiteral("shopops_err_hold_asset"), QStringLiteral("shopops_err_hold_asset")},
        {QStringLiteral("shopops_err_hold_crypto"), QStringLiteral("shopops_err_hold_crypto")},
        {QStringLiteral("shopops_err_merchantid"), QStringLiteral("shopops_err_merchantid")},
        {QStringLiteral("shopops_err_note_long"), QStringLiteral("shopops_err_note_long")},
        {QStringLiteral("shopops_err_note_required"), QStringLiteral("shopops_err_note_required")},
        {QStringLiteral("shopops_err_pick"), QStringLiteral("shopops_err_pick")},
        {QStringLiteral("shopops_need_ctx_adjust"), QStringLiteral("shopops_need_ctx_adjust")},
        {QStringLiteral("shopops_need_ctx_debt"), QStringLiteral("shopops_need_ctx_debt")},
        {QStringLiteral("shopops_need_ctx_refund"), QStringLiteral("shopops_need_ctx_refund")},
        {QStringLiteral("shopops_need_ctx_release"), QStringLiteral("shopops_need_ctx_release")},
        {QStringLiteral("shopops_need_precision"), QStringLiteral("shopops_need_precision")},
    };
    if (key.isEmpty()) return {};
    // The fee rule form keeps its keys with its rules.
    if (!kKeys.contains(key)) return shopFeeRuleErrorText(key);
    return zk::tr(kKeys.value(key, QStringLiteral("shopops_other")));
}

QString shopOpsIdOf(const Json& data, const char* key) { return shopOpsId(shop_ops_read::at(data, key)); }

// A missing or malformed _ctx becomes an empty object, so the context builders are given an object
// either way.
Json shopOpsCtxOf(const Json& initial) {
    const Json& ctx = shop_ops_read::at(initial, "_ctx");
    return ctx.is_object() ? ctx : Json::object();
}

// ---- balance adjustment ----

ShopAdjustSetup shopAdjustSetup(const Json& initial) {
    namespace d = shop_ops_form_rules_detail;
    ShopAdjustSetup s;
    s.op = d::r::text(d::r::at(initial, "op"));
    s.ctx = ShopOpsFundCtx::maybe(shopOpsCtxOf(initial));
    s.debtMerchant = shopOpsIdOf(initial, "merchantid");
    s.billid = shopOpsIdOf(initial, "billid");
    const Json& reason = d::r::at(initial, "reason");
    // A reason outside the known list is ignored, so the form does not start with a choice that
    // the collector would refuse.
    if (reason.is_string() && kShopAdjustReasons.contains(d::r::text(reason))) s.reason = d::r::text(reason);
    // Only a real boolean counts as an answer. The text "true" or the number 1 leaves the field as
    // it was.
    if (const Json& c = d::r::at(initial, "compensate"); c.is_boolean()) s.compensate = c.get<bool>();
    s.compInst = shopOpsIdOf(initial, "comp_inst");
    s.note = d::r::text(d::r::at(initial, "note"));
    // Each operation has its own needs: owner must have a fund context whose unit has an amount
    // template, and debt must have both a merchant and a bill. Any other op, including none, is
    // blocked, so the collector sees just these two.
    if (s.op == QLatin1String("owner")) {
        if (!s.ctx)
            s.blocked = QStringLiteral("shopops_need_ctx_adjust");
        else if (!s.ctx->unit().templ)
            s.blocked = QStringLiteral("shopops_need_precision");
    } else if (s.op == QLatin1String("debt")) {
        if (s.debtMerchant.isEmpty() || s.billid.isEmpty()) s.blocked = QStringLiteral("shopops_need_ctx_debt");
    } else {
        s.blocked = QStringLiteral("shopops_need_ctx_adjust");
    }
    return s;
}

ShopOpsCollect shopAdjustCollect(const ShopAdjustSetup& s, const ShopAdjustValues& v) {
    namespace d = shop_ops_form_rules_detail;
    // A blocked setup gives a result with neither errors nor data, so the caller has to look at
    // blocked to tell why. The return also protects the owner branch, which dereferences the
    // context that only an unblocked owner setup is sure to have.
    if (s.blocked) return {};
    ShopOpsErrors errors;
    const bool owner = s.op == QLatin1String("owner");
    // The note is mandatory for an owner adjustment with the reason "other"; elsewhere it may be
    // empty, but the length limit still holds.
    d::noteCheck(errors, v.note, owner && v.reason == QLatin1String("other"));
    const QString note = v.note.trimmed();
    if (owner) {
        const std::optional<QString> minor = d::amountWithin(errors, v.amount, s.ctx->unit(), s.ctx->r);
        if (!kShopAdjustReasons.contains(v.reason)) errors.insert(QStringLiteral("reason"), QStringLiteral("shopops_err_pick"));
        Json data = Json::object();
        data["op"] = "owner";
        data["merchantid"] = toStd(s.ctx->merchantid);
        data["fundid"] = toStd(s.ctx->fundid);
        // The empty fallback never reaches the caller: a missing amount has already added an
        // error, and done() then drops the data.
        data["amount"] = toStd(minor.value_or(QString()));
        data["reason"] = toStd(v.reason);
        data["note"] = toStd(note);
        return d::done(std::move(errors), std::move(data));
    }
    // An unanswered question is an error of its own, distinct from a "no"; the value_or(false)
    // further down therefore never sends an assumed answer.
    if (!v.compensate) errors.insert(QStringLiteral("compensate"), QStringLiteral("shopops_err_pick"));
    const QString inst = shopOpsId(Json(toStd(v.compInst.trimmed())));
    // The account is demanded only when compensation is chosen. Text left in the field after
    // switching to "no" is neither checked nor sent, as comp_inst is added under the same
    // condition.
    if (v.compensate == true && inst.isEmpty())
        errors.insert(QStringLiteral("comp_inst"), QStringLiteral("shopops_err_comp_inst"));
    Json data = Json::object();
    data["op"] = "debt";
    data["merchantid"] = toStd(s.debtMerchant);
    data["billid"] = toStd(s.billid);
    data["compensate"] = v.compensate.value_or(false);
    data["note"] = toStd(note);
    if (v.compensate == true) data["comp_inst"] = toStd(inst);
    return d::done(std::move(errors), std::move(data));
}

// A crypto unit is named by its template's symbol. Everything else, including a unit without a
// template, is named by the context's asset code.
QString shopAdjustHintAsset(const ShopOpsFundCtx& ctx) {
    const ShopOpsUnit unit = ctx.unit();
    if (unit.templ && unit.templ->isCrypto()) return unit.templ->symbol;
    return ctx.asset;
}

// Reads the filed request, where submitted fields and server-filled ones sit side by side. Any op
// but "debt" gets the owner layout; an unknown one differs only in its operation row, which reads
// shopops_other.
QList<ShopOpsRow> shopAdjustRows(const Json& data) {
    namespace d = shop_ops_form_rules_detail;
    const QString op = d::r::text(d::r::at(data, "op"));
    const bool debt = op == QLatin1String("debt");
    const Json filled = shopOpsServerFilled(data);
    // Stays a default unit when the server filled in no asset; the amount rows are still added
    // with it.
    ShopOpsUnit unit;
    if (filled.contains("asset")) {
        const QString asset = d::r::text(filled.at("asset"));
        std::optional<int> decimals;
        // A scale the unit can hold, else the code's own: the filed data is the server's.
        if (filled.contains("decimals"))
            if (const auto n = json_read::lenientInteger(filled.at("decimals")); n && *n >= 0 && *n <= 30) decimals = int(*n);
        const QString symbol = filled.contains("symbol") ? d::r::text(filled.at("symbol")) : QString();
        // The third argument is true for a plain code such as "USD" and false for the colon form
        // such as "12:0".
        unit = ShopOpsUnit::of(asset, decimals, !asset.contains(QLatin1Char(':')), symbol);
    }
    QList<ShopOpsRow> rows;
    rows << d::notice(debt ? "shopops_adj_debt_effect" : "shopops_adj_owner_effect", "shopops_adj_effect", ShopOpsTint::warn);
    if (!debt) rows << d::notice("shopops_adj_result_note", "shopops_adj_result_note", ShopOpsTint::neutral);
    rows << d::execFail();
    rows << d::keyLine("shopops_f_op", debt                           ? QStringLiteral("shopops_adj_op_debt")
                                       : op == QLatin1String("owner") ? QStringLiteral("shopops_adj_op_owner")
                                                                      : QStringLiteral("shopops_other"));
    rows << d::line("shopops_f_merchantid", shopOpsIdOf(data, "merchantid"), true);
    d::addStore(rows, filled);
    if (debt) {
        rows << d::line("shopops_f_billid", shopOpsIdOf(data, "billid"), true);
        if (filled.contains("refundid")) rows << d::line("shopops_f_refundid", d::r::text(filled.at("refundid")), true);
        rows << d::snRow("shopops_f_buyer_sn", filled, "buyer_sn");
        // The row is left out when the filed amount is not a whole number, instead of showing an
        // amount that was never there.
        if (const auto amount = d::integerText(d::r::at(data, "amount")))
            rows << d::amountRow("shopops_f_debt_amount", *amount, unit, "shopops_debt_view_amount");
        const Json& c = d::r::at(data, "compensate");
        // Three outcomes: true, false, or a dash when the request holds no boolean. The account
        // row below follows only on true, matching what the collector sends.
        if (c.is_boolean())
            rows << d::keyLine("shopops_f_compensate", c.get<bool>() ? QStringLiteral("shopops_compensate_true")
                                                                     : QStringLiteral("shopops_compensate_false"));
        else
            rows << d::line("shopops_f_compensate", QStringLiteral("-"));
        if (c.is_boolean() && c.get<bool>())
            rows << d::line("shopops_f_comp_inst", shopOpsIdOf(data, "comp_inst"), true);
    } else {
        rows << d::line("shopops_f_fundid", shopOpsIdOf(data, "fundid"), true);
        if (filled.contains("order_no")) rows << d::line("shopops_f_order_no", d::r::text(filled.at("order_no")), true);
        rows << d::amountRow("shopops_f_amount", d::r::text(d::r::at(data, "amount")), unit, "shopops_adj_view_amount");
        if (const auto r = d::integerText(d::r::at(data, "r_at_submit")))
            rows << d::amountRow("shopops_f_r_at_submit", *r, unit);
        rows << d::line("shopops_f_reason", shopOpsAdjustReasonText(d::r::text(d::r::at(data, "reason"))));
        rows << d::snRow("shopops_f_owner", filled, "owner_sn");
    }
    d::addNote(rows, data);
    return rows;
}

// ---- forced refund ----

ShopForceRefundSetup shopForceRefundSetup(const Json& initial) {
    // The context is tested before its unit, since the unit can be read only from a context that
    // exists. Either lack blocks the form, with its own text.
    ShopForceRefundSetup s;
    s.ctx = ShopOpsOrderCtx::maybe(shopOpsCtxOf(initial));
    s.note = shop_ops_read::text(shop_ops_read::at(initial, "note"));
    if (!s.ctx)
        s.blocked = QStringLiteral("shopops_need_ctx_refund");
    else if (!s.ctx->unit().templ)
        s.blocked = QStringLiteral("shopops_need_precision");
    return s;
}

ShopOpsCollect shopForceRefundCollect(const ShopForceRefundSetup& s, const QString& amount, const QString& note) {
    namespace d = shop_ops_form_rules_detail;
    // Past this return the context is set, given a setup from shopForceRefundSetup, so the
    // dereferences below hold.
    if (s.blocked) return {};
    ShopOpsErrors errors;
    const std::optional<QString> minor = d::amountWithin(errors, amount, s.ctx->unit(), s.ctx->cap);
    // Unlike an adjustment or a penalty, a forced refund needs a note in every case. Both checks
    // run before the result is built, so one submit can report a bad amount and a missing note
    // together.
    d::noteCheck(errors, note, true);
    Json data = Json::object();
    data["merchantid"] = toStd(s.ctx->merchantid);
    data["orderid"] = toStd(s.ctx->orderid);
    data["amount"] = toStd(minor.value_or(QString()));
    data["note"] = toStd(note.trimmed());
    return d::done(std::move(errors), std::move(data));
}

QList<ShopOpsRow> shopForceRefundRows(const Json& data) {
    namespace d = shop_ops_form_rules_detail;
    const Json filled = shopOpsServerFilled(data);
    // Also decides on the buyer row: without a currency that row is left out, and with one a
    // missing buyer number shows as gone.
    const bool hasCurrency = filled.contains("currency");
    const ShopOpsUnit unit = hasCurrency ? ShopOpsUnit::of(d::r::text(filled.at("currency"))) : ShopOpsUnit{};
    QList<ShopOpsRow> rows;
    rows << d::notice("shopops_refund_effect", "shopops_refund_effect", ShopOpsTint::warn);
    rows << d::execFail();
    rows << d::line("shopops_f_merchantid", shopOpsIdOf(data, "merchantid"), true);
    d::addStore(rows, filled);
    rows << d::line("shopops_f_orderid", shopOpsIdOf(data, "orderid"), true);
    if (filled.contains("order_no")) rows << d::line("shopops_f_order_no", d::r::text(filled.at("order_no")), true);
    if (hasCurrency) rows << d::snRow("shopops_f_buyer_sn", filled, "buyer_sn");
    rows << d::amountRow("shopops_f_refund_amount", d::r::text(d::r::at(data, "amount")), unit,
                         "shopops_refund_view_amount");
    if (filled.contains("cap")) rows << d::amountRow("shopops_f_cap", d::r::text(filled.at("cap")), unit);
    d::addNote(rows, data);
    return rows;
}

// ---- merchant penalty ----

ShopPenaltySetup shopPenaltySetup(const Json& initial) {
    namespace d = shop_ops_form_rules_detail;
    ShopPenaltySetup s;
    s.fixedMerchant = shopOpsIdOf(initial, "merchantid");
    s.penaltyid = shopOpsIdOf(initial, "penaltyid");
    // Lifting needs a known penalty to lift, so it is offered only when the initial data names
    // one. This list is also what the collector accepts.
    for (const QString& op : kShopPenaltyOps)
        if (op != QLatin1String("lift") || !s.penaltyid.isEmpty()) s.ops << op;
    // Checked against the operations offered, not the full list: a prefilled "lift" without a
    // penalty id is ignored.
    if (const Json& op = d::r::at(initial, "op"); op.is_string() && s.ops.contains(d::r::text(op))) s.op = d::r::text(op);
    if (const Json& k = d::r::at(initial, "kind"); d::intIn(k, 1, 6)) s.kind = int(k.get<qint64>());
    if (const Json& e = d::r::at(initial, "end_ms"); e.is_number_integer()) s.endMs = e.get<qint64>();
    // The number becomes text because the field is edited as text; the collector parses and
    // range-checks it again.
    if (const Json& v = d::r::at(initial, "delta"); v.is_number_integer()) s.delta = QString::number(v.get<qint64>());
    if (const Json& c = d::r::at(initial, "code"); d::intIn(c, 31, 33)) s.code = int(c.get<qint64>());
    if (const Json& r = d::r::at(initial, "reason"); r.is_string() && kShopBanReasons.contains(d::r::text(r)))
        s.reason = d::r::text(r);
    s.note = d::r::text(d::r::at(initial, "note"));
    return s;
}

ShopOpsCollect shopPenaltyCollect(const ShopPenaltySetup& s, const ShopPenaltyValues& v, qint64 nowMs) {
    namespace d = shop_ops_form_rules_detail;
    ShopOpsErrors errors;
    const QString merchant = shopOpsId(Json(toStd(v.merchant.trimmed())));
    if (merchant.isEmpty()) errors.insert(QStringLiteral("merchantid"), QStringLiteral("shopops_err_merchantid"));
    // An operation that was not offered becomes empty, which adds the error below and skips every
    // branch, so no error appears for fields of an operation that is not in force.
    const QString op = s.ops.contains(v.op) ? v.op : QString();
    if (op.isEmpty()) errors.insert(QStringLiteral("op"), QStringLiteral("shopops_err_pick"));
    d::noteCheck(errors, v.note, false);
    Json data = Json::object();
    data["merchantid"] = toStd(merchant);
    data["op"] = toStd(op);
    if (op == QLatin1String("add")) {
        if (!v.kind || *v.kind < 1 || *v.kind > 6) errors.insert(QStringLiteral("kind"), QStringLiteral("shopops_err_pick"));
        // 0 stands for no end and passes. Any other time must lie strictly after nowMs: with nowMs
        // at 1000, 1000 is refused and 1001 passes.
        if (v.endMs != 0 && v.endMs <= nowMs) errors.insert(QStringLiteral("end_ms"), QStringLiteral("shopops_err_end_past"));
        data["kind"] = v.kind.value_or(0);
        data["end_ms"] = v.endMs;
    } else if (op == QLatin1String("lift")) {
        if (s.penaltyid.isEmpty()) errors.insert(QStringLiteral("op"), QStringLiteral("shopops_err_pick"));
        data["penaltyid"] = toStd(s.penaltyid);
    } else if (op == QLatin1String("adjust")) {
        bool ok = false;
        const QString typed = v.delta.trimmed();
        // ok stays false unless the pattern matches and the number fits, so the test below catches
        // both failures. "-12" gives -12; "+5", "0" and "101" all end in the delta error.
        const qint64 delta = d::matches(typed, "^-?[0-9]+\\z") ? typed.toLongLong(&ok) : 0;
        if (!ok || delta == 0 || delta < -100 || delta > 100)
            errors.insert(QStringLiteral("delta"), QStringLiteral("shopops_err_delta"));
        data["delta"] = delta;
    } else if (op == QLatin1String("verdict")) {
        if (!v.code || *v.code < 31 || *v.code > 33) errors.insert(QStringLiteral("code"), QStringLiteral("shopops_err_pick"));
        data["code"] = v.code.value_or(0);
    } else if (op == QLatin1String("ban")) {
        if (!kShopBanReasons.contains(v.reason)) errors.insert(QStringLiteral("reason"), QStringLiteral("shopops_err_pick"));
        data["reason"] = toStd(v.reason);
    }
    data["note"] = toStd(v.note.trimmed());
    return d::done(std::move(errors), std::move(data));
}

// The key is built from the operation only when that operation is known, so odd text in a filed
// request cannot form a key of its own.
QString shopPenaltyEffectKey(const QString& op) {
    return kShopPenaltyOps.contains(op) ? QStringLiteral("shopops_pen_effect_") + op : QStringLiteral("shopops_other");
}

// shopPenaltyRows chooses its tint separately with the same three results, so a change here does
// not reach the read-only view.
ShopOpsTint shopPenaltyEffectTint(const QString& op) {
    if (op == QLatin1String("lift")) return ShopOpsTint::neutral;
    if (op == QLatin1String("unban")) return ShopOpsTint::danger;
    return ShopOpsTint::warn;
}

QList<ShopOpsRow> shopPenaltyRows(const Json& data) {
    namespace d = shop_ops_form_rules_detail;
    const QString op = d::r::text(d::r::at(data, "op"));
    const Json filled = shopOpsServerFilled(data);
    QList<ShopOpsRow> rows;
    ShopOpsRow effect;
    effect.labelKey = QStringLiteral("shopops_f_notice");
    // The read-only view warns for every operation but the two that end a measure.
    const ShopOpsTint tint = op == QLatin1String("unban")  ? ShopOpsTint::danger
                             : op == QLatin1String("lift") ? ShopOpsTint::neutral
                                                           : ShopOpsTint::warn;
    effect.notice = ShopOpsNotice{shopPenaltyEffectKey(op), QStringLiteral("shopops_pen_view_effect"), tint};
    rows << effect;
    rows << d::execFail();
    rows << d::line("shopops_f_merchantid", shopOpsIdOf(data, "merchantid"), true);
    d::addStore(rows, filled);
    rows << d::line("shopops_f_pen_op", shopOpsPenaltyOpText(op));
    if (op == QLatin1String("add")) {
        rows << d::line("shopops_f_pen_kind", shopPenaltyText(d::viewInt(d::r::at(data, "kind"))));
        const qint64 end = d::viewInt(d::r::at(data, "end_ms"));
        // 0, a negative number and text that does not read all show as no end, since viewInt turns
        // unreadable text into 0.
        if (end < 1)
            rows << d::keyLine("shopops_f_pen_end", QStringLiteral("shopops_pen_no_end"));
        else
            rows << d::line("shopops_f_pen_end", localTimeText(end));
    } else if (op == QLatin1String("lift")) {
        rows << d::line("shopops_f_penaltyid", shopOpsIdOf(data, "penaltyid"), true);
    } else if (op == QLatin1String("adjust")) {
        const qint64 delta = d::viewInt(d::r::at(data, "delta"));
        // QString::number writes the minus but no plus, so the plus is added here: 5 shows as
        // "+5", -5 as "-5" and 0 as "0".
        rows << d::line("shopops_f_pen_delta", (delta > 0 ? QStringLiteral("+") : QString()) + QString::number(delta));
    } else if (op == QLatin1String("verdict")) {
        rows << d::line("shopops_f_pen_code", shopOpsVerdictCodeText(d::viewInt(d::r::at(data, "code"))));
    } else if (op == QLatin1String("ban")) {
        rows << d::line("shopops_f_ban_reason", shopOpsBanReasonText(d::r::text(d::r::at(data, "reason"))));
    }
    d::addNote(rows, data);
    return rows;
}

// ---- settlement hold ----

ShopSettleHoldSetup shopSettleHoldSetup(const Json& initial) {
    namespace d = shop_ops_form_rules_detail;
    ShopSettleHoldSetup s;
    // Every action other than "release", including a missing one, opens the form as a new hold.
    s.release = d::r::text(d::r::at(initial, "action")) == QLatin1String("release");
    s.holdid = shopOpsIdOf(initial, "holdid");
    s.fixedMerchant = shopOpsIdOf(initial, "merchantid");
    const Json ctx = shopOpsCtxOf(initial);
    const Json& cause = d::r::at(ctx, "cause");
    s.cause = cause.is_number_integer() ? cause.get<qint64>() : 0;
    s.asset = d::r::text(d::r::at(initial, "asset"));
    // A prefilled asset starts the form in its single-asset mode; without one the hold covers all
    // assets.
    s.oneAsset = !s.asset.isEmpty();
    s.note = d::r::text(d::r::at(initial, "note"));
    // A plain flag here, not an error key. A release has to name both the hold and its merchant,
    // while a new hold is never blocked because its merchant can be typed.
    s.blocked = s.release && (s.holdid.isEmpty() || s.fixedMerchant.isEmpty());
    return s;
}

std::optional<QString> shopOpsHoldAssetError(const QString& asset) {
    // Tested first so that a code in the colon form gets its own message instead of the general
    // one for a malformed asset.
    if (asset.contains(QLatin1Char(':'))) return QStringLiteral("shopops_err_hold_crypto");
    if (!shopOpsHoldAssetOk(asset)) return QStringLiteral("shopops_err_hold_asset");
    return std::nullopt;
}

ShopOpsCollect shopSettleHoldCollect(const ShopSettleHoldSetup& s, const ShopSettleHoldValues& v) {
    namespace d = shop_ops_form_rules_detail;
    if (s.blocked) return {};
    ShopOpsErrors errors;
    // A release takes the merchant from the setup and ignores what was typed, so the hold id and
    // the merchant stay the pair the form was opened with.
    const QString merchant = s.release ? s.fixedMerchant : shopOpsId(Json(toStd(v.merchant.trimmed())));
    if (merchant.isEmpty()) errors.insert(QStringLiteral("merchantid"), QStringLiteral("shopops_err_merchantid"));
    d::noteCheck(errors, v.note, true);
    QString asset;
    if (!s.release && v.oneAsset) {
        // Upper-cased before the check, so " usd " is accepted or refused as "USD" and is sent in
        // that form.
        asset = v.asset.trimmed().toUpper();
        if (const auto e = shopOpsHoldAssetError(asset)) errors.insert(QStringLiteral("asset"), *e);
    }
    Json data = Json::object();
    data["merchantid"] = toStd(merchant);
    if (s.release) {
        data["action"] = "release";
        data["holdid"] = toStd(s.holdid);
    } else {
        data["action"] = "hold";
        // Left empty when the hold is not limited to one asset; shopSettleHoldRows reads the empty
        // text back as the scope over all assets.
        data["asset"] = toStd(asset);
    }
    data["note"] = toStd(v.note.trimmed());
    return d::done(std::move(errors), std::move(data));
}

QList<ShopOpsRow> shopSettleHoldRows(const Json& data) {
    namespace d = shop_ops_form_rules_detail;
    const bool release = d::r::text(d::r::at(data, "action")) == QLatin1String("release");
    const Json filled = shopOpsServerFilled(data);
    // The cause is the sign that the server described the hold being released. Without it the rows
    // show a notice to check the hold and leave out cause and scope.
    const bool hasCause = filled.contains("hold_cause");
    QList<ShopOpsRow> rows;
    rows << d::notice(release ? "shopops_hold_effect_release" : "shopops_hold_effect_hold", "shopops_hold_view_effect",
                      ShopOpsTint::warn);
    if (release && !hasCause) rows << d::notice("shopops_hold_view_check", "shopops_hold_view_check", ShopOpsTint::warn);
    rows << d::execFail();
    rows << d::line("shopops_f_merchantid", shopOpsIdOf(data, "merchantid"), true);
    rows << d::keyLine("shopops_f_hold_action",
                       release ? QStringLiteral("shopops_hold_action_release") : QStringLiteral("shopops_hold_action_hold"));
    if (release) {
        rows << d::line("shopops_f_holdid", shopOpsIdOf(data, "holdid"), true);
        if (hasCause) {
            // get() needs no type test here: shopOpsServerFilled lets hold_cause through only as
            // an integer from 1 to 6.
            const qint64 cause = filled.at("hold_cause").get<qint64>();
            rows << d::line("shopops_f_cause", adminShopHoldCauseText(cause));
            if (filled.contains("hold_asset"))
                rows << d::line("shopops_f_hold_scope", d::r::text(filled.at("hold_asset")), true);
            else
                rows << d::keyLine("shopops_f_hold_scope", QStringLiteral("shopops_hold_scope_all"));
            // Each cause but 2 adds one more warning, whose text depends on ban_hold; a missing
            // ban_hold counts as false.
            if (cause != 2) {
                const bool ban = filled.contains("ban_hold") && filled.at("ban_hold").get<bool>();
                rows << d::notice(ban ? "shopops_hold_view_ban" : "shopops_hold_system_warn", "shopops_hold_view_system",
                                  ShopOpsTint::warn);
            }
        }
    } else {
        // For a new hold the scope comes from the submitted field itself, not from hold_asset,
        // which is read only for a release.
        const QString asset = d::r::text(d::r::at(data, "asset"));
        if (asset.isEmpty())
            rows << d::keyLine("shopops_f_hold_scope", QStringLiteral("shopops_hold_scope_all"));
        else
            rows << d::line("shopops_f_hold_scope", asset, true);
    }
    d::addNote(rows, data);
    return rows;
}

}  // namespace zk
