// The byte forms of the IM engine's sealed bodies, version 2: a direct
// envelope (a content key wrapped for each recipient device, then the body)
// and a group envelope (the group key's id, then the body). Parsing only:
// it tells sealed bodies from plain ones and reads their parts as views.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace zk {

struct DirectEnvelope {
    QByteArrayView senderKey;  // 32 bytes, X25519
    // Recipient key ("sn:device") to wrapped content key, in order; a repeated
    // recipient replaces the earlier one's value in place.
    QList<QPair<QString, QByteArrayView>> entries;
    QByteArrayView body;
};

struct GroupEnvelope {
    QString keyId;
    QByteArrayView body;
};

namespace im_envelope {

// None for anything that is not a whole direct envelope; never throws. The
// views point into bytes, which must outlive them.
std::optional<DirectEnvelope> parseDirect(QByteArrayView bytes);
std::optional<GroupEnvelope> parseGroup(QByteArrayView bytes);

bool isDirect(QByteArrayView bytes);
// The key id of a group envelope; empty when bytes are not one (or name none).
QString groupKeyIdOf(QByteArrayView bytes);

}  // namespace im_envelope

}  // namespace zk
