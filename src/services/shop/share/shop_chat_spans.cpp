/*
 * Cuts a chat text in one pass from left to right. At each "http" prefix the scan takes the
 * longest run of link characters, drops closing punctuation and lets shopLinkOf decide; b marks
 * where text not yet put into a piece begins.
 */
#include "services/shop/share/shop_chat_spans.h"

namespace zk {

namespace shop_chat_spans_detail {

// Visible ASCII without angle brackets and double quotes, so a space or a non-ASCII letter ends
// the link.
bool linkChar(QChar c) {
    const char16_t u = c.unicode();
    return u >= 0x21 && u <= 0x7E && u != u'<' && u != u'>' && u != u'"';
}

bool trailing(QChar c) {
    static const QString marks = QStringLiteral(".,;:!?)]}>'\"");
    return marks.contains(c);
}

}  // namespace shop_chat_spans_detail

QList<ShopChatSpan> shopChatSpans(const QString& text) {
    namespace d = shop_chat_spans_detail;
    QList<ShopChatSpan> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype b = 0;
    const auto plain = [&](qsizetype from, qsizetype to) {
        if (to > from) out.append(ShopChatSpan{text.mid(from, to - from), std::nullopt, int(from)});
    };
    while (i < n) {
        const QStringView rest = QStringView(text).mid(i);
        if (!rest.startsWith(u"https://") && !rest.startsWith(u"http://")) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && d::linkChar(text.at(j))) ++j;
        // A link written as "...merchantid=7)." is cut back to "...merchantid=7"; the ")." begins
        // the next plain piece.
        qsizetype e = j;
        while (e > i && d::trailing(text.at(e - 1))) --e;
        if (const std::optional<ShopLink> link = shopLinkOf(text.mid(i, e - i))) {
            plain(b, i);
            out.append(ShopChatSpan{text.mid(i, e - i), link, int(i)});
            b = e;
        }
        // Resumes after the whole run, refused or not. A refused address leaves b alone and so
        // stays within the surrounding plain text.
        i = j > i ? j : i + 1;
    }
    plain(b, n);
    return out;
}

bool shopChatHasLink(const QString& text) {
    // Both route paths have to contain "/shop/", or this test would rule out links the scan
    // accepts.
    if (!text.contains(QLatin1String("http")) || !text.contains(QLatin1String("/shop/"))) return false;
    for (const ShopChatSpan& span : shopChatSpans(text))
        if (span.link) return true;
    return false;
}

}  // namespace zk
