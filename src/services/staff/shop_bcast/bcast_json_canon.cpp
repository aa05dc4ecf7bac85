/*
 * Turns a JSON value into one compact text that does not depend on the order in which object
 * members were stored. A recursive writer walks the value and appends to a single output string,
 * passing strings and numbers to their own writers. The audience form is the same text made from
 * the audience's JSON.
 */
#include "services/staff/shop_bcast/bcast_json_canon.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zk {

namespace bcast_json_canon_detail {

// Text outside ASCII is copied as it is; only quotes, backslashes, control characters and unpaired
// surrogates are escaped.
void writeString(const QString& s, QString& out) {
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        switch (c) {
        case u'"': out += QLatin1String("\\\""); continue;
        case u'\\': out += QLatin1String("\\\\"); continue;
        case u'\b': out += QLatin1String("\\b"); continue;
        case u'\f': out += QLatin1String("\\f"); continue;
        case u'\n': out += QLatin1String("\\n"); continue;
        case u'\r': out += QLatin1String("\\r"); continue;
        case u'\t': out += QLatin1String("\\t"); continue;
        default: break;
        }
        bool lone = false;
        if (QChar::isHighSurrogate(c)) {
            // A high surrogate is lone at the end of the text or when no low one follows.
            lone = i + 1 >= s.size() || !QChar::isLowSurrogate(s.at(i + 1).unicode());
            if (!lone) {
                out += s.at(i);
                // Steps over the low half, which the next round would otherwise escape as a lone
                // surrogate.
                out += s.at(++i);
                continue;
            }
        } else if (QChar::isLowSurrogate(c)) {
            lone = true;
        }
        if (c < 0x20 || lone) {
            out += QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
        } else {
            out += s.at(i);
        }
    }
    out += QLatin1Char('"');
}

// A float 3.0 prints as 3, the same as the integer 3, while 0.5 and whole floats from 1e21 up go
// on to dump.
void writeNumber(const Json& value, QString& out) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // JSON has no form for infinity or NaN.
        if (!std::isfinite(d)) {
            out += QLatin1String("null");
            return;
        }
        // Whole numbers print without a fraction, as the scripting side writes them.
        if (d == std::trunc(d) && std::fabs(d) < 1e21) {
            out += QString::number(d, 'f', 0);
            return;
        }
    }
    out += QString::fromStdString(value.dump());
}

void write(const Json& value, QString& out) {
    if (value.is_object()) {
        // Holds pointers into value instead of copies, so value must stay unchanged while its
        // members are written.
        QList<QPair<QString, const Json*>> members;
        for (auto it = value.begin(); it != value.end(); ++it) members.append({QString::fromStdString(it.key()), &*it});
        // QString compares by UTF-16 code unit and not by locale, so "B" sorts before "a" on every
        // machine.
        std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        out += QLatin1Char('{');
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (i) out += QLatin1Char(',');
            writeString(members[i].first, out);
            out += QLatin1Char(':');
            write(*members[i].second, out);
        }
        out += QLatin1Char('}');
    } else if (value.is_array()) {
        out += QLatin1Char('[');
        bool first = true;
        for (const Json& e : value) {
            if (!first) out += QLatin1Char(',');
            first = false;
            write(e, out);
        }
        out += QLatin1Char(']');
    } else if (value.is_string()) {
        writeString(QString::fromStdString(value.get<std::string>()), out);
    } else if (value.is_number()) {
        writeNumber(value, out);
    } else {
        // Booleans and null arrive here, and dump spells them true, false and null.
        out += QString::fromStdString(value.dump());
    }
}

}  // namespace bcast_json_canon_detail

QString bcastCanonText(const Json& value) {
    QString out;
    bcast_json_canon_detail::write(value, out);
    return out;
}

QString bcastAudienceCanon(const BcastAudience& audience) { return bcastCanonText(audience.toJson()); }

}  // namespace zk
