/*
 * Turns failures into diagnostic entries with personal data and secrets masked, and hands them to
 * the registered DiagRecorder. step() leaves breadcrumbs; fail() takes them all, checks stage,
 * code and type, scrubs message and stack, then bumps an entry recorded less than a minute ago or
 * records a new one. scrub() works in three stages, links first, then secrets, paths and long
 * numbers, then e-mail and phone numbers, and touches only the text between placeholders. Within a
 * stage the order of patterns matters, since general shapes would also match the specific ones.
 * Breadcrumbs, clock and rate limiter share one registry entry.
 */
#include "core/diag/app_diag.h"

#include "core/registry.h"
#include "core/uncaught_error.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <cxxabi.h>
#include <cstdlib>
#include <deque>
#include <typeinfo>

namespace zk {

namespace app_diag_detail {

// ECMAScript's \s: every Unicode white space, not only ASCII.
const QString kWs = QStringLiteral("\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
                                   "\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}");

// Rewrites \s as the explicit class (inside a class: its members). \d, \w and
// \b are ASCII already, since no pattern asks for Unicode properties.
QString ecma(const QString& pattern) {
    // Copies the pattern from left to right, tracking whether it stands inside a character class.
    // There only the members may go in: [^\s/] becomes [^ plus the members plus /], while a bare
    // \s gets brackets of its own.
    QString out;
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            const QChar n = pattern[i + 1];
            if (n == QLatin1Char('s')) {
                out += inClass ? kWs : QStringLiteral("[") + kWs + QStringLiteral("]");
            } else {
                // Other escapes are copied as a pair, so that an escaped bracket such as \]
                // neither opens nor closes a class.
                out += c;
                out += n;
            }
            ++i;
            continue;
        }
        if (c == QLatin1Char('[') && !inClass) inClass = true;
        else if (c == QLatin1Char(']') && inClass) inClass = false;
        out += c;
    }
    return out;
}

QRegularExpression rx(const QString& pattern, bool caseless = false) {
    QRegularExpression r(ecma(pattern), caseless ? QRegularExpression::CaseInsensitiveOption
                                                 : QRegularExpression::NoPatternOption);
    r.optimize();
    return r;
}

// The same set as kWs, for code that tests single characters; the two have to change together.
bool isWs(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) ||
           u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}
bool isAsciiAlnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
bool isWordChar(QChar c) { return isAsciiAlnum(c) || c == QLatin1Char('_'); }
bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The extensions of source and library files whose names a stack frame may show.
const QString kCodeExt = QStringLiteral("js|mjs|kt|java|swift|m|mm|c|cc|cpp|h|go|so|dylib|dll");
// The program's own source files.
const QString kOwnExt = QStringLiteral(".cpp");

