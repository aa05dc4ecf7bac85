/*
 * Holds the decisions of the news review queue as functions that keep no state of their own. A
 * score goes through newsScoreTone and then newsScoreRgb to become a colour, a moderation reply
 * becomes an outcome for its row, and an article's blocks are reduced to an excerpt and a few
 * media addresses.
 */
#include "models/staff/admin/admin_news_rules.h"

#include "core/translator.h"

namespace zk {

NewsScoreTone newsScoreTone(qint64 score) {
    // Both limits are checked from outside in: 80 is good, 79 and 50 are neutral, 49 is low.
    if (score >= 80) return NewsScoreTone::good;
    if (score < 50) return NewsScoreTone::low;
    return NewsScoreTone::neutral;
}

QRgb newsScoreRgb(NewsScoreTone tone, QRgb skin) {
    switch (tone) {
        case NewsScoreTone::good:
            return 0xFF007800;
        case NewsScoreTone::low:
            return 0xFFFF7800;
        case NewsScoreTone::neutral:
            break;
    }
    return skin;
}

QStringList adminRejectPresets() {
    return {zk::tr(QStringLiteral("admin_reason_source")), zk::tr(QStringLiteral("admin_reason_false")),
            zk::tr(QStringLiteral("admin_reason_ad")), zk::tr(QStringLiteral("admin_reason_quality")),
            zk::tr(QStringLiteral("admin_reason_rule"))};
}

ModerationOutcome moderationOutcome(const Result& result) {
    if (!result.isFailure()) return ModerationOutcome::done;
    // This failure counts as done because the entry has already been dealt with, so keeping the
    // row would offer a decision that can no longer be made.
    if (result.key() == QLatin1String("news.already_handled")) return ModerationOutcome::done;
    if (result.key() == QLatin1String("news.changed")) return ModerationOutcome::reload;
    return ModerationOutcome::kept;
}

QString newsReviewExcerpt(const QList<NewsBlock>& blocks) {
    QStringList texts;
    for (const NewsBlock& b : blocks) {
        if (b.isText()) texts << b.text;
    }
    return texts.join(QLatin1Char(' '));
}

NewsReviewMedia newsReviewMedia(const QList<NewsBlock>& blocks, const NewsConfig& config) {
    NewsReviewMedia m;
    for (const NewsBlock& b : blocks) {
        // Later videos do not replace the first one's cover; hasVideo serves as the marker, so a
        // first video with an empty cover still counts.
        if (b.t == QLatin1String("video") && !m.hasVideo) {
            m.hasVideo = true;
            m.videoCover = config.url(b.cover);
        } else if (b.isImage() && m.thumbs.size() < 3) {
            m.thumbs << config.url(b.thumb);
        }
    }
    return m;
}

QString newsSourceText(const NewsDetail& detail) {
    return detail.card.source.isEmpty() ? detail.sourceurl : detail.card.source;
}

}  // namespace zk
