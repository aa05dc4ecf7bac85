// Shop links in chat texts: which pieces of a text are links, where they
// start and end (UTF-16 units), and that the pieces give back the text.
#include "services/shop/share/shop_chat_spans.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_chat_spans_test {

// A piece as the table writes it: "[...]" a link, anything else plain.
QStringList pieces(const QString& text) {
    QStringList out;
    QString joined;
    int at = 0;
    for (const ShopChatSpan& s : shopChatSpans(text)) {
        EXPECT_EQ(s.start, at) << text.toStdString();
        at += int(s.text.size());
        joined += s.text;
        out.append(s.link ? QStringLiteral("[") + s.text + QStringLiteral("]") : s.text);
    }
    EXPECT_EQ(joined, text);
    return out;
}

QString L(const QString& link) {
    return QStringLiteral("[") + link + QStringLiteral("]");
}

TEST(ShopChatSpansTest, LinksAreCutWhereTheyEnd) {
    const QString store = QStringLiteral("https://shop.example.com/shop/store?merchantid=7");
    const QString product = QStringLiteral("http://x.io/shop/product?merchantid=7&productid=42");
    struct Case {
        QString text;
        QStringList pieces;
        bool has;
    };
    const Case cases[] = {
        // Closing marks after a link stay in the plain text after it.
        {QStringLiteral("(see ") + store + QStringLiteral(")."),
         {QStringLiteral("(see "), L(store), QStringLiteral(").")},
         true},
        {store + QStringLiteral("\nnext"), {L(store), QStringLiteral("\nnext")}, true},
        {store + QStringLiteral(" and"), {L(store), QStringLiteral(" and")}, true},
        // A non-ASCII letter ends the link.
        {store + QStringLiteral("好"), {L(store), QStringLiteral("好")}, true},
        {QStringLiteral("😀 ") + product, {QStringLiteral("😀 "), L(product)}, true},
        // A bad productid stays plain and the scan goes on.
        {QStringLiteral("a http://x.io/shop/product?merchantid=7&productid=abc b ") + store,
         {QStringLiteral("a http://x.io/shop/product?merchantid=7&productid=abc b "), L(store)},
         true},
        {store + QStringLiteral(" or ") + product, {L(store), QStringLiteral(" or "), L(product)}, true},
        // Capitals, other paths and plain words are no links.
        {QStringLiteral("HTTPS://shop.example.com/shop/store?merchantid=7"),
         {QStringLiteral("HTTPS://shop.example.com/shop/store?merchantid=7")},
         false},
        {QStringLiteral("https://shop.example.com/shop/search?q=kaya"),
         {QStringLiteral("https://shop.example.com/shop/search?q=kaya")},
         false},
        {QStringLiteral("https://shop.example.com/shop/store?merchantid=0"),
         {QStringLiteral("https://shop.example.com/shop/store?merchantid=0")},
         false},
        {QStringLiteral("no links at all /shop/"), {QStringLiteral("no links at all /shop/")}, false},
        {QStringLiteral("https://"), {QStringLiteral("https://")}, false},
        {QString(), {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pieces(c.text), c.pieces) << c.text.toStdString();
        EXPECT_EQ(shopChatHasLink(c.text), c.has) << c.text.toStdString();
    }
}

TEST(ShopChatSpansTest, ALinkNamesItsProductOrStore) {
    const QList<ShopChatSpan> spans =
        shopChatSpans(QStringLiteral("x https://a.b/shop/product?merchantid=7&productid=42&locationid=zz y "
                                     "https://a.b/shop/product?merchantid=7&productid=42&locationid=9"));
    QList<ShopLink> links;
    for (const ShopChatSpan& s : spans)
        if (s.link) links.append(*s.link);
    // A location that is no shop id opens the product without one.
    EXPECT_EQ(links, (QList<ShopLink>{
                         {ShopLinkKind::product, QStringLiteral("7"), QStringLiteral("42"), QString()},
                         {ShopLinkKind::product, QStringLiteral("7"), QStringLiteral("42"), QStringLiteral("9")}}));
}

}  // namespace shop_chat_spans_test
}  // namespace zk
