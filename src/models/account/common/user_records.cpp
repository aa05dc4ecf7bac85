/*
 * Parses the replies about the signed-in user into plain records. The account record reads its
 * texts and numbers through field, textOf and intOf, which throw on a wrong type, while the page
 * records use the lenient json_read helpers. Flags are set by a JSON true alone in both cases. The
 * bind list falls back as a whole to allBound() when its text is malformed.
 */
#include "models/account/common/user_records.h"

#include "core/json.h"
#include "models/common/json_read.h"

#include <QRegularExpression>

#include <climits>

namespace zk {

namespace user_records_detail {

// The value under key; none for a missing key or null.
const Json* field(const Json& map, const char* key) {
    // A value that is not an object counts as having no fields, so textOf and intOf give their
    // defaults for it instead of throwing.
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    // Points into map, so the result must not outlive it.
    return &*it;
}

[[noreturn]] void typeError(const char* key, const char* expected) {
    throw ModelTypeError(std::string("type error at \"") + key + "\": expected " + expected);
}

QString textOf(const Json& map, const char* key) {
    const Json* v = field(map, key);
    if (!v) return {};
    if (!v->is_string()) typeError(key, "text");
    return toQString(v->get<std::string>());
}

qint64 intOf(const Json& map, const char* key) {
    const Json* v = field(map, key);
    if (!v) return 0;
    // A number written with a fraction, such as 3.0, is not an integer here and throws.
    if (!v->is_number_integer()) typeError(key, "integer");
    return v->get<qint64>();
}

// Takes an optional sign and ASCII digits only: "+5" gives 5, while " 5" and "5.0" give none. The
// pattern is needed because toLongLong alone would accept surrounding blanks. A number too large
// for qint64 also gives none.
std::optional<qint64> decimal(const QString& text) {
    static const QRegularExpression re(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!re.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

bool isTrue(const Json& value) { return value.is_boolean() && value.get<bool>(); }

}  // namespace user_records_detail

// The text "101100" gives 1, 0, 1, 1, 0, 0, 0. Null becomes an empty text and so ends in
// allBound().
QList<int> UserBinds::parse(const Json& value) {
    const QString text = value.is_null() ? QString() : jsonText(value);
    if (text.size() != 6 && text.size() != 7) return allBound();
    QList<int> out;
    for (QChar c : text) {
        // One foreign character discards the whole list, not just its own element.
        if (c != QLatin1Char('0') && c != QLatin1Char('1')) return allBound();
        out.append(c == QLatin1Char('1') ? 1 : 0);
    }
    // The six-digit form says nothing of the wallet login, so it is added as not bound; every
    // result thus has seven elements.
    if (out.size() == 6) out.append(0);
    return out;
}

QString UserBinds::text(const QList<int>& binds) {
    QString s;
    for (int b : binds) s += QString::number(b);
    return s;
}

SetupState SetupState::fromJson(const Json& map) {
    using user_records_detail::isTrue;
    SetupState s;
    s.hasAntiPhish = isTrue(json_read::at(map, "hasantiphish"));
    s.hasUname = isTrue(json_read::at(map, "hasuname"));
    s.hasProfile = isTrue(json_read::at(map, "hasprofile"));
    s.hasKyc = isTrue(json_read::at(map, "haskyc"));
    return s;
}

Json SetupState::toJson() const {
    return Json{{"hasantiphish", hasAntiPhish}, {"hasuname", hasUname}, {"hasprofile", hasProfile}, {"haskyc", hasKyc}};
}

// Arguments left out keep the present value, and hasKyc is always carried over. The parameters do
// not follow the member order, so take care when passing plain bools.
SetupState SetupState::copyWith(std::optional<bool> antiPhish, std::optional<bool> profile,
                                std::optional<bool> uname) const {
    SetupState s = *this;
    if (antiPhish) s.hasAntiPhish = *antiPhish;
    if (profile) s.hasProfile = *profile;
    if (uname) s.hasUname = *uname;
    return s;
}

QList<int> intListOf(const Json& value) {
    QList<int> out;
    if (!value.is_array()) return out;
    for (const Json& e : value) {
        if (e.is_number_integer()) {
            const qint64 v = e.get<qint64>();
            // Integers outside the int range are dropped, not clamped, so the result can be
            // shorter than the input.
            if (v >= INT_MIN && v <= INT_MAX) out.append(static_cast<int>(v));
            continue;
        }
        const auto parsed = user_records_detail::decimal(jsonText(e));
        if (parsed && *parsed >= INT_MIN && *parsed <= INT_MAX) out.append(static_cast<int>(*parsed));
    }
    return out;
}

AccountRecord AccountRecord::fromJson(const Json& map) {
    using namespace user_records_detail;
    AccountRecord r;
    // sn is set only when the key holds a value, which keeps a missing number apart from an empty
    // one.
    if (field(map, "sn")) r.sn = textOf(map, "sn");
    r.name = textOf(map, "name");
    r.remark = textOf(map, "remark");
    r.type = intOf(map, "type");
    r.rank = intOf(map, "rank");
    r.pro = intOf(map, "pro");
    const Json* roles = field(map, "roles");
    if (roles) r.roles = intListOf(*roles);
    r.antiphish = textOf(map, "antiphish");
    // The setup flags stand beside the account's own fields, so the same map is passed on.
    r.setup = SetupState::fromJson(map);
    const Json* binds = field(map, "binds");
    // A missing list is passed as null, which parse reads as allBound().
    r.binds = UserBinds::parse(binds ? *binds : Json());
    return r;
}

UserProfile UserProfile::fromJson(const Json& map) {
    using json_read::at;
    using json_read::lenientStr;
    return UserProfile{lenientStr(at(map, "name")), lenientStr(at(map, "remark"))};
}

UsernameState UsernameState::fromJson(const Json& map) {
    using namespace json_read;
    UsernameState s;
    s.username = lenientStr(at(map, "username"));
    s.canChange = user_records_detail::isTrue(at(map, "canchange"));
    s.nextTimeMs = truncatedNumber(at(map, "nexttime_ms"));
    s.nextTime = lenientStr(at(map, "nexttime"));
    const Json& nextIn = at(map, "nextin");
    // A text is trimmed first because decimal refuses blanks: " 60 " gives 60, and "1.5" gives 0.
    // A JSON number is truncated instead, so 1.5 gives 1.
    if (nextIn.is_string()) {
        s.nextIn = user_records_detail::decimal(toQString(nextIn.get<std::string>()).trimmed()).value_or(0);
    } else {
        s.nextIn = truncatedNumber(nextIn).value_or(0);
    }
    return s;
}

BindState BindState::fromJson(const Json& map) {
    using json_read::at;
    return BindState{user_records_detail::isTrue(at(map, "bound")), json_read::lenientStr(at(map, "value"))};
}

}  // namespace zk
