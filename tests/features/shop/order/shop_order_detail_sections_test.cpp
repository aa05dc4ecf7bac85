// What the buyer order page shows, made from a detail: the status's look and
// lines, the no-escrow warning, pickup codes, parcels, the timeline's order,
// which amount rows show, pay rows, the address card's three forms and the
// invoice section.
#include "features/shop/order/shop_order_detail_sections.h"

#include "core/text/time_format.h"
#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Turns JSON details into page sections and checks the plain view values, with no widgets or
// requests. detailOf lays a test's order fields over a small valid order and parses the whole
// through ShopOrderDetail::fromJson, so the parsing rules, such as which links and codes are kept,
// are tested together with the section rules. sectionsOf then adds the fetched address and its
// loading flag. Most expected texts are looked up through zk::tr, so those checks are about which
// key was chosen, not about its wording.
ShopOrderDetail detailOf(Json order, Json rest = Json::object()) {
    Json d = rest;
    Json o = Json{{"orderid", "5"}, {"merchantid", "9"}, {"no", "A1"}, {"state", 40}};
    for (auto it = order.begin(); it != order.end(); ++it) o[it.key()] = it.value();
    d["order"] = o;
    return ShopOrderDetail::fromJson(d);
}

// The address and its loading flag are inputs of their own because the full address is fetched
// apart from the detail; by default there is neither.
ShopOrderDetailSections sectionsOf(const ShopOrderDetail& d, const std::optional<ShopOrderAddress>& address = {},
                                   bool loading = false) {
    return shopOrderDetailSections(d, address, loading, TimeBasis::system());
}

// The amount is text, so a case can pass malformed values such as 1.5 or abc as well as whole
// numbers.
Json money(const char* amount) { return Json{{"fiat", "MYR"}, {"amount", amount}, {"decimals", 2}}; }

// Icon and tone vary separately: the agent icon comes with warn at 60 and 80, success at 71 and
// primary at 99, so neither can be worked out from the other.
TEST(ShopOrderDetailSectionsTest, TheStatusLookFollowsTheState) {
    const struct {
        int state;
        ShopOrderStatusIcon icon;
        BadgeTone tone;
    } cases[] = {{10, ShopOrderStatusIcon::clock, BadgeTone::primary},   {20, ShopOrderStatusIcon::parcel, BadgeTone::primary},
                 {30, ShopOrderStatusIcon::parcel, BadgeTone::primary},  {22, ShopOrderStatusIcon::cancel, BadgeTone::neutral},
                 {40, ShopOrderStatusIcon::lorry, BadgeTone::primary},   {50, ShopOrderStatusIcon::done, BadgeTone::success},
                 {60, ShopOrderStatusIcon::agent, BadgeTone::warn},      {80, ShopOrderStatusIcon::agent, BadgeTone::warn},
                 {71, ShopOrderStatusIcon::agent, BadgeTone::success},   {99, ShopOrderStatusIcon::agent, BadgeTone::primary}};
    for (const auto& k : cases) {
        const ShopOrderStatusView v = shopOrderStatusLook(k.state);
        EXPECT_EQ(v.icon, k.icon) << k.state;
        EXPECT_EQ(v.tone, k.tone) << k.state;
    }
}

TEST(ShopOrderDetailSectionsTest, TheCloseReasonShowsOnlyForClosedStates) {
    const QString reason = zk::tr(QStringLiteral("shopo_close_5"));
    // Reason 5 is sent with both states, so the state alone decides: 22 shows it and 40 leaves it
    // out.
    EXPECT_TRUE(sectionsOf(detailOf({{"state", 22}}, {{"close_reason", 5}})).status.desc.contains(reason));
    EXPECT_FALSE(sectionsOf(detailOf({{"state", 40}}, {{"close_reason", 5}})).status.desc.contains(reason));
    const ShopOrderDetailSections dl = sectionsOf(detailOf({{"state", 10}, {"deadline_ms", 1'800'000'000'000}}));
    EXPECT_FALSE(dl.status.desc.isEmpty()) << "the deadline line";
    // The same state without a deadline has no text, so the line checked above can come only from
    // deadline_ms.
    EXPECT_TRUE(sectionsOf(detailOf({{"state", 10}})).status.desc.isEmpty());
}

