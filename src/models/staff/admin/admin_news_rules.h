// What the news review queue decides without the server: a score's tone, the
// reject presets in their order, what a moderation reply means for its row,
// and the excerpt and media a card shows of an article.
#pragma once

#include "core/result.h"
#include "models/content/news/news_records.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

enum class NewsScoreTone { good, low, neutral };
// 80 and more is good, under 50 low.
NewsScoreTone newsScoreTone(qint64 score);
// The colour of a tone; neutral takes the skin's colour.
QRgb newsScoreRgb(NewsScoreTone tone, QRgb skin);

// The preset reasons of a rejected article and of an upheld report, translated, in order.
QStringList adminRejectPresets();

enum class ModerationOutcome {
    done,    // the entry left the queue (decided here or by another moderator)
    reload,  // the article changed since it was listed: the queue starts over
    kept,    // any other failure: the row stays
};
ModerationOutcome moderationOutcome(const Result& result);

// The texts of the text blocks joined with single blanks.
QString newsReviewExcerpt(const QList<NewsBlock>& blocks);

struct NewsReviewMedia {
    QString videoCover;  // the first video's cover; empty without a video
    bool hasVideo = false;
    QStringList thumbs;  // the first three pictures' thumbnails, as addresses
};
NewsReviewMedia newsReviewMedia(const QList<NewsBlock>& blocks, const NewsConfig& config);

// The source line's text: the source's name, or its address when the name is empty.
QString newsSourceText(const NewsDetail& detail);

}  // namespace zk
