// Chat messages exported as dispute evidence and the signed set they travel
// in, as records: their JSON in key order and its tolerant reading. What may
// be exported, the canonical text and the signature are made by ShopImEvidence.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

namespace zk {

struct ShopImMsg {
    QString msgid;
    QString fromSn;
    QString text;  // as stored in the chat, not trimmed
    qint64 sentMs = 0;
    int type = 1;

    // Any value: a non-map reads as an empty one, a bad number as 0.
    static ShopImMsg fromJson(const Json& value);
    // {"msgid", "from_sn", "sent_ms", "type", "text"}, in this order.
    Json toJson() const;
    bool operator==(const ShopImMsg&) const = default;
};

struct ShopImBundle {
    static constexpr int kVersion = 1;

    QString aSn;         // the buyer
    QString bSn;         // the store-side account of the chat
    QString exporterSn;  // who exported and signed
    QList<ShopImMsg> msgs;  // oldest first
    QString sig;            // standard Base64, "" until signed

    // {"v": 1, "a_sn", "b_sn", "exporter_sn", "msgs", "sig"}, in this order.
    Json toJson() const;
    ShopImBundle withSig(const QString& signature) const;
    bool operator==(const ShopImBundle&) const = default;
};

}  // namespace zk
