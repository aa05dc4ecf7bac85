/*
 * Checks text typed into the chain editors and answers with a translation key, a parsed number or
 * nothing. Most text rules trim their input first, then lean on the helpers in the detail
 * namespace: code point scans for unwanted characters and anchored patterns for the shape. A URL
 * takes the longest path: sysChainUrlError checks its form, urlHost cuts out the host, and
 * sysChainHostDenied sorts that host into name, IPv6 or IPv4 and consults the matching range
 * table. Nothing but constant patterns outlives a call, so the rules may run in any order.
 */
#include "models/staff/chain/sys_chain_rules.h"

#include <QChar>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace zk {

namespace sys_chain_rules_detail {

// The code points of a text; a lone surrogate stays one (category Cs).
QList<char32_t> codePoints(const QString& s) {
    // The reserved size is an upper bound, since a surrogate pair takes two units of the QString
    // but gives one code point. Limits counted on this list therefore treat an emoji outside the
    // basic plane as one character.
    QList<char32_t> out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // The bound test has to come before s.at(i + 1): a high surrogate at the very end has no
        // partner and is kept alone.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            out << QChar::surrogateToUcs4(c, s.at(i + 1));
            ++i;
        } else {
            out << c.unicode();
        }
    }
    return out;
}

bool isSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// White space or any character of category Other.
bool spaceOrOther(char32_t cp) {
    // Wider than control: ordinary spaces, private use and unassigned code points count too, which
    // suits values that may hold no blank at all, such as symbols, URLs and keys.
    if (isSurrogate(cp)) return true;
    if (QChar::isSpace(cp)) return true;
    switch (QChar::category(cp)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned: return true;
        default: return false;
    }
}

// Control and format characters, line and paragraph separators.
bool control(char32_t cp) {
    // Ordinary spaces pass, so a name may have several words. Tab, line feed and the zero width
    // joiner do not, the last because it is a format character.
    switch (QChar::category(cp)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return true;
        default: return false;
    }
}

bool anySpaceOrOther(const QList<char32_t>& cps) {
    for (char32_t cp : cps)
        if (spaceOrOther(cp)) return true;
    return false;
}

bool anyControl(const QList<char32_t>& cps) {
    for (char32_t cp : cps)
        if (control(cp)) return true;
    return false;
}

// The match may start anywhere in the text, so each pattern must bring its own anchors. They end
// in \z rather than $, because $ would also accept a line feed after the last character.
bool full(const QString& pattern, const QString& text) {
    const QRegularExpression re(pattern);
    return re.match(text).hasMatch();
}

// Free text: trimmed, up to max characters, no control characters.
std::optional<QString> freeTextError(const QString& text, qsizetype max, const QString& key) {
    // The limit applies after trimming. An empty text passes, so a required field needs its own
    // test first, as in sysChainNameError.
    const QList<char32_t> cps = codePoints(text.trimmed());
    if (cps.size() > max || anyControl(cps)) return key;
    return std::nullopt;
}

// A decimal part of an address: "0" or 1 to 3 digits without a leading zero, up to 255.
std::optional<int> v4Part(const QString& part) {
    // Three digits at most keep toInt far from overflow. A leading zero is refused because some
    // readers take it as octal: "010" may mean 8 or 10.
    if (!full(QStringLiteral("^(0|[1-9][0-9]{0,2})\\z"), part)) return std::nullopt;
    const int v = part.toInt();
    if (v > 255) return std::nullopt;
    return v;
}

// Whether a URL parser or a resolver reads the host as an IPv4 address: every
// dotted part a number in decimal, octal (a leading zero) or "0x" hexadecimal,
// as in "127.0x0.0.1", a part perhaps signed with "+" (Qt reads "+127.0.0.1"
// as 127.0.0.1).
bool resolverV4(const QString& host) {
    // Only lower-case hexadecimal is matched, so the host must already be lower-cased, as
    // sysChainHostDenied does.
    static const QRegularExpression part(QStringLiteral("^\\+?(0x[0-9a-f]*|[0-9]+)\\z"));
    const QStringList parts = host.split(QLatin1Char('.'));
    // One part that is no number settles it: "10.example" is a name. A host without dots is a
    // single part, so "2130706433" counts as an address.
    return std::all_of(parts.begin(), parts.end(), [](const QString& p) { return part.match(p).hasMatch(); });
}

