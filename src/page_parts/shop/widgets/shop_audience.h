// Chat contacts and chat groups as a merchant picks them for an audience: the
// entries, where they come from (a source; by default the user's friends and
// groups from the chat server) and the rules the picker pages them by.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace zk {

class ImRepository;

enum class ShopAudienceKind { contact, group };
enum class ShopAudienceMode { single, multi };

// "contact" or "group": part of an entry's key.
QString shopAudienceKindName(ShopAudienceKind kind);

struct ShopAudienceItem {
    ShopAudienceKind kind = ShopAudienceKind::contact;
    QString id;    // a contact's serial number, a group's id
    QString name;  // may be empty
    QString note;  // translated; non-empty: the entry cannot be chosen, and this says why

    QString key() const { return shopAudienceKindName(kind) + QLatin1Char(':') + id; }
    QString display() const { return name.isEmpty() ? id : name; }
    // Kind and id only.
    bool operator==(const ShopAudienceItem& other) const { return kind == other.kind && id == other.id; }
};

size_t qHash(const ShopAudienceItem& item, size_t seed = 0);

// One page of contacts: next is "" on the last page; removed holds serial
// numbers that are no longer contacts.
struct ShopAudiencePage {
    QList<ShopAudienceItem> items;
    QString next;
    QSet<QString> removed;
};

// A source's read failed; key is the server's.
class ShopAudienceError : public std::runtime_error {
public:
    explicit ShopAudienceError(QString key)
        : std::runtime_error(("ShopAudienceError(" + key + ")").toStdString()), m_key(std::move(key)) {}
    const QString& key() const { return m_key; }

private:
    QString m_key;
};

class ShopAudienceSource {
public:
    virtual ~ShopAudienceSource() = default;
    // The page after since ("" for the first). Throws ShopAudienceError.
    virtual QCoro::Task<ShopAudiencePage> contacts(QString since) = 0;
    // Every group at once. Throws ShopAudienceError.
    virtual QCoro::Task<QList<ShopAudienceItem>> groups() = 0;
};

// The user's friends ("/im/friend/list", paged by "since") and groups ("/im/group/mine").
class ShopImAudienceSource : public ShopAudienceSource {
public:
    using Friends = std::function<QCoro::Task<Result>(QString since)>;
    using Groups = std::function<QCoro::Task<Result>()>;

    ShopImAudienceSource(Friends friends, Groups groups);
    // Over the chat server's calls; im must outlive the source.
    static ShopImAudienceSource over(ImRepository* im);

    QCoro::Task<ShopAudiencePage> contacts(QString since) override;
    QCoro::Task<QList<ShopAudienceItem>> groups() override;

    // What one friends reply holds (since: the cursor it was asked with). Never
    // throws: a value of the wrong kind reads as empty.
    static ShopAudiencePage contactsOf(const Json& value, const QString& since);
    static QList<ShopAudienceItem> groupsOf(const Json& value);

private:
    Friends m_friends;
    Groups m_groups;
};

}  // namespace zk
