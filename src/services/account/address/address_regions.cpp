/*
 * Answers region questions by joining a fixed table, which turns a country code into a root id,
 * with the dictionary tree, which holds the nodes. The root, validity and match lookups go through
 * rootNode and see one country's direct children, while a name lookup searches from the top of the
 * tree. The Regions class hands the same answers to location fields and keeps no state.
 */
#include "services/account/address/address_regions.h"

#include "widgets/dict_options.h"
#include "widgets/dict_service.h"

#include <memory>

namespace zk {

namespace address_regions_detail {

// Callers keep the shared pointer while they search, so the tree stays alive even if the service
// lets go of it meanwhile.
std::shared_ptr<const DictTree> tree() {
    DictService* service = dictService();
    return service ? service->tree(LocationRegions::dictName()) : nullptr;
}

QString rootIdOf(const QString& country) {
    const QString code = country.toUpper();
    for (const AddressRegionRoot& r : kAddressRegionRoots) {
        if (code == QLatin1String(r.country)) return QString::fromLatin1(r.root);
    }
    return {};
}

// Every white-space run dropped, the rest in lower case.
QString norm(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        // "Kuala Lumpur" and "KUALALUMPUR" both become "kualalumpur", so spacing and case do not
        // stop a match.
        if (!c.isSpace()) out.append(c);
    }
    return out.toLower();
}

// The country's root node when it has children.
std::optional<DictItem> rootNode(const QString& country) {
    const QString id = rootIdOf(country);
    if (id.isEmpty()) return std::nullopt;
    const auto t = tree();
    if (!t) return std::nullopt;
    std::optional<DictItem> node = dictFindItem(t->items, id);
    // A root without children offers no region to choose, so it is treated like a missing tree.
    if (!node || node->children.isEmpty()) return std::nullopt;
    return node;
}

class Regions : public LocationRegions {
public:
    std::optional<QString> addressRegionRoot(const QString& country) const override {
        // The zk:: prefix is needed: the bare name would find this member first and call itself
        // without end.
        return zk::addressRegionRoot(country);
    }
    QString addressRegionMatch(const QString& country, const QString& state) const override {
        return zk::addressRegionMatch(country, state);
    }
    QString regionName(const QString& id) const override { return addressRegionName(id); }
};

}  // namespace address_regions_detail

bool addressRegionReady() { return dictService() != nullptr; }

bool addressRegionLoaded() { return address_regions_detail::tree() != nullptr; }

void addressRegionLoad() { startDictLoad(LocationRegions::dictName()); }

QCoro::Task<> addressRegionFetch() {
    DictService* service = dictService();
    if (!service) co_return;
    co_await service->load(LocationRegions::dictName());
}

std::optional<QString> addressRegionRoot(const QString& country) {
    const auto node = address_regions_detail::rootNode(country);
    if (!node) return std::nullopt;
    return node->id;
}

bool addressRegionValid(const QString& country, const QString& region1Id) {
    const auto node = address_regions_detail::rootNode(country);
    if (!node || region1Id.isEmpty()) return false;
    for (const DictItem& child : node->children) {
        if (child.id == region1Id) return true;
    }
    return false;
}

QString addressRegionMatch(const QString& country, const QString& name) {
    const QString wanted = address_regions_detail::norm(name);
    // A blank name is turned away here, or it would match a child whose own name is blank.
    if (wanted.isEmpty()) return {};
    const auto node = address_regions_detail::rootNode(country);
    if (!node) return {};
    for (const DictItem& child : node->children) {
        if (address_regions_detail::norm(child.name) == wanted) return child.id;
    }
    return {};
}

QString addressRegionName(const QString& id, const QString& fallback) {
    if (id.isEmpty() || id == QLatin1String("0")) return fallback;
    const auto t = address_regions_detail::tree();
    if (!t) return fallback;
    const auto node = dictFindItem(t->items, id);
    return node ? node->name : fallback;
}

bool addressRegionIsCountryNode(const QString& id) {
    const auto t = address_regions_detail::tree();
    if (!t) return false;
    // Looks at the top level alone: a region deeper in the tree gives false although the tree
    // holds it.
    for (const DictItem& item : t->items) {
        if (item.id == id) return true;
    }
    return false;
}

QString addressRegionCountryOf(const QString& id) {
    // Needs the table only, so it answers before the tree has loaded.
    for (const AddressRegionRoot& r : kAddressRegionRoots) {
        if (id == QLatin1String(r.root)) return QString::fromLatin1(r.country);
    }
    return {};
}

const LocationRegions& addressRegions() {
    static const address_regions_detail::Regions regions;
    return regions;
}

}  // namespace zk
