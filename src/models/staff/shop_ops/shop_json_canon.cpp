/*
 * Brings JSON texts to one canonical form so that configuration values can be compared as strings,
 * and builds change verdicts and difference rows on it. A text goes first to CanonReader, which
 * writes the canonical form in one pass; what it refuses goes to the document parser, whose tree
 * canonInto writes. Both routes share the string and number writers and have to agree, because the
 * two texts compared may take different routes. shopConfigDiff parses both sides at once instead,
 * as DiffWalk needs trees.
 */
#include "models/staff/shop_ops/shop_json_canon.h"

#include "core/json.h"
#include "core/translator.h"


#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <string_view>
#include <vector>

namespace zk {

namespace shop_json_canon_detail {

// text as a JSON string, quoted and escaped as the server writes it, appended to out.
void appendJsonString(QString& out, QStringView text);

// Below 2^53 each whole number has a double of its own, so whole values are rewritten only there.
// 2^63 is the first value past the range of qint64.
constexpr double kTwo53 = 9007199254740992.0;
constexpr double kTwo63 = 9223372036854775808.0;

void appendInteger(QString& out, qint64 value) {
    // The longest qint64 takes 20 characters with its sign. to_chars writes no terminator, so the
    // length comes from r.ptr.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(QLatin1String(buf, r.ptr - buf));
}

// ECMAScript's Number-to-String of a finite value that is not a small whole
// number; a whole value written out in decimal keeps ".0".
void appendEcmaNumber(QString& out, double value) {
    // The scientific form is taken apart into digits and exponent, then laid out anew. For 0.00125
    // it is "1.25e-03": digits "125", k = 3, exp = -3 and n = -2, which gives "0.00125".
    char sci[64];
    const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific);
    const char* e = std::find(sci, r.ptr, 'e');
    // The shortest digits that read back as the value: at most 17.
    char digits[32];
    int k = 0;
    for (const char* c = sci; c < e; ++c)
        if (*c != '.') digits[k++] = *c;
    while (k > 1 && digits[k - 1] == '0') --k;
    const char* x = e + 1;
    const bool negative = x < r.ptr && *x == '-';
    if (x < r.ptr && (*x == '-' || *x == '+')) ++x;
    int exp = 0;
    for (; x < r.ptr; ++x) exp = exp * 10 + (*x - '0');
    if (negative) exp = -exp;
    // n is where the decimal point falls, counted from the first digit: 1 for 1.5, 3 for 150.5, 0
    // for 0.5.
    const int n = exp + 1;
    char buf[64];
    int len = 0;
    const auto put = [&](char c) { buf[len++] = c; };
    const auto putDigits = [&](int from, int to) {
        for (int i = from; i < to; ++i) put(digits[i]);
    };
    if (value < 0) put('-');
    // The digits end at or before the point, so zeros fill the gap. 1e20 has k = 1 and n = 21 and
    // becomes 1, twenty zeros and ".0"; 1e21 has n = 22 and falls to the exponent form.
    if (k <= n && n <= 21) {
        putDigits(0, k);
        for (int i = k; i < n; ++i) put('0');
        put('.');
        put('0');
    } else if (0 < n && n <= 21) {
        putDigits(0, n);
        put('.');
        putDigits(n, k);
    } else if (-6 < n && n <= 0) {
        // The smallest power of ten written out is 0.000001, with n = -5. 0.0000001 has n = -6 and
        // becomes "1e-7".
        put('0');
        put('.');
        for (int i = 0; i < -n; ++i) put('0');
        putDigits(0, k);
    } else {
        put(digits[0]);
        if (k > 1) {
            put('.');
            putDigits(1, k);
        }
        put('e');
        put(exp < 0 ? '-' : '+');
        // The exponent is written from the number, not copied, so the padded "e-07" of to_chars
        // becomes "e-7".
        const auto w = std::to_chars(buf + len, buf + sizeof buf, std::abs(exp));
        len = int(w.ptr - buf);
    }
    out.append(QLatin1String(buf, len));
}

// Whether a JSON number literal's magnitude is below one, judged on its digits
// and exponent rather than a double (which has already overflowed or underflowed).
bool belowOne(std::string_view text) {
    // Works out the power of ten of the first significant digit, then adds the literal's exponent;
    // a negative sum means below one. "12.5e-400" has lead 1 and exponent -400, so the sum is
    // -399. "0.05" has lead -2.
    std::size_t i = 0;
    const std::size_t n = text.size();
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
            // In the fraction the digit's own place counts as well as the zeros before it; in the
            // whole part, later digits raise lead one by one.
            lead = fraction ? lead - 1 : 0;
        } else if (!fraction) {
            ++lead;
        }
    }
    // Nothing but zeros before the exponent: the value is zero whatever the exponent says.
    if (!seen) return true;
    qint64 exp = 0;
    bool negative = false;
    if (i < n) ++i;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Saturate: a billion-digit exponent decides the same as a huge one.
    for (; i < n; ++i) exp = std::min<qint64>(exp * 10 + (text[i] - '0'), qint64(1) << 40);
    return lead + (negative ? -exp : exp) < 0;
}

