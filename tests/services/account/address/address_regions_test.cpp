/*
 * Checks how shop regions are looked up in a dictionary tree that arrives from a service, possibly
 * late or never. Two sources are combined: a fixed table that ties country codes to root ids, and
 * the loaded tree with the regions below those roots. Validity and name matching start from the
 * country's root, so they give nothing when either source lacks it. The service is reached through
 * the global kit ports, which the fixture sets and resets.
 */
#include "services/account/address/address_regions.h"

#include "support/kit_fakes.h"
#include "widgets/kit_ports.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace address_regions_test {

DictItem node(const char* id, const char* name, QList<DictItem> children = {}) {
    return DictItem{QString::fromUtf8(id), QString::fromUtf8(name), {}, {}, std::move(children)};
}

// Malaysia and Singapore with regions, Hong Kong's root without any, and a
// top-level node of a country outside the table.
DictTree regionTree() {
    DictTree t;
    t.name = QStringLiteral("shop_region");
    t.maxDepth = 3;
    t.items = {
        node("1001", "Malaysia",
             {node("1101", "Kuala Lumpur", {node("1191", "Bukit Bintang")}), node("1102", "Selangor"),
              node("1103", "kualalumpur")}),
        node("1002", "Singapore", {node("1201", "Central")}),
        node("1004", "Hong Kong"),
        node("1099", "United States", {node("1301", "Texas")}),
    };
    return t;
}

}  // namespace address_regions_test
using namespace address_regions_test;

class AddressRegionsTest : public ::testing::Test {
protected:
    // The ports are global and point at a member of this fixture, so the pointer has to go before
    // the fixture does.
    void TearDown() override { kitPorts().dicts = nullptr; }
    // Passing false gives a service whose tree has not arrived yet, a state different from having
    // no service.
    void install(bool withTree = true) {
        kitPorts().dicts = &dicts;
        if (withTree) dicts.put(regionTree());
    }
    FakeDictService dicts;
};

// Ready means that a service is there, loaded that the tree has come. A root is given only if the
// country is in the table, its node is in the tree and that node has children. HK fails the last,
// CN the second and US the first.
TEST_F(AddressRegionsTest, RootsNeedTheTableTheTreeAndChildren) {
    install(false);
    EXPECT_TRUE(addressRegionReady());
    EXPECT_FALSE(addressRegionLoaded());
    EXPECT_EQ(addressRegionRoot("MY"), std::nullopt);  // before the tree arrives
    dicts.put(regionTree());
    EXPECT_TRUE(addressRegionLoaded());
    struct Case {
        const char* country;
        std::optional<QString> root;
    };
    for (const Case& c : std::vector<Case>{{"MY", "1001"},
                                           {"my", "1001"},
                                           {"SG", "1002"},
                                           {"HK", std::nullopt},  // a root without children
                                           {"US", std::nullopt},  // a tree node, but not in the table
                                           {"CN", std::nullopt},  // in the table, not in the tree
                                           {"", std::nullopt}}) {
        SCOPED_TRACE(c.country);
        EXPECT_EQ(addressRegionRoot(c.country), c.root);
    }
}

// The id must be a direct child of the country's own root. "1191" lies below "1101" and so is too
// deep for MY, and "1201" belongs to SG. HK has no children, so no id is valid there, its own root
// included.
TEST_F(AddressRegionsTest, ValidityTakesDirectChildrenOfTheCountryOnly) {
    install();
    struct Case {
        const char* country;
        const char* id;
        bool valid;
    };
    for (const Case& c : std::vector<Case>{{"MY", "1102", true},
                                           {"my", "1101", true},
                                           {"MY", "1201", false},  // Singapore's
                                           {"MY", "1001", false},  // the root itself
                                           {"MY", "1191", false},  // a grandchild
                                           {"MY", "", false},
                                           {"US", "1301", false},
                                           {"HK", "1004", false}}) {
        SCOPED_TRACE(std::string(c.country) + "/" + c.id);
        EXPECT_EQ(addressRegionValid(c.country, c.id), c.valid);
    }
}

