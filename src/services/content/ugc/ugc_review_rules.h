// What a review tile and a rating summary show, as plain values: the badges,
// the edited mark's text, the dimension line, the distribution bars, the
// follow-up's day count, the like text and when the owner may answer. The
// tile's painter and widget and the summary draw these.
#pragma once

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_post.h"

#include <QList>
#include <QString>

namespace zk {

class UgcTypes;

// The owner's badge on a post: the registered type's own key when it has one,
// else "ugc_owner_reply_badge" for reviews (forms 3 and 7) and
// "ugc_owner_author" for the rest. Translated.
QString ugcOwnerBadge(const UgcTypes* types, int type, int form);

// "ugc_pinned_ops" (2), "ugc_pinned" (1), "" (not pinned); a key.
QString ugcPinnedKey(int pinned);
// "ugc_edited" below two edits, else "ugc_edited_n" with the count. Translated.
QString ugcEditedText(int editCount);
// The translation of "ugc_dim_" and the key when there is one, else the key.
QString ugcDimLabel(const QString& key);
// "label score" for each of the caps' dimensions the post scored, in the caps'
// order, joined with " · "; "" when none.
QString ugcDimLine(const UgcPost& post, const UgcCaps& caps);
// A rating's averages per dimension, each "label value", in the map's order.
QStringList ugcDimAverages(const UgcRating& rating);
// The fill of the five bars from 5 stars down to 1: each star's count over the
// largest; all 0 when nothing was counted.
QList<double> ugcRatingBars(const QList<int>& dist);
// Whole days between the review and its follow-up; 0 when either time is missing.
int ugcFollowupDays(const UgcPost& followup, const UgcPost& review);
// "ugc_followup_days" with the count, or "ugc_followup_same_day". Translated.
QString ugcFollowupHeading(const UgcPost& followup, const UgcPost& review);
// The like button's text: the caps' like label, then a blank and the compact
// count from one like on.
QString ugcReviewLikeText(const UgcCaps& caps, int likes);
// The tags' names joined with " · ".
QString ugcTagLine(const QList<UgcTag>& tags);
// The hot tags a summary shows: the first six.
QList<UgcTag> ugcShownHotTags(const QList<UgcTag>& tags);

// Reviews are open under the area.
bool ugcReviewsOpen(const UgcAreaData& area);
// The owner's reply field shows: reviews open, the owner answers (reply mode
// 2), the account owns the target and the review has no answer yet.
bool ugcOwnerMayReply(const UgcPost& post, const UgcAreaData& area);
// The like button shows: reviews open and likes on.
bool ugcReviewLikeShown(const UgcAreaData& area);
// The reply field's limit: the caps' reply maximum, or 300 when it has none.
int ugcOwnerReplyMax(int replyMax);

}  // namespace zk
