/*
 * Reads the editing rule out of a dictionary's detail and uses it to split a node's flag texts
 * into typed values and to join them again. The rule and the layer decide which kinds are
 * recognised, so parsing and composing must be given the same pair; texts that are not recognised
 * travel along as extra. Applying edited values parses the stored flags again and rewrites them
 * only on a real difference. The checks work on the parsed values and return error keys by field.
 */
#include "models/staff/admin/dict_flags.h"

#include "core/json.h"
#include "core/translator.h"
#include "models/flow/common/flow_read.h"

namespace zk {

namespace dict_flags_detail {

const QString kType = QStringLiteral("type:");
const QString kProof = QStringLiteral("proof:");
const QString kBadge = QStringLiteral("badge:");
const QString kNoexp = QStringLiteral("noexp");
const QString kCountry = QStringLiteral("country:");
const QString kRegistry = QStringLiteral("registry:");

// At most 18 digits always fit a qint64, whose largest value has 19. The end anchor \z also
// refuses a trailing line break, which $ would let through. "+5" and "007" are accepted and read
// as 5 and 7.
std::optional<qint64> integerText(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]{1,18}\\z"));
    if (!re.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace dict_flags_detail

std::optional<DictFlagRule> DictFlagRule::fromDetail(const Json& detail) {
    namespace d = dict_flags_detail;
    if (!detail.is_object()) return std::nullopt;
    const Json editable = detail.value("flags_editable", Json());
    const Json rule = detail.value("flag_rule", Json());
    // The flag must be the boolean true; a 1 or "true" does not make the dictionary editable.
    if (!editable.is_boolean() || !editable.get<bool>() || !rule.is_object()) return std::nullopt;
    DictFlagRule out;
    for (auto it = rule.begin(); it != rule.end(); ++it) {
        const auto layer = d::integerText(toQString(it.key()));
        // The range is checked before the cast to int below. One bad layer key or one value that
        // is not a list voids the whole rule.
        if (!layer || *layer < 1 || *layer > 1000000 || !it.value().is_array()) return std::nullopt;
        QStringList keys;
        for (const Json& k : it.value()) {
            if (k.is_string() && !k.get<std::string>().empty()) keys.append(toQString(k.get<std::string>()));
        }
        // A layer left without usable keys is not stored, so a rule made only of empty lists ends
        // as none.
        if (!keys.isEmpty()) out.layers.insert(static_cast<int>(*layer), keys);
    }
    if (out.layers.isEmpty()) return std::nullopt;
    const Json proofs = detail.value("proofs", Json());
    if (proofs.is_array()) {
        for (const Json& p : proofs) {
            if (p.is_string() && !p.get<std::string>().empty()) out.proofs.append(toQString(p.get<std::string>()));
        }
    }
    return out;
}

// The key is the kind's full prefix with its colon, such as "type:"; only "noexp" has none. A
// layer the rule does not name allows nothing.
bool DictFlagRule::allows(int layer, const QString& key) const {
    const auto it = layers.constFind(layer);
    return it != layers.constEnd() && it->contains(key);
}

// Only the six kinds known here count: a layer that lists nothing but unknown keys is not
// editable.
bool DictFlagRule::editsLayer(int layer) const {
    namespace d = dict_flags_detail;
    for (const QString& key : {d::kType, d::kProof, d::kBadge, d::kNoexp, d::kCountry, d::kRegistry}) {
        if (allows(layer, key)) return true;
    }
    return false;
}

// Each flag goes to the first branch that takes it and otherwise to extra. With type and badge
// allowed, ["x", "badge:0", "type:3"] gives type 3, no badge and extra ["x"].
DictFlagValues DictFlagValues::parse(const QStringList& flags, const DictFlagRule& rule, int layer) {
    namespace d = dict_flags_detail;
    const bool type = rule.allows(layer, d::kType), proof = rule.allows(layer, d::kProof),
               badge = rule.allows(layer, d::kBadge), noexp = rule.allows(layer, d::kNoexp),
               country = rule.allows(layer, d::kCountry), registry = rule.allows(layer, d::kRegistry);
    DictFlagValues v;
    for (const QString& f : flags) {
        // Only the first readable type is taken. A second one, or a text such as "type:abc", falls
        // through to extra and so is not lost.
        if (type && !v.type && f.startsWith(d::kType)) {
            if (const auto n = d::integerText(f.mid(d::kType.size()))) {
                v.type = n;
                continue;
            }
        }
        if (proof && v.proof.isEmpty() && f.startsWith(d::kProof)) {
            v.proof = f.mid(d::kProof.size());
            continue;
        }
        if (badge && !v.badge && f == QStringLiteral("badge:1")) {
            v.badge = true;
            continue;
        }
        // No badge is already the default, so the text is dropped here; on a layer without the
        // badge kind it stays in extra.
        if (badge && f == QStringLiteral("badge:0")) continue;
        if (noexp && f == d::kNoexp) {
            v.noexp = true;
            continue;
        }
        if (country && f.startsWith(d::kCountry)) {
            const QString code = f.mid(d::kCountry.size());
            if (!v.countries.contains(code)) v.countries.append(code);
            continue;
        }
        if (registry && v.registry.isEmpty() && f.startsWith(d::kRegistry)) {
            v.registry = f.mid(d::kRegistry.size());
            continue;
        }
        v.extra.append(f);
    }
    return v;
}

// Writes the kinds in a fixed order with extra last, whatever the stored order was: type 3 with
// extra ["x"] gives ["type:3", "x"]. A value whose kind the layer does not allow is left out.
QStringList DictFlagValues::compose(const DictFlagRule& rule, int layer) const {
    namespace d = dict_flags_detail;
    QStringList out;
    if (rule.allows(layer, d::kType) && type) out.append(d::kType + QString::number(*type));
    if (rule.allows(layer, d::kProof) && !proof.isEmpty()) out.append(d::kProof + proof);
    if (rule.allows(layer, d::kBadge) && badge) out.append(QStringLiteral("badge:1"));
    if (rule.allows(layer, d::kNoexp) && noexp) out.append(d::kNoexp);
    if (rule.allows(layer, d::kCountry)) {
        for (const QString& c : countries) out.append(d::kCountry + c);
    }
    if (rule.allows(layer, d::kRegistry) && !registry.isEmpty()) out.append(d::kRegistry + registry);
    out.append(extra);
    return out;
}

bool DictFlagValues::sameAs(const DictFlagValues& other) const {
    return type == other.type && proof == other.proof && badge == other.badge && noexp == other.noexp &&
           registry == other.registry && QSet<QString>(countries.begin(), countries.end()) ==
                                             QSet<QString>(other.countries.begin(), other.countries.end()) &&
           extra == other.extra;
}

QStringList dictFlagsApply(const QStringList& flags, const DictFlagValues& values, const DictFlagRule& rule,
                           int layer) {
    // Composing can reorder or respell flags, for instance "type:007" to "type:7", so unchanged
    // values must return the stored list itself; otherwise opening and saving a node would count
    // as an edit.
    if (DictFlagValues::parse(flags, rule, layer).sameAs(values)) return flags;
    return values.compose(rule, layer);
}

QStringList dictFlagsNormalize(const QStringList& flags) {
    QStringList out;
    for (const QString& f : flags) {
        if (f != QStringLiteral("badge:0")) out.append(f);
    }
    return out;
}

std::optional<QSet<qint64>> dictFlagsInUseIds(const Json& refusal) {
    if (!refusal.is_object()) return std::nullopt;
    const Json args = refusal.value("args", Json());
    if (!args.is_object()) return std::nullopt;
    const Json ids = args.value("ids", Json());
    if (!ids.is_array()) return std::nullopt;
    QSet<qint64> out;
    for (const Json& id : ids) {
        // Ids may come as integers, doubles or digit texts: [12, 12.0, " 12 "] gives the single id
        // 12.
        if (id.is_number_integer()) {
            out.insert(id.get<qint64>());
        } else if (id.is_number()) {
            const double n = id.get<double>();
            // The bounds lie just inside the 64-bit range, which keeps the cast defined. The
            // negated form also refuses NaN, for which both comparisons are false.
            if (!(n > -9.2e18 && n < 9.2e18)) return std::nullopt;
            out.insert(static_cast<qint64>(n));
        } else {
            const auto n = dict_flags_detail::integerText(flow_read::textOf(id).trimmed());
            if (!n) return std::nullopt;
            out.insert(*n);
        }
    }
    return out;
}

QMap<QString, QString> dictFlagCheck(const DictFlagValues& values, const DictFlagRule& rule, int layer,
                                     bool typeFree, const QSet<qint64>& takenTypes) {
    namespace d = dict_flags_detail;
    QMap<QString, QString> out;
    // Type and proof are checked only on a new top-level node; for an existing one they are not
    // looked at.
    if (layer == 1 && typeFree) {
        if (rule.allows(1, d::kType)) {
            // A missing type gets the range error too. The duplicate check comes second, so the
            // field has one error at most: 1 and 100 are out of range, 2 and 99 are allowed unless
            // taken.
            if (!values.type || *values.type < 2 || *values.type > 99) {
                out.insert(QStringLiteral("type"), QStringLiteral("dict_flag_type_range"));
            } else if (takenTypes.contains(*values.type)) {
                out.insert(QStringLiteral("type"), QStringLiteral("dict_flag_type_dup"));
            }
        }
        if (rule.allows(1, d::kProof) && (values.proof.isEmpty() || !rule.proofs.contains(values.proof))) {
            out.insert(QStringLiteral("proof"), QStringLiteral("dict_flag_proof_pick"));
        }
    }
    // An empty registry is allowed; only a given one must match the pattern.
    if (layer == 2 && rule.allows(2, d::kRegistry) && !values.registry.isEmpty() &&
        !dictRegistryRe().match(values.registry).hasMatch()) {
        out.insert(QStringLiteral("registry"), QStringLiteral("dict_flag_registry_bad"));
    }
    return out;
}

// A proof kind without a translation here is shown by its raw name.
QString dictProofLabel(const QString& proof) {
    if (proof == QStringLiteral("kyc")) return tr(QStringLiteral("dict_flag_proof_kyc"));
    if (proof == QStringLiteral("doc")) return tr(QStringLiteral("dict_flag_proof_doc"));
    return proof;
}

const QRegularExpression& dictRegistryRe() {
    static const QRegularExpression re(QStringLiteral("^[a-z0-9_-]{1,32}\\z"));
    return re;
}

}  // namespace zk