// Each pay row is titled by its method; a code this app does not know (a 64-bit one
// included) reads as unknown, never as balance, points or a QR code.
TEST(ShopOrderDetailSectionsTest, APayRowIsTitledByItsMethodAndAnUnknownOneAsUnknown) {
    // The values 0 and 6 sit just outside the known range of 1 to 5. 4294967298 is 2^32 + 2, so a
    // method narrowed to 32 bits would become 2 and take the title of a known kind.
    const qint64 methods[] = {-1, 0, 1, 2, 3, 4, 5, 6, 4294967298};
    Json rows = Json::array();
    // The id is built from the rows already added, giving 100, 101 and so on, so each row has its
    // own.
    for (qint64 m : methods) rows.push_back(Json{{"payid", std::to_string(100 + rows.size())}, {"method", m}, {"state", 1}});
    const ShopOrderDetailSections s = sectionsOf(detailOf(Json::object(), {{"pay", {{"rows", rows}}}}));
    ASSERT_EQ(s.payRows.size(), qsizetype(std::size(methods)));
    for (qsizetype i = 0; i < s.payRows.size(); ++i) {
        // Pay rows keep the order of the reply, so row i belongs to methods[i].
        const qint64 m = methods[i];
        const QString key = m >= 1 && m <= 5 ? QStringLiteral("shoppay_kind_") + QString::number(m)
                                             : QStringLiteral("shoppay_kind_unknown");
        EXPECT_EQ(s.payRows[i].title, zk::tr(key)) << m;
    }
    // If both keys had the same text, the loop above could not tell an unknown method from method
    // 2.
    EXPECT_NE(zk::tr(QStringLiteral("shoppay_kind_unknown")), zk::tr(QStringLiteral("shoppay_kind_2")));
}

// The method picks the text, not the badge: the three warned methods come with no badges, while
// method 1 has no_escrow and still gets an empty text.
TEST(ShopOrderDetailSectionsTest, TheNoEscrowWarningHasATextOnlyForQrCryptoAndOffline) {
    const struct {
        int method;
        Json badges;
        const char* key;
    } cases[] = {{4, Json::array(), "shopc_warn_offline"},
                 {3, Json::array(), "shopc_warn_crypto"},
                 {5, Json::array(), "shopc_warn_qr"},
                 {1, Json::array({"no_escrow"}), ""},
                 {2, Json::array(), ""}};
    for (const auto& k : cases) {
        // An empty key means no warning is expected, so the translator is not asked for it.
        const QString want = *k.key ? zk::tr(QString::fromLatin1(k.key)) : QString();
        EXPECT_EQ(sectionsOf(detailOf({{"method", k.method}, {"badges", k.badges}})).noEscrow, want) << k.method;
    }
}

TEST(ShopOrderDetailSectionsTest, PickupsParcelsAndTheTimeline) {
    const Json rest = {
        {"lines", Json::array({Json{{"lineid", "11"}, {"productid", "3"}, {"title", "Kopi O"}, {"qty", "2"}},
                               Json{{"lineid", "12"}, {"title", "Roti"}, {"spec", "Big"}, {"picks_view", Json::array({"Kaya"})}}})},
        {"fulfils", Json::array({Json{{"fulfilid", "71"},
                                      {"kind", 4},
                                      {"state_key", "ready"},
                                      {"pickup", Json{{"code", "123456"}, {"store_name", "Mamak 24"}}}},
                                 Json{{"fulfilid", "72"}, {"kind", 4}, {"pickup", Json{{"code", "12ab"}, {"store_name", "Bukit"}}}},
                                 Json{{"fulfilid", "73"},
                                      {"kind", 1},
                                      {"parcels", Json::array({Json{{"parcelid", "81"},
                                                                    {"track_no", "JT1"},
                                                                    {"track_url", "http://t.example/1"},
                                                                    {"lines", Json::array({Json{{"lineid", "11"}, {"qty", "2"}}, Json{{"lineid", "99"}, {"qty", "1"}}})}}})}}})},
        {"timeline", Json::array({Json{{"step", "created"}, {"actor", "buyer"}, {"at_ms", 1}},
                                  Json{{"step", "cancelled"}, {"actor", "system"}, {"at_ms", 2}}})}};
    // The empty number replaces the base order's A1, which makes the pickup file name fall back to
    // the order id.
    const ShopOrderDetailSections s = sectionsOf(detailOf({{"no", ""}}, rest));
    ASSERT_EQ(s.pickups.size(), 1) << "a code with letters is not kept, so no pickup block";
    EXPECT_EQ(s.pickups[0].fulfilid, "71");
    EXPECT_EQ(s.pickups[0].fileName, "pickup-5.png") << "the order id when the number is empty";
    ASSERT_EQ(s.fulfils.size(), 3);
    EXPECT_EQ(s.fulfils[1].pickupStore, "Bukit") << "the fulfilment still shows the pickup store";
    ASSERT_EQ(s.fulfils[2].parcels.size(), 1);
    const ShopOrderParcelView& p = s.fulfils[2].parcels[0];
    EXPECT_TRUE(p.trackUrl.isEmpty()) << "an http link is not kept";
    // A parcel line with an unknown id is still listed, so nothing the parcel contains is silently
    // left out.
    ASSERT_EQ(p.lines.size(), 2);
    // A parcel line carries only an id and a quantity; its title is found by matching lineid 11
    // against the order's own lines.
    EXPECT_EQ(p.lines[0].text, QStringLiteral("Kopi O × 2"));
    EXPECT_EQ(p.lines[1].text, QStringLiteral(" × 1")) << "a line id not among the lines: only the sign and quantity";
    // The key joins the parcel id and the line id, so the same order line split over two parcels
    // gets two different keys.
    EXPECT_EQ(p.lines[1].key, "shop_order_parcel_81_99");
    ASSERT_EQ(s.timeline.size(), 2);
    // The reply lists created at 1 before cancelled at 2, and the view turns that round.
    EXPECT_EQ(s.timeline[0].title, zk::tr(QStringLiteral("shopo_tl_cancelled"))) << "newest first";
    EXPECT_TRUE(s.timeline[0].critical);
    EXPECT_FALSE(s.timeline[1].critical);
    ASSERT_EQ(s.lines.size(), 2);
    // The spec and the picks are joined into one text with a dot between them.
    EXPECT_EQ(s.lines[1].spec, QStringLiteral("Big · Kaya"));
    EXPECT_TRUE(s.lines[1].productid.isEmpty());
    EXPECT_EQ(s.lines[0].qty, QStringLiteral("× 2"));
}

