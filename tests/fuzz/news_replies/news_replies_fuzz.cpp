// The reply values of the news calls: cards, articles with their blocks,
// acted and own articles, author statistics, the staff queues' items and the
// settings. No reader may throw, a block's map form must read back to itself,
// and the settings' limits for the editor are never below 0 (the editor takes
// the pictures it holds from them) and name no limit exactly when "contentmax"
// is below 1, a reply without it included.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/content/news/news_records.h"

namespace {

void readValue(const zk::Json& value) {
    using namespace zk;
    const NewsDetail d = NewsDetail::fromMap(value);
    for (const NewsBlock& b : d.blocks) {
        const Json sent = b.toMap();
        ZK_FUZZ_CHECK(sent.is_object() && sent.contains("t"));
        ZK_FUZZ_CHECK(NewsBlock::fromMap(sent).toMap() == sent);
        if (b.isShop()) ZK_FUZZ_CHECK(NewsBlock::fromShopData(b.shopData()).toMap() == sent);
    }
    ZK_FUZZ_CHECK(NewsCard::fromMap(value) == d.card);
    NewsActed::fromMap(value);
    NewsMineItem::fromMap(value);
    AuthorStats::fromMap(value);
    ReviewItem::fromMap(value);
    const ReportGroup g = ReportGroup::fromMap(value);
    ZK_FUZZ_CHECK(!g.denied().canHandle && g.denied().details.isEmpty());
    const NewsConfig c = NewsConfig::fromMap(value);
    ZK_FUZZ_CHECK(c.imageLimit() >= 0 && c.videoLimit() >= 0 && c.contentLimit() >= 0);
    ZK_FUZZ_CHECK((c.contentLimit() == 0) == (c.contentmax < 1));
    for (const QString& t : d.card.thumbs) {
        const QString url = c.url(t);
        ZK_FUZZ_CHECK(url.isEmpty() == (t.isEmpty() || c.mediabase.isEmpty()));
    }
    yearsAgo(d.card.publishedat);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> json = parseJson(fuzz::bytesOf(data, size));
    if (!json) return 0;
    readValue(*json);
    if (json->is_object() || json->is_array()) {
        for (const Json& item : *json) readValue(item);
    }
    return 0;
}
