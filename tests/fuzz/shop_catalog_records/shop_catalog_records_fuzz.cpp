// The shared catalogue's readers of server replies: a search page, an entry's
// detail, a "use" outcome, a submission preview, the store's submissions and a
// sign answer. Whatever arrives reads without failing; a page appended to
// itself holds no catalogue id twice; the description shown is one of the
// detail's own lists; the preview's media are keyed by their own storage key.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/catalog/shop_catalog.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> parsed = parseJson(fuzz::bytesOf(data, size));
    if (!parsed) return 0;
    const Json& value = *parsed;

    const ShopCatalogPage page = ShopCatalogPage::fromJson(value);
    const ShopCatalogPage joined = ShopCatalogPage().append(page).append(page);
    QSet<QString> ids;
    for (const ShopCatalogItem& i : joined.items) {
        ZK_FUZZ_CHECK(!ids.contains(i.catalogid));
        ids.insert(i.catalogid);
    }
    ZK_FUZZ_CHECK(joined.next == page.next);

    const ShopCatalogDetail detail = ShopCatalogDetail::fromJson(value);
    for (const QString& lang : ShopLabels::langs()) {
        const QString shown = detail.descLangFor(lang);
        ZK_FUZZ_CHECK(shown == lang || detail.desc.contains(shown));
        ZK_FUZZ_CHECK(detail.descFor(lang).size() == detail.desc.value(shown).size());
    }
    for (const ShopMedia& m : detail.media) ZK_FUZZ_CHECK(!m.k.isEmpty());

    for (const ShopCatalogUseResult& r : ShopCatalogUseResult::listOf(value))
        ZK_FUZZ_CHECK(!r.ok() || (!r.productid.isEmpty() && r.key.isEmpty()));

    const ShopCatalogSubmitPreview preview = ShopCatalogSubmitPreview::fromJson(value);
    for (auto it = preview.media.cbegin(); it != preview.media.cend(); ++it) {
        ZK_FUZZ_CHECK(!it.key().isEmpty());
        ZK_FUZZ_CHECK(it.value().k == it.key() && it.value().th == it.key());
    }

    const ShopCatalogMinePage mine = ShopCatalogMinePage::fromJson(value);
    for (const ShopCatalogMine& m : mine.items) {
        const QString note = m.note();
        ZK_FUZZ_CHECK(note.isEmpty() || note == m.rejectText || note == m.reasonText);
    }
    ShopCatalogSubmit submit;
    submit.title = detail.title;
    ZK_FUZZ_CHECK(submit.toJson().contains("ack_platform"));
    return 0;
}