bool v4Denied(int a, int b, int c) {
    return a == 0 || a == 10 || a == 127 || a >= 224 || (a == 169 && b == 254) || (a == 172 && b >= 16 && b <= 31) ||
           (a == 192 && b == 168) || (a == 100 && b >= 64 && b <= 127) || (a == 198 && (b == 18 || b == 19)) ||
           (a == 192 && b == 0 && (c == 0 || c == 2)) || (a == 198 && b == 51 && c == 100) ||
           (a == 203 && b == 0 && c == 113);
}

// Eight groups, or none when the text is no readable IPv6 address.
std::optional<QList<quint32>> v6Groups(QString text) {
    // The zone names an interface and is no part of the address: "fe80::1%eth0" is read as
    // "fe80::1".
    const qsizetype zone = text.indexOf(QLatin1Char('%'));
    if (zone >= 0) text.truncate(zone);
    const qsizetype lastColon = text.lastIndexOf(QLatin1Char(':'));
    const QString tail = text.mid(lastColon + 1);
    if (tail.contains(QLatin1Char('.'))) {
        const QStringList parts = tail.split(QLatin1Char('.'));
        if (parts.size() != 4) return std::nullopt;
        int b[4];
        for (int i = 0; i < 4; ++i) {
            if (!full(QStringLiteral("^[0-9]{1,3}\\z"), parts[i])) return std::nullopt;
            b[i] = parts[i].toInt();
            if (b[i] > 255) return std::nullopt;
        }
        text = text.left(lastColon + 1) + QString::number(b[0] * 256 + b[1], 16) + QLatin1Char(':') +
               QString::number(b[2] * 256 + b[3], 16);
    }
    const QStringList pieces = text.split(QStringLiteral("::"));
    // A "::" may stand only once, otherwise the number of zero groups on each side would be
    // ambiguous.
    if (pieces.size() > 2) return std::nullopt;
    QList<QList<quint32>> read;
    for (const QString& piece : pieces) {
        QList<quint32> groups;
        if (!piece.isEmpty()) {
            for (const QString& g : piece.split(QLatin1Char(':'))) {
                // An empty group fails here too, so a stray colon as in "1:::2" makes the address
                // unreadable.
                if (!full(QStringLiteral("^[0-9a-f]{1,4}\\z"), g)) return std::nullopt;
                groups << g.toUInt(nullptr, 16);
            }
        }
        read << groups;
    }
    if (read.size() == 1) {
        if (read[0].size() != 8) return std::nullopt;
        return read[0];
    }
    // The "::" stands for at least one zero group. With "::1" the left side is empty and the right
    // side has one group, so the gap is 7 and the result is seven zeros and a 1.
    const qsizetype gap = 8 - read[0].size() - read[1].size();
    if (gap < 1) return std::nullopt;
    QList<quint32> out = read[0];
    for (qsizetype i = 0; i < gap; ++i) out << 0;
    out << read[1];
    return out;
}

bool v6Denied(const QString& text) {
    const auto groups = v6Groups(text);
    // An address that cannot be read is denied, so a parsing failure never lets a host through.
    if (!groups) return true;
    const QList<quint32>& g = *groups;
    if (g[0] == 0 && g[1] == 0 && g[2] == 0 && g[3] == 0 && g[4] == 0) {
        // An IPv4-mapped address is judged by the IPv4 table. In "::ffff:a00:1" group 6 is 0a00,
        // which gives the octets 10 and 0, and so a denial.
        if (g[5] == 0xffff) return v4Denied(int(g[6] >> 8), int(g[6] & 0xff), int(g[7] >> 8));
        // Six leading zero groups cover "::", the loopback "::1" and the old IPv4-compatible form.
        if (g[5] == 0) return true;
    }
    // Each mask keeps just the prefix bits: fe00 keeps seven, so fc00 to fdff match, and ffc0
    // keeps ten, so fe80 to febf match.
    return (g[0] & 0xfe00) == 0xfc00 || (g[0] & 0xffc0) == 0xfe80 || (g[0] & 0xff00) == 0xff00 ||
           (g[0] == 0x2001 && g[1] == 0x0db8) || (g[0] == 0x0064 && g[1] == 0xff9b);
}