// The expressions behind the passes. Those that judge a whole value, such as smallNumber, codeFile
// or stageOk, are anchored at both ends; the others search inside a text. The passes read capture
// groups by number, so adding a group to a pattern shifts what they read.
struct Patterns {
    QRegularExpression linkLocal = rx(QStringLiteral(R"(\bfe80:[0-9a-f:]*[0-9a-f](?:%[A-Za-z0-9_.\-]+)?)"), true);
    // The optional scheme word belongs to the value. Without it the value of "Authorization:
    // Bearer abc123" would end at the space, and abc123 would stay in the text. The value also
    // stops before «, so a placeholder is not taken for a secret.
    QRegularExpression kv = rx(
        QStringLiteral(R"(\b(access_token|id_token|refresh_token|token|nonce|state|code|password|passcode|pwd|secret|)"
                       R"(key|signature|sig|otp|pin|authorization|session|sid|cookie)(["']?\s*[:=]\s*["']?))"
                       R"(((?:(?:basic|bearer|digest|negotiate)\s+)?[^\s&"'«»,);]+))"),
        true);
    // Keys whose value is redacted even when it is a small number: "code=404" stays readable,
    // "pin=123" does not.
    QRegularExpression kvNoExempt =
        rx(QRegularExpression::anchoredPattern(QStringLiteral(R"((?:otp|pin|passcode|password|pwd))")), true);
    QRegularExpression smallNumber = rx(QRegularExpression::anchoredPattern(QStringLiteral(R"(-?\d{1,3})")));
    QRegularExpression bearer = rx(QStringLiteral(R"(\b(bearer)\s+[^\s«»]+)"), true);
    QRegularExpression mail = rx(QStringLiteral(R"((?<![\w.+\-])[\w.+\-]+@[\w\-]+(?:\.[\w\-]+)+)"));
    // Declared before greedy and greedyAt, whose initialisers read it. It lists the roots below
    // which a path may contain spaces; greedyEnd() then decides where such a path stops.
    QString greedySrc = QStringLiteral(
        R"(\\\\[^\s\\/"'«»]+\\|(?:[A-Za-z]:)?[/\\](?:Users|home)[/\\]|[A-Za-z]:[\\/]|)"
        R"(/(?:storage|sdcard|mnt|var/mobile|private/var/mobile|data/user|data/data)/|//[^\s\\/"'«»]+/)");
    QRegularExpression greedy = rx(greedySrc);
    QRegularExpression greedyAt = rx(greedySrc);
    QRegularExpression driveAt = rx(QStringLiteral(R"([A-Za-z]:[\\/])"));
    // Runs of slashes count as one: a doubled slash inside a path must not end it
    // and leave the rest for a second pass.
    QRegularExpression unixPath = rx(QStringLiteral(R"(~?/+(?:[^\s/:"'()<>«»\[\],;]+/+)+[^\s/:"'()<>«»\[\],;]*)"));
    // The rest of a file name with spaces, accepted only if it ends in an extension. In "/tmp/x/my
    // file.txt" unixPath stops after "my", and this adds " file.txt".
    QRegularExpression spacedTail = rx(QStringLiteral(R"((?: (?:[^\s/\\"'«»()]|\([^\n/\\"'«»()]*\))+){0,5} )"
                                                      R"((?:[^\s/\\"'«»()]|\([^\n/\\"'«»()]*\))*\.[A-Za-z][A-Za-z0-9]{0,7}\b)"));
    QRegularExpression codeFile =
        rx(QRegularExpression::anchoredPattern(QStringLiteral(R"([^\s/\\]+\.(?:%1)(?::\d+)*\)*)").arg(kCodeExt)), true);
    QRegularExpression lineCol = rx(QStringLiteral(R"(\.(?:%1)(?::\d+)+)").arg(kCodeExt), true);
    QRegularExpression hexLit = rx(QStringLiteral(R"(\b0x[0-9a-fA-F]+\b)"));
    QRegularExpression uuid =
        rx(QStringLiteral(R"(\b[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\b)"));
    QRegularExpression jwt = rx(QStringLiteral(R"(\beyJ[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]+(?:\.[A-Za-z0-9_\-]+)?)"));
    QRegularExpression hexAddr = rx(QStringLiteral(R"(\b0x[0-9a-fA-F]{32,}\b)"));
    QRegularExpression bech32 = rx(QStringLiteral(R"(\b(?:bc1|tb1)[02-9ac-hj-np-z]{20,}\b)"));
    QRegularExpression tron = rx(QStringLiteral(R"(\bT[1-9A-HJ-NP-Za-km-z]{33}\b)"));
    QRegularExpression base58 = rx(QStringLiteral(R"(\b[1-9A-HJ-NP-Za-km-z]{25,44}\b)"));
    QRegularExpression hexTok = rx(QStringLiteral(R"(\b[0-9a-fA-F]{24,}\b)"));
    QRegularExpression b64Tok = rx(QStringLiteral(R"([A-Za-z0-9+/_\-]{24,}={0,2})"));
    QRegularExpression num = rx(QStringLiteral(R"(\d{6,})"));
    QRegularExpression fileUrl = rx(QStringLiteral(R"(\b[Ff][Ii][Ll][Ee]://)"));
    QRegularExpression url = rx(QStringLiteral(R"(\b([A-Za-z][A-Za-z0-9+.\-]{1,15})://([^\s/?#«»"'<>()\[\]]*)[^\s"'<>«»]*)"));
    // (a) placeholders; (b) frame addresses of a stack trace; (c) the invalid-state prefix.
    QRegularExpression holder = rx(QStringLiteral(R"(«(?:tok|mail|num|addr|path|id|ip|url:[a-z0-9.\-]*)»|)"
                                                  R"(\b0x[0-9a-f]{16}\b|\binvalid state:)"));
    QRegularExpression rEmail = rx(QStringLiteral(
        R"((?<![A-Za-z0-9._%+\-])[A-Za-z0-9._%+\-]+(@|%40)([A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.([A-Za-z]{2,})))"));
    QRegularExpression rKeyed = rx(QStringLiteral(R"((\bwa_id|\bmsisdn|\bphone(?:_?number)?|\bmobile|\btel|)"
                                                  R"(\brecipient|"to"|手机号?|电话)("?\s*[:=：]\s*"?)(\+?[0-9]{7,15})\b)"),
                                   true);
    QRegularExpression rPhone = rx(QStringLiteral(R"(\+[1-9](?:[ \-()]*[0-9]){7,14}|00[1-9][0-9]{7,14}|)"
                                                  R"(861[3-9][0-9]{9}|1[3-9][0-9](?:[ \-]?[0-9]{4}){2})"));
    // This and rIdKey end in $ because they are matched against the text just before a number, not
    // against the number.
    QRegularExpression rPhoneCtx =
        rx(QStringLiteral(R"((phone|mobile|\btel|recipient|msisdn|whatsapp|手机|电话)[^0-9]{0,14}$)"), true);
    QRegularExpression rIdKey = rx(QStringLiteral(R"((order|订单|单号|编号|流水|txid|trade|serial|\bid|_id|\bno\.?|\bsn))"
                                                  R"([\s_\-]*(id|no|号)?\s*[:=：#]?\s*"?\s*$)"),
                                   true);
    QRegularExpression maskHex = rx(QStringLiteral(R"(0x[0-9a-fA-F]+)"));
    QRegularExpression digitRun = rx(QStringLiteral(R"(\d+)"));
    QRegularExpression stageOk = rx(QRegularExpression::anchoredPattern(QStringLiteral(R"([a-z0-9_]+)")));
    QRegularExpression codeOk = rx(QRegularExpression::anchoredPattern(QStringLiteral(R"([A-Za-z0-9_.:\-]+)")));
    QRegularExpression errTypeOk = rx(QRegularExpression::anchoredPattern(QStringLiteral(R"([A-Za-z0-9_<>,.() ?$]+)")));
};

