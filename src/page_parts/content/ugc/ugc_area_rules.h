// What a user-content area shows for one kind under its target, decided from
// the loaded area data alone: the title with its count, the entries to the
// full list and the writers, the closed notice, the rating summary, the hint
// why the account cannot post and the empty text.
#pragma once

#include "models/content/ugc/ugc_area.h"

#include <QString>

namespace zk {

// Which of the pages an area opens are there (an entry to a missing one is hidden).
struct UgcAreaReach {
    bool comments = false;  // the comment sheet
    bool list = false;      // the full list page
    bool filter = false;    // the review filter sheet
};

struct UgcAreaShows {
    bool hidden = true;  // nothing at all
    QString title;       // translated, with the count when the server counts
    bool viewAll = false;
    bool closed = false;
    bool summary = false;       // the rating summary
    bool tagsTappable = false;  // its hot tags open the filter
    QString hint;               // translated; "" for none
    QString emptyKey;           // "" for none
    bool writeComment = false;
    bool writeNote = false;
};

// "ugc_review_title", "ugc_note_area" or "ugc_comment_title", translated, then
// a blank and the count when the form counts and has any.
QString ugcAreaTitle(const QString& kind, const UgcFormArea& form);

UgcAreaShows ugcAreaShowsOf(const QString& kind, const UgcAreaData& data, bool hasPosts, UgcAreaReach reach);

}  // namespace zk