// The host of an http(s) URL, or none when the authority is unreadable or
// carries user information.
std::optional<QString> urlHost(const QString& url) {
    const qsizetype start = url.indexOf(QStringLiteral("://"));
    if (start < 0) return std::nullopt;
    qsizetype end = url.size();
    for (QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = url.indexOf(stop, start + 3);
        if (at >= 0 && at < end) end = at;
    }
    const QString authority = url.mid(start + 3, end - start - 3);
    if (authority.contains(QLatin1Char('@'))) return std::nullopt;
    // A URL parser decodes "%31" or "%2e" in a host; judging the raw text would
    // miss "localhost%2e". Only an IPv6 zone inside brackets may carry one.
    if (!authority.startsWith(QLatin1Char('[')) && authority.contains(QLatin1Char('%'))) return std::nullopt;
    QString host;
    QString rest;
    if (authority.startsWith(QLatin1Char('['))) {
        // An IPv6 host has colons of its own, so the port is looked for only behind the closing
        // bracket.
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        if (close < 0) return std::nullopt;
        host = authority.left(close + 1);
        rest = authority.mid(close + 1);
    } else {
        const qsizetype colon = authority.indexOf(QLatin1Char(':'));
        host = colon < 0 ? authority : authority.left(colon);
        // The colon stays in rest, so ":8545" fits the port pattern below while a bare ":" is
        // refused.
        rest = colon < 0 ? QString() : authority.mid(colon);
    }
    if (!rest.isEmpty() && !full(QStringLiteral("^:[0-9]{1,5}\\z"), rest)) return std::nullopt;
    if (host.isEmpty() || host == QLatin1String("[]")) return std::nullopt;
    // ASCII only: URL parsers may map other characters, such as full-width digits, to ASCII ones,
    // and the host judged would then differ from the host reached.
    static const QRegularExpression nameChars(QStringLiteral("^[A-Za-z0-9._~%!$&'()*+,;=:\\[\\]-]+\\z"));
    if (!nameChars.match(host).hasMatch()) return std::nullopt;
    return host;
}

}  // namespace sys_chain_rules_detail

namespace scrules = sys_chain_rules_detail;

std::optional<QString> sysChainNetkeyError(const QString& netkey, const QString& family) {
    const QString key = netkey.trimmed();
    const QString bad = QStringLiteral("sys_chain_netkey_invalid");
    // Three families have one fixed key each. Any other family takes a free key of 2 to 32
    // characters, tested further down.
    if (family == QLatin1String("tron")) return key == QLatin1String("tron") ? std::nullopt : std::optional(bad);
    if (family == QLatin1String("btc")) return key == QLatin1String("bitcoin") ? std::nullopt : std::optional(bad);
    if (family == QLatin1String("sol")) return key == QLatin1String("solana") ? std::nullopt : std::optional(bad);
    if (!scrules::full(QStringLiteral("^[a-z][a-z0-9_]{1,31}\\z"), key)) return bad;
    // The fixed keys are reserved, so a chain of another family cannot take one of them.
    if (key == QLatin1String("tron") || key == QLatin1String("bitcoin") || key == QLatin1String("solana")) return bad;
    return std::nullopt;
}

std::optional<QString> sysChainNameError(const QString& name) {
    // Tested first because freeTextError accepts an empty text, and a missing name has a message
    // of its own.
    if (name.trimmed().isEmpty()) return QStringLiteral("sys_chain_name_required");
    return scrules::freeTextError(name, 64, QStringLiteral("sys_chain_name_invalid"));
}

