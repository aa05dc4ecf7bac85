/*
 * Checks, splits and prints telephone numbers by scanning the country table, and guesses a dialing
 * code from a number and the device's place. Single-row look-ups take the first match, so table
 * order matters. PhoneCodeLocator::calculate collects codes by pattern, gets a position from its
 * source, and lets askServer turn the server's region into a code through getPhoneCode. A position
 * or code once obtained stays in the object and spares later calls the same request.
 */
#include "core/text/phone_util.h"

#include "core/text/country_code_source.h"
#include "core/text/country_lang.h"
#include "core/text/ecma_regex.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace zk {

namespace phone_util_detail {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool knownPhoneCode(const QString& code) {
    const auto& table = CountryLang::table();
    return std::any_of(table.begin(), table.end(), [&](const CountryLang& e) { return e.phoneCode == code; });
}

}  // namespace phone_util_detail

// The code must carry its "+" to match a row; "60" without it falls back to the default pattern.
QString PhoneUtil::getPhoneRegex(const QString& code) {
    if (code.trimmed().isEmpty()) return defaultPhoneRegex();
    for (const CountryLang& e : CountryLang::table()) {
        if (e.phoneCode == code) return e.phonePattern;
    }
    return defaultPhoneRegex();
}

bool PhoneUtil::isValidPhoneNumber(const QString& code, const QString& number) {
    if (code.isEmpty() || number.isEmpty()) return false;
    return EcmaRegex::test(getPhoneRegex(code), number);
}

// Each separator must directly follow a digit. "03-1234 5678" passes with ten digits, "03--1234"
// fails at the second hyphen, and "1234-" fails at the final test.
bool PhoneUtil::isContactPhone(const QString& text) {
    if (text.isEmpty() || text.size() > 24) return false;
    int digits = 0;
    bool lastWasSeparator = false;
    bool lastWasDigit = false;
    for (QChar c : text) {
        if (phone_util_detail::isAsciiDigit(c)) {
            ++digits;
            lastWasDigit = true;
            lastWasSeparator = false;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('-')) {
            if (!lastWasDigit) return false;  // at the start or after another separator
            lastWasDigit = false;
            lastWasSeparator = true;
        } else {
            return false;
        }
    }
    return !lastWasSeparator && digits >= 4 && digits <= 15;
}

// "60" and "+60" print alike. When either part is blank the result is the trimmed number alone, so
// a code without a number gives empty text.
QString PhoneUtil::display(const QString& code, const QString& number) {
    QString c = code.trimmed();
    const qsizetype plus = c.indexOf(QLatin1Char('+'));
    if (plus >= 0) c.remove(plus, 1);
    const QString n = number.trimmed();
    if (!c.isEmpty() && !n.isEmpty()) return QLatin1Char('+') + c + QLatin1Char(' ') + n;
    return n;
}

std::optional<std::pair<QString, QString>> PhoneUtil::splitIntl(const QString& text) {
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('+'))) return std::nullopt;
    qsizetype run = 0;
    while (1 + run < t.size() && phone_util_detail::isAsciiDigit(t[1 + run])) ++run;
    // Longer codes are tried first because one code can begin another: with "+1" and "+1340" both
    // in the table, "+13405550100" splits into "1340" and "5550100", not "1" and "3405550100".
    for (qsizetype n = std::min<qsizetype>(run, 4); n >= 1; --n) {
        const QString digits = t.mid(1, n);
        if (!phone_util_detail::knownPhoneCode(QLatin1Char('+') + digits)) continue;
        QString rest = t.mid(n + 1);
        qsizetype skip = 0;
        while (skip < rest.size() && (isEcmaSpace(rest[skip]) || rest[skip] == QLatin1Char('-'))) ++skip;
        rest.remove(0, skip);
        // A known code with nothing after it ends the search; shorter codes are not tried, so
        // "+1340" alone is not read as "1" and "340".
        if (rest.isEmpty()) return std::nullopt;
        return std::make_pair(digits, rest);
    }
    return std::nullopt;
}

// The match is exact, so a lower-case "us" does not find "US". The code returned keeps its "+".
QString PhoneUtil::getPhoneCode(const QString& isoCode) {
    if (isoCode.trimmed().isEmpty()) return {};
    for (const CountryLang& e : CountryLang::table()) {
        if (e.isoCode == isoCode) return e.phoneCode;
    }
    return {};
}

bool PhoneUtil::isMybePhoneNumber(const QString& text) {
    static const QRegularExpression rx(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{3,18}")));
    return !text.isEmpty() && rx.match(text).hasMatch();
}

QString PhoneCodeLocator::coordinateText(double value) {
    // Infinities and NaN have no decimal point either and must not get the ".0" below.
    if (!std::isfinite(value)) return QString::number(value);
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
    // Negative zero can lose its sign in the conversion; the sign bit restores it, giving "-0.0".
    if (std::signbit(value) && !s.startsWith(QLatin1Char('-'))) s.prepend(QLatin1Char('-'));
    return s;
}

QCoro::Task<> PhoneCodeLocator::askServer(std::optional<GeoPosition> at, CountryCodeSource& server) {
    const Reply<QString> region = co_await server.countryCodeAt(at);
    if (!region.value) co_return;
    // An unknown region leaves the code empty, so a later call asks again.
    const QString code = PhoneUtil::getPhoneCode(*region.value);
    // Tested after the await, as another calculate on this object may have stored a code
    // meanwhile; the first one obtained stays.
    if (m_positionCode.isEmpty()) m_positionCode = code;
}

// number is taken by value so that the coroutine frame owns it across suspensions. server is only
// a reference, so it and this locator must outlive the task.
QCoro::Task<PhoneCodeGuess> PhoneCodeLocator::calculate(QString number, CountryCodeSource& server) {
    PhoneCodeGuess guess;
    if (!number.isEmpty()) {
        for (const CountryLang& e : CountryLang::table()) {
            if (EcmaRegex::test(e.phonePattern, number)) guess.candidates.append(e.phoneCode);
        }
    }

    bool failed = false;
    try {
        if (!m_devicePosition) {
            // Thrown to be caught below, so a missing source takes the same path as a refused
            // permission.
            if (!m_source) throw LocationException(LocationFailReason::serviceOff);
            const GeoPosition pos = co_await m_source->determinePosition(std::nullopt);
            // Tested again because an overlapping call may have stored its position during the
            // await.
            if (!m_devicePosition) m_devicePosition = pos;
        }
        if (m_devicePosition && m_positionCode.isEmpty()) {
            co_await askServer(m_devicePosition, server);
        }
    } catch (...) {
        // C++ forbids co_await inside a catch handler, so the failure is only noted here and the
        // fallback request runs after the block.
        failed = true;
    }
    // Only a thrown step (location off or refused) falls back to the request
    // without coordinates; a failed reply does not.
    if (failed && m_positionCode.isEmpty()) {
        // A second failure is swallowed to keep the promise of not throwing; the caller still gets
        // the codes matched by pattern.
        try {
            co_await askServer(std::nullopt, server);
        } catch (...) {
        }
    }

    guess.positionCode = m_positionCode;
    // Appended without a look at the list, so a code the number already matched appears twice; the
    // position code is the last entry.
    if (!m_positionCode.isEmpty()) guess.candidates.append(m_positionCode);
    co_return guess;
}

}  // namespace zk