// White space is removed, not just collapsed: "Kuala\t  Lumpur\n" becomes "kualalumpur" and so
// equals both "1101" and "1103", of which the first in tree order wins. The whole name must agree,
// so neither "Selang" nor a longer form finds Selangor, and a blank name matches nothing.
TEST_F(AddressRegionsTest, MatchIgnoresCaseAndWhiteSpaceOnly) {
    install();
    struct Case {
        const char* country;
        const char* name;
        const char* id;
    };
    for (const Case& c : std::vector<Case>{{"MY", "  SELANGOR ", "1102"},
                                           {"MY", "Kuala\t  Lumpur\n", "1101"},  // first of two that normalise alike
                                           {"MY", "Selangor Darul Ehsan", ""},
                                           {"MY", "Selang", ""},
                                           {"MY", "   ", ""},
                                           {"MY", "Bukit Bintang", ""},  // deeper than the first level
                                           {"US", "Texas", ""},
                                           {"SG", "central", "1201"}}) {
        SCOPED_TRACE(std::string(c.country) + "/" + c.name);
        EXPECT_EQ(addressRegionMatch(c.country, c.name), c.id);
    }
}

// Names are found by id at any depth, and an id of "0", an empty one or an unknown one gives back
// the typed text. Being a country node depends on the tree's top level, while the country code
// comes from the table, so "1099" is a country node without a code.
TEST_F(AddressRegionsTest, NamesAndCountryNodes) {
    install();
    EXPECT_EQ(addressRegionName("0", "typed"), "typed");
    EXPECT_EQ(addressRegionName("", "typed"), "typed");
    EXPECT_EQ(addressRegionName("1001"), "Malaysia");
    EXPECT_EQ(addressRegionName("1191"), "Bukit Bintang");
    EXPECT_EQ(addressRegionName("4242", "typed"), "typed");
    EXPECT_TRUE(addressRegionIsCountryNode("1099"));
    EXPECT_FALSE(addressRegionIsCountryNode("1101"));
    EXPECT_EQ(addressRegionCountryOf("1004"), "HK");
    EXPECT_EQ(addressRegionCountryOf("1099"), "");

    // The location fields' region support answers the same.
    const LocationRegions& regions = addressRegions();
    // The same object is returned each time, so callers may keep the reference.
    EXPECT_EQ(&regions, &addressRegions());
    EXPECT_EQ(regions.addressRegionRoot("sg"), "1002");
    EXPECT_EQ(regions.addressRegionMatch("MY", "selangor"), "1102");
    EXPECT_EQ(regions.regionName("1201"), "Central");
    EXPECT_EQ(regions.regionName("4242"), "");
}

// No install() here: each lookup must fall back without a service, and the fetch is finished at
// once so that nobody waits for a tree that cannot come.
TEST_F(AddressRegionsTest, WithoutAServiceEverythingFallsBack) {
    EXPECT_FALSE(addressRegionReady());
    EXPECT_FALSE(addressRegionLoaded());
    auto fetch = addressRegionFetch();
    EXPECT_TRUE(fetch.isReady());
    EXPECT_EQ(addressRegionRoot("MY"), std::nullopt);
    EXPECT_FALSE(addressRegionValid("MY", "1102"));
    EXPECT_EQ(addressRegionMatch("MY", "Selangor"), "");
    EXPECT_EQ(addressRegionName("1102", "typed"), "typed");
    EXPECT_FALSE(addressRegionIsCountryNode("1001"));
    // Still answered, since the code comes from the table and not from the tree.
    EXPECT_EQ(addressRegionCountryOf("1001"), "MY");

    install(false);
    addressRegionLoad();
    // Exactly one request, for the shop region dictionary by its name.
    EXPECT_EQ(dicts.loads, QStringList{"shop_region"});
}

}  // namespace zk::test
