#include "models/staff/shop_ops/shop_json_canon.h"

#include "core/json.h"
#include "core/translator.h"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zk {

namespace shop_json_canon_detail {

// text as a JSON string, quoted and escaped as the server writes it, appended to out.
void appendJsonString(QString& out, const QString& text);

constexpr double kTwo53 = 9007199254740992.0;
constexpr double kTwo63 = 9223372036854775808.0;

// ECMAScript's Number-to-String of a finite value that is not a small whole
// number; a whole value written out in decimal keeps ".0".
QString ecmaNumber(double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string sci(buf, r.ptr);
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int k = int(digits.size());
    const int n = std::stoi(sci.substr(e + 1)) + 1;
    std::string out;
    if (k <= n && n <= 21) {
        out = digits + std::string(std::size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, std::size_t(n)) + '.' + digits.substr(std::size_t(n));
    } else if (-6 < n && n <= 0) {
        out = "0." + std::string(std::size_t(-n), '0') + digits;
    } else {
        const int exp = n - 1;
        out = digits.substr(0, 1);
        if (k > 1) out += '.' + digits.substr(1);
        out += exp < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exp));
    }
    if (value < 0) out.insert(out.begin(), '-');
    return QString::fromLatin1(out);
}

// Whether a JSON number literal's magnitude is below one, judged on its digits
// and exponent rather than a double (which has already overflowed or underflowed).
bool belowOne(const QByteArray& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == '-') ++i;
    // Decimal exponent of the first significant digit, before the literal's own exponent.
    qint64 lead = 0;
    bool seen = false;
    bool fraction = false;
    for (; i < n && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.') {
            fraction = true;
        } else if (!seen && c == '0') {
            if (fraction) --lead;
        } else if (!seen) {
            seen = true;
            lead = fraction ? lead - 1 : 0;
        } else if (!fraction) {
            ++lead;
        }
    }
    if (!seen) return true;
    qint64 exp = 0;
    bool negative = false;
    if (i < n) ++i;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Saturate: a billion-digit exponent decides the same as a huge one.
    for (; i < n; ++i) exp = std::min<qint64>(exp * 10 + (text[i] - '0'), qint64(1) << 40);
    return lead + (negative ? -exp : exp) < 0;
}

QString canonNumber(const QString& literal) {
    const QByteArray text = literal.toLatin1();
    const char* begin = text.constData();
    const char* end = begin + text.size();
    const bool integral = !text.contains('.') && !text.contains('e') && !text.contains('E');
    if (integral) {
        qint64 whole = 0;
        const auto r = std::from_chars(begin, end, whole);
        if (r.ec == std::errc() && r.ptr == end) {
            if (std::fabs(double(whole)) < kTwo53) return QString::number(whole);
            return literal;
        }
    }
    double value = 0;
    const auto r = std::from_chars(begin, end, value);
    if (r.ptr != end) return literal;
    if (r.ec == std::errc::result_out_of_range) {
        // Past the range of a double: too large stays as written, too small is zero.
        if (!belowOne(text)) return literal;
        value = 0;
    } else if (r.ec != std::errc()) {
        return literal;
    }
    if (!std::isfinite(value)) return literal;
    const bool inRange = value >= -kTwo63 && value < kTwo63;
    const bool whole = inRange && std::trunc(value) == value;
    if (whole && std::fabs(value) < kTwo53) return QString::number(qint64(value));
    if (!whole) return ecmaNumber(value);
    return literal;
}

// A member's key, empty for none, without a copy.
const QString& keyOf(const JNode& node) {
    static const QString kNone;
    return node.key ? *node.key : kNone;
}

// A number literal that is its own canonical text: an integer of at most 15 digits
// (below 2^53) without a leading zero, and not "-0".
bool plainInteger(const QString& literal) {
    const qsizetype n = literal.size();
    const qsizetype from = n > 0 && literal.at(0) == QLatin1Char('-') ? 1 : 0;
    if (n == from || n - from > 15) return false;
    const char16_t lead = literal.at(from).unicode();
    if (lead == u'0') return n == 1;
    for (qsizetype i = from; i < n; ++i)
        if (literal.at(i).unicode() < u'0' || literal.at(i).unicode() > u'9') return false;
    return true;
}

