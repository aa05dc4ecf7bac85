// The merchant side's registries and small pieces: the product editor's slots
// by id and by place, the store console's product rows, and the texts and
// badges of states.
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/product/ui/shop_product_entries.h"

#include "core/registry.h"
#include "core/translator.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_merchant_parts_test {

// Sets only the fields the lookups turn on. An empty cap leaves the choice to caps.
ShopProductEditSlot slot(const char* id, const char* cap, QStringList caps, const char* section) {
    ShopProductEditSlot s;
    s.id = QString::fromLatin1(id);
    s.cap = QString::fromLatin1(cap);
    s.caps = std::move(caps);
    s.section = QString::fromLatin1(section);
    return s;
}

ShopProductEdit productWith(const QStringList& effective) {
    QList<ShopCapEffective> caps;
    for (const QString& code : effective) caps.append(ShopCapEffective{code, true});
    // When effective names "vis" too, the list holds it twice, true first and false last. The
    // cases below still expect the slot then, so the trailing false entry must not cancel the
    // earlier one.
    caps.append(ShopCapEffective{QStringLiteral("vis"), false});  // named but not in effect
    return ShopProductEdit(QStringLiteral("7"), ShopProductLimits{}, caps);
}

// Keeps the order of the list, so comparing the result checks order as well as membership. Each
// pointer is dereferenced, so none may be null.
QStringList ids(const QList<const ShopProductEditSlot*>& slots) {
    QStringList out;
    for (const ShopProductEditSlot* s : slots) out << s->id;
    return out;
}