// Compiled once, on first use; read-only afterwards.
const Patterns& pats() {
    static const Patterns p;
    return p;
}

// Replaces every match by what f makes of it.
template <typename F>
QString replaceEach(const QString& text, const QRegularExpression& re, F f) {
    // Matches are found in the original text and replacements go to a separate string, so a
    // replacement is not scanned again in the same pass.
    QString out;
    qsizetype from = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += f(m);
        from = m.capturedEnd();
    }
    if (from == 0) return text;
    out += QStringView(text).mid(from);
    return out;
}

QString replaceAll(const QString& text, const QRegularExpression& re, const QString& with) {
    return replaceEach(text, re, [&](const QRegularExpressionMatch&) -> QString { return with; });
}

// A handler's verdict on one match. For codes 0 and 1 scanning resumes at next, which may lie
// beyond the end of the match; a declined match ignores it.
struct ScanStep {
    QString replacement;
    int code = 2;  // 0 replace up to next, 1 keep up to next, 2 decline
    qsizetype next = 0;
};

// Like replaceEach, but the handler decides where the replaced stretch ends, which a path with
// spaces needs. search is where the next match may begin, copy is the first character not yet
// written out; a kept stretch moves only search, so it is copied later with the text around it.
template <typename H>
QString scanEnd(const QString& text, const QRegularExpression& re, H handler) {
    QString out;
    qsizetype search = 0;
    qsizetype copy = 0;
    while (search <= text.size()) {
        const auto m = re.match(text, search);
        if (!m.hasMatch()) break;
        const qsizetype start = m.capturedStart();
        const ScanStep s = handler(text, start, m.capturedEnd());
        if (s.code == 2) {
            // Moves on by one character only, so a match that begins inside the declined one is
            // still found.
            search = start + 1;
            continue;
        }
        if (s.code == 0) {
            out += QStringView(text).mid(copy, start - copy);
            out += s.replacement;
            copy = s.next;
        }
        // A step that consumed nothing still has to advance, or the loop would find the same match
        // for ever.
        search = s.next == start ? s.next + 1 : s.next;
    }
    out += QStringView(text).mid(copy);
    return out;
}

// Tells whether a path may begin at start: not inside a word and not after one of chars. The
// "/b/c" of "a/b/c" is declined this way, so relative paths stay readable.
bool leftOK(const QString& text, qsizetype start, QStringView chars) {
    if (start == 0) return true;
    const QChar before = text[start - 1];
    return !(isWordChar(before) || chars.contains(before));
}

// Finds the end of a path that may contain spaces: a line end, a quote, a guillemet or a closing
// bracket without a partner. In "(C:\app (1)\x.cpp:3)" the brackets around 1 raise depth to 1 and
// lower it to 0, so the last bracket ends the path after ":3".
qsizetype greedyEnd(const QString& text, qsizetype from) {
    int depth = 0;
    qsizetype i = from;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('"') || c == QLatin1Char('\'') ||
            c == QChar(0xAB) || c == QChar(0xBB))
            break;
        if (c == QLatin1Char(')')) {
            if (depth == 0) break;
            --depth;
            continue;
        }
        if (c == QLatin1Char('(')) {
            // A bracket that opens another path ends this one, so that the second path gets a
            // replacement of its own.
            const QStringView rest = QStringView(text).mid(i + 1);
            const bool opensPath = rest.startsWith(u"file:", Qt::CaseInsensitive) || rest.startsWith(u"/") ||
                                   pats().driveAt
                                       .match(text, i + 1, QRegularExpression::NormalMatch,
                                              QRegularExpression::AnchorAtOffsetMatchOption)
                                       .hasMatch();
            if (opensPath) break;
            ++depth;
        }
    }
    while (i > from && (text[i - 1] == QLatin1Char(' ') || text[i - 1] == QLatin1Char('\t'))) --i;
    return i;
}

