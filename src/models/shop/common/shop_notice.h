// The shop's notices to buyers in four categories (orders, shipping,
// promotions, broadcasts): one notice with where it leads, a category's unread
// digest, a page of a category's list, the muting preferences, and the failure
// the notice and store-chat clients throw. Readers never throw: a malformed
// reply reads as empty values.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <stdexcept>

namespace zk {

enum class ShopMsgCat { order, ship, promo, bcast };
inline constexpr std::array<ShopMsgCat, 4> kShopMsgCats{ShopMsgCat::order, ShopMsgCat::ship, ShopMsgCat::promo,
                                                        ShopMsgCat::bcast};
// The wire name ("order", "ship", "promo", "bcast").
QString shopMsgCatName(ShopMsgCat cat);
// None for a text that names no category.
std::optional<ShopMsgCat> shopMsgCatOf(const QString& name);
// The translation key of the category's label ("shop_msg_order", ...).
QString shopMsgCatLabelKey(ShopMsgCat cat);

// Notice ids are decimal numbers of 1 to 20 digits without a leading zero.
bool shopNoticeIdOk(const QString& id);
// Orders two ids as numbers: the shorter is smaller, equal lengths compare as
// texts; the sign is that of a - b.
int shopNoticeIdCmp(const QString& a, const QString& b);

// Where a notice leads; each id is "" when the server sent none or "0".
struct ShopNoticeLandTo {
    QString kind;
    QString merchantid;
    QString orderid;
    QString refid;

    static ShopNoticeLandTo fromJson(const Json& value);
    // A value's text, "" for a missing value and for "0".
    static QString id(const Json& value);
    bool operator==(const ShopNoticeLandTo&) const = default;
};

struct ShopNoticeItem {
    QString noticeid;
    QString cat;
    QString key;  // the notice's kind, which picks its landing
    QString title;
    QString body;
    qint64 atMs = 0;
    bool unread = false;
    ShopNoticeLandTo land;
    QString unsub;    // the mute key the notice offers, "" when none
    bool tr = false;  // the texts may be machine-translated
    QString srcid;    // what a translation is asked for

    static ShopNoticeItem fromJson(const Json& value);
    ShopNoticeItem asRead() const;
    bool operator==(const ShopNoticeItem&) const = default;
};

struct ShopNoticeCatDigest {
    QString cat;
    qint64 unread = 0;
    bool more = false;  // the count is cut short ("99+")
    std::optional<ShopNoticeItem> latest;

    static ShopNoticeCatDigest fromJson(const Json& value);
};

struct ShopNoticePage {
    QList<ShopNoticeItem> items;
    QString next;  // the following page's cursor, "" at the oldest

    bool operator==(const ShopNoticePage&) const = default;
};

struct ShopNoticePrefs {
    QStringList mute;         // muted categories
    QStringList mutableCats;  // the categories the user may mute

    bool operator==(const ShopNoticePrefs&) const = default;
};

// A notice or store-chat call the server refused; key is its dotted key.
class ShopNoticeFailure : public std::runtime_error {
public:
    explicit ShopNoticeFailure(QString key)
        : std::runtime_error(("ShopNoticeFailure(" + key + ")").toStdString()), m_key(std::move(key)) {}
    const QString& key() const { return m_key; }

private:
    QString m_key;
};

// A fresh first page over what a category's cache held: the fresh notices and
// the older cached ones they overlap; the old pages go when they do not overlap
// or when the fresh page reaches the oldest notice.
ShopNoticePage mergeShopNotice(const ShopNoticePage& old, const ShopNoticePage& fresh);

namespace shop_notice_read {
// "" for missing or null; a text as it is; any other value printed.
QString text(const Json& value);
// Only the JSON value true.
bool flag(const Json& value);
// A number cut to an integer, else the integer a text writes, else 0.
qint64 integer(const Json& value);
// The maps of a list (other elements skipped); none for a value that is no list.
QList<Json> maps(const Json& value);
// The elements of a list as texts; none for a value that is no list.
QStringList strs(const Json& value);
}  // namespace shop_notice_read

}  // namespace zk