void canonInto(const JNode& node, QString& out) {
    switch (node.kind) {
    case JKind::object: {
        std::vector<const JNode*> members;
        members.reserve(node.children().size());
        for (const auto& c : node.children()) members.push_back(c.get());
        // QString's order is by UTF-16 code units, as the server sorts.
        std::sort(members.begin(), members.end(), [](const JNode* a, const JNode* b) { return keyOf(*a) < keyOf(*b); });
        out += QLatin1Char('{');
        bool first = true;
        for (const JNode* m : members) {
            if (!std::exchange(first, false)) out += QLatin1Char(',');
            appendJsonString(out, keyOf(*m));
            out += QLatin1Char(':');
            canonInto(*m, out);
        }
        out += QLatin1Char('}');
        return;
    }
    case JKind::array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const auto& c : node.children()) {
            if (!std::exchange(first, false)) out += QLatin1Char(',');
            canonInto(*c, out);
        }
        out += QLatin1Char(']');
        return;
    }
    case JKind::string: appendJsonString(out, node.text); return;
    case JKind::number: out += plainInteger(node.text) ? node.text : canonNumber(node.text); return;
    case JKind::boolean: out += node.text == QLatin1String("true") ? QLatin1String("true") : QLatin1String("false"); return;
    case JKind::nul: out += QLatin1String("null"); return;
    }
}

void canonInto(const Json& value, QString& out) {
    if (value.is_object()) {
        std::vector<std::pair<QString, const Json*>> members;
        members.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) members.emplace_back(toQString(it.key()), &*it);
        std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        out += QLatin1Char('{');
        bool first = true;
        for (const auto& [key, member] : members) {
            if (!std::exchange(first, false)) out += QLatin1Char(',');
            out += shopJsonString(key);
            out += QLatin1Char(':');
            canonInto(*member, out);
        }
        out += QLatin1Char('}');
    } else if (value.is_array()) {
        out += QLatin1Char('[');
        bool first = true;
        for (const Json& e : value) {
            if (!std::exchange(first, false)) out += QLatin1Char(',');
            canonInto(e, out);
        }
        out += QLatin1Char(']');
    } else if (value.is_string()) {
        out += shopJsonString(toQString(value.get<std::string>()));
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        out += std::isfinite(d) ? canonNumber(toQString(value.dump())) : QStringLiteral("null");
    } else {
        out += toQString(value.dump());  // integers exactly, flags, null
    }
}

void flattenInto(const JNode& node, const QStringList& path, QList<std::pair<QString, ShopJsonLeaf>>& out) {
    if (node.kind != JKind::object || node.children().empty()) {
        out.append({shopJsonPathKey(path), ShopJsonLeaf{path, shopJsonCanon(node)}});
        return;
    }
    for (const auto& c : node.children()) {
        QStringList next = path;
        next << c->key.value_or(QString());
        flattenInto(*c, next, out);
    }
}


bool isLeaf(const JNode& n) { return n.kind != JKind::object || n.children().empty(); }

std::vector<const JNode*> sortedMembers(const JNode& object) {
    std::vector<const JNode*> members;
    members.reserve(object.children().size());
    for (const auto& c : object.children()) members.push_back(c.get());
    std::sort(members.begin(), members.end(),
              [](const JNode* a, const JNode* b) { return a->key.value_or(QString()) < b->key.value_or(QString()); });
    return members;
}

// The rows of two documents in one walk: members in sorted order, so the
// leaves come out in path order (a prefix first) without flattening either
// side into keyed maps and sorting those.
class DiffWalk {
public:
    explicit DiffWalk(QList<ShopConfigDiffRow>& rows) : m_rows(rows) {}

