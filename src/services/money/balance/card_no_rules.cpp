/*
 * Reduces typed card numbers and bank codes to ASCII digits and capitals, then classifies, groups
 * or checks them. Most paths go through eachPoint and keptChar: normalizeCardNo rejects text
 * holding a foreign character, while the two formatters silently drop it. checkCardNo normalises
 * first and then picks the IBAN or the Luhn test by the shape of the text. The functions keep no
 * state between calls except one compiled pattern.
 */
#include "services/money/balance/card_no_rules.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace zk {

namespace {

bool asciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool asciiUpper(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool asciiLower(char32_t c) { return c >= U'a' && c <= U'z'; }

// The kept character of a formatter, or 0 when dropped.
QChar keptChar(char32_t c) {
    if (asciiDigit(c) || asciiUpper(c)) return QChar(char16_t(c));
    if (asciiLower(c)) return QChar(char16_t(c - U'a' + U'A'));
    // A null QChar marks a dropped character, so callers test isNull.
    return {};
}

// Calls f(index, code point) for each code point; a lone surrogate gives 0xFFFFFFFF.
template <typename F>
void eachPoint(const QString& text, F&& f) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The index of the point's first UTF-16 unit, taken before a surrogate pair advances i, so
        // it can be compared with a cursor position.
        const qsizetype at = i;
        const char16_t c = text[i].unicode();
        char32_t point = c;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            point = QChar::surrogateToUcs4(c, text[++i].unicode());
        else if (QChar::isSurrogate(c))
            point = 0xFFFFFFFF;
        if (!f(at, point)) return;
    }
}

// Also true for an empty string; checkCardNo has ruled that out by length before it asks.
bool allDigits(const QString& s) {
    for (QChar c : s)
        if (!asciiDigit(c.unicode())) return false;
    return true;
}

const QRegularExpression& bankCodeRe() {
    // Anchored, so the whole code must match and not just a part of it: 8 characters, or 11 with
    // the optional ending.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?")));
    return re;
}

}  // namespace

std::optional<QString> normalizeCardNo(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool bad = false;
    eachPoint(text, [&](qsizetype, char32_t c) {
        if (c == U' ' || c == U'-') return true;
        const QChar k = keptChar(c);
        if (k.isNull()) {
            bad = true;
            return false;
        }
        out.append(k);
        return true;
    });
    if (bad) return std::nullopt;
    return out;
}

bool looksLikeIban(const QString& n) {
    // The length test comes first and guards the four index reads after it.
    return n.size() >= 15 && asciiUpper(n[0].unicode()) && asciiUpper(n[1].unicode()) && asciiDigit(n[2].unicode()) &&
           asciiDigit(n[3].unicode());
}

// Moves the first four characters to the end, reads A to Z as 10 to 35 and requires remainder 1
// modulo 97. AA481 becomes 1AA48, and r runs 1, 13, 49, 9, 1, so it passes. Reducing at each step
// keeps r below 97, so int cannot overflow at any length.
bool ibanValid(const QString& n) {
    if (n.size() < 5) return false;
    const QString moved = n.mid(4) + n.left(4);
    int r = 0;
    for (QChar ch : moved) {
        const char16_t c = ch.unicode();
        if (asciiDigit(c))
            r = (r * 10 + (c - u'0')) % 97;
        else if (asciiUpper(c))
            r = (r * 100 + (c - u'A' + 10)) % 97;
        else
            return false;
    }
    return r == 1;
}

// Doubles every second digit from the right and takes 9 off a result above 9. For 59 the 9 counts
// as it is and the 5 becomes 10, then 1; the sum 10 is divisible by 10, so it passes.
bool luhnValid(const QString& s) {
    if (s.isEmpty()) return false;
    int sum = 0;
    bool twice = false;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const char16_t c = s[i].unicode();
        if (!asciiDigit(c)) return false;
        int d = c - u'0';
        if (twice) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    return sum % 10 == 0;
}

CardNoCheck checkCardNo(const QString& text) {
    const std::optional<QString> n = normalizeCardNo(text);
    if (!n) return CardNoCheck::invalid;
    if (n->isEmpty()) return CardNoCheck::empty;
    if (n->size() < 8 || n->size() > 34) return CardNoCheck::invalid;
    // The IBAN shape is tested before the digit rule, and a text of that shape is judged by its
    // check digits alone.
    if (looksLikeIban(*n)) return ibanValid(*n) ? CardNoCheck::ok : CardNoCheck::ibanBad;
    // Only 13 to 19 digits get the Luhn test; a 12-digit number, for example, is accepted as it
    // is.
    if (allDigits(*n) && n->size() >= 13 && n->size() <= 19)
        return luhnValid(*n) ? CardNoCheck::ok : CardNoCheck::luhnWarn;
    return CardNoCheck::ok;
}

bool cardNoBlocks(CardNoCheck check) {
    // luhnWarn is left out: a failed Luhn sum warns but does not stop the save.
    return check == CardNoCheck::empty || check == CardNoCheck::ibanBad || check == CardNoCheck::invalid;
}

QString groupCardNo(const QString& text) {
    const std::optional<QString> n = normalizeCardNo(text);
    if (!n) return text;
    QString out;
    out.reserve(n->size() + n->size() / 4);
    for (qsizetype i = 0; i < n->size(); ++i) {
        // The space goes before every fourth character but the first, so none trails: 123456789
        // becomes 1234 5678 9.
        if (i > 0 && i % 4 == 0) out.append(u' ');
        out.append((*n)[i]);
    }
    return out;
}

TextInputFormatter CardNoFormatter() {
    return [](const TextEditValue&, const TextEditValue& after) {
        QString kept;
        eachPoint(after.text, [&](qsizetype, char32_t c) {
            const QChar k = keptChar(c);
            if (!k.isNull()) kept.append(k);
            // Returning false ends the walk at 34 kept characters, so the rest of a long paste is
            // cut off.
            return kept.size() < 34;
        });
        const QString grouped = groupCardNo(kept);
        return TextEditValue{grouped, int(grouped.size())};
    };
}

QString pmSwiftCountry(const QString& country) { return country.trimmed().toUpper(); }

bool pmBankCodeOk(const QString& code, const QString& country) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return true;
    // The code is trimmed but not upper-cased here, so lower-case letters fail the match.
    if (!bankCodeRe().match(c).hasMatch()) return false;
    // Characters five and six name the country: ABCDDE2X fits the country "de", which is
    // upper-cased before comparing.
    return c.mid(4, 2) == pmSwiftCountry(country);
}

TextInputFormatter BankCodeFormatter() {
    return [](const TextEditValue&, const TextEditValue& after) {
        const int len = int(after.text.size());
        // A negative cursor is taken as the end of the text, and one past the end is pulled back.
        const int target = after.cursor < 0 ? len : std::clamp(after.cursor, 0, len);
        QString kept;
        int caret = 0;
        eachPoint(after.text, [&](qsizetype at, char32_t c) {
            const QChar k = keptChar(c);
            if (k.isNull()) return true;
            kept.append(k);
            // Counts the kept characters that began before the cursor. For "ab-c" with the cursor
            // at 3, the text becomes ABC and the caret 2.
            if (at < target) ++caret;
            return kept.size() < 11;
        });
        // Text that is already clean goes back as it came, with its cursor untouched.
        if (kept == after.text) return after;
        return TextEditValue{kept, caret};
    };
}

}  // namespace zk
