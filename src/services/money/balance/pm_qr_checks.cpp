/*
 * Decides whether the content of a payment QR code may be used, and for a chosen kind whether it
 * fits that kind's prefixes and pattern. The cheap checks run first and return a message key or an
 * empty string; only content that passes them reaches the regular expression. That runs on a
 * worker thread with a large stack and a counted budget, either blocking the caller or awaited.
 * Both entry points share the same checks and the same reading of the pattern's result, so they
 * give the same answers.
 */
#include "services/money/balance/pm_qr_checks.h"

#include "core/rx.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QThread>

#include <qcoro/qcorosignal.h>

#include <algorithm>

#include <iterator>
#include <memory>
#include <regex>
#include <string>

namespace zk {

namespace {

// Iterator operations a kind's pattern may spend on one content: far above what
// a sane pattern needs on 1,024 code points, far below a runaway backtrack.
constexpr long kPatternBudget = 500'000;
// Room for the matcher's recursion on the longest content.
constexpr uint kPatternStack = 256u * 1024u * 1024u;

// Not derived from std::exception, so runPattern can catch it apart from the matcher's own errors.
struct BudgetSpent {};

// A pointer over the content that counts every read, step, copy and
// comparison and stops the match once the budget is gone. The matcher copies
// and compares its position on every repeat and group it enters, also on
// paths that read nothing (stacked or nested empty repeats), so every path is
// paid for.
class BudgetIter {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = wchar_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const wchar_t*;
    using reference = const wchar_t&;

    BudgetIter() = default;
    BudgetIter(const wchar_t* p, long* left) : p_(p), left_(left) {}
    // The copy points at the same counter, so all positions the matcher keeps draw on one budget.
    BudgetIter(const BudgetIter& o) : p_(o.p_), left_(o.left_) { spend(); }
    BudgetIter& operator=(const BudgetIter& o) {
        p_ = o.p_;
        left_ = o.left_;
        spend();
        return *this;
    }