    void walk(const JNode& before, const JNode& after) {
        const bool leafBefore = isLeaf(before);
        const bool leafAfter = isLeaf(after);
        if (leafBefore && leafAfter) {
            if (sameLiteral(before, after)) return;
            QString was = shopJsonCanon(before);
            QString now = shopJsonCanon(after);
            if (was != now) row(std::move(was), std::move(now));
            return;
        }
        if (leafBefore) {
            row(shopJsonCanon(before), std::nullopt);
            below(after, false);
            return;
        }
        if (leafAfter) {
            row(std::nullopt, shopJsonCanon(after));
            below(before, true);
            return;
        }
        const std::vector<const JNode*> left = sortedMembers(before);
        const std::vector<const JNode*> right = sortedMembers(after);
        std::size_t i = 0, j = 0;
        while (i < left.size() || j < right.size()) {
            const QString* kl = i < left.size() ? &*left[i]->key : nullptr;
            const QString* kr = j < right.size() ? &*right[j]->key : nullptr;
            if (kl && (!kr || *kl < *kr)) {
                m_path.push_back(*kl);
                side(*left[i++], true);
            } else if (kr && (!kl || *kr < *kl)) {
                m_path.push_back(*kr);
                side(*right[j++], false);
            } else {
                m_path.push_back(*kl);
                walk(*left[i++], *right[j++]);
            }
            m_path.pop_back();
        }
    }

private:
    // A string, flag or null with the same text, or a number written alike: equal without writing either.
    static bool sameLiteral(const JNode& a, const JNode& b) {
        return a.kind == b.kind && !a.isContainer() && a.text == b.text;
    }
    // Every leaf of node as a row of one side.
    void side(const JNode& node, bool before) {
        if (isLeaf(node)) {
            QString canon = shopJsonCanon(node);
            if (before)
                row(std::move(canon), std::nullopt);
            else
                row(std::nullopt, std::move(canon));
            return;
        }
        below(node, before);
    }
    void below(const JNode& object, bool before) {
        for (const JNode* m : sortedMembers(object)) {
            m_path.push_back(m->key.value_or(QString()));
            side(*m, before);
            m_path.pop_back();
        }
    }
    void row(std::optional<QString> before, std::optional<QString> after) {
        m_rows.append(ShopConfigDiffRow{QStringList(m_path.begin(), m_path.end()), std::move(before), std::move(after)});
    }

    QList<ShopConfigDiffRow>& m_rows;
    std::vector<QString> m_path;
};

}  // namespace shop_json_canon_detail

std::unique_ptr<JNode> shopJsonParse(const QString& text, JsonError* error) {
    return parseJsonDocument(text, {}, error);
}

QString shopJsonErrorText(const JsonError& error) {
    // A code outside these (nesting too deep) reads as a value that is not there.
    QString message = zk::tr(QStringLiteral("sys_json_e_value"));
    for (const QString& code :
         {QStringLiteral("sys_json_e_trailing"), QStringLiteral("sys_json_e_eof"), QStringLiteral("sys_json_e_key"),
          QStringLiteral("sys_json_e_dup"), QStringLiteral("sys_json_e_colon"), QStringLiteral("sys_json_e_obj"),
          QStringLiteral("sys_json_e_arr"), QStringLiteral("sys_json_e_unicode"), QStringLiteral("sys_json_e_escape"),
          QStringLiteral("sys_json_e_control"), QStringLiteral("sys_json_e_unterminated")}) {
        if (code == error.key) message = zk::tr(code, {{QStringLiteral("k"), error.detail}});
    }
    return zk::tr(QStringLiteral("sys_json_error"), {{QStringLiteral("line"), QString::number(error.line)},
                                                     {QStringLiteral("col"), QString::number(error.column)},
                                                     {QStringLiteral("msg"), message}});
}

QString shopJsonString(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    shop_json_canon_detail::appendJsonString(out, text);
    return out;
}

void shop_json_canon_detail::appendJsonString(QString& out, const QString& text) {
    static const char* kHex = "0123456789abcdef";
    auto unicode = [](QString& out, char16_t u) {
        out += QLatin1String("\\u");
        for (int shift = 12; shift >= 0; shift -= 4) out += QLatin1Char(kHex[(u >> shift) & 0xF]);
    };
    out += QLatin1Char('"');
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case u'"': out += QLatin1String("\\\""); continue;
        case u'\\': out += QLatin1String("\\\\"); continue;
        case u'\b': out += QLatin1String("\\b"); continue;
        case u'\t': out += QLatin1String("\\t"); continue;
        case u'\n': out += QLatin1String("\\n"); continue;
        case u'\f': out += QLatin1String("\\f"); continue;
        case u'\r': out += QLatin1String("\\r"); continue;
        default: break;
        }
        if (c < 0x20) {
            unicode(out, c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out += text.at(i);
            out += text.at(++i);
        } else if (QChar::isSurrogate(c)) {
            unicode(out, c);
        } else {
            out += QChar(c);
        }
    }
    out += QLatin1Char('"');
}

