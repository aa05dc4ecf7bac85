/*
 * Reads the replies of the store copying calls: the job and its issues, the check before a copy,
 * the tree of sections and products to pick from, and the possible sources. Most records are a
 * plain key by key read. ShopCloneCheck keeps its counts and limits as JSON and interprets them on
 * request, because one part may be a bare value or a map. The tree needs more care: its sections
 * are read in two passes, and its pages are merged by product key.
 */
#include "models/shop/clone/shop_clone.h"

#include "models/shop/clone/shop_clone_read.h"

#include <QSet>

namespace zk {

ShopCloneJob ShopCloneJob::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    ShopCloneJob job;
    job.jobid = r::text(r::at(j, "jobid"));
    job.state = r::integer(r::at(j, "state"));
    const Json& mode = r::at(j, "mode");
    // Only an absent or null mode becomes 1; a value that is present is read as it stands.
    job.mode = mode.is_null() ? 1 : r::integer(mode);
    job.sourceName = r::text(r::at(r::m(r::at(j, "source")), "name"));
    const Json& target = r::m(r::at(j, "target"));
    job.targetMerchantid = r::text(r::at(target, "merchantid"));
    job.targetName = r::text(r::at(target, "name"));
    job.step = r::integer(r::at(j, "step"));
    job.stepName = r::text(r::at(j, "step_name"));
    const Json& counts = r::m(r::at(j, "counts"));
    // Two levels are copied: {"products": {"done": 3}} lands in counts["products"]["done"] as a
    // text. Part and counter names are taken as sent, so a new one from the server needs no change
    // here.
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        QMap<QString, QString> counters;
        const Json& inner = r::m(it.value());
        for (auto c = inner.begin(); c != inner.end(); ++c) counters.insert(toQString(c.key()), r::text(c.value()));
        job.counts.insert(toQString(it.key()), counters);
    }
    job.issuesN = r::integer(r::at(j, "issues_n"));
    job.canCancel = r::flag(r::at(j, "can_cancel"));
    job.canRetry = r::flag(r::at(j, "can_retry"));
    job.canAbandon = r::flag(r::at(j, "can_abandon"));
    job.createMs = r::integer(r::at(j, "create_ms"));
    job.updateMs = r::integer(r::at(j, "update_ms"));
    return job;
}

ShopCloneIssue ShopCloneIssue::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    const Json& level = r::at(j, "level");
    // A missing level counts as 1. The braces follow the declaration order of the struct, so a new
    // member must be added in the same place in both.
    return {r::text(r::at(j, "etype")), r::text(r::at(j, "title")), r::text(r::at(j, "key")), r::text(r::at(j, "text")),
            level.is_null() ? 1 : r::integer(level)};
}

ShopCloneMsg ShopCloneMsg::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    return {r::text(r::at(j, "key")), r::text(r::at(j, "text"))};
}

ShopCloneLicense ShopCloneLicense::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    return {r::text(r::at(j, "kind")), r::text(r::at(j, "name")), r::text(r::at(j, "products"))};
}

ShopCloneOverwriteView ShopCloneOverwriteView::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    return {r::text(r::at(j, "item")), r::text(r::at(j, "from")), r::text(r::at(j, "to"))};
}

ShopCloneSrcLoc ShopCloneSrcLoc::fromJson(const Json& value) {
    return {shop_clone_read::text(shop_clone_read::at(shop_clone_read::m(value), "name"))};
}

ShopCloneCheck ShopCloneCheck::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    ShopCloneCheck c;
    c.ok = r::flag(r::at(j, "ok"));
    c.restricted = r::flag(r::at(j, "restricted"));
    c.blocks = r::listOf<ShopCloneMsg>(r::at(j, "blocks"), &ShopCloneMsg::fromJson);
    // The reply's key is "warns", and the licences below come under "licenses"; the field names
    // differ from both.
    c.warnings = r::listOf<ShopCloneMsg>(r::at(j, "warns"), &ShopCloneMsg::fromJson);
    // Kept unparsed, like the limits on the next line. countOf, productsPicked, limitOf and
    // productLimit pick out what they need later.
    c.counts = r::m(r::at(j, "counts"));
    c.limits = r::m(r::at(j, "limits"));
    c.licences = r::listOf<ShopCloneLicense>(r::at(j, "licenses"), &ShopCloneLicense::fromJson);
    const Json& owner = r::m(r::at(j, "owner"));
    c.ownerSn = r::text(r::at(owner, "sn"));
    c.ownerName = r::text(r::at(owner, "name"));
    c.currency = r::text(r::at(r::m(r::at(j, "source")), "currency"));
    c.overwriteView = r::listOf<ShopCloneOverwriteView>(r::at(j, "overwrite_view"), &ShopCloneOverwriteView::fromJson);
    return c;
}

// A part with a map shows as "used / max", so used 3 and max 10 give "3 / 10". A bare limit shows
// as its own text.
QString ShopCloneCheck::limitOf(const QString& part) const {
    namespace r = shop_clone_read;
    const std::string key = toStd(part);
    const Json& v = r::at(limits, key.c_str());
    if (v.is_object()) return r::text(r::at(v, "used")) + QStringLiteral(" / ") + r::text(r::at(v, "max"));
    return r::text(v);
}

