// A new store's basic settings as a form holds them (the open-store page and
// the clone wizard fill a new store alike): owner kind and group, names in
// three languages, categories, main language, country and currency, time
// zone, the ways it sells and, for in-person selling, its place. errors checks
// the draft; openBody writes what opening the store sends, cloneFields what a
// clone into a new store sends.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "services/shop/kit/shop_lang_controllers.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zk {

// The text of one of the messages errors gives; "" for any other key.
QString shopNewStoreErrText(const QString& messageKey);

class ShopNewStoreDraft {
public:
    static constexpr int kNameMax = 64;
    static constexpr int kCategoriesMax = 3;

    // uiLang: the app's language code; region: the device's region code.
    ShopNewStoreDraft(const QString& uiLang, const QString& region);
    ShopNewStoreDraft(const ShopNewStoreDraft&) = delete;
    ShopNewStoreDraft& operator=(const ShopNewStoreDraft&) = delete;

    // The currency of a region in the country table, upper case; "" when unknown.
    static QString cnyOf(const QString& region);

    qint64 kind = 1;  // 1 personal, 2 a group's
    std::optional<ShopGroupChoice> group;
    QStringList categories;
    QString lang = QStringLiteral("zh");
    QString country;
    QString currency;
    bool currencyTouched = false;
    QString tz;
    bool online = true;
    bool offline = false;
    std::optional<ShopPlace> place;
    bool hasVenue = false;
    QString entityLineid;  // a verified line's id, or "p:" and an entity kind
    bool needEntity = false;

    // The name inputs; null after dispose.
    ShopLangControllers* names() const { return m_names.get(); }
    ShopLabels nameLabels() const { return m_names ? m_names->read() : ShopLabels(); }

    // Field key -> message key, in the form's order; empty when the draft is valid.
    QList<QPair<QString, QString>> errors(bool withPlace = true) const;
    QMap<QString, QString> errorMap(bool withPlace = true) const;
    Json entityBody() const;
    // The body of "/shop/open": keys in the server's order, then the entity's.
    Json openBody(const QString& idem) const;
    // What a clone into a new store sends of it: no place and no idempotency key.
    Json cloneFields() const;
    // Picking a country follows with its currency until the user picked one.
    void setCountry(const QString& code);
    void setCurrency(const QString& code);
    // Releases the name inputs; the page that owns the draft calls it when it closes.
    void dispose() { m_names.reset(); }

private:
    void putCommon(Json& j) const;

    std::unique_ptr<ShopLangControllers> m_names = std::make_unique<ShopLangControllers>();
};

// One choice the group picker offers: a group that has a store already carries
// the note that says so and cannot be chosen.
struct ShopOpenGroupItem {
    QString id;
    QString name;
    QString note;
};

// The groups a user may open a group store for, as the audience picker lists
// them (in the given order); there are no contacts to offer.
class ShopOpenGroupSource {
public:
    explicit ShopOpenGroupSource(QList<ShopGroupChoice> groups) : m_groups(std::move(groups)) {}
    QList<ShopOpenGroupItem> groups() const;
    // The choice whose groupid is id; none for an unknown id or one that has a store.
    std::optional<ShopGroupChoice> choiceOf(const QString& id) const;

private:
    QList<ShopGroupChoice> m_groups;
};

}  // namespace zk