QString shopJsonCanon(const JNode& node) {
    QString out;
    shop_json_canon_detail::canonInto(node, out);
    return out;
}

QString shopJsonCanon(const Json& value) {
    QString out;
    shop_json_canon_detail::canonInto(value, out);
    return out;
}

QString shopJsonPathKey(const QStringList& path) {
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (i) out += QLatin1Char(',');
        out += shopJsonString(path.at(i));
    }
    out += QLatin1Char(']');
    return out;
}

QList<std::pair<QString, ShopJsonLeaf>> shopJsonFlatten(const JNode& node, const QStringList& path) {
    QList<std::pair<QString, ShopJsonLeaf>> out;
    shop_json_canon_detail::flattenInto(node, path, out);
    return out;
}

int shopPathCompare(const QStringList& a, const QStringList& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a.at(i) < b.at(i)) return -1;
        if (b.at(i) < a.at(i)) return 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

QString shopPathText(const QStringList& path) {
    if (path.isEmpty()) return zk::tr(QStringLiteral("admin_shopcfg_diff_root"));
    QStringList names;
    names.reserve(path.size());
    for (const QString& p : path) names << (p.isEmpty() ? QStringLiteral("\"\"") : p);
    return names.join(QStringLiteral(" \u203A "));
}

ShopConfigDiff shopConfigDiff(const QString& before, const QString& after) {
    ShopConfigDiff diff;
    const std::unique_ptr<JNode> b = shopJsonParse(before);
    const std::unique_ptr<JNode> a = shopJsonParse(after);
    if (!b || !a) {
        if (!b) diff.beforeRaw = before;
        if (!a) diff.afterRaw = after;
        return diff;
    }
    shop_json_canon_detail::DiffWalk(diff.rows).walk(*b, *a);
    return diff;
}

bool adminShopConfigArrayRoot(const QString& name) { return name == QLatin1String("ShopPointsConfig"); }

std::optional<QString> shopJsonCanonOf(const QString& text) {
    const std::unique_ptr<JNode> doc = shopJsonParse(text);
    if (!doc) return std::nullopt;
    return shopJsonCanon(*doc);
}

std::optional<QString> shopConfigChangeCheck(const QString& name, const QString& before, const QString& text) {
    return shopConfigChangeCheckCanon(name, shopJsonCanonOf(before), text);
}

std::optional<QString> shopConfigChangeCheckCanon(const QString& name, const std::optional<QString>& beforeCanon,
                                                  const QString& text) {
    return shopConfigVerdictText(shopConfigChangeVerdict(name, beforeCanon, text));
}

ShopConfigVerdict shopConfigChangeVerdict(const QString& name, const std::optional<QString>& beforeCanon, const QString& text) {
    using Kind = ShopConfigVerdict::Kind;
    ShopConfigVerdict v;
    if (name.isEmpty()) {
        v.kind = Kind::noName;
        return v;
    }
    if (text.trimmed().isEmpty()) {
        v.kind = Kind::empty;
        return v;
    }
    const std::unique_ptr<JNode> doc = shopJsonParse(text, &v.error);
    if (!doc) v.kind = Kind::syntax;
    else if (adminShopConfigArrayRoot(name) ? doc->kind != JKind::array : doc->kind != JKind::object)
        v.kind = adminShopConfigArrayRoot(name) ? Kind::notArray : Kind::notObject;
    else if (beforeCanon && *beforeCanon == shopJsonCanon(*doc))
        v.kind = Kind::same;
    return v;
}

std::optional<QString> shopConfigVerdictText(const ShopConfigVerdict& verdict) {
    using Kind = ShopConfigVerdict::Kind;
    switch (verdict.kind) {
    case Kind::ok: return std::nullopt;
    case Kind::noName: return zk::tr(QStringLiteral("admin_shopcfg_no_name"));
    case Kind::empty: return zk::tr(QStringLiteral("admin_shopcfg_err_empty"));
    case Kind::syntax: return shopJsonErrorText(verdict.error);
    case Kind::notArray: return zk::tr(QStringLiteral("admin_shopcfg_err_array"));
    case Kind::notObject: return zk::tr(QStringLiteral("admin_shopcfg_err_object"));
    case Kind::same: return zk::tr(QStringLiteral("admin_shopcfg_err_same"));
    }
    return std::nullopt;
}

}  // namespace zk