    reference operator*() const {
        spend();
        return *p_;
    }
    BudgetIter& operator++() {
        spend();
        ++p_;
        return *this;
    }
    BudgetIter operator++(int) {
        // Costs more than the prefix form: the copy is charged as well as the step.
        BudgetIter old = *this;
        ++*this;
        return old;
    }
    BudgetIter& operator--() {
        spend();
        --p_;
        return *this;
    }
    BudgetIter operator--(int) {
        BudgetIter old = *this;
        --*this;
        return old;
    }
    bool operator==(const BudgetIter& o) const {
        spend();
        return p_ == o.p_;
    }

private:
    void spend() const {
        // The counter is reached through a pointer, so const operations can spend too. With a
        // budget of 500,000 the 500,001st operation throws. A default-constructed iterator has no
        // counter and charges nothing.
        if (left_ && --*left_ < 0) throw BudgetSpent{};
    }
    const wchar_t* p_ = nullptr;
    long* left_ = nullptr;
};

// The decimal number of the digits at i (i moves past them), saturated just
// above kPatternNumberMax so that no length of digits overflows.
long numberAt(const QString& text, qsizetype& i) {
    long n = 0;
    // Goes on past the digits even when the number is already saturated, so i ends behind the
    // whole number. Without a digit at i the result is 0 and i stays.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = std::min(n * 10 + (text[i].unicode() - u'0'), kPatternNumberMax + 1);
    return n;
}

PmPatternResult runPattern(const QString& pattern, const QString& content) {
    // Has to come before the pattern is compiled, since the budget below counts only the matching.
    if (!pmPatternNumbersBounded(pattern)) return PmPatternResult::tooLarge;
    // No Unicode mode: the pattern and the content are sequences of UTF-16 units.
    const QString full = QStringLiteral("^(?:") + pattern + QStringLiteral(")$");
    std::wstring re, text;
    re.reserve(full.size());
    text.reserve(content.size());
    // A character outside the basic plane becomes two elements, so "." matches only half of it and
    // ".." is needed for the whole.
    for (QChar c : full) re.push_back(wchar_t(c.unicode()));
    for (QChar c : content) text.push_back(wchar_t(c.unicode()));
    std::wregex compiled;
    try {
        compiled.assign(re, std::regex_constants::ECMAScript);
    } catch (const std::exception&) {
        return PmPatternResult::badPattern;
    }
    // Declared outside the try and shared by both ends of the range, because every copied iterator
    // keeps its address until the match is over.
    long left = kPatternBudget;
    try {
        const bool ok = std::regex_match(BudgetIter(text.data(), &left), BudgetIter(text.data() + text.size(), &left),
                                         compiled);
        return ok ? PmPatternResult::match : PmPatternResult::noMatch;
    } catch (const BudgetSpent&) {
        return PmPatternResult::overBudget;
    } catch (const std::exception&) {
        // The matcher's own failures while matching are treated like a spent budget, so the
        // content is refused and not let through unchecked.
        return PmPatternResult::overBudget;
    }
}

const QRegularExpression& schemeRe() {
    static const QRegularExpression re(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
    return re;
}

const QRegularExpression& badEscapeRe() {
    // Finds a percent sign without two hex digits behind it, such as "%4" at the end or "%zz".
    static const QRegularExpression re(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    return re;
}

// Code points, a lone surrogate counting as one of its own.
template <typename F>
void eachCodePoint(const QString& text, F&& f) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            f(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            // The low half was used together with the high one and must not be visited again.
            ++i;
        } else {
            f(char32_t(c));
        }
    }
}

bool twoDigits(const QString& s, qsizetype at) {
    // isDigit also accepts the digits of other scripts, so the limit below 0x80 narrows it to 0 to
    // 9.
    return at + 2 <= s.size() && s[at].isDigit() && s[at].unicode() < 0x80 && s[at + 1].isDigit() &&
           s[at + 1].unicode() < 0x80;
}

}  // namespace

QString PmRawUrl::hostname() const {
    // A bracketed address contains colons itself, so it is cut at the bracket and not at a colon:
    // "[::1]:443" gives "::1". Without a closing bracket the host is returned whole.
    if (host.startsWith(u'[')) {
        const qsizetype end = host.indexOf(u']');
        return end < 0 ? host : host.mid(1, end - 1);
    }
    const qsizetype colon = host.lastIndexOf(u':');
    return colon < 0 ? host : host.left(colon);
}

QString pmSchemeOf(const QString& text) {
    // Trimmed and lowered, so " JavaScript:x" gives "javascript" and callers can compare with
    // lower-case names. "10:30" has no scheme because the first character must be a letter.
    const QRegularExpressionMatch m = schemeRe().match(text.trimmed());
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

bool pmBareWebScheme(const QString& prefix) {
    if (prefix.isEmpty()) return false;
    const QString p = prefix.toLower();
    return QStringLiteral("https://").startsWith(p) || QStringLiteral("http://").startsWith(p);
}

bool pmDangerousScheme(const QString& scheme) {
    static const QStringList kinds{QStringLiteral("zemko"),   QStringLiteral("javascript"), QStringLiteral("vbscript"),
                                   QStringLiteral("data"),    QStringLiteral("file"),       QStringLiteral("intent"),
                                   QStringLiteral("content"), QStringLiteral("blob"),       QStringLiteral("about")};
    // An exact comparison, so the scheme must already be in lower case, as pmSchemeOf returns it.
    return kinds.contains(scheme);
}

bool pmPrintable(const QString& text) {
    bool ok = true;
    eachCodePoint(text, [&](char32_t c) {
        // Besides control characters this refuses characters that are invisible or change the
        // reading direction. A proper surrogate pair arrives here as one code point above 0xFFFF,
        // so the range 0xD800 to 0xDFFF hits only lone halves.
        if (c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
            (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
            (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F))
            ok = false;
    });
    return ok;
}

std::optional<PmRawUrl> pmRawUrl(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) return std::nullopt;
    QString rest = text.mid(colon + 1);
    if (!rest.startsWith(QStringLiteral("//"))) return std::nullopt;
    // Looks at the whole text, so a control character in the query or the fragment refuses it too.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return std::nullopt;
    rest = rest.mid(2);
    PmRawUrl u;
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) {
        u.fragment = true;
        rest.truncate(hash);
    }
    if (const qsizetype q = rest.indexOf(u'?'); q >= 0) {
        u.query = rest.mid(q + 1);
        rest.truncate(q);
    }
    QString authority = rest;
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0) {
        authority = rest.left(slash);
        u.path = rest.mid(slash);
    }
    // Only the path's escapes are checked; the query is kept as written.
    if (badEscapeRe().match(u.path).hasMatch()) return std::nullopt;
    if (authority.contains(u' ')) return std::nullopt;
    // The last "@" ends the user part, so "a@b@host" has the host "host". The flag is set even
    // when nothing stands before the "@".
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        u.userInfo = true;
        authority = authority.mid(at + 1);
    }
    // The port stays part of the host. Only the host is lowered; path and query keep their case.
    u.host = authority.toLower();
    return u;
}

