// The messages tab's data: the notice categories with their unread digests and
// the store chats, read through a message source. Each full load numbers
// itself and cancels the one before, so only the newest load's answers show;
// a removal takes the row out at once and puts it back when the server
// refuses, unless a newer load came meanwhile.
#pragma once

#include "features/shop/shell/shop_chat_source.h"
#include "models/shop/common/shop_notice.h"

#include <QMap>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

// One category row: its unread count, whether the count was cut short, and the newest notice's text.
struct ShopNoticeDigest {
    ShopMsgCat cat = ShopMsgCat::order;
    qint64 unread = 0;
    bool more = false;
    QString text;
    bool operator==(const ShopNoticeDigest&) const = default;
};

// A category's row from the server's digest: the newest notice's body, else its title.
ShopNoticeDigest shopNoticeDigestOf(ShopMsgCat cat, const ShopNoticeCatDigest& digest);
// The unread badge of a category: "" for none, "99+" above 99 or when cut short.
QString shopNoticeBadgeText(qint64 unread, bool more);

class ShopMsgSource {
public:
    virtual ~ShopMsgSource() = default;
    virtual QCoro::Task<QList<ShopChatEntry>> chats(ShopMsgCancelPtr cancel) = 0;
    virtual QCoro::Task<QList<ShopNoticeDigest>> notices(ShopMsgCancelPtr cancel) = 0;
    virtual QList<ShopChatEntry> remerge(const QList<ShopChatEntry>& entries) = 0;
    virtual QCoro::Task<> remove(QString merchantid) = 0;
};

class ShopNoticeApi;
class ShopNoticeBadge;

// The server's: the store-chat source and the notice digest, which also sets
// the shop's badge unless the load was cancelled meanwhile.
class ShopMsgSourceServer : public ShopMsgSource {
public:
    // api none: no category has a digest; badge none: the digest sets no badge. Both outlive the source.
    ShopMsgSourceServer(std::shared_ptr<ShopChatSource> chats, ShopNoticeApi* api, ShopNoticeBadge* badge)
        : m_chats(std::move(chats)), m_api(api), m_badge(badge) {}

    QCoro::Task<QList<ShopChatEntry>> chats(ShopMsgCancelPtr cancel) override;
    QCoro::Task<QList<ShopNoticeDigest>> notices(ShopMsgCancelPtr cancel) override;
    QList<ShopChatEntry> remerge(const QList<ShopChatEntry>& entries) override { return m_chats->mergeAll(entries); }
    QCoro::Task<> remove(QString merchantid) override;

private:
    std::shared_ptr<ShopChatSource> m_chats;
    ShopNoticeApi* m_api;
    ShopNoticeBadge* m_badge;
};

// What a tap on a chat row does.
enum class ShopChatTap { gone, chat, closed, store };
ShopChatTap shopChatTapOf(const ShopChatEntry& entry);

struct ShopMsgTabDeps {
    std::shared_ptr<ShopMsgSource> source;  // required
    // A translated text in the success style when ok, else the prompt style.
    std::function<void(QString text, bool ok)> toast;
    // A category's notice list, completing when it closes (none: nothing opens).
    std::function<QCoro::Task<>(ShopMsgCat cat, bool hasUnread)> openNotices;
    // A store's page, completing when it closes (none: the route "/shop/store").
    std::function<QCoro::Task<>(QString merchantid)> openStore;
};

class ShopMsgTabState : public QObject {
    Q_OBJECT
public:
    explicit ShopMsgTabState(ShopMsgTabDeps deps, QObject* parent = nullptr);
    ~ShopMsgTabState() override;

    const QList<ShopChatEntry>& chats() const { return m_chats; }
    // A category without an answer has none.
    const QMap<ShopMsgCat, ShopNoticeDigest>& notices() const { return m_notices; }
    bool failed() const { return m_failed; }
    const QString& error() const { return m_error; }
    int generation() const { return m_gen; }

    QCoro::Task<> load();
    QCoro::Task<> reloadChats();
    QCoro::Task<> reloadNotices();
    QCoro::Task<> remove(QString merchantid);
    // After a chat closed: the rows merged again without the server.
    void remerge();

    // The page's intents, each run on its own.
    void startLoad();
    void startRemove(QString merchantid);
    // The category's list; when it closes, the digests again.
    void openNotices(ShopMsgCat cat);
    // The store's page (a store without a chat yet); when it closes, the chats again.
    void openStore(QString merchantid);
    // A chat row's tap that opens nothing: the prompt it shows.
    void tellTap(ShopChatTap tap);

Q_SIGNALS:
    void changed();

private:
    void setNotices(const QList<ShopNoticeDigest>& list);

    QCoro::Task<> openNoticesThen(ShopMsgCat cat, bool unread);
    QCoro::Task<> openStoreThen(QString merchantid);

    ShopMsgTabDeps m_deps;
    std::shared_ptr<ShopMsgSource> m_source;
    QList<ShopChatEntry> m_chats;
    QMap<ShopMsgCat, ShopNoticeDigest> m_notices;
    bool m_failed = false;
    QString m_error;
    int m_gen = 0;
    ShopMsgCancelPtr m_cancel;
};

}  // namespace zk
