// The client of the store-chat calls: the contact who answers for a store
// ("/shop/contact"), the stores the buyer has talked to ("/shop/chat/list",
// silent: the messages tab shows its own failure) and taking a store off that
// list ("/shop/chat/remove", loud: the transport shows the server's message).
// "feature.off" throws ShopFeatureOffError, any other failure
// ShopNoticeFailure with the server's key.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_chat.h"
#include "models/shop/common/shop_notice.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopRepository;

struct ShopChatContact {
    QString name;
    QString peer;  // a valid user sn
};

class ShopChatApi {
public:
    // Posts below "/api/v1"; the body reaches the server with the host's "platform".
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;

    explicit ShopChatApi(Post post) : m_post(std::move(post)) {}
    // Over the shop's poster; repository must outlive the client.
    static ShopChatApi over(ShopRepository* repository);

    // None when the answer names no valid contact.
    QCoro::Task<std::optional<ShopChatContact>> contact(QString merchantid);
    QCoro::Task<ShopChatList> list();
    QCoro::Task<> remove(QString merchantid);

    // Only the list is posted silently.
    static bool quietFor(const QString& path);

private:
    QCoro::Task<Json> call(QString path, Json body);

    Post m_post;
};

}  // namespace zk