// Replaces a path by the placeholder but keeps a source or library file name with its line
// numbers. skip is the length of the root: for "/home/u1/src/app.cpp:12" it is 6, the rest still
// holds a separator, and "/app.cpp:12" is kept.
QString pathKeepFile(const QString& path, qsizetype skip) {
    const qsizetype lastSep = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (lastSep < 0 || lastSep == path.size() - 1) return AppDiag::path();
    if (!pats().codeFile.match(path.mid(lastSep + 1)).hasMatch()) return AppDiag::path();
    if (path.size() < skip) return AppDiag::path();
    const QString after = path.mid(skip);
    // Without a further separator the name stands directly below the root, where it may be a
    // user's folder, so nothing of it is shown.
    if (!after.contains(QLatin1Char('/')) && !after.contains(QLatin1Char('\\'))) return AppDiag::path();
    return AppDiag::path() + path.mid(lastSep);
}

// Length of the match that begins exactly at the given offset, or -1 when there is none.
qsizetype prefixLength(const QRegularExpression& re, const QString& text, qsizetype at) {
    const auto m = re.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    return m.hasMatch() ? m.capturedLength() : -1;
}

// Applies f to the stretches between matches of holder and copies the matches unchanged. The
// "invalid state:" prefix is among them because kv would otherwise read "state" as a key and
// redact the word after it. f sees each stretch as a text of its own, without what stood before
// it.
template <typename F>
QString outsideHolders(const QString& text, F f) {
    QString out;
    qsizetype from = 0;
    for (auto it = pats().holder.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += f(text.mid(from, m.capturedStart() - from));
        out += m.captured();
        from = m.capturedEnd();
    }
    out += f(text.mid(from));
    return out;
}

QString scrubUrl(const QString& match) {
    // Closing punctuation usually belongs to the sentence, so it is taken off here and put back
    // behind the placeholder.
    qsizetype end = match.size();
    while (end > 0 && (match[end - 1] == QLatin1Char(')') || match[end - 1] == QLatin1Char(',') ||
                       match[end - 1] == QLatin1Char('.')))
        --end;
    const QString body = match.left(end);
    const QString tail = match.mid(end);
    const auto m = pats().url.match(body);
    if (!m.hasMatch()) return match;
    QString host = m.captured(2);
    // Drops user name and password, then a numeric port: "u:p@Web1:8443" becomes "Web1", and
    // lower-casing makes it "web1". The last @ counts, since a password may contain one.
    host = host.mid(host.lastIndexOf(QLatin1Char('@')) + 1);
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool digits = true;
        for (qsizetype i = colon + 1; i < host.size(); ++i) digits = digits && isDigit(host[i]);
        if (digits) host.truncate(colon);
    }
    host = host.toLower();
    // Only characters that holder accepts after "url:" may remain; otherwise the next stage would
    // not recognise the placeholder and would work on its inside.
    QString clean;
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '-') clean += c;
    }
    return QStringLiteral("«url:") + clean + QStringLiteral("»") + tail;
}

QString passLinks(const QString& piece) {
    if (piece.isEmpty()) return piece;
    // File links go first: the general url pattern would match them too, but it stops at a space
    // and would leave the rest of the path behind.
    const QString files = scanEnd(piece, pats().fileUrl, [](const QString& text, qsizetype start, qsizetype end) {
        qsizetype stop = greedyEnd(text, end);
        while (stop > end && (text[stop - 1] == QLatin1Char(',') || text[stop - 1] == QLatin1Char('.') ||
                              text[stop - 1] == QLatin1Char(' ') || text[stop - 1] == QLatin1Char('\t')))
            --stop;
        const QString path = text.mid(end, stop - end);
        // A path without a known root counts only its first character as the root, as the Unix
        // path pass does.
        const qsizetype skip = prefixLength(pats().greedyAt, path, 0);
        return ScanStep{pathKeepFile(path, skip < 0 ? 1 : skip), 0, stop};
    });
    return replaceEach(files, pats().url, [](const QRegularExpressionMatch& m) -> QString { return scrubUrl(m.captured()); });
}

bool hasDigit(const QString& s) { return std::any_of(s.begin(), s.end(), isDigit); }

