/*
 * Turns a friend list into the lettered sections of a contact page and filters it by keyword.
 * build() picks the entries to show, sorts them and groups them under a star, a letter or "#";
 * matches() decides whether a keyword fits by name, id or pinyin. Sections come out in the order
 * their first entry was met, so a caller that wants them in display order goes through
 * orderedKeys().
 */
#include "features/chat/contacts/contact_index.h"

#include "features/chat/contacts/pinyin_cache.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace zk {

namespace contact_index_detail {

char16_t lower(char16_t c) {
    // ASCII is handled without a table lookup: A is 65 and becomes 97, which is a.
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return char16_t(QChar::toLower(char32_t(c)));
}

// Whether hay holds needle (lower-case already), each character of hay
// lower-cased as it is compared: no copy per name, and none of the set-up of
// Qt's searches, which cost most of a keystroke over thousands of short names.
bool containsLower(QStringView hay, QStringView needle) {
    const qsizetype n = needle.size();
    if (n == 0) return true;
    // The bound keeps i + j inside hay, and a needle longer than hay never enters the loop.
    for (qsizetype i = 0; i + n <= hay.size(); ++i) {
        qsizetype j = 0;
        while (j < n && lower(hay[i + j].unicode()) == needle[j].unicode()) ++j;
        if (j == n) return true;
    }
    return false;
}

}  // namespace contact_index_detail

QString ContactIndex::computeInitial(const QString& name, PinyinCache& pinyin) {
    if (name.isEmpty()) return QStringLiteral("#");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    // Takes the first whole grapheme, so a letter is not cut from its combining mark; with no
    // boundary found it falls back to one unit.
    const QString first = name.left(end > 0 ? end : 1);
    const char16_t unit = first.front().unicode();
    if ((unit >= 0x41 && unit <= 0x5A) || (unit >= 0x61 && unit <= 0x7A)) return first.toUpper();
    // Only the block 4E00 to 9FFF is read as pinyin. Digits, a precomposed é (E9) and characters
    // stored as surrogate pairs (D800 and up) all go to "#".
    if (unit < 0x4E00 || unit > 0x9FFF) return QStringLiteral("#");
    const QString syllable = pinyin.reader().syllable(first.front());
    if (syllable.isEmpty()) return QStringLiteral("#");
    const QChar letter = syllable.front().toUpper();
    return letter >= QLatin1Char('A') && letter <= QLatin1Char('Z') ? QString(letter) : QStringLiteral("#");
}

// text must be lower-case already, as build() makes it. The plain comparisons come first and the
// pinyin readings last, so most of the work is skipped when a name or id fits.
bool ContactIndex::matches(const Friend& f, const QString& text, PinyinCache& pinyin) {
    namespace d = contact_index_detail;
    const QString display = f.display();
    if (d::containsLower(display, text)) return true;
    if (!f.remark.isEmpty() && d::containsLower(f.name, text)) return true;
    if (d::containsLower(f.sn, text)) return true;
    // Without Chinese characters both readings are the name itself, tried above.
    if (std::none_of(display.cbegin(), display.cend(), PinyinReader::isChinese)) return false;
    if (d::containsLower(pinyin.full(display), text)) return true;
    return d::containsLower(pinyin.abbr(display), text);
}

ContactSections ContactIndex::build(const std::optional<Friend>& self, const QList<Friend>& friends,
                                    const QString& keyword, const QString& mySn, PinyinCache& pinyin) {
    const QString text = keyword.trimmed().toLower();
    // Holds pointers into self and friends, valid only during build(); the sections get copies.
    // The lower-case name is made once here instead of in each comparison.
    struct Kept {
        const Friend* f;
        QString lower;
        bool starred;
    };
    QList<Kept> kept;
    kept.reserve(friends.size() + 1);
    const auto isSelf = [&](const Friend& f) { return !f.sn.isEmpty() && f.sn == mySn; };
    if (self && isSelf(*self) && (text.isEmpty() || matches(*self, text, pinyin)))
        kept.append({&*self, self->display().toLower(), false});
    for (const Friend& f : friends) {
        // The own account enters only through self above, so a copy of it in the friend list
        // cannot show twice.
        if (isSelf(f)) continue;
        if (f.state != Friend::kActive || f.hasFlag(FriendFlag::hidden) || f.sn.isEmpty()) continue;
        if (!text.isEmpty() && !matches(f, text, pinyin)) continue;
        kept.append({&f, f.display().toLower(), f.hasFlag(FriendFlag::starred)});
    }
    // Starred entries lead, then names by lower-case code units. Being stable, it keeps the input
    // order for equal names, with the own account ahead since it was added first.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        if (a.starred != b.starred) return a.starred;
        return QStringView(a.lower).compare(QStringView(b.lower)) < 0;
    });
    ContactSections sections;
    const auto compute = [&pinyin](const QString& name) { return computeInitial(name, pinyin); };
    for (const Kept& k : kept) {
        QString key;
        // A starred friend is listed under the star only, not under the letter as well.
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

bool ContactIndex::sectionBefore(const QString& a, const QString& b) {
    // Ranks are needed because "#" (23 hex) would sort before A (41 hex). The keys "#", B, star, A
    // come out as star, A, B, "#".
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
