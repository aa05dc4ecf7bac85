// Clone records as any reply may carry them: jobs, issues, checks, source
// trees, sources and templates read without failing; a tree's sections have
// keys and parents among them; a page appended keeps each product once; the
// check's reading functions answer; the options' signature is the body's text.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/clone/shop_clone.h"
#include "models/shop/clone/shop_clone_opts.h"
#include "models/shop/clone/shop_industry.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const ShopCloneJob job = ShopCloneJob::fromJson(*value);
    ZK_FUZZ_CHECK(!job.active() || !job.finished());
    (void)ShopCloneIssue::fromJson(*value);
    const ShopCloneCheck check = ShopCloneCheck::fromJson(*value);
    for (const char* part : {"products", "sections", "stores", "roles"}) {
        (void)check.limitOf(QString::fromLatin1(part));
        (void)check.countOf(QString::fromLatin1(part));
    }
    (void)check.productsPicked();
    (void)check.productLimit();
    const ShopCloneTree tree = ShopCloneTree::fromJson(*value);
    QSet<QString> keys;
    for (const ShopCloneTreeSection& s : tree.sections) {
        ZK_FUZZ_CHECK(!s.key.isEmpty());
        keys.insert(s.key);
    }
    for (const ShopCloneTreeSection& s : tree.sections)
        ZK_FUZZ_CHECK(s.parentKey.isEmpty() || (keys.contains(s.parentKey) && s.parentKey != s.key));
    const ShopCloneTree both = tree.append(tree);
    // A page again adds nothing and keeps the sections.
    ZK_FUZZ_CHECK(both.products == tree.products);
    ZK_FUZZ_CHECK(both.sections == tree.sections || tree.sections.isEmpty());
    (void)ShopCloneSources::fromJson(*value);
    (void)ShopIndustryView::fromJson(*value);

    ShopCloneOpts opts;
    opts.sourceMerchantid = job.sourceName;
    opts.targetMerchantid = job.targetName;
    opts.mode = job.mode == 2 ? 2 : 1;
    for (const ShopCloneTreeProduct& p : tree.products) opts.pickProducts << p.key;
    for (const ShopCloneTreeSection& s : tree.sections) opts.pickSections << s.key;
    if (value->is_object()) opts.newStore = *value;
    ZK_FUZZ_CHECK(opts.sig() == opts.toJson().dump());
    return 0;
}
