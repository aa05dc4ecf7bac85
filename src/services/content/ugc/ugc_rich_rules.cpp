/*
 * Measures text in code points and graphemes and cuts it into plain and segment pieces. Segment
 * offsets count code points while QString indexes UTF-16 units, so ugcRichPieces first maps one to
 * the other and then walks the segments by start, filling the gaps with plain text.
 */
#include "services/content/ugc/ugc_rich_rules.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace zk {

int ugcCodePoints(QStringView s) {
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A surrogate without its partner counts as one code point of its own; the offset table in
        // ugcRichPieces must follow the same rule.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

int ugcGraphemes(const QString& s) {
    if (s.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int n = 0;
    while (finder.toNextBoundary() != -1) ++n;
    return n;
}

bool ugcWordChar(QChar c) {
    static const QRegularExpression word(QRegularExpression::anchoredPattern(QStringLiteral("[\\p{L}\\p{N}_]")),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return word.match(QString(c)).hasMatch();
}

QList<UgcRichPiece> ugcRichPieces(const QString& text, const QList<UgcRichSeg>& segs) {
    if (segs.isEmpty() || text.isEmpty()) return {UgcRichPiece{std::nullopt, text}};

    // Storage offset of every code point, and the total length after the last.
    std::vector<qsizetype> at;
    at.reserve(static_cast<size_t>(text.size()) + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        at.push_back(i);
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    }
    const int count = static_cast<int>(at.size());
    // The closing entry lets slice end at the text's end. For "a", an emoji and "b" the table is
    // 0, 1, 3, 4, so slice(1, 2) takes the emoji's two units.
    at.push_back(text.size());
    const auto slice = [&](int from, int to) { return text.mid(at[size_t(from)], at[size_t(to)] - at[size_t(from)]); };

    QList<UgcRichSeg> sorted = segs;
    // Stable, so of two segments with the same start the one given first is tried first.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const UgcRichSeg& a, const UgcRichSeg& b) { return a.at < b.at; });

    QList<UgcRichPiece> out;
    int next = 0;
    for (const UgcRichSeg& seg : sorted) {
        const bool mention = seg.t == QLatin1String("mention");
        const bool link = seg.t == QLatin1String("link");
        if (!mention && !link) continue;
        // next starts at 0, so this also refuses negative offsets before slice indexes the table.
        if (seg.at < next || seg.len < 1) continue;
        // Widened to 64 bits because the sum of two large ints could overflow and pass the check.
        if (qint64(seg.at) + seg.len > count) continue;
        const QString covered = slice(seg.at, seg.at + seg.len);
        if (mention && !covered.startsWith(QLatin1Char('@'))) continue;
        if (link && (covered != seg.url || !seg.url.startsWith(QLatin1String("https://")))) continue;
        if (next < seg.at) out.append({std::nullopt, slice(next, seg.at)});
        out.append({seg, covered});
        next = seg.at + seg.len;
    }
    if (next < count) out.append({std::nullopt, slice(next, count)});
    return out;
}

}  // namespace zk