// The canonical text of a number literal appended to out.
void appendCanonNumber(QString& out, QStringView literal) {
    // A literal is ASCII: digits, signs, a point and an exponent mark.
    QVarLengthArray<char, 64> chars(literal.size());
    for (qsizetype i = 0; i < literal.size(); ++i) chars[i] = char(literal[i].unicode());
    const std::string_view text(chars.data(), std::size_t(chars.size()));
    const char* begin = text.data();
    const char* end = begin + text.size();
    const bool integral = text.find_first_of(".eE") == std::string_view::npos;
    if (integral) {
        // Whole literals are read as qint64 first because a double would lose digits:
        // 9007199254740993 stays as written instead of turning into ...992. One too long for
        // qint64 goes on to the double below, so 10000000000000000000 comes out with ".0" at its
        // end.
        qint64 whole = 0;
        const auto r = std::from_chars(begin, end, whole);
        if (r.ec == std::errc() && r.ptr == end) {
            if (std::fabs(double(whole)) < kTwo53) appendInteger(out, whole);
            else out.append(literal);
            return;
        }
    }
    double value = 0;
    const auto r = std::from_chars(begin, end, value);
    // from_chars moves its end pointer past the number even when the result is out of range, so
    // this catches just the literals it could not read whole.
    if (r.ptr != end) {
        out.append(literal);
        return;
    }
    if (r.ec == std::errc::result_out_of_range) {
        // Past the range of a double: too large stays as written, too small is zero.
        if (!belowOne(text)) {
            out.append(literal);
            return;
        }
        // from_chars leaves value alone on a range error, so the zero is set here: 1e-400 comes
        // out as "0", while 1e400 was kept as written above.
        value = 0;
    } else if (r.ec != std::errc()) {
        out.append(literal);
        return;
    }
    if (!std::isfinite(value)) {
        out.append(literal);
        return;
    }
    // The upper bound is exclusive because 2^63 itself does not fit qint64. Results by case: 1.0
    // gives "1", 1e3 gives "1000", -0.0 gives "0", 1.50 gives "1.5", and 1e16, whole but past
    // 2^53, stays "1e16".
    const bool inRange = value >= -kTwo63 && value < kTwo63;
    const bool whole = inRange && std::trunc(value) == value;
    if (whole && std::fabs(value) < kTwo53) appendInteger(out, qint64(value));
    else if (!whole) appendEcmaNumber(out, value);
    else out.append(literal);
}

QString canonNumber(const QString& literal) {
    QString out;
    appendCanonNumber(out, literal);
    return out;
}

// A member's key, empty for none, without a copy.
const QString& keyOf(const JNode& node) {
    // Static, because the function returns a reference that must outlive the call.
    static const QString kNone;
    return node.key ? *node.key : kNone;
}

// A number literal that is its own canonical text: an integer of at most 15 digits
// (below 2^53) without a leading zero, and not "-0".
bool plainInteger(QStringView literal) {
    // A shortcut past the number conversion, used by both routes. It may accept just what
    // appendCanonNumber would write back unchanged, or the routes' texts would no longer match.
    const qsizetype n = literal.size();
    const qsizetype from = n > 0 && literal.at(0) == QLatin1Char('-') ? 1 : 0;
    if (n == from || n - from > 15) return false;
    const char16_t lead = literal.at(from).unicode();
    // "0" passes; "-0" does not and goes the long way, where it becomes "0".
    if (lead == u'0') return n == 1;
    for (qsizetype i = from; i < n; ++i)
        if (literal.at(i).unicode() < u'0' || literal.at(i).unicode() > u'9') return false;
    return true;
}

