// What publishing an article checks and keeps, without a page or a server:
// the editor's blocks as article blocks, the checks before sending (titles
// and texts counted as the reader sees characters), the route argument, the
// per-account draft record and the shop block a refusal names.
#pragma once

#include "core/result.h"
#include "models/content/news/news_records.h"
#include "widgets/app_block_editing.h"

#include <QList>
#include <QMap>
#include <QString>

#include <any>
#include <optional>

namespace zk {

struct NewsEditBlock {
    static NewsBlock toBlock(const AppEditBlock& block);
};

struct NewsPublishProblem {
    QString key;
    QMap<QString, QString> params;
    QString text() const;
    bool operator==(const NewsPublishProblem&) const = default;
};

struct NewsPublishInput {
    QString title;
    QString sortid;
    QString lang;
    QList<AppEditBlockPtr> blocks;
    QString sourceUrl;
    NewsConfig config;
};

namespace news_publish {

constexpr int kMaxShopBlocks = 10;
constexpr int kDraftDelayMs = 1000;
inline const QString kDraftPrefix = QStringLiteral("news_draft:");
inline const QString kLangPrefix = QStringLiteral("news_lang:");

// User-perceived characters of the trimmed text.
int graphemes(const QString& text);
// The sum over the text blocks.
int textLength(const QList<AppEditBlockPtr>& blocks);
int shopCount(const QList<AppEditBlockPtr>& blocks);
// The first rule the article breaks, none when it may go.
std::optional<NewsPublishProblem> problemOf(const NewsPublishInput& in);

// prefix + sn; none without an account, so nothing is ever kept under the bare prefix.
std::optional<QString> keyOf(const QString& prefix, const QString& sn);

}  // namespace news_publish

// What the route was opened with.
struct NewsPublishArg {
    std::optional<NewsDetail> editing;
    bool official = false;
    std::optional<QMap<QString, QString>> shop;  // every key and value as text

    // A NewsDetail, or a map (Json or QVariantMap) with "official" true or a "shop" map.
    static NewsPublishArg of(const std::any& argument);
};

// The draft of a new article as the box keeps it.
struct NewsDraft {
    QString title, sortid, lang, source, sourceurl;
    QList<NewsBlock> blocks;

    // Text blocks and finished media only, in editor order.
    static QList<NewsBlock> blocksOf(const QList<AppEditBlockPtr>& blocks);
    Json toMap() const;
    // None unless the stored value is a map.
    static std::optional<NewsDraft> fromValue(const std::optional<Json>& stored);
};

// The block a "news.bad_shop_block" refusal names: index into sent, a shop
// block still in current; null for any other reply or index.
AppEditBlockPtr newsBadShopBlock(const Result& result, const QList<AppEditBlockPtr>& sent,
                                 const QList<AppEditBlockPtr>& current);

}  // namespace zk
