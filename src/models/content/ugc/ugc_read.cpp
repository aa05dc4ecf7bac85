/*
 * Reads loosely typed JSON without failing: a value of the wrong type becomes a default, an empty
 * container or a saturated number. Lookups return references, to the document itself or to shared
 * constants, so they can be chained without testing each step. The int32 reader builds on integer,
 * which holds the conversion rules.
 */
#include "models/content/ugc/ugc_read.h"

#include <cmath>
#include <limits>

namespace zk::ugc_read {

namespace {

const Json& nullJson() {
    // A function-local static lives until the program ends, so the reference handed out stays
    // valid.
    static const Json n;
    return n;
}

const Json& emptyMap() {
    static const Json m = Json::object();
    return m;
}

const Json& emptyList() {
    static const Json l = Json::array();
    return l;
}

qint64 truncated(double d) {
    // Saturated, so a huge number never becomes an undefined conversion.
    constexpr double lo = static_cast<double>(std::numeric_limits<qint64>::min());
    // The maximum is not representable as a double and rounds up to 2^63, so the test below must
    // be strict for the cast to fit.
    constexpr double hi = static_cast<double>(std::numeric_limits<qint64>::max());
    if (!(d > lo)) return std::numeric_limits<qint64>::min();
    if (!(d < hi)) return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(std::trunc(d));
}

}  // namespace

// The result may point into m, so it must not outlive it.
const Json& at(const Json& m, const char* key) {
    if (!m.is_object()) return nullJson();
    const auto it = m.find(key);
    return it == m.end() ? nullJson() : *it;
}

bool has(const Json& m, const char* key) {
    return m.is_object() && m.contains(key);
}

QString str(const Json& v) {
    return jsonText(v);
}

qint64 integer(const Json& v, qint64 def) {
    // Tested first because is_number_integer is also true for unsigned values, and 2^63 read as
    // signed would turn negative.
    if (v.is_number_unsigned()) {
        const auto u = v.get<quint64>();
        return u > static_cast<quint64>(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                            : static_cast<qint64>(u);
    }
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number_float()) return truncated(v.get<double>());
    bool ok = false;
    const qint64 n = str(v).toLongLong(&ok);
    return ok ? n : def;
}

int int32(const Json& v, int def) {
    const qint64 n = integer(v, def);
    // Saturates instead of wrapping: 3000000000 gives 2147483647.
    if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(n);
}

std::optional<qint64> intOrNull(const Json& v) {
    if (v.is_null()) return std::nullopt;
    return integer(v);
}

bool boolean(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    // Just 1 counts as true among numbers; 2 is false, and so is the text "1".
    if (v.is_number()) return v.get<double>() == 1.0;
    return v.is_string() && v.get<std::string>() == "true";
}

const Json& map(const Json& v) {
    return v.is_object() ? v : emptyMap();
}

QStringList strs(const Json& v) {
    QStringList out;
    // Null elements are kept as a word, so positions still match the array.
    for (const Json& e : list(v)) out.append(e.is_null() ? QStringLiteral("null") : str(e));
    return out;
}

const Json& list(const Json& v) {
    return v.is_array() ? v : emptyList();
}

}  // namespace zk::ugc_read