// The second stage of scrub(), run on one stretch between placeholders. Keys, tokens and addresses
// need their own patterns before the broad token and digit passes, which would label them
// differently or replace only part of them.
QString scrubPart(const QString& input) {
    if (input.isEmpty()) return input;
    const Patterns& p = pats();
    QString s = replaceAll(input, p.linkLocal, QStringLiteral("«ip»"));
    s = replaceEach(s, p.kv, [&](const QRegularExpressionMatch& m) -> QString {
        // Up to three digits are more likely a status than a secret, except under the keys of
        // kvNoExempt.
        if (p.smallNumber.match(m.captured(3)).hasMatch() && !p.kvNoExempt.match(m.captured(1)).hasMatch())
            return m.captured();
        return m.captured(1) + m.captured(2) + AppDiag::tok();
    });
    s = replaceEach(s, p.bearer, [](const QRegularExpressionMatch& m) -> QString { return m.captured(1) + QStringLiteral(" «tok»"); });
    s = replaceAll(s, p.mail, QStringLiteral("«mail»"));
    s = scanEnd(s, p.greedy, [](const QString& text, qsizetype start, qsizetype end) {
        // Declining lets scanEnd look for a root that begins later in the same text.
        if (!leftOK(text, start, u".:/\\-")) return ScanStep{{}, 2, start};
        const qsizetype stop = greedyEnd(text, end);
        return ScanStep{pathKeepFile(text.mid(start, stop - start), end - start), 0, stop};
    });
    s = scanEnd(s, p.unixPath, [](const QString& text, qsizetype start, qsizetype end) {
        if (!leftOK(text, start, u".:/-")) return ScanStep{{}, 2, start};
        const QStringView path = QStringView(text).mid(start, end - start);
        // Request routes stay readable at this point; the passes below still replace identifiers
        // and long numbers inside them.
        if (path.startsWith(u"/api/") || path.startsWith(u"/admin/")) return ScanStep{{}, 1, end};
        qsizetype stop = end;
        // prefixLength gives -1 when no file name with spaces follows, and the path then ends
        // where the pattern did.
        const qsizetype tail = prefixLength(pats().spacedTail, text, end);
        if (tail > 0) stop += tail;
        return ScanStep{pathKeepFile(text.mid(start, stop - start), 1), 0, stop};
    });
    // Must precede the digit pass, which could otherwise mask only the long digit groups of an
    // identifier and leave its other parts.
    s = replaceAll(s, p.uuid, QStringLiteral("«id»"));
    s = replaceAll(s, p.jwt, AppDiag::tok());
    s = replaceAll(s, p.hexAddr, QStringLiteral("«addr»"));
    s = replaceAll(s, p.bech32, QStringLiteral("«addr»"));
    s = replaceAll(s, p.tron, QStringLiteral("«addr»"));
    s = replaceEach(s, p.base58, [](const QRegularExpressionMatch& m) -> QString {
        // A digit is required so that a long word or a joined name of 25 to 44 letters is not
        // mistaken for an address.
        return hasDigit(m.captured()) ? QStringLiteral("«addr»") : m.captured();
    });
    s = replaceAll(s, p.hexTok, AppDiag::tok());
    {
        // t is s itself. The handler may read it by match offset because s is assigned only after
        // replaceEach has returned.
        const QString& t = s;
        s = replaceEach(t, p.b64Tok, [&t](const QRegularExpressionMatch& m) -> QString {
            const QString v = m.captured();
            // The pattern includes slashes, so a relative path such as
            // "src/Core2/controller/FormScope" before ".cpp" would have the length, both cases and
            // the digit of a token; it is kept.
            if (v.contains(QLatin1Char('/')) && QStringView(t).mid(m.capturedEnd()).startsWith(kOwnExt)) return v;
            if (!hasDigit(v)) return v;
            const bool lower = std::any_of(v.begin(), v.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
            const bool upper = std::any_of(v.begin(), v.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
            // Without both cases and a digit the run is taken for an ordinary identifier and kept.
            return lower && upper ? AppDiag::tok() : v;
        });
    }
    // Stretches in which long digit runs survive: hexadecimal literals, and line and column
    // numbers as in "app.cpp:123456". They are offsets into the current s, so they have to be
    // collected after the last pass that changes it and before the digit pass.
    QList<std::pair<qsizetype, qsizetype>> keep;
    for (const auto* re : {&p.hexLit, &p.lineCol}) {
        for (auto it = re->globalMatch(s); it.hasNext();) {
            const auto m = it.next();
            keep.append({m.capturedStart(), m.capturedEnd()});
        }
    }
    return replaceEach(s, p.num, [&keep](const QRegularExpressionMatch& m) -> QString {
        for (const auto& [a, b] : keep) {
            if (m.capturedStart() >= a && m.capturedEnd() <= b) return m.captured();
        }
        return QStringLiteral("«num»");
    });
}

QString maskDigits(const QString& text) {
    // Separators are dropped before counting. "123-4567" gives "****4567"; with four digits or
    // fewer none is shown, since the last four would be the whole number.
    QString digits;
    for (const QChar c : text) {
        if (isDigit(c)) digits += c;
    }
    return digits.size() > 4 ? QStringLiteral("****") + digits.right(4) : QStringLiteral("****");
}

// The text before start, walking back over whole characters while their UTF-8
// lengths stay within 24 bytes.
QString back24Bytes(const QString& text, qsizetype start) {
    // An ASCII character counts 1 and a Chinese one 3, so at most eight Chinese characters fit. A
    // surrogate pair counts 4 and is taken whole, which keeps the cut from splitting it.
    qsizetype i = start;
    int bytes = 0;
    while (i > 0) {
        const char16_t u = text[i - 1].unicode();
        int len = 0;
        qsizetype width = 1;
        if (QChar::isLowSurrogate(u) && i >= 2 && QChar::isHighSurrogate(text[i - 2].unicode())) {
            len = 4;
            width = 2;
        } else if (QChar::isSurrogate(u)) {
            len = 2;
        } else {
            len = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        }
        if (bytes + len > 24) break;
        bytes += len;
        i -= width;
    }
    return text.mid(i, start - i);
}

// Masks phone numbers that stand free of letters and digits. In scrub() the earlier digit pass has
// already replaced most unbroken runs of six digits or more, so what arrives here is mainly
// numbers written in groups; redactPII() brings the unbroken ones too.
QString redactPhones(const QString& text) {
    const Patterns& p = pats();
    QString out;
    qsizetype pos = 0;
    while (true) {
        const auto m = p.rPhone.match(text, pos);
        if (!m.hasMatch()) {
            out += QStringView(text).mid(pos);
            break;
        }
        const qsizetype s = m.capturedStart();
        const qsizetype e = m.capturedEnd();
        // The match is tested against the whole text, so the character before it is seen even when
        // the search resumed in the middle of a number.
        const bool left = s == 0 || !(isAsciiAlnum(text[s - 1]) || text[s - 1] == QLatin1Char('+'));
        const bool right = e == text.size() || !isAsciiAlnum(text[e]);
        bool order = false;
        const QString v = m.captured();
        // Order numbers can look like numbers beginning with 1, so the words before decide: a key
        // such as "order" or "id" keeps the digits, unless a phone word is also found there.
        if (v.startsWith(QLatin1Char('1'))) {
            const QString ctx = back24Bytes(text, s);
            order = !p.rPhoneCtx.match(ctx).hasMatch() && p.rIdKey.match(ctx).hasMatch();
        }
        if (left && right && !order) {
            out += QStringView(text).mid(pos, s - pos);
            out += maskDigits(v);
            // The pattern may swallow a closing bracket whose partner stands before the match.
            // "(+12) 3456789" matches from the plus sign, and putting the bracket back gives
            // "(****6789)".
            const auto surplus = v.count(QLatin1Char(')')) - v.count(QLatin1Char('('));
            if (surplus > 0) out += QString(surplus, QLatin1Char(')'));
            pos = e;
        } else {
            // Copies the text up to and including the first character of the refused match, and
            // searches on from the next one.
            out += QStringView(text).mid(pos, s - pos + 1);
            pos = s + 1;
        }
    }
    return out;
}

const QStringList& codeTlds() {
    static const QStringList tlds = {
        QStringLiteral("js"),   QStringLiteral("mjs"),  QStringLiteral("cjs"),  QStringLiteral("ts"),
        QStringLiteral("go"),   QStringLiteral("java"), QStringLiteral("kt"),   QStringLiteral("swift"),
        QStringLiteral("py"),   QStringLiteral("rb"),   QStringLiteral("so"),   QStringLiteral("dll"),
        QStringLiteral("html"), QStringLiteral("htm"),  QStringLiteral("css"),  QStringLiteral("json"),
        QStringLiteral("map"),  QStringLiteral("wasm"), QStringLiteral("cc"),   QStringLiteral("cpp"),
        QStringLiteral("h"),    QStringLiteral("m"),    QStringLiteral("mm"),   QStringLiteral("dylib")};
    return tlds;
}

QString redactPart(const QString& piece) {
    if (piece.isEmpty()) return piece;
    const Patterns& p = pats();
    // Only the part before the @ is hidden; the domain stays. The encoded form %40 is matched too
    // and written back as a plain @.
    QString s = replaceEach(piece, p.rEmail, [](const QRegularExpressionMatch& m) -> QString {
        if (codeTlds().contains(m.captured(3).toLower())) return m.captured();
        return QStringLiteral("***@") + m.captured(2);
    });
    // Numbers with a telling key are masked before the general search, which would miss those
    // without a phone-like beginning: "tel: 1234567" becomes "tel: ****4567".
    s = replaceEach(s, p.rKeyed, [](const QRegularExpressionMatch& m) -> QString {
        return m.captured(1) + m.captured(2) + maskDigits(m.captured(3));
    });
    return redactPhones(s);
}

// Unpaired surrogates become U+FFFD, so every text is valid for the matcher.
QString validUtf16(const QString& text) {
    // Replaces one unit by one unit, so the length does not change; a proper pair is stepped over
    // as a whole.
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t u = out[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < out.size() && QChar::isLowSurrogate(out[i + 1].unicode())) {
            ++i;
        } else if (QChar::isSurrogate(u)) {
            out[i] = QChar(0xFFFD);
        }
    }
    return out;
}

// Recorder state, per process (a registry entry, so tests start afresh).
struct State {
    // Empty means the system clock. A replacement has to count milliseconds as well, since the
    // breadcrumb ages and the one-minute window are computed from it.
    std::function<qint64()> clock;
    // Area and stage with the time of the step, oldest first; step() keeps no more than eight.
    std::deque<std::pair<QString, qint64>> crumbs;
    // From area, code and error type to the time of the last full record and its fingerprint.
    QHash<QString, std::pair<qint64, QString>> limiter;
};
State& state() { return findOrPut<State>(); }

// Answers text unchanged or an empty string, never a shortened or masked form. A value that
// scrub() would alter is refused: the code "123456" fits codeOk but would become a number
// placeholder, so it is dropped.
QString valid(const QString& text, const QRegularExpression& re, qsizetype max) {
    if (text.isEmpty() || text.size() > max) return {};
    if (!re.match(text).hasMatch()) return {};
    return AppDiag::scrub(text) == text ? text : QString();
}

// Hands the breadcrumbs over and clears them, so each goes to one failure only.
QStringList takeCrumbs(qint64 now) {
    QStringList out;
    auto& crumbs = state().crumbs;
    for (const auto& [label, at] : crumbs) {
        // The bounds keep the suffix within six characters and turn a clock that went back into
        // +0. A label of 47 characters with "+99999" would make 53, so it is cut to 42 and the age
        // stays whole within the limit of 48.
        const qint64 elapsed = std::clamp<qint64>(now - at, 0, 99'999);
        const QString suffix = QStringLiteral("+") + QString::number(elapsed);
        QString l = label;
        if (l.size() + suffix.size() > 48) l.truncate(48 - suffix.size());
        out << AppDiag::scrub(l + suffix);
    }
    crumbs.clear();
    return out;
}

QString firstLine(const QString& text) {
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    return (nl < 0 ? text : text.left(nl)).trimmed();
}

}  // namespace app_diag_detail

namespace diag = app_diag_detail;

// These strings feed the rate key and the fingerprint, so changing one makes later failures of
// that area count as different ones. The empty result is for a value outside the enumeration.
QString appDiagAreaKey(AppDiagArea area) {
    switch (area) {
    case AppDiagArea::netTransport: return QStringLiteral("net.transport");
    case AppDiagArea::nativeDesktop: return QStringLiteral("native.desktop");
    case AppDiagArea::nativeScreen: return QStringLiteral("native.screen");
    case AppDiagArea::shopMedia: return QStringLiteral("shop.media");
    case AppDiagArea::ugcArea: return QStringLiteral("ugc.area");
    case AppDiagArea::imE2e: return QStringLiteral("im.e2e");
    case AppDiagArea::deviceSign: return QStringLiteral("device.sign");
    }
    return {};
}

// The reverse of appDiagAreaKey, found by trying each listed area. A new area needs a place in
// this list as well as in the switch, or its key gives no result.
std::optional<AppDiagArea> appDiagAreaOf(const QString& key) {
    for (const auto a : {AppDiagArea::netTransport, AppDiagArea::nativeDesktop, AppDiagArea::nativeScreen,
                         AppDiagArea::shopMedia, AppDiagArea::ugcArea, AppDiagArea::imE2e, AppDiagArea::deviceSign}) {
        if (appDiagAreaKey(a) == key) return a;
    }
    return std::nullopt;
}

// Rethrows the stored error to learn its type. A null pointer gives an empty DiagError; something
// that is not a std::exception has no type name to offer, only a fixed text.
DiagError DiagError::of(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        // Falls back to the raw name when demangling fails. The text is copied before the buffer,
        // which the caller of __cxa_demangle owns, is freed. The replacement of "::" further down
        // is needed because errTypeOk accepts no colon, so fail() would drop the whole type.
        QString type = QString::fromUtf8(status == 0 && name ? name : typeid(e).name());
        std::free(name);
        // "std::runtime_error" is stored as "std.runtime_error" (docs/system/diagnostics.md).
        type.replace(QStringLiteral("::"), QStringLiteral("."));
        return {type, QString::fromUtf8(e.what())};
    } catch (...) {
        return {QString(), QStringLiteral("an error that is not a std::exception")};
    }
}

