// What the composer and the compose page decide without a widget: when
// sending is possible, when leaving must ask, and the emoji they offer.
#pragma once

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_post.h"

#include <QString>
#include <QStringList>

namespace zk {

// What the host knows of its attached media.
struct UgcComposeMediaState {
    bool offered = false;    // the caps offer at least one kind
    bool uploading = false;  // an item is still uploading
    bool failed = false;     // an item failed
    int count = 0;
};

// The 48 emoji of the panel, in panel order.
const QStringList& ugcComposeEmoji();

// Sending is possible: not busy, no upload running or failed, and the trimmed
// text has at least minChars characters (grapheme clusters).
bool ugcCanSend(const QString& trimmedText, int minChars, bool busy, const UgcComposeMediaState& media);
// The page's minimum: the caps' textMin, never below 1.
int ugcPageMinChars(const UgcCaps& caps);
// The page's field limit: textMax, or 500 when that is below 1.
int ugcPageTextMax(const UgcCaps& caps);
// Leaving asks first: there is text or an attached item.
bool ugcComposeDirty(const QString& trimmedText, const UgcComposeMediaState& media);
// The "@" button and the typed "@" are offered.
bool ugcCanMention(const UgcCaps& caps);

}  // namespace zk
