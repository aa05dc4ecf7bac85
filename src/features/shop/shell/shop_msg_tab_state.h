// The messages tab's data: the notice categories with their unread digests and
// the store chats, read through a message source. Each full load numbers
// itself and cancels the one before, so only the newest load's answers show;
// a removal takes the row out at once and puts it back when the server
// refuses, unless a newer load came meanwhile.
#pragma once

#include "features/shop/shell/shop_chat_source.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

// One category row: its unread count, whether the count was cut short, and the newest notice's text.
struct ShopNoticeDigest {
    QString cat;  // "order", "ship", "promo" or "bcast"
    qint64 unread = 0;
    bool more = false;
    QString text;
    bool operator==(const ShopNoticeDigest&) const = default;
};

// The categories in the order the tab shows them.
const QStringList& shopMsgCatNames();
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

// The server's: the store-chat source and the notice digest (which also sets the shop's badge).
class ShopMsgSourceServer : public ShopMsgSource {
public:
    using Notices = std::function<QCoro::Task<QList<ShopNoticeDigest>>(ShopMsgCancelPtr cancel)>;

    // notices none: no categories have digests.
    ShopMsgSourceServer(std::shared_ptr<ShopChatSource> chats, Notices notices)
        : m_chats(std::move(chats)), m_notices(std::move(notices)) {}

    QCoro::Task<QList<ShopChatEntry>> chats(ShopMsgCancelPtr cancel) override;
    QCoro::Task<QList<ShopNoticeDigest>> notices(ShopMsgCancelPtr cancel) override;
    QList<ShopChatEntry> remerge(const QList<ShopChatEntry>& entries) override { return m_chats->mergeAll(entries); }
    QCoro::Task<> remove(QString merchantid) override;

private:
    std::shared_ptr<ShopChatSource> m_chats;
    Notices m_notices;
};

// What a tap on a chat row does.
enum class ShopChatTap { gone, chat, closed, store };
ShopChatTap shopChatTapOf(const ShopChatEntry& entry);

class ShopMsgTabState : public QObject {
    Q_OBJECT
public:
    // toast: a translated key in the success style when ok, else the prompt style.
    ShopMsgTabState(std::shared_ptr<ShopMsgSource> source, std::function<void(QString key, bool ok)> toast,
                    QObject* parent = nullptr);
    ~ShopMsgTabState() override;

    const QList<ShopChatEntry>& chats() const { return m_chats; }
    // By category name; a category without an answer has none.
    const QHash<QString, ShopNoticeDigest>& notices() const { return m_notices; }
    bool failed() const { return m_failed; }
    const QString& error() const { return m_error; }
    int generation() const { return m_gen; }

    QCoro::Task<> load();
    QCoro::Task<> reloadChats();
    QCoro::Task<> reloadNotices();
    QCoro::Task<> remove(QString merchantid);
    // After a chat closed: the rows merged again without the server.
    void remerge();

Q_SIGNALS:
    void changed();

private:
    void setNotices(const QList<ShopNoticeDigest>& list);

    std::shared_ptr<ShopMsgSource> m_source;
    std::function<void(QString, bool)> m_toast;
    QList<ShopChatEntry> m_chats;
    QHash<QString, ShopNoticeDigest> m_notices;
    bool m_failed = false;
    QString m_error;
    int m_gen = 0;
    ShopMsgCancelPtr m_cancel;
};

}  // namespace zk
