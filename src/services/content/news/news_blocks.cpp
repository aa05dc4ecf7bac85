/*
 * Turns an article's blocks into the two shapes its page shows, walking the list in order: picture
 * addresses for the gallery and view blocks for the body.
 */
#include "services/content/news/news_blocks.h"

#include "core/util/int_range.h"

namespace zk {

// Both lists grow together, so one index names the same picture in each: for text, picture, text,
// picture the second picture is at 1, not 3.
NewsPictureUrls newsPictureUrls(const QList<NewsBlock>& blocks, const NewsConfig& config) {
    NewsPictureUrls out;
    for (const NewsBlock& b : blocks) {
        if (!b.isImage()) continue;
        out.thumbs << config.url(b.thumb);
        out.urls << config.url(b.key);
    }
    return out;
}

QList<AppViewBlock> newsViewBlocks(const QList<NewsBlock>& blocks) {
    QList<AppViewBlock> out;
    out.reserve(blocks.size());
    for (const NewsBlock& b : blocks) {
        AppViewBlock v;
        v.kind = b.t;
        v.text = b.text;
        v.key = b.key;
        v.thumb = b.thumb;
        v.cover = b.cover;
        v.caption = b.alt;
        v.w = saturatedInt(b.w);
        v.h = saturatedInt(b.h);
        v.sec = saturatedInt(b.sec);
        if (b.isShop()) {
            v.data = {{QStringLiteral("kind"), QString::number(b.kind)},
                      {QStringLiteral("merchantid"), b.merchantid},
                      {QStringLiteral("productid"), b.productid}};
        }
        out << v;
    }
    return out;
}

}  // namespace zk
