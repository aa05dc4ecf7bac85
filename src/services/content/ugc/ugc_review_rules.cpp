/*
 * Turns posts, ratings and area data into the texts, numbers and yes/no answers that reviews are
 * drawn from. The functions hold no state and change none of their inputs; the text ones mostly go
 * through the translator. The area questions all build on ugcReviewsOpen, so a closed review area
 * hides both the owner's reply field and the like button whatever the caps say.
 */
#include "services/content/ugc/ugc_review_rules.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "services/content/ugc/ugc_texts.h"
#include "services/content/ugc/ugc_types.h"

#include <algorithm>

namespace zk {

namespace ugc_review_rules_detail {

const QString kReview = QStringLiteral("review");
const QString kDot = QStringLiteral(" · ");
constexpr qint64 kDayMs = 86'400'000;
constexpr int kHotTagsShown = 6;
constexpr int kReplyMaxDefault = 300;

}  // namespace ugc_review_rules_detail

QString ugcOwnerBadge(const UgcTypes* types, int type, int form) {
    if (types) {
        // A null registry, an unknown type and a type with an empty badge key all fall through to
        // the default chosen by form.
        if (const std::optional<UgcTypeSpec> spec = types->of(type); spec && !spec->ownerBadge.isEmpty())
            return zk::tr(spec->ownerBadge);
    }
    return zk::tr(form == 3 || form == 7 ? QStringLiteral("ugc_owner_reply_badge")
                                         : QStringLiteral("ugc_owner_author"));
}

QString ugcPinnedKey(int pinned) {
    if (pinned == 2) return QStringLiteral("ugc_pinned_ops");
    if (pinned == 1) return QStringLiteral("ugc_pinned");
    return {};
}

QString ugcEditedText(int editCount) {
    if (editCount < 2) return zk::tr(QStringLiteral("ugc_edited"));
    return zk::trCount(QStringLiteral("ugc_edited_n"), editCount);
}

QString ugcDimLabel(const QString& key) {
    const QString k = QStringLiteral("ugc_dim_") + key;
    const QString t = zk::tr(k);
    // A result equal to the key counts as untranslated, so a dimension "taste" without a text
    // shows as "taste" and not as "ugc_dim_taste".
    return t == k || t.isEmpty() ? key : t;
}

QString ugcDimLine(const UgcPost& post, const UgcCaps& caps) {
    QStringList parts;
    for (const QString& key : caps.dims) {
        const auto it = post.dims.constFind(key);
        // Only a missing score is skipped; a score of 0 is still listed.
        if (it == post.dims.cend()) continue;
        parts << ugcDimLabel(key) + QLatin1Char(' ') + QString::number(*it);
    }
    return parts.join(ugc_review_rules_detail::kDot);
}

QStringList ugcDimAverages(const UgcRating& rating) {
    QStringList out;
    for (auto it = rating.dims.cbegin(); it != rating.dims.cend(); ++it)
        out << ugcDimLabel(it.key()) + QLatin1Char(' ') + it.value();
    return out;
}

QList<double> ugcRatingBars(const QList<int>& dist) {
    int largest = 0;
    // value() gives 0 past the end, so a list shorter than five entries is fine. Index 0 holds one
    // star.
    for (int i = 0; i < 5; ++i) largest = std::max(largest, dist.value(i));
    QList<double> bars;
    // With counts 1, 0, 2, 4, 8 for one to five stars the largest is 8 and the bars are 1.0, 0.5,
    // 0.25, 0.0, 0.125. Negative counts draw as empty.
    for (int star = 5; star >= 1; --star)
        bars << (largest > 0 ? std::max(0, dist.value(star - 1)) / double(largest) : 0.0);
    return bars;
}

int ugcFollowupDays(const UgcPost& followup, const UgcPost& review) {
    if (followup.createMs < 1 || review.createMs < 1) return 0;
    // Counts full 24-hour spans, not calendar dates: 47 hours give 1, and 23 hours across midnight
    // give 0.
    return saturatedInt((followup.createMs - review.createMs) / ugc_review_rules_detail::kDayMs);
}

QString ugcFollowupHeading(const UgcPost& followup, const UgcPost& review) {
    const int days = ugcFollowupDays(followup, review);
    // Missing times and a follow-up dated before its review give 0 or less and so read as the same
    // day.
    if (days > 0) return zk::trCount(QStringLiteral("ugc_followup_days"), days);
    return zk::tr(QStringLiteral("ugc_followup_same_day"));
}

QString ugcReviewLikeText(const UgcCaps& caps, int likes) {
    const QString label = ugcLikeText(caps);
    return likes >= 1 ? label + QLatin1Char(' ') + compactCount(likes) : label;
}

QString ugcTagLine(const QList<UgcTag>& tags) {
    QStringList names;
    for (const UgcTag& t : tags) names << t.name;
    return names.join(ugc_review_rules_detail::kDot);
}

QList<UgcTag> ugcShownHotTags(const QList<UgcTag>& tags) {
    return tags.mid(0, ugc_review_rules_detail::kHotTagsShown);
}

bool ugcReviewsOpen(const UgcAreaData& area) {
    return area.form(ugc_review_rules_detail::kReview).state == UgcAreaState::open;
}

bool ugcOwnerMayReply(const UgcPost& post, const UgcAreaData& area) {
    return ugcReviewsOpen(area) && !post.ownerReply && area.capsOf(ugc_review_rules_detail::kReview).replyMode == 2 &&
           area.isOwner();
}

bool ugcReviewLikeShown(const UgcAreaData& area) {
    return ugcReviewsOpen(area) && area.capsOf(ugc_review_rules_detail::kReview).like;
}

int ugcOwnerReplyMax(int replyMax) {
    return replyMax < 1 ? ugc_review_rules_detail::kReplyMaxDefault : replyMax;
}

}  // namespace zk
