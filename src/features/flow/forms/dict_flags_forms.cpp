/*
 * Checks the approval form for changed dictionary flags and builds the data it sends.
 * checkDictFlags relies on dictFlagsReady for the shape of what the editor handed over, then tests
 * the reason and the size; the other functions read node names and items leniently.
 */
#include "features/flow/forms/dict_flags_forms.h"

#include "core/json.h"
#include "core/translator.h"
#include "features/flow/forms/flow_form_values.h"

namespace zk {

qsizetype dictFlagsFormBytes(const Json& map) { return jsonBytes(map).size(); }

QString dictFlagsLabel(const Json& names, qint64 id) {
    // Only the language part counts: "zh_CN" becomes "zh".
    const QString present = presentLanguageCode().section(u'_', 0, 0).toLower();
    const std::string key = QString::number(id).toStdString();
    for (const QString& lang : {present.isEmpty() ? QStringLiteral("zh") : present, QStringLiteral("zh"), QStringLiteral("default")}) {
        if (!names.is_object()) break;
        const auto m = names.find(lang.toStdString());
        // A missing language, like an empty name below, moves on to the next candidate.
        if (m == names.end() || !m->is_object()) continue;
        const auto n = m->find(key);
        if (n != m->end() && n->is_string() && !n->get<std::string>().empty()) return toQString(n->get<std::string>());
    }
    return QStringLiteral("#") + QString::number(id);
}

Json dictFlagsItemsOf(const Json& value) {
    if (!value.is_object()) return Json::array();
    const auto it = value.find("items");
    return it != value.end() && it->is_array() ? *it : Json::array();
}

bool dictFlagsReady(const Json& initial) {
    if (!initial.is_object()) return false;
    const auto obj = [&](const char* k) { return initial.contains(k) && initial.at(k).is_object(); };
    return !flowText(initial, "dict").isEmpty() && obj("data") && obj("names") && !flowText(initial, "base").isEmpty();
}

FormCheck checkDictFlags(const Json& initial, const QString& reason) {
    FormCheck out;
    // Also protects the at calls below, which throw on a missing key.
    if (!dictFlagsReady(initial)) return out;
    const QString r = reason.trimmed();
    // Counted in code points after trimming: 200 pass, 201 do not.
    if (r.isEmpty() || codePointCount(r) > 200) out.errors.insert(QStringLiteral("reason"), zk::tr(QStringLiteral("dict_flags_err_reason")));
    Json data{{"dict", flowText(initial, "dict").toStdString()},
              {"base", flowText(initial, "base").toStdString()},
              {"data", initial.at("data")},
              {"names", initial.at("names")},
              {"reason", r.toStdString()}};
    // Measures the whole request, reason included, and only once the reason itself is valid.
    // Exactly 16384 bytes still pass.
    if (out.errors.isEmpty() && dictFlagsFormBytes(data) > kDictFlagsMaxBytes)
        out.errors.insert(QStringLiteral("reason"), zk::tr(QStringLiteral("dict_flags_err_size")));
    if (out.errors.isEmpty()) out.data = std::move(data);
    return out;
}

}  // namespace zk
