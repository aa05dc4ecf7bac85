// Chat messages exported as dispute evidence: one message and the signed set
// that travels as an evidence submission's "im" and comes back inside stored
// evidence items. The dispute id is not part of the JSON; it enters only the
// signed text (services/shop_refund/shop_im_evidence.h).
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

namespace zk {

// A user serial number: 1 to 20 digits without a leading zero.
bool shopImSnOk(const QString& sn);

struct ShopImMsg {
    QString msgid;
    QString fromSn;
    QString text;  // as stored in the chat, not trimmed
    qint64 sentMs = 0;
    int type = 1;

    // {"msgid", "from_sn", "sent_ms", "type", "text"} in this order.
    Json toJson() const;
    // Tolerant: anything but a map reads as an empty one; numbers take integers,
    // cut fractions and integer texts, else 0.
    static ShopImMsg fromJson(const Json& value);
    bool operator==(const ShopImMsg&) const = default;
};

struct ShopImBundle {
    static constexpr int kVersion = 1;
    static constexpr int kMaxMsgs = 50;
    static constexpr int kMaxTextCodePoints = 2000;

    QString aSn;         // the buyer
    QString bSn;         // the store-side account of the chat
    QString exporterSn;  // who exported and signed
    QList<ShopImMsg> msgs;  // oldest first
    QString sig;            // standard Base64; empty until signed

    // {"v": 1, "a_sn", "b_sn", "exporter_sn", "msgs", "sig"} in this order.
    Json toJson() const;
    // The same tolerant reading as ShopImMsg ("v" is not kept).
    static ShopImBundle fromJson(const Json& value);
    // The same parties and messages with this signature.
    ShopImBundle signed_(const QString& signature) const;
    bool operator==(const ShopImBundle&) const = default;
};

}  // namespace zk