std::optional<PmUrlPrefix> pmParseUrlPrefix(const QString& prefix) {
    if (prefix.isEmpty()) return std::nullopt;
    const QChar last = prefix.back();
    // The prefix must end at a boundary, because contents are compared by their beginning: one
    // ending in "/pay" would also take "/payments".
    if (last != u'/' && last != u'?' && last != u'=') return std::nullopt;
    if (pmSchemeOf(prefix) != QStringLiteral("https")) return std::nullopt;
    const std::optional<PmRawUrl> u = pmRawUrl(prefix);
    if (!u || u->userInfo || u->hostname().isEmpty() || u->fragment) return std::nullopt;
    PmUrlPrefix p;
    p.host = u->host;
    p.path = u->path.isEmpty() ? QStringLiteral("/") : u->path;
    p.hasQuery = prefix.contains(u'?');
    // Without a query the last character has to close a path segment, so a path ending in "=" is
    // refused although the check above lets it by.
    if (!p.hasQuery && !p.path.endsWith(u'/')) return std::nullopt;
    p.query = u->query;
    return p;
}

PmPrefixKind pmKindOfPrefix(const QString& prefix) {
    // Must be first: "http" has no colon, hence no scheme, and would pass as a literal below.
    if (pmBareWebScheme(prefix)) return PmPrefixKind::bad;
    const QString s = pmSchemeOf(prefix);
    if (s.isEmpty()) return PmPrefixKind::literal;
    if (s == QStringLiteral("https")) return pmParseUrlPrefix(prefix) ? PmPrefixKind::https : PmPrefixKind::bad;
    if (s == QStringLiteral("http") || pmDangerousScheme(s)) return PmPrefixKind::bad;
    const QString lower = prefix.toLower();
    const QString head = s + QStringLiteral("://");
    if (!lower.startsWith(head)) return PmPrefixKind::bad;
    const QString after = prefix.mid(head.size());
    // A custom scheme needs something behind "://", since the scheme alone would accept all of its
    // contents. "abc:x" was already refused for lacking the slashes.
    return !after.isEmpty() && !after.contains(u'@') ? PmPrefixKind::literal : PmPrefixKind::bad;
}

bool pmDotPath(const QString& path) {
    // An escaped dot, slash or backslash refuses the path wherever it stands, because it could
    // hide a segment that the split below would not see.
    const QString p = path.toLower();
    if (p.contains(QStringLiteral("%2e")) || p.contains(QStringLiteral("%2f")) || p.contains(QStringLiteral("%5c")) ||
        p.contains(u'\\'))
        return true;
    for (const QString& seg : p.split(u'/'))
        if (seg == QStringLiteral(".") || seg == QStringLiteral("..")) return true;
    return false;
}

bool pmMatchPrefix(const QString& content, const QString& prefix) {
    const PmPrefixKind k = pmKindOfPrefix(prefix);
    if (k == PmPrefixKind::bad) return false;
    // A literal prefix without a scheme also needs content without one: the prefix "ABC" does not
    // match "ABC:1", although the text begins with it.
    if (pmSchemeOf(content) != pmSchemeOf(prefix)) return false;
    if (k == PmPrefixKind::literal) return content.startsWith(prefix, Qt::CaseSensitive);
    const std::optional<PmUrlPrefix> p = pmParseUrlPrefix(prefix);
    const std::optional<PmRawUrl> u = pmRawUrl(content);
    if (!p || !u || u->userInfo) return false;
    // Ports are part of the comparison, so "host:443" and "host" are different.
    if (u->host != p->host) return false;
    // Has to precede the path comparison: "/pay/../x" begins with "/pay/" but leads out of it.
    if (pmDotPath(u->path)) return false;
    if (!p->hasQuery) return u->path.startsWith(p->path);
    // With a query in the prefix the path must be equal and the query must begin the same way:
    // "/p?id=" accepts "/p?id=7" but not "/p?a=1&id=7".
    return u->path == p->path && u->query.startsWith(p->query);
}

