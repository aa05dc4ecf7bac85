/*
 * Checks and shapes what staff account pages take in and show, as functions that hold no state
 * beyond constant tables built on first use. The input checks and the role functions return a
 * verdict or a new value and leave their arguments untouched, so the caller has to store the
 * result. The password generator alone depends on something outside its arguments, the random
 * source of libsodium, and it throws when that cannot start.
 */
#include "models/staff/admin/staff_rules.h"

#include "core/translator.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace zk {

namespace staff_rules_detail {

constexpr char kUpper[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr char kLower[] = "abcdefghijkmnopqrstuvwxyz";
constexpr char kDigits[] = "23456789";
constexpr char kSymbols[] = "!@#$%^&*-_=+?";
constexpr int kPasswordLength = 16;
constexpr qsizetype kReasonMax = 200;

template <std::size_t N>
QChar draw(const char (&alphabet)[N]) {
    // N also counts the literal's terminating NUL, so N - 1 keeps it out of the draw: for kDigits
    // N is 9 and the index runs from 0 to 7.
    return QLatin1Char(alphabet[randombytes_uniform(static_cast<uint32_t>(N - 1))]);
}

QString param(qint64 v) { return QString::number(v); }

}  // namespace staff_rules_detail

const QList<qint64>& staffRoleIds() {
    static const QList<qint64> ids{2, 10, 11, 12, 13, 14, 15, 16};
    return ids;
}

bool staffUserNameValid(const QString& uname) {
    // Without the anchoring a match inside the text would do, and "1abc" would pass through its
    // "abc".
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z][a-zA-Z0-9_]{2,19}")));
    return pattern.match(uname.trimmed()).hasMatch();
}

std::optional<QString> blockReason(const QString& typed) {
    const QString reason = typed.trimmed();
    if (reason.isEmpty()) return std::nullopt;
    // Counted in code points, not UTF-16 units: 200 emoji of two units each have a size() of 400
    // and still pass.
    if (reason.toUcs4().size() > staff_rules_detail::kReasonMax) return std::nullopt;
    return reason;
}

QList<qint64> toggleRole(const QList<qint64>& selection, qint64 id, bool on) {
    QList<qint64> out = selection;
    if (on) {
        if (!out.contains(id)) out.append(id);
        return out;
    }
    out.removeAll(id);
    const QList<qint64>& shown = staffRoleIds();
    // An empty list also satisfies none_of, so taking 2 from {2} gives {2} back, while taking 2
    // from {2, 10} gives {10}.
    if (std::none_of(out.cbegin(), out.cend(), [&shown](qint64 left) { return shown.contains(left); })) return selection;
    return out;
}

bool rolesDiffer(const QList<qint64>& record, const QList<qint64>& selection) {
    // The loop below looks in one direction only: for record {2} and selection {2, 10} it finds
    // nothing missing, and the count alone tells them apart. Order plays no part.
    if (record.size() != selection.size()) return true;
    return std::any_of(record.begin(), record.end(), [&](qint64 id) { return !selection.contains(id); });
}

QList<qint64> sortedRoles(QList<qint64> roles) {
    std::sort(roles.begin(), roles.end());
    return roles;
}

QString generateStrongPassword() {
    namespace d = staff_rules_detail;
    // Must come before the first draw. Later calls return 1, not an error, so repeating it for
    // each password is fine.
    if (sodium_init() < 0) throw std::runtime_error("libsodium unavailable");
    static const QByteArray all = QByteArray(d::kUpper) + d::kLower + d::kDigits + d::kSymbols;
    QString out;
    out.reserve(d::kPasswordLength);
    // These four draws guarantee one character of each class; the other twelve come from the
    // joined alphabet.
    out += d::draw(d::kUpper);
    out += d::draw(d::kLower);
    out += d::draw(d::kDigits);
    out += d::draw(d::kSymbols);
    while (out.size() < d::kPasswordLength)
        out += QLatin1Char(all.at(static_cast<qsizetype>(randombytes_uniform(static_cast<uint32_t>(all.size())))));
    // Fisher-Yates over the same source: the four fixed classes land anywhere.
    for (qsizetype i = out.size() - 1; i > 0; --i)
        std::swap(out[i], out[static_cast<qsizetype>(randombytes_uniform(static_cast<uint32_t>(i + 1)))]);
    return out;
}

QString avatarLetter(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("#");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    // Upper-casing can lengthen the text ("ß" becomes "SS"), so the result may hold more than one
    // character.
    return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}

QString fmtLeft(const std::optional<QDateTime>& at, const QDateTime& now) {
    namespace d = staff_rules_detail;
    // A time equal to now is not past: it goes on with 0 seconds and shows as 1 minute through the
    // max below.
    if (!at || !at->isValid() || *at < now) return {};
    const qint64 secs = now.secsTo(*at);
    const qint64 m = secs / 60;
    const qint64 h = m / 60;
    const qint64 days = h / 24;
    // Each text shows its two largest units, rounded down: 90000 seconds are 25 hours, shown as 1
    // day and 1 hour, and 5400 seconds are 1 hour and 30 minutes.
    if (days >= 1)
        return tr(QStringLiteral("sys_left_days"), {{QStringLiteral("d"), d::param(days)}, {QStringLiteral("h"), d::param(h % 24)}});
    if (h < 1) return tr(QStringLiteral("sys_left_minutes"), {{QStringLiteral("m"), d::param(std::max<qint64>(1, m))}});
    return tr(QStringLiteral("sys_left_hours"), {{QStringLiteral("h"), d::param(h)}, {QStringLiteral("m"), d::param(m % 60)}});
}

}  // namespace zk
