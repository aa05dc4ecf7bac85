// The small texts every user-content component shows: a server key's text,
// the notice of a closed kind, the owner's switch label, the like button's
// text and an author's name. Each is a translation key looked up in the
// present language.
#pragma once

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_post.h"

#include <QString>

namespace zk {

class UgcFailure;

// The pack's text of a dotted server key ("ugc.closed" is looked up as
// "ugc_closed"); the fallback's text when the key is empty, the pack lacks
// it or its text needs parameters.
QString ugcServerText(const QString& key, const QString& fallback);
// As above, with "ugc_cannot_post" as the fallback.
QString ugcServerText(const QString& key);
// Shows a silent call's failure by the transport's rule; a loud one was shown already.
void ugcToastFailure(const UgcFailure& failure);
QString ugcClosedText(const QString& kind);
QString ugcSwitchText(const QString& kind);
QString ugcLikeText(const UgcCaps& caps);
QString ugcAuthorName(const UgcAuthor& author);

}  // namespace zk