quint16 pmCrc16(const QString& text) {
    quint16 crc = 0xFFFF;
    for (QChar ch : text) {
        // Only the low byte of each unit enters the sum, highest bit first. pmEmvcoValid admits
        // only ASCII, so nothing is lost there. "123456789" gives 0x29B1.
        crc ^= quint16((ch.unicode() & 0xFF) << 8);
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

bool pmEmvcoValid(const QString& text) {
    const qsizetype n = text.size();
    if (n < 8 || n > 512 || !text.startsWith(QStringLiteral("000201"))) return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    qsizetype pos = 0;
    bool first = true;
    bool merchant = false;
    int lastId = -1;
    // Each record is a two-digit id, a two-digit length and the value. "000201" is id 0, length 2,
    // value "01", and moves pos to 6. Every pass advances by at least five characters, so the loop
    // ends.
    while (pos < n) {
        if (n - pos < 4) return false;
        if (!twoDigits(text, pos) || !twoDigits(text, pos + 2)) return false;
        const int id = text.mid(pos, 2).toInt();
        const int len = text.mid(pos + 2, 2).toInt();
        if (len == 0) return false;
        const qsizetype valueAt = pos + 4;
        // Needed because mid would silently return a shorter value at the end of the text.
        if (valueAt + len > n) return false;
        const QString value = text.mid(valueAt, len);
        if (first && (id != 0 || value != QStringLiteral("01"))) return false;
        first = false;
        if (id == 1 && value != QStringLiteral("11") && value != QStringLiteral("12")) return false;
        if (id >= 26 && id <= 51) merchant = true;
        // The checksum record must be the last one with exactly four characters, which lets the
        // final comparison take them from the end of the text.
        if (id == 63 && (len != 4 || valueAt + len != n)) return false;
        lastId = id;
        pos = valueAt + len;
    }
    if (lastId != 63 || !merchant) return false;
    // The sum covers everything up to its own value, including the "6304" in front of it. It is
    // padded to four digits, so 0x1F is compared as "001F", and the letter case of the given sum
    // does not matter.
    const QString sum = QStringLiteral("%1").arg(pmCrc16(text.left(n - 4)), 4, 16, QLatin1Char('0')).toUpper();
    return sum == text.right(4).toUpper();
}

bool pmPatternNumbersBounded(const QString& pattern) {
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\\') {
            // A back reference's number is read as one integer however long it is.
            qsizetype at = i + 1;
            if (at < pattern.size() && pattern[at] >= u'1' && pattern[at] <= u'9' &&
                numberAt(pattern, at) > kPatternNumberMax)
                return false;
            // Skips at least the escaped character, so "\{" opens no repeat and "\]" closes no
            // class. "\d" moves two characters, "\12" moves three.
            i = std::max(at, i + 2);
            continue;
        }
        // Inside a class a brace is an ordinary character, so "[{99999}]" holds no repeat count.
        if (inClass) {
            if (c == u']') inClass = false;
            ++i;
            continue;
        }
        if (c == u'[') {
            inClass = true;
            ++i;
            continue;
        }
        if (c == u'{') {
            qsizetype at = i + 1;
            // Both bounds are checked: "{2,30}" reads 2 and then 30. A brace without digits counts
            // as 0 and passes; what follows is scanned as ordinary text.
            if (numberAt(pattern, at) > kPatternNumberMax) return false;
            if (at < pattern.size() && pattern[at] == u',') {
                ++at;
                if (numberAt(pattern, at) > kPatternNumberMax) return false;
            }
            i = at;
            continue;
        }
        ++i;
    }
    return true;
}

PmPatternResult pmRunKindPattern(const QString& pattern, const QString& content) {
    // Preset to a refusing result, so content is not accepted if the worker never gets to write
    // its answer.
    PmPatternResult result = PmPatternResult::overBudget;
    // The lambda refers to locals of this function, which holds only because wait returns after
    // the worker has ended. The calling thread is blocked until then.
    std::unique_ptr<QThread> worker(QThread::create([&] { result = runPattern(pattern, content); }));
    worker->setStackSize(kPatternStack);
    worker->start();
    worker->wait();
    return result;
}

QCoro::Task<PmPatternResult> pmAwaitKindPattern(QString pattern, QString content) {
    // The worker owns copies of its inputs and the answer's cell, so it may
    // outlive whoever awaits it; it deletes itself once done.
    auto result = std::make_shared<PmPatternResult>(PmPatternResult::overBudget);
    QThread* worker = QThread::create([result, pattern = std::move(pattern), content = std::move(content)] {
        *result = runPattern(pattern, content);
    });
    worker->setStackSize(kPatternStack);
    // The end is relayed on this thread, connected before the worker starts:
    // one that ends before the await below is never missed, and a waiter
    // whose page closed meanwhile is let go by its own awaiter.
    auto* relay = new RxNotifier(worker);
    QObject::connect(worker, &QThread::finished, relay, &RxNotifier::changed, Qt::QueuedConnection);
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater, Qt::QueuedConnection);
    worker->start();
    co_await qCoro(relay, &RxNotifier::changed);
    // Read from the shared cell and not from the worker, which may already be deleted at this
    // point.
    co_return PmPatternResult(*result);
}

