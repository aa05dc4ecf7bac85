/*
 * Keeps the text being written, its selection, the picked people and the quote, and turns picked
 * names into mention segments on demand. Field edits come in through setValue() and code edits
 * through insertText(), restore(), clear() and load(); they meet in apply(), which stores the
 * value, emits changed() and, for field edits alone, looks for a typed "@". m_last holds the
 * previous text for that comparison. Mention positions are not stored but searched for again by
 * richOf(), so edits to the text cannot leave them stale.
 */
#include "services/content/ugc/ugc_compose_draft.h"

#include "services/content/ugc/ugc_rich_rules.h"

#include <QStringView>

#include <algorithm>
#include <utility>
#include <vector>

namespace zk {

namespace ugc_compose_draft_detail {

// A name only counts as a whole word: no letter, number or underscore touches
// the "@" from before or the name from after.
bool tokenEdge(const QString& text, qsizetype start, qsizetype end) {
    if (start > 0 && ugcWordChar(text[start - 1])) return false;
    // With "Ann" picked, "@Ann," passes, while "@Anna" fails because a letter follows the name.
    if (end < text.size() && ugcWordChar(text[end])) return false;
    return true;
}

}  // namespace ugc_compose_draft_detail

UgcComposeDraft::UgcComposeDraft(QObject* parent) : QObject(parent) {}

UgcComposeDraft::~UgcComposeDraft() = default;

void UgcComposeDraft::setValue(const QString& text, int base, int extent) {
    apply(text, base, extent, true);
}

void UgcComposeDraft::apply(const QString& text, int base, int extent, bool watch) {
    if (m_disposed) return;
    const bool same = text == m_text && base == m_base && extent == m_extent;
    m_text = text;
    m_base = base;
    m_extent = extent;
    bool typedAt = false;
    if (watch) {
        const qsizetype c = base;
        // Accepts exactly one added "@" right before the caret with everything around it
        // unchanged: "hi " becoming "hi @" with the caret at 4 matches. A longer paste does not,
        // nor does an "@" replacing one selected character, as the length stays the same.
        typedAt = text.size() == m_last.size() + 1 && c > 0 && c <= text.size() && text[c - 1] == QLatin1Char('@') &&
                  QStringView(text).left(c - 1) == QStringView(m_last).left(c - 1) &&
                  QStringView(text).mid(c) == QStringView(m_last).mid(c - 1);
    }
    // Updated for code edits too, so the next keystroke is compared with the text they left. It is
    // set before the signal because a slot may call back into the draft.
    m_last = text;
    if (!same) Q_EMIT changed();
    if (typedAt && m_onAt) {
        // The handler may replace itself; call a copy.
        const auto onAt = m_onAt;
        onAt();
    }
}

void UgcComposeDraft::insertText(const QString& s) {
    if (m_disposed) return;
    const qsizetype len = m_text.size();
    // A selection made backwards has its base after its extent. With "hello", base 5, extent 2 and
    // s "y", the range is 2 to 5, the result "hey" and the caret 3.
    qsizetype start = std::min(m_base, m_extent);
    qsizetype end = std::max(m_base, m_extent);
    if (start < 0 || end < 0) {
        start = len;
        end = len;
    }
    start = std::clamp<qsizetype>(start, 0, len);
    end = std::clamp<qsizetype>(end, 0, len);
    const QString next = m_text.left(start) + s + m_text.mid(end);
    const int caret = static_cast<int>(start + s.size());
    m_last = next;
    apply(next, caret, caret, false);
}

void UgcComposeDraft::insertMention(const UgcMentionCandidate& candidate, bool afterTypedAt) {
    if (m_disposed) return;
    qsizetype caret = m_base;
    if (caret < 0 || caret > m_text.size()) caret = m_text.size();
    // With "hi @" and the caret at 4, a picked "Ann" gives "hi @Ann " and not a doubled "@".
    const bool atThere = afterTypedAt && caret > 0 && m_text[caret - 1] == QLatin1Char('@');
    // The mention goes in at the caret, leaving any selected text alone.
    m_base = m_extent = static_cast<int>(caret);
    insertText((atThere ? QString() : QStringLiteral("@")) + candidate.name + QLatin1Char(' '));
    m_mentions.append(candidate);
}

int UgcComposeDraft::mentionCount() const {
    // Counts what the text still contains: deleting a name lowers the count although the person
    // stays in m_mentions.
    return static_cast<int>(richOf(m_text).size());
}

QList<UgcRichSeg> UgcComposeDraft::richOf(const QString& text) const {
    namespace d = ugc_compose_draft_detail;
    // UTF-16 ranges already taken. Picking the same person twice with "@Ann @Ann" yields two
    // segments, since the second entry finds 0 to 4 claimed and goes on to 5.
    std::vector<std::pair<qsizetype, qsizetype>> claimed;
    QList<UgcRichSeg> out;
    for (const UgcMentionCandidate& who : m_mentions) {
        if (who.name.isEmpty() || who.userid.isEmpty()) continue;
        const QString needle = QLatin1Char('@') + who.name;
        for (qsizetype j = text.indexOf(needle); j >= 0; j = text.indexOf(needle, j + 1)) {
            const qsizetype e = j + needle.size();
            const bool overlaps =
                std::any_of(claimed.begin(), claimed.end(), [&](const auto& r) { return j < r.second && r.first < e; });
            if (overlaps || !d::tokenEdge(text, j, e)) continue;
            claimed.emplace_back(j, e);
            UgcRichSeg seg;
            seg.t = QStringLiteral("mention");
            // Converts from UTF-16 units: after one character that takes a surrogate pair, j is 2
            // but the segment starts at 1.
            seg.at = ugcCodePoints(QStringView(text).left(j));
            seg.len = ugcCodePoints(needle);
            seg.uid = who.userid;
            out.append(seg);
            break;
        }
    }
    // Segments were collected in picking order, which need not be the order in the text.
    std::sort(out.begin(), out.end(), [](const UgcRichSeg& a, const UgcRichSeg& b) { return a.at < b.at; });
    return out;
}

UgcDraftSnap UgcComposeDraft::snapshot() const {
    return UgcDraftSnap{m_text, m_mentions};
}

void UgcComposeDraft::restore(const UgcDraftSnap& snap) {
    if (m_disposed) return;
    // Set before apply() so that slots of changed() see the people belonging to the new text.
    m_mentions = snap.mentions;
    m_last = snap.text;
    const int end = static_cast<int>(snap.text.size());
    apply(snap.text, end, end, false);
}

void UgcComposeDraft::clear() {
    if (m_disposed) return;
    m_mentions.clear();
    const bool hadQuote = m_quote.has_value();
    m_quote.reset();
    m_last.clear();
    // apply() would stay silent here because nothing it compares differs, so a dropped quote has
    // to be announced separately.
    if (m_text.isEmpty() && m_base == 0 && m_extent == 0) {
        if (hadQuote) Q_EMIT changed();
        return;
    }
    apply(QString(), 0, 0, false);
}

void UgcComposeDraft::load(const QString& text, const QList<UgcRichSeg>& segs) {
    if (m_disposed) return;
    m_mentions.clear();
    // Segments count code points, so the text is indexed as UCS-4 and not by QString positions.
    const QList<uint> points = text.toUcs4();
    const qsizetype count = points.size();
    for (const UgcRichSeg& seg : segs) {
        // A length of 1 would be a bare "@" without a name. The sum is taken in 64 bits so that
        // large stored values cannot overflow past the range check. For "Hi @Ann", position 3 and
        // length 4 just fit the 7 points and give "Ann".
        if (seg.t != QLatin1String("mention") || seg.at < 0 || seg.len <= 1 || qint64(seg.at) + seg.len > count)
            continue;
        const QString covered =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + seg.at), seg.len);
        if (!covered.startsWith(QLatin1Char('@'))) continue;
        UgcMentionCandidate who;
        who.userid = seg.uid;
        who.name = covered.mid(1);
        m_mentions.append(who);
    }
    m_last = text;
    const int end = static_cast<int>(text.size());
    apply(text, end, end, false);
}

void UgcComposeDraft::setQuote(std::optional<UgcPost> quote) {
    if (m_disposed) return;
    m_quote = std::move(quote);
    Q_EMIT changed();
}

void UgcComposeDraft::setOnAt(const void* owner, std::function<void()> onAt) {
    m_onAtOwner = owner;
    m_onAt = std::move(onAt);
}

void UgcComposeDraft::clearOnAt(const void* owner) {
    // A host that closes after another took over must not remove the new host's handler.
    if (owner != m_onAtOwner) return;
    m_onAtOwner = nullptr;
    m_onAt = nullptr;
}

void UgcComposeDraft::dispose() {
    if (m_disposed) return;
    // From here on edits return early, while the last text, mentions and quote stay readable.
    m_disposed = true;
    m_onAt = nullptr;
    m_onAtOwner = nullptr;
}

}  // namespace zk
