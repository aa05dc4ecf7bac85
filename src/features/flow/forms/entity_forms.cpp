/*
 * Turns the stored codes, kinds and policy values of entity and KYC requests into display text,
 * and checks typed policy input into request data. The label functions and the view builders only
 * read, while checkEntityPolicy builds the data from the number table, parseRemindDays and the
 * JSON readers. The table of entityPolicyNumbers drives both that check and entityPolicyView, so a
 * key added there takes part in both. No state is kept beyond constant statics, and a JSON field
 * that is missing or of the wrong type is read as null, none or empty.
 */
#include "features/flow/forms/entity_forms.h"

#include "core/json.h"
#include "core/translator.h"
#include "features/flow/forms/flow_form_values.h"
#include "models/flow/common/flow_read.h"
#include "widgets/dict_service.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zk {

namespace entity_forms_detail {

QString n(qint64 v) { return QString::number(v); }

// The result refers into map or to one shared null, so map must outlive it. A map that is no
// object also gives the null, which lets calls be chained through missing levels.
const Json& at(const Json& map, const char* key) {
    static const Json none;
    if (!map.is_object()) return none;
    const auto it = map.find(key);
    return it == map.end() ? none : *it;
}

// Returns a copy, unlike at, so nested calls may pass a temporary map. Null, an array or a scalar
// under key becomes an empty object.
Json mapAt(const Json& map, const char* key) {
    const Json& v = at(map, key);
    return v.is_object() ? v : Json::object();
}

// checkEntityPolicy compares two day lists through this text, so order counts: 30,7 and 7,30
// differ.
QString joined(const QList<qint64>& days, const QString& sep) {
    QStringList out;
    for (qint64 d : days) out.append(QString::number(d));
    return out.join(sep);
}

}  // namespace entity_forms_detail

QString kycRejectCodeLabel(int code) {
    // The range check keeps an unknown code from becoming part of a translation key: 7 is shown as
    // plain "7".
    if (code >= 1 && code <= 6) return tr(QStringLiteral("admin_kyc_reject_") + QString::number(code));
    return QString::number(code);
}

QString kycRejectRedoText(int code) {
    return tr(code == 6 ? QStringLiteral("admin_kyc_redo_face") : QStringLiteral("admin_kyc_redo_doc"));
}

std::optional<QString> entityRejectCodeLabel(int code) {
    if (code >= 1 && code <= 9) return tr(QStringLiteral("entity_reject_") + QString::number(code));
    return std::nullopt;
}

QString entityRevokeCodeLabel(qint64 code) {
    if (code >= 1 && code <= 4) return tr(QStringLiteral("entity_revoke_code_") + QString::number(code));
    return QString::number(code);
}

QString entityKindName(qint64 kind, const DictService* dicts) {
    if (dicts) {
        if (const auto tree = dicts->tree(QStringLiteral("entity_doc"))) {
            const QString flag = QStringLiteral("type:") + QString::number(kind);
            for (const DictItem& item : tree->items) {
                // The flag must equal a whole entry, so kind 1 does not pick an item flagged
                // "type:12".
                if (item.flags.contains(flag)) return item.name;
            }
        }
    }
    return tr(QStringLiteral("entity_kind_n"), {{QStringLiteral("n"), QString::number(kind)}});
}

bool entitySnOk(const QString& sn) {
    // Anchored at both ends, so the whole text counts: "120" passes, "0120" and "120 " fail.
    // Callers therefore trim first.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,19}")));
    return re.match(sn).hasMatch();
}

QString entityRegnoTail(const QString& mask) {
    // Tied to the start, so marks after the first other character stay: "** 12*4" becomes "12*4".
    static const QRegularExpression lead(QStringLiteral("^[*•·\\s]+"));
    QString out = mask;
    return out.remove(lead);
}

QString entityLineLabel(const AdminEntityLine& line, const DictService* dicts) {
    // The name carried by the line wins; the dictionary is asked only when it is empty.
    const QString kind = line.etypeName.isEmpty() ? entityKindName(line.etype, dicts) : line.etypeName;
    return kind + QStringLiteral(" · ") + line.nameMask;
}

std::optional<int> entityRevokeCodeOf(const Json& value) {
    // A number or its text is accepted, so 3 and "3" both give 3. What cannot be read becomes 0,
    // which the range check below turns into none.
    const qint64 code = value.is_number() ? formIntOf(value).value_or(0) : formIntOfText(flow_read::textOf(value)).value_or(0);
    return code >= 1 && code <= 4 ? std::optional<int>(static_cast<int>(code)) : std::nullopt;
}

