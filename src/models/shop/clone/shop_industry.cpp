/*
 * Reads an industry template's preview from a reply, with ShopIndustryView::fromJson as the entry
 * point that hands each list to the reader of its element type. The readers share the looser clone
 * rules of shop_clone_read, so a missing or mistyped field reads as a default instead of failing.
 */
#include "models/shop/clone/shop_industry.h"

#include "models/shop/clone/shop_clone_read.h"

namespace zk {

ShopIndustryCap ShopIndustryCap::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    const Json& ready = r::at(j, "ready");
    // A null ready counts as true; another value goes through flag, so 0 or "no" gives false.
    return {r::text(r::at(j, "code")), r::text(r::at(j, "name")), ready.is_null() || r::flag(ready)};
}

// Recurses through listOf, one call per child, and ends at a section whose children list is empty.
ShopIndustrySection ShopIndustrySection::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    ShopIndustrySection s;
    s.key = r::text(r::at(j, "key"));
    s.name = r::text(r::at(j, "name"));
    // The reply's nesting is bounded by the JSON reader's depth limit.
    s.children = r::listOf<ShopIndustrySection>(r::at(j, "children"), &ShopIndustrySection::fromJson);
    return s;
}

ShopIndustryProduct ShopIndustryProduct::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    ShopIndustryProduct p;
    p.key = r::text(r::at(j, "key"));
    p.title = r::text(r::at(j, "title"));
    p.cover = ShopMedia::maybe(r::at(j, "cover"));
    p.price = r::text(r::at(j, "price"));
    p.sectionNames = r::strs(r::at(j, "section_names"));
    return p;
}

ShopIndustryVenue ShopIndustryVenue::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    // Filled by position: count and seats share a type, so swapping them here or in the struct
    // would still compile.
    return {r::text(r::at(j, "group")), r::integer(r::at(j, "count")), r::integer(r::at(j, "seats"))};
}

ShopIndustryRole ShopIndustryRole::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    return {r::text(r::at(j, "preset")), r::text(r::at(j, "name")), r::strs(r::at(j, "perms"))};
}

ShopIndustryView ShopIndustryView::fromJson(const Json& value) {
    namespace r = shop_clone_read;
    const Json& j = r::m(value);
    ShopIndustryView v;
    // Read from the same object as the lists, because the brief's fields lie at the top level of
    // the reply and not under a key of their own.
    v.brief = ShopIndustryBrief::fromJson(j);
    v.caps = r::listOf<ShopIndustryCap>(r::at(j, "caps"), &ShopIndustryCap::fromJson);
    v.sections = r::listOf<ShopIndustrySection>(r::at(j, "sections"), &ShopIndustrySection::fromJson);
    v.products = r::listOf<ShopIndustryProduct>(r::at(j, "products"), &ShopIndustryProduct::fromJson);
    v.venues = r::listOf<ShopIndustryVenue>(r::at(j, "venues"), &ShopIndustryVenue::fromJson);
    v.roles = r::listOf<ShopIndustryRole>(r::at(j, "roles"), &ShopIndustryRole::fromJson);
    return v;
}

}  // namespace zk