// The discount row needs a whole number above zero: 100 shows, while 0, -5, 1.5 and abc hide the
// row and leave payable alone.
TEST(ShopOrderDetailSectionsTest, AmountRowsShowByTheirRule) {
    const struct {
        const char* discount;
        bool shown;
    } discounts[] = {{"100", true}, {"0", false}, {"-5", false}, {"1.5", false}, {"abc", false}};
    for (const auto& k : discounts) {
        const ShopOrderDetailSections s =
            sectionsOf(detailOf({}, {{"amounts", Json{{"discount", money(k.discount)}, {"payable", money("0")}}}}));
        QStringList ids;
        for (const ShopOrderAmountView& a : s.amounts) ids << a.id;
        EXPECT_EQ(ids.contains("discount"), k.shown) << k.discount;
        EXPECT_TRUE(ids.contains("payable")) << "a present payable shows even at 0";
        // The discount row comes before payable, so it is index 0 when shown. When it is hidden,
        // index 0 is payable, hence the condition.
        if (k.shown) EXPECT_TRUE(s.amounts[0].minus);
    }
}

// A fetched address wins over the detail's own hint: d carries Jalan ***, yet a masked answer
// shows its J***. Without a fetched address, the hint's presence decides between the hint and none
// modes.
TEST(ShopOrderDetailSectionsTest, TheAddressCardHasThreeForms) {
    const ShopOrderDetail d = detailOf({}, {{"addr_hint", "Jalan ***"}});
    EXPECT_EQ(sectionsOf(d).address.mode, ShopOrderAddrMode::hint);
    EXPECT_TRUE(sectionsOf(d, std::nullopt, true).address.loading);
    EXPECT_EQ(sectionsOf(detailOf({})).address.mode, ShopOrderAddrMode::none);
    const ShopOrderAddrCard masked =
        sectionsOf(d, ShopOrderAddress::fromJson(Json{{"masked", true}, {"hint", "J***"}})).address;
    EXPECT_EQ(masked.mode, ShopOrderAddrMode::masked);
    EXPECT_EQ(masked.hint, "J***");
    const ShopOrderAddrCard full = sectionsOf(d, ShopOrderAddress::fromJson(Json{
                                                     {"name", "Ali"}, {"region", "KL"}, {"detail", "Jalan 1"}})).address;
    EXPECT_EQ(full.mode, ShopOrderAddrMode::full);
    EXPECT_EQ(full.name, "Ali") << "an empty phone is dropped";
    // Region and street detail are joined with one space.
    EXPECT_EQ(full.place, "KL Jalan 1");
}

TEST(ShopOrderDetailSectionsTest, TheInvoiceSectionShowsForTheActionOrAState) {
    EXPECT_FALSE(sectionsOf(detailOf({})).invoice.shown);
    const ShopOrderInvoiceView asked = sectionsOf(detailOf({{"actions", Json::array({"invoice"})}})).invoice;
    EXPECT_TRUE(asked.shown);
    // An empty state text is what sets the request row apart from a row that reports a state.
    EXPECT_TRUE(asked.state.isEmpty()) << "the request row";
    const ShopOrderInvoiceView state = sectionsOf(detailOf({}, {{"invoice", Json{{"state", 7}}}})).invoice;
    EXPECT_TRUE(state.shown);
    // State 7 takes the text of shopo_invoice_4, so the key is not simply the state's number put
    // after the prefix.
    EXPECT_EQ(state.state, zk::tr(QStringLiteral("shopo_invoice_4")));
}

}  // namespace
}  // namespace zk
