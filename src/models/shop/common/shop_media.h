// A stored shop picture or video as the server names it. Signed URLs, their
// expiry and the pending flag only come from the server; they are never sent back.
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zk {

struct ShopMedia {
    QString k;   // storage key; empty means no media
    int t = 1;   // 1 picture, 2 video
    QString th;  // thumbnail key (a video's cover)
    QString url;
    QString thUrl;
    qint64 expMs = 0;
    bool pending = false;
    qint64 w = 0;
    qint64 h = 0;
    qint64 sec = 0;

    static ShopMedia fromJson(const Json& value);
    // None when the value carries no storage key.
    static std::optional<ShopMedia> maybe(const Json& value);
    Json toWrite() const;
    // The thumbnail's key when there is one, else the media's own.
    const QString& thumbKey() const { return th.isEmpty() ? k : th; }

    bool operator==(const ShopMedia&) const = default;
};

}  // namespace zk

// Only Qt strings and plain values: a list of them grows by moving its bytes.
Q_DECLARE_TYPEINFO(zk::ShopMedia, Q_RELOCATABLE_TYPE);