QString AppDiag::scrub(const QString& input) {
    if (input.isEmpty()) return input;
    try {
        // A placeholder can turn what stood beside it into something the passes
        // redact ("x3s/b/" is a word until "x3s" becomes an address), so the passes
        // run again until nothing changes: scrubbing a scrubbed text changes nothing.
        QString s = diag::validUtf16(input);
        // A text that changed needs another round to show that it has settled; four rounds are the
        // ceiling.
        for (int round = 0; round < 4; ++round) {
            // Each stage splits the text afresh, so placeholders made by one are closed to the
            // next: the host kept in a link's placeholder is not taken for a token or a number.
            QString next = diag::outsideHolders(s, diag::passLinks);
            next = diag::outsideHolders(next, diag::scrubPart);
            next = diag::outsideHolders(next, diag::redactPart);
            if (next == s) break;
            s = std::move(next);
        }
        return s;
    } catch (...) {
        // A text that could not be redacted is not kept at all.
        return QStringLiteral("«tok»");
    }
}

// Masks only mail names and phone numbers; paths, tokens and other long numbers stay, unlike in
// scrub().
QString AppDiag::redactPII(const QString& text) {
    if (text.isEmpty()) return text;
    return diag::redactPart(diag::validUtf16(text));
}

// Shortens at white space, never inside a word, because half a token could be too short for its
// pattern and pass unredacted. preCut("ab secret", 5) steps back to the blank and gives "ab"; with
// no white space before max nothing is kept.
QString AppDiag::preCut(const QString& text, qsizetype max) {
    if (text.size() <= max) return text;
    for (qsizetype i = max - 1; i >= 0; --i) {
        if (diag::isWs(text[i])) return text.left(i);
    }
    return {};
}

