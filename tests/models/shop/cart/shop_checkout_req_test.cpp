// The checkout's request records: the buy-now query forms (read back from
// what they write, every bad query refused), the per-store choice and the
// request bodies in their fixed key order, and the coupon choice's forms.
#include "models/shop/cart/shop_checkout_req.h"

#include "support/test_util.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_checkout_req_test_detail {

// EXPECT_TRUE records a failure but does not stop, so an unopened file also yields empty bytes and
// the caller's comparison fails too.
QByteArray golden(const char* name) {
    QFile f(dataPath(QStringLiteral("shop/") + QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The golden files are compared byte by byte, so the two-space indent and the final newline belong
// to the expected form.
QByteArray prettyBody(const Json& json) { return QByteArray::fromStdString(json.dump(2) + "\n"); }

QUrlQuery query(std::initializer_list<std::pair<const char*, QString>> items) {
    QUrlQuery q;
    for (const auto& [k, v] : items) q.addQueryItem(QString::fromLatin1(k), v);
    return q;
}

// Uses the URL alphabet, with "-" and "_" in place of "+" and "/"; pad decides whether the
// trailing "=" signs stay.
QString b64(const QByteArray& raw, bool pad) {
    const QByteArray::Base64Options opts = pad ? QByteArray::Base64UrlEncoding
                                               : QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    return QString::fromLatin1(raw.toBase64(opts));
}

// A complete, valid choice with every id and the quantity held as text, so 1.25 is never rounded.
// Tests that need a variant change their own copy.
ShopBuyNow tea() {
    ShopBuyNow b;
    b.merchantid = QStringLiteral("1024");
    b.locationid = QStringLiteral("12");
    b.productid = QStringLiteral("77");
    b.skuid = QStringLiteral("5");
    b.qty = QStringLiteral("1.25");
    // Characters past the Basic Multilingual Plane and "?" "/" "+" that plain Base64 would carry.
    b.picks = Json{{"options", Json::array({Json{{"g", "1"}, {"v", "2"}}})},
                   {"inputs", Json::array({Json{{"id", "n"}, {"text", "a?b/c+d! \xF0\x9F\x8D\xB5"}}})}};
    return b;
}

}  // namespace shop_checkout_req_test_detail

using namespace shop_checkout_req_test_detail;

TEST(ShopBuyNowTest, QueryReadsBackWhatItWritesWithOrWithoutPadding) {
    const ShopBuyNow b = tea();
    const QUrlQuery q = b.toQuery();
    // Takes the first five items, which fixes their order and names; the encoded picks come after
    // them and are checked on their own.
    EXPECT_EQ(q.toString(QUrl::FullyEncoded).section(QLatin1Char('&'), 0, 4),
              "merchantid=1024&locationid=12&productid=77&skuid=5&qty=1.25");
    const QString picks = q.queryItemValue(QStringLiteral("picks"));
    // Neither character may appear: "/" and "+" are outside the URL alphabet, and some query
    // readers turn "+" into a space.
    EXPECT_FALSE(picks.contains(QLatin1Char('+')) || picks.contains(QLatin1Char('/')));
    EXPECT_EQ(ShopBuyNow::fromQuery(q), b);

    // Through the URL text, as the route carries it.
    QUrl url(QStringLiteral("/shop/checkout"));
    // Encoding to text and parsing again would expose a value that survives in the QUrlQuery
    // object but is damaged by escaping.
    url.setQuery(q);
    EXPECT_EQ(ShopBuyNow::fromQuery(QUrlQuery(QUrl(url.toString(QUrl::FullyEncoded)))), b);

    // The same picks without their "=" padding.
    const QByteArray raw = QByteArray::fromStdString(b.picks.dump());
    // Base64 adds "=" unless the length is a multiple of 3. With such a length the unpadded form
    // would equal the padded one, and the check below would prove nothing.
    ASSERT_NE(raw.size() % 3, 0) << "the sample must need padding";
    QUrlQuery bare = q;
    // addQueryItem appends and does not replace, so the padded picks must go first or the query
    // would hold both.
    bare.removeQueryItem(QStringLiteral("picks"));
    bare.addQueryItem(QStringLiteral("picks"), b64(raw, false));
    EXPECT_EQ(ShopBuyNow::fromQuery(bare), b);

    ShopBuyNow plain = b;
    // Empty picks are left out of the query. They have to be, since an encoded "{}" is refused on
    // reading.
    plain.picks = Json::object();
    EXPECT_FALSE(plain.toQuery().hasQueryItem(QStringLiteral("picks")));
    EXPECT_EQ(ShopBuyNow::fromQuery(plain.toQuery()), plain);
}

TEST(ShopBuyNowTest, QueryDefaultsAndRefusals) {
    const auto ok = [](QUrlQuery q) { return ShopBuyNow::fromQuery(q).has_value(); };
    const QString m = QStringLiteral("9"), p = QStringLiteral("3");
    const std::optional<ShopBuyNow> bare = ShopBuyNow::fromQuery(query({{"merchantid", m}, {"productid", p}, {"qty", "0"}}));
    ASSERT_TRUE(bare) << "a quantity of 0 passes; sku and location default to 0";
    EXPECT_EQ(bare->skuid, "0");
    EXPECT_EQ(bare->locationid, "0");
    EXPECT_EQ(bare->picks, Json::object());

    // "combo" is a known key as well. The lists themselves may be empty or hold a plain number;
    // their elements are not checked at this stage.
    const QByteArray list = "{\"combo\":[],\"options\":[1]}";
    EXPECT_TRUE(ok(query({{"merchantid", m}, {"productid", p}, {"qty", "2"}, {"picks", b64(list, true)}})));

    struct Case {
        const char* why;
        QUrlQuery q;
    };
    // Each query breaks one rule. 9223372036854775808 is 2^63, one more than a signed 64-bit
    // integer holds. The non-ASCII digit would pass a Unicode digit test such as QChar::isDigit.
    // In the plain Base64 row, the quote and the bytes FF FE encode to "Iv/+", two of whose
    // characters the URL alphabet lacks. In the last row, C3 starts a two-byte UTF-8 sequence that
    // the quote after it cannot complete.
    const QList<Case> refused = {
        {"no merchant", query({{"productid", p}, {"qty", "1"}})},
        {"merchant 0", query({{"merchantid", "0"}, {"productid", p}, {"qty", "1"}})},
        {"product with a leading zero", query({{"merchantid", m}, {"productid", "03"}, {"qty", "1"}})},
        {"sku not a number", query({{"merchantid", m}, {"productid", p}, {"skuid", "x"}, {"qty", "1"}})},
        {"location past 64 bits", query({{"merchantid", m}, {"productid", p}, {"locationid", "9223372036854775808"}, {"qty", "1"}})},
        {"no quantity", query({{"merchantid", m}, {"productid", p}})},
        {"four decimals", query({{"merchantid", m}, {"productid", p}, {"qty", "1.2345"}})},
        {"thirteen digits", query({{"merchantid", m}, {"productid", p}, {"qty", "1234567890123"}})},
        {"non-ASCII digits", query({{"merchantid", m}, {"productid", p}, {"qty", QString::fromUtf8("\xD9\xA3")}})},
        {"picks an empty map", query({{"merchantid", m}, {"productid", p}, {"qty", "1"}, {"picks", b64("{}", true)}})},
        {"picks with another key", query({{"merchantid", m}, {"productid", p}, {"qty", "1"}, {"picks", b64("{\"options\":[],\"x\":[]}", true)}})},
        {"picks value not a list", query({{"merchantid", m}, {"productid", p}, {"qty", "1"}, {"picks", b64("{\"options\":{}}", true)}})},
        {"picks a list", query({{"merchantid", m}, {"productid", p}, {"qty", "1"}, {"picks", b64("[1]", true)}})},
        {"picks not Base64", query({{"merchantid", m}, {"productid", p}, {"qty", "1"}, {"picks", "%%%"}})},
        {"picks in plain Base64", query({{"merchantid", m}, {"productid", p}, {"qty", "1"},
                                          {"picks", QString::fromLatin1(QByteArray("{\"options\":[\"\xff\xfe\"]}").toBase64())}})},
        {"picks not JSON", query({{"merchantid", m}, {"productid", p}, {"qty", "1"}, {"picks", b64("{options", true)}})},
        {"picks not UTF-8", query({{"merchantid", m}, {"productid", p}, {"qty", "1"}, {"picks", b64("{\"options\":[\"\xC3\"]}", true)}})},
    };
    for (const Case& c : refused) EXPECT_FALSE(ok(c.q)) << c.why;
}

TEST(ShopCheckoutRequestTest, BodiesKeepTheirKeyOrder) {
    ShopCheckoutRequest cart;
    cart.items = {QStringLiteral("501"), QStringLiteral("502")};
    cart.addressid = QStringLiteral("88");
    ShopStoreChoice a;
    a.merchantid = QStringLiteral("1024");
    a.delivery = 1;
    // This store sets no location, which is then written as "0" in the points key.
    a.method = 3;
    a.pmid = QStringLiteral("41");
    a.note = QStringLiteral("ring twice");
    a.pointsOffset = QStringLiteral("1500");
    a.coupons = ShopCouponChoice::chosen({QStringLiteral("7"), QStringLiteral("8")});
    ShopStoreChoice b;
    b.merchantid = QStringLiteral("2048");
    b.locationid = QStringLiteral("3");
    b.delivery = 4;
    b.pointsOffset = QStringLiteral("0");
    b.coupons = ShopCouponChoice::noCoupon();
    cart.perStore = {a, b};
    cart.platformCoupon = ShopCouponChoice::noCoupon();
    EXPECT_EQ(prettyBody(cart.toJson()), golden("checkout_request_cart.json"));
    // The key lists just the stores that offset points: the second store has "0" and is left out.
    EXPECT_EQ(cart.pointsKey(), R"([{"merchantid":"1024","locationid":"0","amount":"1500"}])");

    // A buy-now leaves the items out; auto coupons, no address and no points leave their keys out.
    ShopCheckoutRequest now = cart;
    // The copy still holds items 501 and 502, so this shows that a buy-now takes precedence over
    // them.
    now.buyNow = tea();
    now.addressid.clear();
    // Just the coupons are set, so merchant, location, delivery and the zero points offset carry
    // over from b; that is why the points key below is an empty list.
    ShopStoreChoice::Change autoCoupons;
    autoCoupons.coupons = ShopCouponChoice::automatic();
    now.perStore = {b.copyWith(autoCoupons)};
    now.platformCoupon = ShopCouponChoice::automatic();
    EXPECT_EQ(prettyBody(now.toJson()), golden("checkout_request_buy_now.json"));
    EXPECT_EQ(now.pointsKey(), "[]");

    ShopCheckoutRequest empty;
    // The two lists are written even when empty, unlike the address and the platform coupon.
    EXPECT_EQ(empty.toJson().dump(), R"({"items":[],"per_store":[]})");
}

TEST(ShopCheckoutRequestTest, CopyWithReplacesOnlyWhatIsGiven) {
    ShopStoreChoice c;
    c.merchantid = QStringLiteral("5");
    c.delivery = 2;
    c.method = 1;
    c.pmid = QStringLiteral("9");
    c.note = QStringLiteral("n");
    // A given 0 or empty text counts as a change, so method and pmid are cleared, while the note
    // was not given and stays.
    ShopStoreChoice::Change change;
    change.delivery = 4;
    change.method = 0;
    change.pmid = QString();
    const ShopStoreChoice d = c.copyWith(change);
    EXPECT_EQ(d.delivery, 4);
    EXPECT_EQ(d.method, 0);
    EXPECT_EQ(d.pmid, "");
    EXPECT_EQ(d.note, "n");
    // The cleared method and pmid are left out of the JSON, but the location is written with its
    // default "0".
    EXPECT_EQ(d.toJson().dump(), R"({"merchantid":"5","locationid":"0","delivery":4,"note":"n"})");
    EXPECT_EQ(c.copyWith({}), c);
}

TEST(ShopCouponChoiceTest, FormsOfEachMode) {
    struct Case {
        ShopCouponChoice choice;
        const char* value;
        const char* store;     // "-" for none
        const char* platform;  // "-" for none
    };
    // Automatic writes nothing, which differs from declining: that is sent openly, as [] for a
    // store and "0" for the platform. With coupons 12 and 13 chosen, the store gets both, while
    // the platform form and value() carry the first one alone.
    const QList<Case> cases = {
        {ShopCouponChoice::automatic(), "auto", "-", "-"},
        {ShopCouponChoice::noCoupon(), "none", "[]", "\"0\""},
        {ShopCouponChoice::chosen({QStringLiteral("12"), QStringLiteral("13")}), "12", R"(["12","13"])", "\"12\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.choice.value(), QLatin1String(c.value));
        const auto s = c.choice.storeJson();
        // The "-" stands in for an absent JSON value, so one comparison covers both outcomes.
        EXPECT_EQ(s ? s->dump() : std::string("-"), c.store) << c.value;
        const auto p = c.choice.platformJson();
        EXPECT_EQ(p ? p->dump() : std::string("-"), c.platform) << c.value;
    }
    EXPECT_EQ(ShopCouponChoice::ofValue(QStringLiteral("auto")), ShopCouponChoice::automatic());
    EXPECT_EQ(ShopCouponChoice::ofValue(QStringLiteral("none")), ShopCouponChoice::noCoupon());
    // An id becomes a choice of that single coupon. A choice of 12 and 13 has the value "12", so
    // going through value() and back keeps 12 and loses 13.
    EXPECT_EQ(ShopCouponChoice::ofValue(QStringLiteral("12")), ShopCouponChoice::chosen({QStringLiteral("12")}));
    EXPECT_NE(ShopCouponChoice::chosen({QStringLiteral("12")}), ShopCouponChoice::chosen({QStringLiteral("13")}));
}

}  // namespace zk::test
