/*
 * Holds the composer's decisions as functions of their arguments, with no state but an emoji list
 * built on first use. The send check and the leave check read the same trimmed text and media
 * summary, while the remaining rules turn server caps into usable limits.
 */
#include "page_parts/content/ugc/ugc_compose_rules.h"

#include "services/content/ugc/ugc_rich_rules.h"

#include <algorithm>

namespace zk {

const QStringList& ugcComposeEmoji() {
    // Each table entry is a zero-terminated UTF-32 string, so an entry of two code points, such as
    // U+270C with U+FE0F, stays one list element.
    static const QStringList emoji = [] {
        const char32_t* table[] = {
            U"\U0001F600", U"\U0001F602",   U"\U0001F923", U"\U0001F60A",   U"\U0001F60D", U"\U0001F970", U"\U0001F618",
            U"\U0001F60E", U"\U0001F914",   U"\U0001F605", U"\U0001F62D",   U"\U0001F621", U"\U0001F631", U"\U0001F634",
            U"\U0001F644", U"\U0001F60F",   U"\U0001F44D", U"\U0001F44E",   U"\U0001F44F", U"\U0001F64F", U"\U0001F4AA",
            U"\U0001F44C", U"\u270C\uFE0F", U"\U0001F91D", U"\u2764\uFE0F", U"\U0001F494", U"\U0001F525", U"\u2728",
            U"\U0001F389", U"\U0001F4AF",   U"\u2B50",     U"\U0001F339",   U"\u2615",     U"\U0001F375", U"\U0001F37A",
            U"\U0001F370", U"\U0001F381",   U"\U0001F4E6", U"\U0001F69A",   U"\U0001F4B0", U"\u2705",     U"\u274C",
            U"\u2753",     U"\u2757",       U"\U0001F622", U"\U0001F917",   U"\U0001F972", U"\U0001F610",
        };
        QStringList out;
        for (const char32_t* e : table) out.append(QString::fromUcs4(e));
        return out;
    }();
    return emoji;
}

bool ugcCanSend(const QString& trimmedText, int minChars, bool busy, const UgcComposeMediaState& media) {
    if (busy) return false;
    // Upload state blocks sending only where media are offered. A failed item blocks as much as a
    // running one until it is no longer reported.
    if (media.offered && (media.uploading || media.failed)) return false;
    return ugcGraphemes(trimmedText) >= minChars;
}

int ugcPageMinChars(const UgcCaps& caps) {
    return std::max(1, caps.textMin);
}

int ugcPageTextMax(const UgcCaps& caps) {
    return caps.textMax < 1 ? 500 : caps.textMax;
}

bool ugcComposeDirty(const QString& trimmedText, const UgcComposeMediaState& media) {
    return !trimmedText.isEmpty() || media.count > 0;
}

bool ugcCanMention(const UgcCaps& caps) {
    // Both parts are needed: mentions switched on with a maximum of 0 are not offered.
    return caps.mention && caps.mentionMax > 0;
}

}  // namespace zk
