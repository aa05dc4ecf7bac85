/*
 * Builds the JSON text of a shop card and rebuilds it for a forward. forwardBody parses the old
 * text, loads the product or store through the batcher and hands the title found there to build,
 * which also writes a new link from the present setting. The old title and link are therefore not
 * carried over, only the kind and ids.
 */
#include "services/shop/share/shop_card_msg.h"

#include "services/shop/kit/shop_card_batcher.h"

namespace zk {

QString ShopCardMsg::build(int kind, const QString& merchantid, const QString& title, const QString& productid,
                           const QString& locationid, const QString& setting) {
    ShopCardMsgData card{kind, merchantid, kind == 1 ? productid : QString(), locationid};
    const QString url = ShopStoreLink::available(setting) ? linkOf(card, setting) : QString();
    // Title and link are joined by one space and an empty part is left out: " Tea " without a link
    // gives "Tea", a blank title leaves just the link.
    QStringList text;
    if (const QString t = title.trimmed(); !t.isEmpty()) text.append(t);
    if (!url.isEmpty()) text.append(url);
    Json map = Json::object();
    map["text"] = toStd(text.join(QLatin1Char(' ')));
    map["t"] = "shop";
    map["kind"] = kind;
    map["merchantid"] = toStd(card.merchantid);
    map["productid"] = toStd(card.productid);
    map["locationid"] = toStd(card.locationid);
    map["url"] = toStd(url);
    return QString::fromUtf8(jsonBytes(map));
}

QString ShopCardMsg::linkOf(const ShopCardMsgData& card, const QString& setting) {
    return card.kind == 1 ? ShopStoreLink::ofProduct(card.merchantid, card.productid, setting)
                          : ShopStoreLink::of(card.merchantid, setting);
}

bool ShopCardMsg::copyable(const QString& text, const QString& setting) {
    return ShopStoreLink::available(setting) && parse(text).has_value();
}

QCoro::Task<std::optional<QString>> ShopCardMsg::forwardBody(ShopCardBatcher* batcher, QString text,
                                                             std::function<void()> gone, QString setting) {
    const std::optional<ShopCardMsgData> card = parse(text);
    if (!card || !batcher) co_return std::nullopt;
    // Filled inside the try; a load that throws leaves the coroutine in the catch, so the value is
    // set whenever the code below reads it.
    std::optional<ShopCardValue> value;
    try {
        auto getting = batcher->get(card->ref());
        value = co_await getting;
    } catch (...) {
        co_return std::nullopt;
    }
    if (value->isEmpty()) {
        if (gone) gone();
        co_return QString();
    }
    // A product card takes the product's title, other kinds the store's name; if that part is
    // missing the title is "" and build leaves it out.
    const QString title = card->kind == 1 ? (value->product ? value->product->title : QString())
                                          : (value->store ? value->store->name : QString());
    co_return build(card->kind, card->merchantid, title, card->productid, card->locationid, setting);
}

}  // namespace zk