QList<FlowField> entityRevokeView(const Json& data) {
    const Json& c = entity_forms_detail::at(data, "code");
    // Read as in entityRevokeCodeOf but without its range check, so a saved 9 is still shown as
    // "9" and an unreadable code as "0".
    const qint64 code = c.is_number() ? formIntOf(c).value_or(0) : formIntOfText(flow_read::textOf(c)).value_or(0);
    return {
        {tr(QStringLiteral("entrv_sn")), flowText(data, "sn"), false, true},
        {tr(QStringLiteral("entrv_lineid")), flowText(data, "lineid"), false, true},
        {tr(QStringLiteral("entrv_code")), entityRevokeCodeLabel(code)},
        {tr(QStringLiteral("entrv_note")), flowText(data, "note"), true},
    };
}

const QList<EntityPolicyNumber>& entityPolicyNumbers() {
    // Each row is key, default, lowest and highest value, both bounds included: draft_ttl_days
    // defaults to 30 and takes 1 to 365. The row order is also the order in which entityPolicyView
    // shows them.
    static const QList<EntityPolicyNumber> all = {
        {"entities_per_person", 3, 1, 20}, {"accounts_per_entity", 1, 1, 5},  {"renew_before_days", 60, 0, 180},
        {"draft_ttl_days", 30, 1, 365},    {"file_keep_days", 180, 30, 3650}, {"submit_per_day", 3, 1, 20},
        {"probe_per_day", 5, 1, 20},       {"submit_ip_per_hour", 10, 1, 100}, {"detail_view_per_hour", 60, 10, 600},
        {"files_max", 4, 1, 8},
    };
    return all;
}

std::optional<QList<int>> parseRemindDays(const QString& text) {
    static const QRegularExpression sep(QStringLiteral("[,，、\\s]+"));
    // Skipping empty parts lets "30,, 7 " count as two days, while text made only of separators
    // gives none.
    const QStringList parts = text.split(sep, Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 3) return std::nullopt;
    QList<int> out;
    for (const QString& p : parts) {
        const auto v = formIntOfText(p);
        // The sign is tested on the text because the parsed number no longer shows it: "+7" is
        // refused although 7 is in range.
        if (!v || p.startsWith(u'+') || p.startsWith(u'-') || *v < 1 || *v > 365) return std::nullopt;
        // Each day must be below the one before, so "30,7,1" passes while "7,30" and the duplicate
        // "7,7" fail.
        if (!out.isEmpty() && *v >= out.last()) return std::nullopt;
        out.append(static_cast<int>(*v));
    }
    return out;
}

QStringList entityPolicyNatures(const QStringList& keys, const DictService* dicts) {
    // Admits kinds 1 to 99 as the whole flag; "type:0" and "type:100" are passed over.
    static const QRegularExpression type(QRegularExpression::anchoredPattern(QStringLiteral("type:([1-9][0-9]?)")));
    QStringList out;
    if (dicts) {
        if (const auto tree = dicts->tree(QStringLiteral("entity_doc"))) {
            for (const DictItem& item : tree->items) {
                for (const QString& f : item.flags) {
                    const auto m = type.match(f);
                    if (m.hasMatch() && !out.contains(m.captured(1))) out.append(m.captured(1));
                }
            }
        }
    }
    // Keys come after the dictionary, so a kind that only the policy or an earlier request holds
    // is still listed.
    for (const QString& k : keys) {
        if (entityKindKeyOk(k) && !out.contains(k)) out.append(k);
    }
    // Compared as numbers because text order would put "10" before "2".
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return out;
}

std::optional<qint64> entityPolicyIntOf(const Json& value) {
    if (value.is_number_integer()) return formIntOf(value);
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 30.0 gives 30 and 30.5 gives none. The size bound comes before the cast because
        // converting a double outside the range of qint64 is undefined.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e18) return static_cast<qint64>(d);
    }
    return std::nullopt;
}

std::optional<QList<qint64>> entityPolicyIntListOf(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    QList<qint64> out;
    for (const Json& e : value) {
        const auto v = entityPolicyIntOf(e);
        // One unreadable element voids the whole list, so a caller never works with a shortened
        // one.
        if (!v) return std::nullopt;
        out.append(*v);
    }
    return out;
}

