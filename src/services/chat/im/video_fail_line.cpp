/*
 * Builds the one log line written about a video that failed to play, with paths, addresses and the
 * file's name replaced by placeholders. videoFailLogLine takes kind and reason from the error,
 * passes both through scrubVideoLog, adds short facts about the file and hands the whole line to
 * AppDiag::scrub. scrubVideoLog works in a fixed order, from exact known paths to general patterns
 * to the bare name, and shortens last, as each step relies on what the earlier ones replaced.
 */
#include "services/chat/im/video_fail_line.h"

#include "core/diag/app_diag.h"
#include "core/text/ecma_regex.h"
#include "platform/host_facts.h"
#include "platform/media/video_sniff.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace zk {

namespace video_fail_detail {

QRegularExpression ecma(const QString& pattern, bool caseless) {
    QRegularExpression re = EcmaRegex::compile(pattern);
    // Added to the options compile() has set, which a plain assignment would lose.
    if (caseless) re.setPatternOptions(re.patternOptions() | QRegularExpression::CaseInsensitiveOption);
    return re;
}

// decodeURIComponent: none when a "%" is not followed by two hex digits or
// the bytes are not UTF-8.
std::optional<QString> decodeComponent(const QString& text) {
    QByteArray bytes;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes.append(utf8[i]);
            continue;
        }
        // Both digits must lie inside the text: "%41" decodes to "A", "%4" at the end gives none.
        if (i + 2 >= utf8.size()) return std::nullopt;
        bool ok = false;
        const int v = utf8.mid(i + 1, 2).toInt(&ok, 16);
        // toInt alone would also take a sign, as in "%+5", so both characters are checked as hex
        // digits.
        if (!ok || !isxdigit(uchar(utf8[i + 1])) || !isxdigit(uchar(utf8[i + 2]))) return std::nullopt;
        bytes.append(char(v));
        i += 2;
    }
    // Stateless, so a sequence broken off at the end is an error and is not held back for a
    // further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return out;
}

QStringList pathForms(const QString& path) {
    QStringList forms{path, QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')),
                      QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'))};
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const bool windows = path.contains(QLatin1Char('\\')) || drive.match(path).hasMatch();
    QString uriPath;
    if (windows) {
        QString p = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!p.startsWith(QLatin1Char('/'))) p.prepend(QLatin1Char('/'));
        uriPath = QString::fromLatin1(QUrl::toPercentEncoding(p, "/:"));
    } else if (path.startsWith(QLatin1Char('/'))) {
        uriPath = QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    }
    if (!uriPath.isEmpty()) forms << QStringLiteral("file://") + uriPath << uriPath;
    return forms;
}

}  // namespace video_fail_detail