namespace {

// The checks before the kind's pattern; *pattern is set when the pattern is still to run.
QString contentErrorBeforePattern(const QString& content, const std::optional<BalanceQrKind>& kind, bool kindChosen,
                                  bool* pattern) {
    *pattern = false;
    if (content.isEmpty()) return QStringLiteral("balance_pm_no_qr");
    const QString scheme = pmSchemeOf(content);
    // Tested ahead of pmDangerousScheme, which also lists this scheme, so that it gets its own
    // message.
    if (scheme == QStringLiteral("zemko")) return QStringLiteral("balance_pm_qr_self");
    qsizetype points = 0;
    eachCodePoint(content, [&](char32_t) { ++points; });
    // The limit counts code points: 1,024 emoji of two units each still pass.
    if (points > 1024) return QStringLiteral("balance_pm_qr_content_bad");
    if (!pmPrintable(content)) return QStringLiteral("balance_pm_qr_content_bad");
    if (pmDangerousScheme(scheme)) return QStringLiteral("balance_pm_qr_content_bad");
    // Content that begins like an EMV code must be valid as a whole; other content skips this
    // check.
    if (content.startsWith(QStringLiteral("000201")) && !pmEmvcoValid(content))
        return QStringLiteral("balance_pm_qr_content_bad");
    // Without a chosen kind the general checks are all there is, and *pattern stays false.
    if (!kindChosen) return {};
    if (!kind) return QStringLiteral("balance_pm_qr_kind_unavailable");
    bool anyPrefix = false;
    bool matched = false;
    for (const QString& p : kind->prefixes) {
        // An empty prefix would say nothing about the content, so it is passed over; a kind with
        // no other prefix is reported as unavailable. A malformed prefix does count as present but
        // matches nothing, which ends as a mismatch.
        if (p.isEmpty()) continue;
        anyPrefix = true;
        if (pmMatchPrefix(content, p)) {
            matched = true;
            break;
        }
    }
    if (!anyPrefix) return QStringLiteral("balance_pm_qr_kind_unavailable");
    if (!matched) return QStringLiteral("balance_pm_qr_kind_mismatch");
    *pattern = !kind->pattern.isEmpty();
    return {};
}

// A pattern that does not compile is skipped; one that fails, runs out of its
// budget or holds a number past the bound refuses the content.
QString patternError(PmPatternResult r) {
    return r == PmPatternResult::match || r == PmPatternResult::badPattern ? QString()
                                                                            : QStringLiteral("balance_pm_qr_kind_mismatch");
}

}  // namespace

QString pmQrContentError(const QString& content, const std::optional<BalanceQrKind>& kind, bool kindChosen) {
    bool pattern = false;
    const QString error = contentErrorBeforePattern(content, kind, kindChosen, &pattern);
    if (!error.isEmpty() || !pattern) return error;
    // *pattern becomes true only after kind was found to be set, so it can be read here. This call
    // blocks the thread until the match ends.
    return patternError(pmRunKindPattern(kind->pattern, content));
}

// The arguments are taken by value because the coroutine still needs them after it was suspended.
QCoro::Task<QString> pmAwaitQrContentError(QString content, std::optional<BalanceQrKind> kind, bool kindChosen) {
    bool pattern = false;
    const QString error = contentErrorBeforePattern(content, kind, kindChosen, &pattern);
    if (!error.isEmpty() || !pattern) co_return error;
    auto running = pmAwaitKindPattern(kind->pattern, content);
    co_return patternError(co_await std::move(running));
}

QString pmQrPreview(const QString& content) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, content);
    int clusters = 0;
    qsizetype cut = -1;
    while (finder.toNextBoundary() >= 0) {
        ++clusters;
        // The cut is noted at the 40th cluster but used only once a 41st is seen, so content of
        // exactly 40 clusters is returned whole. Counting clusters keeps a combined emoji or an
        // accented letter from being split.
        if (clusters == 40) cut = finder.position();
        if (clusters > 40) return content.left(cut) + QStringLiteral("…");
    }
    return content;
}

}  // namespace zk