std::optional<QString> sysChainSymbolError(const QString& symbol) {
    const QList<char32_t> cps = scrules::codePoints(symbol.trimmed());
    if (cps.isEmpty() || cps.size() > 16 || scrules::anySpaceOrOther(cps)) return QStringLiteral("sys_chain_symbol_invalid");
    return std::nullopt;
}

std::optional<QString> sysChainExplorerError(const QString& url) {
    const QString t = url.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (t.size() > 256 || !t.startsWith(QLatin1String("https://")) || t.size() == 8 ||
        scrules::anySpaceOrOther(scrules::codePoints(t)))
        return QStringLiteral("sys_chain_explorer_invalid");
    return std::nullopt;
}

std::optional<QString> sysChainCoingeckoError(const QString& id) {
    const QString t = id.trimmed();
    // Optional as well; a given id has 1 to 64 characters and does not start with a hyphen.
    if (t.isEmpty() || scrules::full(QStringLiteral("^[a-z0-9][a-z0-9-]{0,63}\\z"), t)) return std::nullopt;
    return QStringLiteral("sys_chain_coingecko_invalid");
}

std::optional<QString> sysChainHeaderError(const QString& name) {
    if (scrules::full(QStringLiteral("^[A-Za-z][A-Za-z0-9-]{0,63}\\z"), name.trimmed())) return std::nullopt;
    return QStringLiteral("sys_chain_header_invalid");
}

std::optional<QString> sysChainKeyError(const QString& key) {
    if (key.isEmpty()) return QStringLiteral("sys_chain_key_required");
    // The blank test runs on the untrimmed key, and the limit counts UTF-16 units, not code
    // points.
    if (key.size() > 512 || scrules::anySpaceOrOther(scrules::codePoints(key))) return QStringLiteral("sys_chain_key_invalid");
    return std::nullopt;
}

std::optional<QString> sysChainRemarksError(const QString& remarks) {
    return scrules::freeTextError(remarks, 256, QStringLiteral("sys_chain_remarks_invalid"));
}

std::optional<QString> sysChainTokenNameError(const QString& name) {
    // Unlike a chain name, a token name may be left empty.
    return scrules::freeTextError(name, 64, QStringLiteral("sys_chain_token_name_invalid"));
}

std::optional<QString> sysChainContractError(const QString& address, const QString& family) {
    const QString t = address.trimmed();
    if (t.isEmpty()) return QStringLiteral("sys_chain_contract_required");
    // Stays empty for a family not listed below, and then every non-empty address is refused.
    QString pattern;
    if (family == QLatin1String("evm")) pattern = QStringLiteral("^0x[0-9a-fA-F]{40}\\z");
    else if (family == QLatin1String("tron")) pattern = QStringLiteral("^T[1-9A-HJ-NP-Za-km-z]{33}\\z");
    else if (family == QLatin1String("sol")) pattern = QStringLiteral("^[1-9A-HJ-NP-Za-km-z]{32,44}\\z");
    if (!pattern.isEmpty() && scrules::full(pattern, t)) return std::nullopt;
    return QStringLiteral("sys_chain_contract_invalid");
}

std::optional<QString> sysChainUrlError(const QString& url, bool mainnet, bool suffixAuth) {
    const QString t = url.trimmed();
    if (t.isEmpty()) return QStringLiteral("sys_chain_url_required");
    const QString invalid = QStringLiteral("sys_chain_url_invalid");
    if (t.size() > 512) return invalid;
    if (!scrules::full(QStringLiteral("^https?://\\S+\\z"), t)) return invalid;
    // Needed besides the pattern, because \S lets invisible format characters through.
    if (scrules::anySpaceOrOther(scrules::codePoints(t))) return invalid;
    const auto host = scrules::urlHost(t);
    if (!host) return invalid;
    if (t.contains(QLatin1Char('#'))) return invalid;
    if (mainnet && !t.startsWith(QLatin1String("https://"))) return QStringLiteral("sys_chain_url_https");
    if (sysChainHostDenied(*host)) return QStringLiteral("sys_chain_url_private");
    if (suffixAuth && !t.endsWith(QLatin1Char('/'))) return QStringLiteral("sys_chain_url_slash");
    return std::nullopt;
}

