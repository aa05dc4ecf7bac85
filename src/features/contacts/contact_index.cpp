/*
 * Turns a friend list into keyed sections for a contact list, optionally narrowed by a keyword.
 * build filters the friends, sorts the survivors once and then deals them into sections, so each
 * section inherits the sorted order. Its sections stand in order of first appearance; orderedKeys
 * gives the reading order separately, using sectionBefore.
 */
#include "features/contacts/contact_index.h"

#include "features/contacts/pinyin_cache.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace zk {

// An ASCII letter keeps its whole first grapheme, so "e" followed by a combining accent gives an
// accented key, not plain "E". Units from 0x4E00 to 0x9FFF go through the pinyin reader; anything
// else, including the surrogate that starts an emoji, ends in "#".
QString ContactIndex::computeInitial(const QString& name, PinyinCache& pinyin) {
    if (name.isEmpty()) return QStringLiteral("#");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    const QString first = name.left(end > 0 ? end : 1);
    const char16_t unit = first.front().unicode();
    if ((unit >= 0x41 && unit <= 0x5A) || (unit >= 0x61 && unit <= 0x7A)) return first.toUpper();
    if (unit < 0x4E00 || unit > 0x9FFF) return QStringLiteral("#");
    const QString syllable = pinyin.reader().syllable(first.front());
    if (syllable.isEmpty()) return QStringLiteral("#");
    const QChar letter = syllable.front().toUpper();
    return letter >= QLatin1Char('A') && letter <= QLatin1Char('Z') ? QString(letter) : QStringLiteral("#");
}

// Expects text already in lower case, as build prepares it: the names are lowered here, but text
// is not.
bool ContactIndex::matches(const Friend& f, const QString& text, PinyinCache& pinyin) {
    const QString display = f.display();
    if (display.toLower().contains(text)) return true;
    if (f.name.toLower().contains(text)) return true;
    if (f.sn.contains(text)) return true;
    if (pinyin.full(display).contains(text)) return true;
    return pinyin.abbr(display).contains(text);
}

ContactSections ContactIndex::build(const std::optional<Friend>& self, const QList<Friend>& friends,
                                    const QString& keyword, const QString& mySn, PinyinCache& pinyin) {
    const QString text = keyword.trimmed().toLower();
    struct Kept {
        const Friend* f;
        QString lower;
        bool starred;
    };
    QList<Kept> kept;
    kept.reserve(friends.size() + 1);
    // The empty check keeps friends without an sn from matching an empty mySn.
    const auto isSelf = [&](const Friend& f) { return !f.sn.isEmpty() && f.sn == mySn; };
    // The own entry skips the state and hidden checks below; the loop passes over it, so it cannot
    // appear twice.
    if (self && isSelf(*self) && (text.isEmpty() || matches(*self, text, pinyin)))
        kept.append({&*self, self->display().toLower(), false});
    for (const Friend& f : friends) {
        if (isSelf(f)) continue;
        if (f.state != Friend::kActive || f.hasFlag(FriendFlag::hidden) || f.sn.isEmpty()) continue;
        if (!text.isEmpty() && !matches(f, text, pinyin)) continue;
        kept.append({&f, f.display().toLower(), f.hasFlag(FriendFlag::starred)});
    }
    // Stable, so equal names keep their input order, with the own entry ahead of unstarred
    // namesakes.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        if (a.starred != b.starred) return a.starred;
        return QStringView(a.lower).compare(QStringView(b.lower)) < 0;
    });
    ContactSections sections;
    const auto compute = [&pinyin](const QString& name) { return computeInitial(name, pinyin); };
    for (const Kept& k : kept) {
        QString key;
        if (k.starred) {
            key = QString::fromUtf8(kStar);
        } else {
            const QString name = k.f->display();
            key = name.isEmpty() ? QStringLiteral("#") : pinyin.initial(name, compute);
        }
        auto it = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == key; });
        if (it == sections.end()) {
            sections.append({key, {*k.f}});
        } else {
            it->second.append(*k.f);
        }
    }
    return sections;
}

// Ranks are needed because "#" (0x23) would otherwise sort before "A" (0x41); here it comes last
// and the star first.
bool ContactIndex::sectionBefore(const QString& a, const QString& b) {
    const auto rank = [](const QString& k) {
        if (k == QString::fromUtf8(kStar)) return 0;
        return k == QLatin1String("#") ? 2 : 1;
    };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb) return ra < rb;
    return QStringView(a).compare(QStringView(b)) < 0;
}

QStringList ContactIndex::orderedKeys(const ContactSections& sections) {
    QStringList keys;
    for (const auto& s : sections) keys << s.first;
    std::sort(keys.begin(), keys.end(), sectionBefore);
    return keys;
}

}  // namespace zk