TEST(ShopEditSlotsTest, SlotsAreFoundByIdAndByPlaceInTheBagsOrder) {
    ShopEditSlots slots;
    EXPECT_FALSE(slots.of("shop_edit_slot_stock")) << "nothing is registered yet";
    ShopProductEditSlot ship = slot("shop_edit_slot_ship", "", {"ship_tpl", "local_delivery"}, "delivery");
    ShopProductEditSlot vis = slot("shop_edit_slot_vis", "vis", {}, "sale");
    ShopProductEditSlot limit = slot("shop_edit_slot_limit", "", {"limit"}, "sale");
    ShopProductEditSlot payNarrow = slot("shop_edit_slot_pay_narrow", "pay_narrow", {}, "sale");
    ShopProductEditSlot stock = slot("shop_edit_slot_stock", "", {"stock"}, "stock");
    // The bag is given addresses of locals, which must stay alive through the lookups. They are
    // assigned in another order than all() returns: ship is set first and comes out last, so the
    // order belongs to the bag, not to the assignments.
    slots.ship = &ship;
    slots.vis = &vis;
    slots.limit = &limit;
    slots.payNarrow = &payNarrow;
    slots.stock = &stock;
    // Registration order: within "sale" the sale limit follows the visibility.
    EXPECT_EQ(ids(slots.all()), (QStringList{"shop_edit_slot_pay_narrow", "shop_edit_slot_vis", "shop_edit_slot_stock",
                                             "shop_edit_slot_limit", "shop_edit_slot_ship"}));
    // Stops the test on null, because the next line dereferences the result.
    ASSERT_TRUE(slots.of("shop_edit_slot_vis"));
    EXPECT_EQ(slots.of("shop_edit_slot_vis")->section, "sale");
    EXPECT_FALSE(slots.of("shop_edit_slot_other"));

    struct Case {
        const char* section;
        QStringList effective;
        QStringList shown;
    };
    // In the first case "vis" is present but not in effect, so its slot drops out of "sale", while
    // limit qualifies through its further capability. For "delivery", one of ship's two
    // capabilities is enough. No slot has the section "tail", so nothing is listed there.
    const Case cases[] = {
        // The pay narrowing is never listed by place, even when its place and capability match.
        {"sale", {"limit", "pay_narrow"}, {"shop_edit_slot_limit"}},
        {"sale", {"vis", "pay_narrow"}, {"shop_edit_slot_vis"}},
        {"sale", {"vis", "limit"}, {"shop_edit_slot_vis", "shop_edit_slot_limit"}},
        // An empty main capability: the further ones decide.
        {"delivery", {"local_delivery"}, {"shop_edit_slot_ship"}},
        {"delivery", {}, {}},
        {"stock", {"stock"}, {"shop_edit_slot_stock"}},
        {"tail", {"pay_narrow"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(slots.in(c.section, productWith(c.effective))), c.shown) << c.section;
}

TEST(ShopProductEntriesTest, TheConsoleHasThreeProductRowsOpenedThroughTheirPages) {
    ShopProductPages pages;
    QStringList opened;
    // A coroutine lambda's captures live in the closure, not in the coroutine's frame, so the
    // stored callable must outlast its task. The loop below awaits each task before it goes on.
    pages.list = [&](const ShopManage& store, const QString& tab) -> QCoro::Task<> {
        opened << store.merchantid + ":list:" + tab;
        co_return;
    };
    pages.cfields = [&](const ShopManage& store) -> QCoro::Task<> {
        opened << store.merchantid + ":cfields";
        co_return;
    };
    const QList<ShopConsoleRow> rows = shopProductConsoleRows(pages);
    ASSERT_EQ(rows.size(), 3);
    QStringList keys, titles;
    // The comma keeps both appends inside the unbraced loop body.
    for (const ShopConsoleRow& e : rows) keys << e.key, titles << e.title;
    EXPECT_EQ(keys, (QStringList{"shop_manage_products", "shop_manage_optgroups", "shop_manage_cfields"}));
    EXPECT_EQ(titles, (QStringList{"shopp_title", "shopp_og_title", "shopp_cf_title"}));
    ShopManage store;
    store.merchantid = "7";
    for (const ShopConsoleRow& e : rows) {
        EXPECT_FALSE(e.shownFor(store)) << "a member without the product permission";
        // Opening does not depend on shownFor, which is still false here; three rows are opened
        // but only two pages record a visit.
        test::await(e.open(store));  // the option groups' page is not there: nothing
    }
    EXPECT_EQ(opened, (QStringList{"7:list:on", "7:cfields"}));
    // The rows are not rebuilt: shownFor reads the store passed to it, so the same rows now show.
    store.my.perms = {"product"};
    for (const ShopConsoleRow& e : rows) EXPECT_TRUE(e.shownFor(store)) << e.key.toStdString();
}

// The reason texts of one word.
class ReasonTexts : public Translator {
public:
    QString languageCode() const override { return "en_US"; }
    // Echoes a key it has no text for. The reason "unknown:x" is expected to give an empty text,
    // so an echoed key must count as no text.
    QString translate(const QString& key, const QMap<QString, QString>&) const override {
        return key == "shopm_reason_fake" ? QStringLiteral("Looks fake") : key;
    }
};

TEST(ShopConsoleTest, StatesAndReasonsHaveTheirTextsAndTones) {
    struct Case {
        qint64 state;
        const char* key;
        BadgeTone tone;
    };
    // States 1 to 4 have their own texts; 0 and values outside that range, such as 5 and -1, share
    // the neutral one.
    for (const Case& c : {Case{1, "shopm_state_1", BadgeTone::success}, Case{2, "shopm_state_2", BadgeTone::warn},
                          Case{3, "shopm_state_3", BadgeTone::critical}, Case{4, "shopm_state_4", BadgeTone::critical},
                          Case{0, "shopm_state_0", BadgeTone::neutral}, Case{5, "shopm_state_0", BadgeTone::neutral},
                          Case{-1, "shopm_state_0", BadgeTone::neutral}}) {
        EXPECT_EQ(shopStateText(c.state), c.key) << c.state;
        // The caller owns the returned badge, and it is deleted at the end of each pass.
        std::unique_ptr<AppBadge> badge(shopStateBadge(c.state));
        EXPECT_EQ(badge->tone(), c.tone) << c.state;
        EXPECT_EQ(badge->text(), c.key);
    }
    ReasonTexts texts;
    Registry::instance().bind<Translator>(&texts);
    // The part before the colon picks the text: "fake:the photos are copied" looks up
    // shopm_reason_fake, and the rest is not shown.
    EXPECT_EQ(shopStateReasonText("fake:the photos are copied"), "Looks fake");
    EXPECT_EQ(shopStateReasonText("fake"), "Looks fake");
    EXPECT_EQ(shopStateReasonText(":fake"), "") << "looks up the bare prefix, which has no text";
    EXPECT_EQ(shopStateReasonText("unknown:x"), "");
    EXPECT_EQ(shopStateReasonText(""), "");
    // The registry outlives this test and holds the address of a local, so it is unbound before
    // texts goes away. An ASSERT added above could return early and leave that address behind.
    Registry::instance().bind<Translator>(nullptr);
    EXPECT_EQ(shopmKey("shopm_need_location", true), "shopm_need_location_p");
    EXPECT_EQ(shopmKey("shopm_need_location", false), "shopm_need_location");
}

}  // namespace shop_merchant_parts_test
}  // namespace zk