void AppDiag::setClock(std::function<qint64()> clock) { diag::state().clock = std::move(clock); }

qint64 AppDiag::now() {
    const auto& clock = diag::state().clock;
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

int AppDiag::limiterSize() { return int(diag::state().limiter.size()); }

// Leaves a breadcrumb for the next failure. A stage that is not valid is ignored without notice,
// and so is an error on the way.
void AppDiag::step(AppDiagArea area, const QString& stage) {
    try {
        const QString s = diag::valid(stage, diag::pats().stageOk, 32);
        if (s.isEmpty()) return;
        auto& crumbs = diag::state().crumbs;
        crumbs.emplace_back(appDiagAreaKey(area) + QLatin1Char('/') + s, now());
        while (crumbs.size() > 8) crumbs.pop_front();
    } catch (...) {
    }
}

// Takes its strings by value, since a coroutine may outlive the caller's variables.
QCoro::Task<> AppDiag::fail(AppDiagArea area, QString stageIn, QString codeIn, std::optional<DiagError> error,
                            QString stackIn) {
    try {
        // One reading serves both the breadcrumb ages and the rate limit. The breadcrumbs are
        // taken before the recorder is looked up, so a failure that is not recorded uses them up
        // too and the next one does not inherit them.
        const qint64 at = now();
        const QStringList crumbs = diag::takeCrumbs(at);
        const auto& p = diag::pats();
        const QString key = appDiagAreaKey(area);
        const QString stage = diag::valid(stageIn, p.stageOk, 32);
        const QString code = diag::valid(codeIn, p.codeOk, 64);
        const QString errType = error ? diag::valid(error->type, p.errTypeOk, 64) : QString();
        // Without an error the message is made of area, stage and code, for example "im.e2e: open
        // E1".
        QString message = error ? diag::firstLine(error->text)
                                : (key + QStringLiteral(": ") + stage + QLatin1Char(' ') + code).trimmed();
        // The raw text is cut at a word before scrubbing, which bounds the work; the exact cut to
        // 300 comes afterwards, when it can no longer split an unredacted token.
        message = scrub(preCut(message, 1200)).left(300);

        auto* recorder = tryFind<DiagRecorder>();
        if (!recorder || !recorder->recording()) co_return;
        // The stage is left out, so the same code and type at two stages of an area share one
        // entry. Code and type cannot contain a line break, which keeps the parts from running
        // into each other.
        const QString rateKey = key + QLatin1Char('\n') + code + QLatin1Char('\n') + errType;
        auto& limiter = diag::state().limiter;
        const auto hit = limiter.constFind(rateKey);
        // Repeats do not move the stored time, so a steady failure is recorded in full again once
        // a minute has passed. If the recorder cannot bump the earlier entry, a new one is
        // recorded at once.
        if (hit != limiter.constEnd() && at - hit->first < 60'000) {
            if (recorder->bumpDiag(hit->second)) co_return;
        }
        // A plain hash of the rate key, so the same failure has the same fingerprint in every run.
        const QString fingerprint = QString::fromLatin1(
            QCryptographicHash::hash((QStringLiteral("diag\n") + rateKey).toUtf8(), QCryptographicHash::Sha256).toHex());
        // Bounds the table by emptying it; a failure repeated after that is recorded anew even
        // within its minute.
        if (limiter.size() >= 256) limiter.clear();
        // Stored before the coroutine can suspend, so an equal failure that arrives while this one
        // is being recorded already finds it.
        limiter.insert(rateKey, {at, fingerprint});
        const QString stack = stackIn.isEmpty() ? QString() : scrub(preCut(stackIn, 16'000)).left(4000);
        DiagEntry entry{key, stage, code, errType, fingerprint, message, stack, crumbs};
        auto recording = recorder->recordDiag(std::move(entry));
        co_await recording;
    } catch (...) {
        // Diagnostics never become a failure of their own.
    }
}

// For callers that cannot wait. The arguments are copied into the coroutine, so the caller's
// strings may end before the recording does.
void AppDiag::failDetached(AppDiagArea area, const QString& stage, const QString& code, std::optional<DiagError> error,
                           const QString& stack) {
    runDetached(fail(area, stage, code, std::move(error), stack), QStringLiteral("AppDiag.fail"));
}

}  // namespace zk