void canonInto(const JNode& node, QString& out) {
    switch (node.kind) {
    case JKind::object: {
        // Pointers are sorted rather than the members, so the document keeps its own order.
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
    case JKind::number:
        if (plainInteger(node.text)) out += node.text;
        else appendCanonNumber(out, node.text);
        return;
    case JKind::boolean: out += node.text == QLatin1String("true") ? QLatin1String("true") : QLatin1String("false"); return;
    case JKind::nul: out += QLatin1String("null"); return;
    }
}

// Writes an in-memory value by the rules used for a parsed document.
void canonInto(const Json& value, QString& out) {
    if (value.is_object()) {
        std::vector<std::pair<QString, const Json*>> members;
        members.reserve(value.size());
        // Keys become QString before the sort because UTF-8 bytes order differently: U+FF01 comes
        // before U+10000 in bytes but after it in UTF-16 units, where the latter starts with a
        // surrogate.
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
        // dump gives a float's text, such as "1.0", and canonNumber brings it to "1". JSON has no
        // infinity or NaN, so these become null.
        out += std::isfinite(d) ? canonNumber(toQString(value.dump())) : QStringLiteral("null");
    } else {
        out += toQString(value.dump());  // integers exactly, flags, null
    }
}

// Walks down through objects and stops at anything else, so an array is one leaf.
// {"a":{"b":1,"c":[2]}} gives path a, b with "1" and path a, c with "[2]". An empty object is a
// leaf too; otherwise it would leave no trace.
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


// The same rule as in flattenInto: arrays are compared whole and an empty object has a value of
// its own.
bool isLeaf(const JNode& n) { return n.kind != JKind::object || n.children().empty(); }

// The order must be the one DiffWalk::walk compares keys by, since its merge relies on both lists
// being sorted alike. The pointers are valid as long as the document is.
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
    // Rows go straight into the caller's list, which must outlive the walker.
    explicit DiffWalk(QList<ShopConfigDiffRow>& rows) : m_rows(rows) {}

    // Compares two nodes found at the same path. {"a":1,"b":2} against {"b":3,"c":4} gives three
    // rows: a with "1" and nothing, b with "2" and "3", c with nothing and "4".
    void walk(const JNode& before, const JNode& after) {
        const bool leafBefore = isLeaf(before);
        const bool leafAfter = isLeaf(after);
        if (leafBefore && leafAfter) {
            if (sameLiteral(before, after)) return;
            QString was = shopJsonCanon(before);
            QString now = shopJsonCanon(after);
            // Literals that differ may still mean the same value: 1.0 and 1 share the canonical
            // text "1" and give no row.
            if (was != now) row(std::move(was), std::move(now));
            return;
        }
        // A value replaced by an object: its own row comes first, then one row for each leaf
        // below. 5 turned into {"x":1} at p gives p with "5" and nothing, then p, x with nothing
        // and "1". The opposite case mirrors this.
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
        // A merge of two sorted lists. The smaller key exists on one side alone and becomes
        // one-sided rows; equal keys are walked together. A null pointer marks a side that has run
        // out.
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
            // Matches the single push made in whichever branch ran, so m_path is again the path of
            // the object being walked.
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
    // Takes the members of a non-empty object; the row for the object's own path, where one is
    // due, is the caller's task.
    void below(const JNode& object, bool before) {
        for (const JNode* m : sortedMembers(object)) {
            m_path.push_back(m->key.value_or(QString()));
            side(*m, before);
            m_path.pop_back();
        }
    }
    void row(std::optional<QString> before, std::optional<QString> after) {
        // The path is copied because m_path goes on changing during the walk.
        m_rows.append(ShopConfigDiffRow{QStringList(m_path.begin(), m_path.end()), std::move(before), std::move(after)});
    }

    QList<ShopConfigDiffRow>& m_rows;
    // The keys from the root to the node in hand; empty at the root.
    std::vector<QString> m_path;
};

// The canonical text read straight from a JSON text, with no document built:
// each value is written as it is read, and an object's members, written in
// the order read, are put in key order when the object closes. It takes only
// what the document parser takes; anything else (an error, a duplicate key, a
// deep nesting) it refuses without saying why, and the caller asks the parser,
// whose finding is the one shown.
class CanonReader {
public:
    // Keeps a view, not a copy, so the text must outlive the reader. One reader serves one read,
    // since the position and the member stack are not reset.
    explicit CanonReader(QStringView text) : s_(text.data()), n_(text.size()) {}

    // The canonical text in out and the root's kind, or false.
    bool read(QString& out, JKind* root) {
        out.reserve(n_);
        ws();
        if (pos_ >= n_) return false;
        // Kept before value moves the position, as the root's kind is told from this character. On
        // a false return out may hold half a text and must be thrown away.
        const char16_t first = s_[pos_].unicode();
        if (!value(out, 0)) return false;
        ws();
        // Anything but white space after the root value is refused.
        if (pos_ < n_) return false;
        *root = first == u'{'   ? JKind::object
                : first == u'[' ? JKind::array
                : first == u'"' ? JKind::string
                : first == u't' || first == u'f' ? JKind::boolean
                : first == u'n' ? JKind::nul
                                : JKind::number;
        return true;
    }

private:
    // Deeper documents go to the parser and the document's writer.
    static constexpr int kDepth = 64;

    // Offsets are stored rather than views because out may move in memory as it grows. The key is
    // the decoded one, so an escaped and a plain spelling of the same key compare equal.
    struct Member {
        QStringView key;
        qsizetype from, to;  // its text in out: the key, the colon and the value
    };

    void ws() {
        while (pos_ < n_) {
            const char16_t c = s_[pos_].unicode();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos_;
        }
    }

    bool word(QLatin1String w) {
        // What follows the word is not looked at here: in "truex" the "x" is refused by the
        // caller, which expects a comma, a closing bracket or the end.
        if (n_ - pos_ < w.size() || QStringView(s_ + pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }

    static bool digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

    // As the parser reads a number: the end of the longest one here, or here.
    qsizetype numberEnd() const {
        // Stops at the last point where the number is complete. "01" ends after the 0 and "1."
        // after the 1, and the rest then fails in the caller. A lone "-" returns the start, which
        // value takes as no number.
        qsizetype i = pos_;
        if (i < n_ && s_[i].unicode() == '-') ++i;
        if (i < n_ && s_[i].unicode() == '0') {
            ++i;
        } else if (i < n_ && digit(s_[i])) {
            while (i < n_ && digit(s_[i])) ++i;
        } else {
            return pos_;
        }
        if (i + 1 < n_ && s_[i].unicode() == '.' && digit(s_[i + 1])) {
            i += 2;
            while (i < n_ && digit(s_[i])) ++i;
        }
        if (i < n_ && (s_[i].unicode() == 'e' || s_[i].unicode() == 'E')) {
            // j looks ahead and i follows only once a digit is found, so an "e" without digits
            // stays outside the number.
            qsizetype j = i + 1;
            if (j < n_ && (s_[j].unicode() == '+' || s_[j].unicode() == '-')) ++j;
            if (j < n_ && digit(s_[j])) {
                while (j < n_ && digit(s_[j])) ++j;
                i = j;
            }
        }
        return i;
    }

    // Reads one value at the position and appends its canonical text, leaving the position just
    // after it. White space before it must already be skipped.
    bool value(QString& out, int depth) {
        if (pos_ >= n_) return false;
        const char16_t c = s_[pos_].unicode();
        if (c == u'{' || c == u'[') {
            // depth is the number of containers already open: 64 nested ones are read and the 65th
            // is refused, which also bounds the recursion.
            if (depth >= kDepth) return false;
            return c == u'{' ? object(out, depth + 1) : array(out, depth + 1);
        }
        if (c == u'"') return string(out, nullptr);
        if (word(QLatin1String("true"))) {
            out += QLatin1String("true");
            return true;
        }
        if (word(QLatin1String("false"))) {
            out += QLatin1String("false");
            return true;
        }
        if (word(QLatin1String("null"))) {
            out += QLatin1String("null");
            return true;
        }
        const qsizetype end = numberEnd();
        if (end == pos_) return false;
        const QStringView literal(s_ + pos_, end - pos_);
        pos_ = end;
        if (plainInteger(literal)) out.append(literal);
        else appendCanonNumber(out, literal);
        return true;
    }

    bool array(QString& out, int depth) {
        ++pos_;
        ws();
        out += QLatin1Char('[');
        // The empty array is settled before the loop, so that the loop can demand a value after
        // each comma and "[1,]" fails.
        if (pos_ < n_ && s_[pos_].unicode() == ']') {
            ++pos_;
            out += QLatin1Char(']');
            return true;
        }
        for (bool first = true;; first = false) {
            if (!first) out += QLatin1Char(',');
            ws();
            if (!value(out, depth)) return false;
            ws();
            if (pos_ < n_ && s_[pos_].unicode() == ',') {
                ++pos_;
                continue;
            }
            break;
        }
        if (pos_ >= n_ || s_[pos_].unicode() != ']') return false;
        ++pos_;
        out += QLatin1Char(']');
        return true;
    }

    // Writes the members as they come, noting where each one lies in out, and rearranges them at
    // the closing brace if their keys were out of order.
    bool object(QString& out, int depth) {
        ++pos_;
        ws();
        out += QLatin1Char('{');
        if (pos_ < n_ && s_[pos_].unicode() == '}') {
            ++pos_;
            out += QLatin1Char('}');
            return true;
        }
        // body is where this object's members start in out, base where its entries start in
        // members_, a stack shared with the objects around it.
        const qsizetype body = out.size();
        const std::size_t base = members_.size();
        for (;;) {
            ws();
            // Demanding a quote after a comma refuses a trailing comma.
            if (pos_ >= n_ || s_[pos_].unicode() != '"') return false;
            Member m{{}, out.size(), 0};
            if (!string(out, &m.key)) return false;
            ws();
            if (pos_ >= n_ || s_[pos_].unicode() != ':') return false;
            ++pos_;
            out += QLatin1Char(':');
            ws();
            if (!value(out, depth)) return false;
            // Taken before the comma is written, so that the noted pieces hold no commas and can
            // be joined in another order.
            m.to = out.size();
            // Pushed after the value is read: by then inner objects have removed their entries, so
            // this object's lie side by side from base on.
            members_.push_back(m);
            ws();
            if (pos_ < n_ && s_[pos_].unicode() == ',') {
                ++pos_;
                out += QLatin1Char(',');
                continue;
            }
            break;
        }
        if (pos_ >= n_ || s_[pos_].unicode() != '}') return false;
        ++pos_;
        // QStringView's order is by UTF-16 code units, as the server sorts.
        const auto first = members_.begin() + std::ptrdiff_t(base);
        const auto byKey = [](const Member& a, const Member& b) { return a.key < b.key; };
        // Members already in order need no copy and no second writing.
        const bool sorted = std::is_sorted(first, members_.end(), byKey);
        if (!sorted) std::sort(first, members_.end(), byKey);
        // A key twice: the parser's error.
        if (std::adjacent_find(first, members_.end(), [](const Member& a, const Member& b) { return a.key == b.key; }) !=
            members_.end())
            return false;
        if (!sorted) {
            // Written again in key order from a copy of the members as read.
            scratch_.resize(0);
            // The copy is needed because out is overwritten from body on. For {"b":1,"a":2} the
            // pieces are 0 to 5 and 6 to 11 counted from body, joined again as "a":2,"b":1. The
            // length stays the same, and nothing before body moves, so offsets noted by enclosing
            // objects still hold.
            scratch_.append(out.constData() + body, out.size() - body);
            out.truncate(body);
            for (auto m = first; m != members_.end(); ++m) {
                if (m != first) out += QLatin1Char(',');
                out.append(scratch_.constData() + (m->from - body), m->to - m->from);
            }
        }
        // Gives the stack back as the enclosing object left it.
        members_.erase(first, members_.end());
        out += QLatin1Char('}');
        return true;
    }

    // After the quote at the position: the string's canonical text appended,
    // and its decoded text in *decoded when asked for.
    bool string(QString& out, QStringView* decoded) {
        ++pos_;
        const qsizetype from = pos_;
        // Runs to the first quote, backslash or control character. Most of the work is saved when
        // a quote comes first: the key can then be a view of the source, with no copy made.
        while (pos_ < n_) {
            const char16_t c = s_[pos_].unicode();
            if (c == u'"' || c == u'\\' || c < 0x20) break;
            ++pos_;
        }
        if (pos_ >= n_ || s_[pos_].unicode() < 0x20) return false;
        if (s_[pos_].unicode() == u'"') {
            const QStringView text(s_ + from, pos_ - from);
            ++pos_;
            appendJsonString(out, text);
            if (decoded) *decoded = text;
            return true;
        }
        // Escapes: decoded as the parser decodes them.
        QString text(s_ + from, pos_ - from);
        // Works on UTF-16 units, so a character escaped as two surrogates is put together by two
        // turns of the loop, and appendJsonString then finds a whole pair.
        while (pos_ < n_) {
            const char16_t c = s_[pos_].unicode();
            if (c == u'"') break;
            if (c < 0x20) return false;
            if (c != u'\\') {
                text.append(QChar(c));
                ++pos_;
                continue;
            }
            if (pos_ + 1 >= n_) return false;
            const char16_t e = s_[pos_ + 1].unicode();
            switch (e) {
            case u'"': case u'\\': case u'/': text.append(QChar(e)); break;
            case u'b': text.append(QChar(u'\b')); break;
            case u'f': text.append(QChar(u'\f')); break;
            case u'n': text.append(QChar(u'\n')); break;
            case u'r': text.append(QChar(u'\r')); break;
            case u't': text.append(QChar(u'\t')); break;
            case u'u': {
                // The position is at the backslash, so the four hex digits start two further on
                // and must all be inside the text.
                if (n_ - (pos_ + 2) < 4) return false;
                int v = 0;
                for (int k = 0; k < 4; ++k) {
                    const int h = hexValue(s_[pos_ + 2 + k].unicode());
                    if (h < 0) return false;
                    v = v * 16 + h;
                }
                text.append(QChar(char16_t(v)));
                // Skips the four digits; the backslash and the "u" are skipped below, as for the
                // other escapes.
                pos_ += 4;
                break;
            }
            default: return false;
            }
            pos_ += 2;
        }
        if (pos_ >= n_) return false;
        ++pos_;
        appendJsonString(out, text);
        if (decoded) {
            // A deque leaves its elements in place when it grows at the end, so views of earlier
            // keys stay valid. The text is moved, so it has to be written to out before this.
            keys_.push_back(std::move(text));
            *decoded = keys_.back();
        }
        return true;
    }

    // -1 for a character that is no hex digit; both letter cases are taken.
    static int hexValue(char16_t c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    const QChar* s_;
    qsizetype n_;
    qsizetype pos_ = 0;
    // The members of the objects open, innermost last.
    std::vector<Member> members_;
    // Keys written with escapes, decoded: the members' keys point into them.
    std::deque<QString> keys_;
    // Shared by all objects to reuse its memory. Inner objects are finished before an outer one
    // closes, so two uses do not overlap.
    QString scratch_;
};

// The canonical text and root kind of a text, or none; the document parser
// answers for what the reader refuses.
std::optional<QString> canonOf(const QString& text, JKind* root, JsonError* error) {
    // error is filled on the parser's route alone. A refusal by the reader is not yet a finding,
    // since the parser may accept the text, as with nesting past the reader's limit.
    QString out;
    if (CanonReader(text).read(out, root)) return out;
    const std::unique_ptr<JNode> doc = shopJsonParse(text, error);
    if (!doc) return std::nullopt;
    *root = doc->kind;
    return shopJsonCanon(*doc);
}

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
        // Codes are matched against the list instead of being translated directly, so an unlisted
        // one keeps the general message set above.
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

// Copies stretches of ordinary characters at once and breaks off where one needs an escape. For
// a"b it appends a, then the escaped quote, then b with the final stretch. The slash and non-ASCII
// characters stay as they are, so different spellings of one string end up alike.
void shop_json_canon_detail::appendJsonString(QString& out, QStringView text) {
    static const char* kHex = "0123456789abcdef";
    out += QLatin1Char('"');
    const QChar* s = text.data();
    const qsizetype n = text.size();
    qsizetype run = 0;  // where the characters copied as they are start
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\' && !QChar::isSurrogate(c)) continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            ++i;  // a whole pair stays as it is
            continue;
        }
        // The pending stretch goes out before the escape, and the next one starts after the
        // character escaped.
        out.append(s + run, i - run);
        run = i + 1;
        switch (c) {
        // continue belongs to the for loop here, so the short escapes skip the hex form written
        // after the switch.
        case u'"': out += QLatin1String("\\\""); continue;
        case u'\\': out += QLatin1String("\\\\"); continue;
        case u'\b': out += QLatin1String("\\b"); continue;
        case u'\t': out += QLatin1String("\\t"); continue;
        case u'\n': out += QLatin1String("\\n"); continue;
        case u'\f': out += QLatin1String("\\f"); continue;
        case u'\r': out += QLatin1String("\\r"); continue;
        default: break;
        }
        // A control character or a lone surrogate.
        out += QLatin1String("\\u");
        // Four lower-case hex digits, highest first: the control character 1 gives 0001, and a
        // lone surrogate D83D gives d83d.
        for (int shift = 12; shift >= 0; shift -= 4) out += QLatin1Char(kHex[(c >> shift) & 0xF]);
    }
    out.append(s + run, n - run);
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

// Writing the path as a JSON array keeps different paths apart whatever their keys contain: a
// single key "a,b" gives ["a,b"], the two keys a and b give ["a","b"].
QString shopJsonPathKey(const QStringList& path) {
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (i) out += QLatin1Char(',');
        out += shopJsonString(path.at(i));
    }
    out += QLatin1Char(']');
    return out;
}

// path is put in front of the path of every leaf found, so a part of a document can be flattened
// under its place in the whole.
QList<std::pair<QString, ShopJsonLeaf>> shopJsonFlatten(const JNode& node, const QStringList& path) {
    QList<std::pair<QString, ShopJsonLeaf>> out;
    shop_json_canon_detail::flattenInto(node, path, out);
    return out;
}

// Compares key by key, and a path comes before its own extensions: a, then a, b, then b. This is
// also the order in which DiffWalk visits paths.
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
    // An empty key is shown as a pair of quotes, as it would otherwise vanish between two
    // separators.
    for (const QString& p : path) names << (p.isEmpty() ? QStringLiteral("\"\"") : p);
    return names.join(QStringLiteral(" \u203A "));
}

ShopConfigDiff shopConfigDiff(const QString& before, const QString& after) {
    ShopConfigDiff diff;
    const std::unique_ptr<JNode> b = shopJsonParse(before);
    const std::unique_ptr<JNode> a = shopJsonParse(after);
    // Without two trees there is nothing to walk: rows stay empty, and the raw text is set for the
    // side that failed to parse, or for both.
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
    // The root's kind and the parser's error are not wanted here; a text that does not parse gives
    // none.
    JKind root = JKind::nul;
    return shop_json_canon_detail::canonOf(text, &root, nullptr);
}

std::optional<QString> shopConfigChangeCheck(const QString& name, const QString& before, const QString& text) {
    // A before text that does not parse gives none as its canonical text, which switches off the
    // test for an unchanged value but not the others.
    return shopConfigChangeCheckCanon(name, shopJsonCanonOf(before), text);
}

// Takes the earlier value in canonical form, so a caller checking several texts against it has to
// work it out just once.
std::optional<QString> shopConfigChangeCheckCanon(const QString& name, const std::optional<QString>& beforeCanon,
                                                  const QString& text) {
    return shopConfigVerdictText(shopConfigChangeVerdict(name, beforeCanon, text));
}

// Tests run from name to blank text, syntax, root kind and sameness, and the first that fails sets
// the kind. For ShopPointsConfig the text {} gives notArray; for other items [] gives notObject.
ShopConfigVerdict shopConfigChangeVerdict(const QString& name, const std::optional<QString>& beforeCanon, const QString& text) {
    using Kind = ShopConfigVerdict::Kind;
    ShopConfigVerdict v;
    if (name.isEmpty()) {
        v.kind = Kind::noName;
        return v;
    }
    // Blank text is caught before parsing so that it gets its own message instead of a syntax
    // error.
    if (text.trimmed().isEmpty()) {
        v.kind = Kind::empty;
        return v;
    }
    JKind root = JKind::nul;
    const std::optional<QString> canon = shop_json_canon_detail::canonOf(text, &root, &v.error);
    if (!canon) v.kind = Kind::syntax;
    else if (adminShopConfigArrayRoot(name) ? root != JKind::array : root != JKind::object)
        v.kind = adminShopConfigArrayRoot(name) ? Kind::notArray : Kind::notObject;
    else if (beforeCanon && *beforeCanon == *canon)
        v.kind = Kind::same;
    return v;
}

// None means the change passed. verdict.error is read for the syntax kind alone.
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