QString scrubVideoLog(const QString& text, const QString& name, const QStringList& paths) {
    namespace d = video_fail_detail;
    QString out = text;
    // 1. The known paths in every spelling, longest first.
    QStringList known;
    for (const QString& p : paths) {
        // A path of one character, such as "/", would be replaced all over the text.
        if (p.size() < 2) continue;
        for (const QString& f : d::pathForms(p))
            if (f.size() > 1 && !known.contains(f)) known << f;
    }
    // If "/a" went before "/a/b.mp4", the text would keep "<path>/b.mp4" and the file name with
    // it.
    std::stable_sort(known.begin(), known.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& k : known) out.replace(k, QStringLiteral("<path>"));

    // 2. Percent-encoded separators first, then the patterns in order.
    {
        // Takes the whole run of non-space characters around an encoded slash or backslash, so
        // "x%2Fy.mp4" becomes "x/y.mp4" and the path patterns can see it.
        static const QRegularExpression encoded = d::ecma(QStringLiteral("\\S*%(?:2F|5C)\\S*"), true);
        QString decoded;
        qsizetype last = 0;
        auto it = encoded.globalMatch(out);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            decoded += out.mid(last, m.capturedStart() - last);
            const QString hit = m.captured();
            // Addresses and queries stay encoded: a decoded "%20" would put in a space, where the
            // URL and query patterns below stop. A hit that does not decode is kept as it is too.
            const bool skip = hit.contains(QStringLiteral("://")) || hit.contains(QLatin1Char('?')) ||
                              hit.contains(QLatin1Char('='));
            const std::optional<QString> plain = skip ? std::nullopt : d::decodeComponent(hit);
            decoded += plain ? *plain : hit;
            last = m.capturedEnd();
        }
        out = decoded + out.mid(last);
    }
    // One character of a path segment. Spaces are allowed, so folder and file names containing
    // them match as a whole.
    static const QString seg = QStringLiteral("[^\\\\/\\r\\n:*?\"<>|,;]");
    static const QString ext = QStringLiteral("\\.(?:mp4|mov|m4v|3gp|3g2)\\b");
    struct Rule {
        QRegularExpression re;
        QString with;
    };
    // Order matters. The file: rule precedes the general scheme rule, which would stop at the
    // first space, and rules ending in a video extension precede the looser ones for the same
    // reason. "C:\My clips\a.mp4 failed" becomes "<path> failed"; the loose drive rule alone would
    // leave "clips\a.mp4".
    static const Rule rules[] = {
        {d::ecma(QStringLiteral("\\bfile:(?://)?/?(?:[A-Za-z]:)?[\\\\/]?(?:") + seg + QStringLiteral("+[\\\\/])*") + seg +
                     QStringLiteral("*?") + ext,
                 true),
         QStringLiteral("<path>")},
        {d::ecma(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://\\S+"), false), QStringLiteral("<url>")},
        {d::ecma(QStringLiteral("(^|[^\\w.@-])(?:[A-Za-z0-9-]+\\.)+[A-Za-z]{2,}(?::\\d+)?/\\S*"), false),
         QStringLiteral("\\1<url>")},
        {d::ecma(QStringLiteral("\\?\\S*=\\S*"), false), QStringLiteral("?<q>")},
        {d::ecma(QStringLiteral("(?:[A-Za-z]:|\\\\\\\\[^\\\\/\\s]+)[\\\\/](?:") + seg + QStringLiteral("+[\\\\/])*") + seg +
                     QStringLiteral("*?") + ext,
                 true),
         QStringLiteral("<path>")},
        {d::ecma(QStringLiteral("(^|[^\\w.-])~?/(?:") + seg + QStringLiteral("+/)*") + seg + QStringLiteral("*?") + ext, true),
         QStringLiteral("\\1<path>")},
        {d::ecma(QStringLiteral("(?:[A-Za-z]:)?[\\\\/](?:Users|home|Documents and Settings)[\\\\/][^\\\\/\\r\\n:*?\"<>|(),;]*(?:[\\\\/][^\\\\/\\s]*)*"),
                 true),
         QStringLiteral("<path>")},
        {d::ecma(QStringLiteral("[A-Za-z]:[\\\\/]\\S*"), false), QStringLiteral("<path>")},
        {d::ecma(QStringLiteral("\\\\\\\\[^\\s\\\\]+\\\\\\S*"), false), QStringLiteral("<path>")},
        {d::ecma(QStringLiteral("(^|[^\\w.-])~?(?:/[^\\s/:,;\"'()\\[\\]<>]+)+/?"), false), QStringLiteral("\\1<path>")},
    };
    // Each rule works on the output of the one before. Where the replacement starts with \1, it
    // puts back the character before the match, which the pattern had to consume.
    for (const Rule& r : rules) out.replace(r.re, r.with);

    // 3. The file's own name, when long enough to mean something.
    if (!name.isEmpty()) {
        // A dot in first place does not split: ".mp4" counts as a name without an extension.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot > 0 ? name.left(dot) : name;
        const bool wide = std::any_of(stem.begin(), stem.end(), [](QChar c) { return c.unicode() > 127; });
        // Short names would hit ordinary words. "cat.mp4" is left alone and "clip.mp4" is
        // replaced; without an extension it takes 8 characters, and with any character beyond
        // ASCII 2 are enough.
        const int threshold = wide ? 2 : dot > 0 ? 4 : 8;
        // Counted in code points, so a character stored as a surrogate pair counts once.
        if (stem.toUcs4().size() >= threshold) {
            // The name as it is and in two percent-encoded spellings, the second leaving reserved
            // characters such as "/" and "&" alone. A plain name gives the same text three times,
            // hence the removal of duplicates.
            QStringList values{name, QString::fromLatin1(QUrl::toPercentEncoding(name, "!'()*")),
                               QString::fromLatin1(QUrl::toPercentEncoding(name, "!'()*;,/?:@&=+$#"))};
            values.removeDuplicates();
            for (const QString& v : values) {
                // The name must stand by itself: "clip.mp4" is not matched inside "myclip.mp4" or
                // "my-clip.mp4". A dot may follow, so a name ending a sentence is found.
                const QRegularExpression re(QStringLiteral("(^|[^\\w.-])") + QRegularExpression::escape(v) +
                                                QStringLiteral("(?=$|[^\\w-])"),
                                            QRegularExpression::CaseInsensitiveOption);
                out.replace(re, QStringLiteral("\\1<name>"));
            }
        }
    }
    // 4. One space per run, trimmed, at most 300 units.
    static const QRegularExpression spaces = d::ecma(QStringLiteral("\\s+"), false);
    out = out.replace(spaces, QStringLiteral(" ")).trimmed();
    // Cut only now, since half a path or name would no longer match the patterns above. The
    // ellipsis is added on top, so a shortened text has 301 units.
    if (out.size() > 300) out = out.left(300) + QStringLiteral("…");
    return out;
}

// Drops parameters and lowers the case before filtering, as the pattern keeps only small letters:
// "Video/MP4; codecs=x" gives "video/mp4". If nothing is left, the result is "-".
QString safeVideoMime(const QString& mime) {
    static const QRegularExpression other(QStringLiteral("[^a-z0-9./+-]"));
    QString m = mime.section(QLatin1Char(';'), 0, 0).toLower();
    m.remove(other);
    if (m.isEmpty()) return QStringLiteral("-");
    return m.left(40);
}

// Reads the four characters after "ftyp", at offsets 8 to 11. Spaces become underscores so that
// the field stays one word in the log: "qt" with two spaces gives "qt__". Short, different or
// unprintable data gives "-".
QString ftypBrand(const std::optional<QByteArray>& head) {
    if (!head || head->size() < 12 || head->mid(4, 4) != "ftyp") return QStringLiteral("-");
    QString brand;
    for (int i = 8; i < 12; ++i) {
        const uchar c = uchar(head->at(i));
        if (c < 32 || c > 126) return QStringLiteral("-");
        brand += c == ' ' ? QLatin1Char('_') : QLatin1Char(char(c));
    }
    return brand;
}

QString videoFailLogLine(const VideoFailSubject& video, const std::optional<QByteArray>& bytes,
                         const QStringList& paths, const QString& stage, const VideoFailError& error) {
    QString kind;
    QString why;
    switch (error.kind) {
        case VideoFailError::Kind::platform:
            // The code comes from outside as well, which is why kind is scrubbed below just like
            // the reason.
            kind = QStringLiteral("PlatformException(") + error.code + QLatin1Char(')');
            why = error.message;
            break;
        case VideoFailError::Kind::text:
            kind = QStringLiteral("error");
            why = error.message;
            break;
        case VideoFailError::Kind::none:
            kind = QStringLiteral("unknown");
            break;
        case VideoFailError::Kind::other:
            kind = error.typeName;
            why = error.message;
            break;
    }
    // The first 64 bytes serve both checks. Without bytes the line says brand "-" and sniff "?";
    // sniff "unknown" means there were bytes but no known format.
    std::optional<QByteArray> head;
    if (bytes) head = bytes->left(64);
    QString sniff = QStringLiteral("?");
    if (head) sniff = sniffVideoExt(*head).value_or(QStringLiteral("unknown"));
    // The size is that of the bytes at hand, and the one stated in the video's data only when
    // there are none.
    const QString line = QStringLiteral("im: 视频播放失败 stage=") + stage + QStringLiteral(" kind=") +
                         scrubVideoLog(kind, video.name, paths) + QStringLiteral(" platform=") + hostPlatformName() +
                         QStringLiteral(" brand=") + ftypBrand(head) + QStringLiteral(" sniff=") + sniff +
                         QStringLiteral(" mime=") + safeVideoMime(video.mime) + QStringLiteral(" size=") +
                         QString::number(bytes ? bytes->size() : video.size) + QStringLiteral(" seconds=") +
                         QString::number(video.seconds) + QStringLiteral(" why=") +
                         scrubVideoLog(why, video.name, paths);
    return AppDiag::scrub(line);
}

}  // namespace zk
