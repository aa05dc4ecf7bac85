// The sealed "/im/" HTTP calls the sending side uses: a direct text when the
// socket did not take it, a read report when the socket is down, the key lists
// of accounts and a group message's read statistics. The IM repository
// implements it; replies arrive read into records.
#pragma once

#include "models/chat/im/group_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

// A direct message posted to "/im/send": "to", "type" "chat", "kind", and
// "extra", "replyto", "cid" when not empty; the sealed bytes as the one blob.
struct ImHttpSend {
    QString to;
    int kind = 1;
    QString extra;
    QString replyTo;
    QString cid;
    QByteArray sealed;
};

struct ImSendReply {
    bool ok = false;
    QString key;        // a failure's key ("system.server_error", ...)
    QString messageId;  // the reply's "messageid", "" when absent
};

// One device of an account's key list; texts "" when missing.
struct ImDeviceKey {
    QString deviceId;
    QString pubKey;
    QString sig;
};

// "/im/keys/query" for one account.
struct ImKeyList {
    QString identityPub;
    QList<ImDeviceKey> devices;  // the entries that are maps
    bool listValid = false;      // "list" was a list
};

class ImSendHttp {
public:
    virtual ~ImSendHttp() = default;
    virtual QCoro::Task<ImSendReply> sendHttp(ImHttpSend message) = 0;
    // "/im/conv/read" {"convtype", "id", "seq"}; true on success.
    virtual QCoro::Task<bool> convRead(int convType, QString id, qint64 seq) = 0;
    // None when the call failed.
    virtual QCoro::Task<std::optional<ImKeyList>> keysQuery(QString sn) = 0;
    // "/im/group/read-stat"; none when the call failed or its value was not a map.
    virtual QCoro::Task<std::optional<GroupReadStat>> groupReadStat(QString groupId, QString msgId, qint64 seq) = 0;
};

}  // namespace zk