std::optional<QString> sysChainIconExt(const QByteArray& bytes) {
    static const char png[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // The length is given explicitly because the array has no terminating zero.
    if (bytes.size() >= 8 && bytes.startsWith(QByteArrayView(png, 8))) return QStringLiteral("png");
    // Bytes 4 to 7 hold the RIFF chunk size and vary from file to file, so they are skipped; the
    // form name ends at byte 12.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return QStringLiteral("webp");
    return std::nullopt;
}

std::optional<QString> sysChainIconError(const QByteArray& bytes) {
    // 262144 bytes are 256 KiB. The type is judged by the leading bytes alone; the picture is not
    // decoded.
    if (bytes.isEmpty() || bytes.size() > 262144 || !sysChainIconExt(bytes)) return QStringLiteral("sys_chain_icon_invalid");
    return std::nullopt;
}

std::optional<std::int64_t> sysChainSeq(const QString& text) {
    const QString t = text.trimmed();
    // A blank field means 0 here, whereas the two parsers below give none for it.
    if (t.isEmpty()) return 0;
    if (!scrules::full(QStringLiteral("^[0-9]{1,10}\\z"), t)) return std::nullopt;
    const std::int64_t v = t.toLongLong();
    // Ten digits always fit 64 bits, so the conversion cannot overflow before this test. The bound
    // is the largest signed 32-bit number.
    if (v > 2147483647) return std::nullopt;
    return v;
}

std::optional<std::int64_t> sysChainDecimals(const QString& text, std::int64_t max) {
    const QString t = text.trimmed();
    // Leading zeros are accepted, so "08" gives 8.
    if (!scrules::full(QStringLiteral("^[0-9]{1,2}\\z"), t)) return std::nullopt;
    const std::int64_t v = t.toLongLong();
    if (v > max) return std::nullopt;
    return v;
}

std::optional<std::int64_t> sysChainChainId(const QString& text) {
    const QString t = text.trimmed();
    if (!scrules::full(QStringLiteral("^[1-9][0-9]{0,15}\\z"), t)) return std::nullopt;
    const std::int64_t v = t.toLongLong();
    // The bound is 2^53 - 1, up to which a double holds each integer exactly. Zero and leading
    // zeros are already refused by the pattern.
    if (v > 9007199254740991) return std::nullopt;
    return v;
}

bool sysChainHostDenied(const QString& hostIn) {
    QString host = hostIn.toLower();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    // A closing dot only marks a fully qualified name, so "localhost." must be judged as
    // "localhost".
    if (host.endsWith(QLatin1Char('.'))) host.chop(1);
    if (host.isEmpty()) return true;
    for (const char* name : {"localhost", "local", "internal", "home.arpa"}) {
        const QString n = QString::fromLatin1(name);
        // The dot in front keeps the match to whole labels: "printer.local" is denied, "mylocal"
        // is not.
        if (host == n || host.endsWith(QStringLiteral(".") + n)) return true;
    }
    // urlHost has already cut off the port, so a colon here means IPv6. A host passed with its
    // port still attached is denied as unreadable.
    if (host.contains(QLatin1Char(':'))) return scrules::v6Denied(host);
    // Percent escapes are decoded by URL parsers, so the text seen here is not the host reached.
    if (host.contains(QLatin1Char('%'))) return true;
    if (scrules::full(QStringLiteral("^[0-9.]+\\z"), host) || scrules::full(QStringLiteral("^0x[0-9a-f.x]*\\z"), host) ||
        scrules::resolverV4(host)) {
        const QStringList parts = host.split(QLatin1Char('.'));
        if (parts.size() != 4) return true;
        int v[4];
        for (int i = 0; i < 4; ++i) {
            const auto p = scrules::v4Part(parts[i]);
            if (!p) return true;
            v[i] = *p;
        }
        return scrules::v4Denied(v[0], v[1], v[2]);
    }
    return false;
}

}  // namespace zk
