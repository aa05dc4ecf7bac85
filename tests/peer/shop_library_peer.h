// The owner's store's libraries of custom fields and option groups: each row
// keeps its version (a save or delete at another version answers
// "shop.conflict") and is listed with its in-use count (an option group by the
// products that attach it, a custom field by the products it applies to). A
// save of a record in use answers "rereview": the published products that use
// it. A text holding the blocked word answers "shop.text_blocked" with the
// input's path in "args.field". A published product that attaches groups
// offers them on its storefront page. A test hook plays a second staff member
// saving a record meanwhile.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zk::peer {

class ShopPeer;
class ShopMerchantPeer;

class ShopLibraryPeer {
public:
    ShopLibraryPeer(ShopPeer* market, ShopMerchantPeer* merchant);

    // Scripts.
    QString blockedWord = QStringLiteral("blockedword");  // case does not matter
    std::optional<qint64> rereviewNext;                  // the next successful save's count, once

    // A second staff member saves the stored group or field: edit changes it and
    // its version goes up by one. False without such a record.
    bool otherStaffSavesGroup(const QString& ogid, const std::function<void(Json&)>& edit);
    bool otherStaffSavesField(const QString& cfid, const std::function<void(Json&)>& edit);

    const QList<Json>& groups() const { return m_optgroups; }
    const QList<Json>& fields() const { return m_cfields; }
    const QList<Json>& saveBodies() const { return m_saves; }
    int posts(const QString& path) const { return m_posts.value(path); }

    void install(TestPeer& api);
    static const QStringList& paths();  // below "/api/v1"
    SealedReply answer(const QString& path, const SealedCall& call);
    // The storefront's page of a product just published carries the groups it attaches.
    void offer(const QString& merchantid, const QString& productid, const Json& record);

private:
    SealedReply save(QList<Json>& rows, const char* idKey, const Json& body);
    SealedReply remove(QList<Json>& rows, const char* idKey, const Json& body);
    QString blockedPath(const char* nameKey, const Json& body) const;
    QList<const Json*> usersOf(const char* idKey, const Json& row) const;
    Json listed(const QList<Json>& rows, const char* idKey) const;

    ShopPeer* m_market;
    ShopMerchantPeer* m_merchant;
    QList<Json> m_cfields;
    QList<Json> m_optgroups;
    QList<Json> m_saves;
    QHash<QString, int> m_posts;
    qint64 m_nextId = 850001;
};

}  // namespace zk::peer