QString ShopCloneCheck::countOf(const QString& part) const {
    namespace r = shop_clone_read;
    const std::string key = toStd(part);
    const Json& v = r::at(counts, key.c_str());
    if (!v.is_object()) return r::text(v);
    // The picked number is preferred and the total stands in only when picked is absent.
    // {"picked": 0, "total": 10} gives 0, since a zero is not null; without "picked" it gives 10.
    const Json& picked = r::at(v, "picked");
    return r::text(picked.is_null() ? r::at(v, "total") : picked);
}

// Does not fall back to the total as countOf does, so a caller can tell that no picked number was
// sent.
QString ShopCloneCheck::productsPicked() const {
    namespace r = shop_clone_read;
    return r::text(r::at(r::at(counts, "products"), "picked"));
}

// Only a bare number is taken as the limit. The used and max form gives 0 here and is shown
// through limitOf instead.
qint64 ShopCloneCheck::productLimit() const {
    namespace r = shop_clone_read;
    const Json& v = r::at(limits, "products");
    return v.is_object() ? 0 : r::integer(v);
}

QList<ShopCloneTreeSection> shopCloneTreeSections(const Json& list) {
    namespace r = shop_clone_read;
    // All keys are collected before any section is built, because a child may be listed ahead of
    // its parent.
    QSet<QString> keys;
    for (const Json& e : r::list(list)) keys.insert(r::text(r::at(r::m(e), "key")));
    QList<ShopCloneTreeSection> out;
    for (const Json& e : r::list(list)) {
        const Json& j = r::m(e);
        ShopCloneTreeSection s;
        s.key = r::text(r::at(j, "key"));
        // A section without a key could not be named as a parent or matched to a product, so it is
        // dropped.
        if (s.key.isEmpty()) continue;
        s.parentKey = r::text(r::at(j, "parent_key"));
        // A parent of "0", one not in the list, or the section itself makes it a top section. With
        // keys 1 and 2, parent "1" on section 2 is kept, while parent "9" is cleared, so the
        // section still shows up at the top.
        if (s.parentKey == QLatin1String("0") || !keys.contains(s.parentKey) || s.parentKey == s.key)
            s.parentKey.clear();
        s.name = r::text(r::at(j, "name"));
        s.count = r::integer(r::at(j, "count"));
        out.append(std::move(s));
    }
    return out;
}

ShopCloneTreeProduct ShopCloneTreeProduct::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    return {r::text(r::at(j, "key")), r::text(r::at(j, "name")), r::text(r::at(j, "section_key"))};
}

ShopCloneTree ShopCloneTree::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    return {shopCloneTreeSections(r::at(j, "sections")),
            r::listOf<ShopCloneTreeProduct>(r::at(j, "products"), &ShopCloneTreeProduct::fromJson),
            r::text(r::at(j, "next"))};
}

// Products are merged by key and the first one wins: A, B followed by B, C gives A, B, C. The
// cursor comes from the later page, so the next request continues after it.
ShopCloneTree ShopCloneTree::append(const ShopCloneTree& more) const {
    ShopCloneTree out;
    out.products = products;
    QSet<QString> seen;
    for (const ShopCloneTreeProduct& p : products) seen.insert(p.key);
    for (const ShopCloneTreeProduct& p : more.products) {
        if (seen.contains(p.key)) continue;
        seen.insert(p.key);
        out.products.append(p);
    }
    // Sections are replaced as a whole and not merged; a page that brings none keeps those already
    // held.
    out.sections = more.sections.isEmpty() ? sections : more.sections;
    out.next = more.next;
    return out;
}

ShopCloneMine ShopCloneMine::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    ShopCloneMine m;
    m.merchantid = r::text(r::at(j, "merchantid"));
    m.name = r::text(r::at(j, "name"));
    m.productsN = r::integer(r::at(j, "products_n"));
    const QString role = r::text(r::at(j, "role"));
    // An empty role leaves the struct's own default in place.
    if (!role.isEmpty()) m.role = role;
    return m;
}

ShopIndustryBrief ShopIndustryBrief::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    ShopIndustryBrief b;
    b.industryid = r::text(r::at(j, "industryid"));
    b.code = r::text(r::at(j, "code"));
    b.name = r::text(r::at(j, "name"));
    b.intro = r::text(r::at(j, "intro"));
    b.categories = r::strs(r::at(j, "categories"));
    b.iconCategory = r::text(r::at(j, "icon_category"));
    // Without an icon category of its own the first listed category is used. The list is tested
    // first because first() must not be called on an empty list.
    if (b.iconCategory.isEmpty() && !b.categories.isEmpty()) b.iconCategory = b.categories.first();
    const Json& counts = r::m(r::at(j, "counts"));
    // These counters become integers, while those of ShopCloneJob stay texts.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        b.counts.insert(toQString(it.key()), r::integer(it.value()));
    return b;
}

ShopCloneSources ShopCloneSources::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    return {r::listOf<ShopCloneMine>(r::at(j, "mine"), &ShopCloneMine::fromJson),
            r::listOf<ShopIndustryBrief>(r::at(j, "industries"), &ShopIndustryBrief::fromJson)};
}

}  // namespace zk