// Collects the errors of all fields in one pass and builds a "set" that holds only what differs
// from the policy in force. Data is filled only when there is no error.
FormCheck checkEntityPolicy(const AdminEntityConfig* policy, const EntityPolicyInput& in) {
    namespace d = entity_forms_detail;
    FormCheck out;
    if (!policy) {
        out.errors.insert(QStringLiteral("_"), tr(QStringLiteral("entpol_err_noconfig")));
        return out;
    }
    Json set = Json::object();
    for (const EntityPolicyNumber& f : entityPolicyNumbers()) {
        const QString key = QString::fromLatin1(f.key);
        const QString t = in.numbers.value(key).trimmed();
        // A blank field means no change to that number, not zero and not the default.
        if (t.isEmpty()) continue;
        const auto v = formIntOfText(t);
        if (!v || t.startsWith(u'+') || t.startsWith(u'-') || *v < f.lo || *v > f.hi) {
            out.errors.insert(key, tr(QStringLiteral("entpol_err_range"),
                                      {{QStringLiteral("lo"), d::n(f.lo)}, {QStringLiteral("hi"), d::n(f.hi)}}));
            continue;
        }
        // With files_max at 4 in force, typing "4" adds nothing, "6" adds 6, and "9" was already
        // refused above since the limit is 8. If the policy has no readable number here, the typed
        // one is always added.
        const auto now = entityPolicyIntOf(d::at(policy->value, f.key));
        if (!now || *now != *v) set[f.key] = *v;
    }
    const QString remind = in.remindDays.trimmed();
    if (!remind.isEmpty()) {
        const auto days = parseRemindDays(remind);
        if (!days) {
            out.errors.insert(QStringLiteral("remind_days"), tr(QStringLiteral("entpol_err_remind")));
        } else {
            QList<qint64> wanted(days->begin(), days->end());
            // A missing or unreadable list counts as empty. It then differs from any accepted
            // input, which has at least one day.
            const QList<qint64> now = entityPolicyIntListOf(d::at(policy->value, "remind_days")).value_or(QList<qint64>());
            if (d::joined(wanted, QStringLiteral(",")) != d::joined(now, QStringLiteral(","))) {
                Json list = Json::array();
                for (int v : *days) list.push_back(v);
                set["remind_days"] = list;
            }
        }
    }
    const QMap<QString, bool> open = policy->shopOpen();
    bool changed = false;
    for (const auto& [kind, on] : in.shopOpen) {
        // A kind the policy does not mention counts as open, so switching it off is a change and
        // leaving it on is none.
        if (open.value(kind, true) != on) changed = true;
    }
    if (changed) {
        Json shop = Json::object();
        // One changed switch sends every switch of the input, not just the changed one.
        for (const auto& [kind, on] : in.shopOpen) shop[kind.toStdString()] = on;
        set["require"] = Json{{"shop_open", shop}};
    }
    // Reported only when no field is wrong, since a refused number also leaves "set" empty and has
    // its own error.
    if (set.empty() && out.errors.isEmpty()) out.errors.insert(QStringLiteral("_"), tr(QStringLiteral("entpol_err_empty")));
    const QString reason = in.reason.trimmed();
    // The reason is required, and its length is counted in code points, so a character outside the
    // basic plane counts once and not as two UTF-16 units.
    if (reason.isEmpty() || codePointCount(reason) > 200)
        out.errors.insert(QStringLiteral("reason"), tr(QStringLiteral("entpol_err_reason")));
    if (out.errors.isEmpty()) out.data = Json{{"set", set}, {"reason", reason.toStdString()}};
    return out;
}

// Shows only the keys the request sets, in table order, then the reminder days, the kinds and last
// the reason, which always has a row.
QList<FlowField> entityPolicyView(const Json& data, const DictService* dicts) {
    namespace d = entity_forms_detail;
    const Json set = d::mapAt(data, "set");
    const Json shop = d::mapAt(d::mapAt(set, "require"), "shop_open");
    QList<FlowField> rows;
    for (const EntityPolicyNumber& f : entityPolicyNumbers()) {
        const Json& v = d::at(set, f.key);
        if (v.is_null()) continue;
        // The row gives the requested value together with the default from the table, not the
        // value in force.
        rows.append({tr(QStringLiteral("entpol_") + QString::fromLatin1(f.key)),
                     tr(QStringLiteral("entpol_view"),
                        {{QStringLiteral("v"), flow_read::textOf(v)}, {QStringLiteral("d"), d::n(f.def)}})});
    }
    const Json& remind = d::at(set, "remind_days");
    if (remind.is_array()) {
        QStringList days;
        for (const Json& e : remind) days.append(flow_read::textOf(e));
        rows.append({tr(QStringLiteral("entpol_remind_days")), days.join(QStringLiteral(", "))});
    }
    QStringList kinds;
    for (auto it = shop.begin(); it != shop.end(); ++it) {
        const QString k = toQString(it.key());
        if (entityKindKeyOk(k)) kinds.append(k);
    }
    // Sorted by number so that kind 2 comes before kind 10.
    std::sort(kinds.begin(), kinds.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (const QString& k : kinds) {
        const Json& v = shop.at(k.toStdString());
        // Only a boolean true reads as on; any other type is shown as off.
        rows.append({tr(QStringLiteral("entpol_req_view"), {{QStringLiteral("k"), entityKindName(k.toInt(), dicts)}}),
                     tr(v.is_boolean() && v.get<bool>() ? QStringLiteral("entpol_req_on") : QStringLiteral("entpol_req_off"))});
    }
    rows.append({tr(QStringLiteral("entpol_reason")), flowText(data, "reason"), true});
    return rows;
}

}  // namespace zk
