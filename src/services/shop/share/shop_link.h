// Shareable store and product links on the marketplace's web base, and the one
// reader that recognises such links (and bare store ids) wherever a text comes
// from: the scanner, chat text, cards. Recognising never fails: a text that
// does not fit gives none.
#pragma once

#include <QString>

#include <optional>

namespace zk {

enum class ShopLinkKind { store, product };

struct ShopLink {
    ShopLinkKind kind = ShopLinkKind::store;
    QString merchantId;  // always a valid shop id
    QString productId;   // a valid id for a product link, else ""
    QString locationId;  // a product link's valid location, else ""

    bool operator==(const ShopLink&) const = default;
    // For logs only.
    QString toString() const;
};

// bareId: a text that is only a shop id counts as a store link.
std::optional<ShopLink> shopLinkOf(const QString& text, bool bareId = false);

// Every operation reads the web base from the deployment; tests name another
// setting in the last argument.
class ShopStoreLink {
public:
    // The compiled-in setting as written.
    static QString setting();
    // The setting without one trailing "/"; may be "".
    static QString base(const QString& setting = ShopStoreLink::setting());
    static QString of(const QString& merchantid, const QString& setting = ShopStoreLink::setting());
    static QString ofProduct(const QString& merchantid, const QString& productid,
                             const QString& setting = ShopStoreLink::setting());
    // Links are offered only on a public base: not empty and not local.
    static bool available(const QString& setting = ShopStoreLink::setting());
    static bool dev(const QString& setting = ShopStoreLink::setting());
    // The host is a loopback or emulator address.
    static bool isLocal(const QString& address);
    // The merchant id of a store link or a bare store id.
    static std::optional<QString> parse(const QString& text);
    // The message shown once a link was copied (with the development note on a local base).
    static QString copiedText(const QString& setting = ShopStoreLink::setting());
};

}  // namespace zk
