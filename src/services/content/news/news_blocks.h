// An article's body blocks as the kit's block viewer reads them, and the
// picture lists its gallery pages through: thumbnails and full pictures of the
// picture blocks in body order (a picture's ordinal is its place here, not its
// block index).
#pragma once

#include "models/content/news/news_records.h"
#include "widgets/app_block_view.h"

#include <QList>
#include <QStringList>

namespace zk {

struct NewsPictureUrls {
    QStringList thumbs;  // NewsConfig::url of each picture's thumb ("" for none)
    QStringList urls;    // of each picture's key
};

NewsPictureUrls newsPictureUrls(const QList<NewsBlock>& blocks, const NewsConfig& config);
// One view block per block, in order; a "shop" block carries kind, merchantid and productid.
QList<AppViewBlock> newsViewBlocks(const QList<NewsBlock>& blocks);

}  // namespace zk
