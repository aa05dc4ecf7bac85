// What ends a viewer of one message: its recall, its burn, or the drop of its
// media from the cache. `end` gets the line the viewer shows in its place.
#pragma once

#include "core/translator.h"
#include "models/chat/im/chat_message.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_media_types.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

template <typename ViewerDeps>
void followViewerEnd(const ViewerDeps& deps, QObject* ctx, const ChatMessage& message,
                     const std::optional<Attachment>& attachment, std::function<void(const QString&)> end) {
    const QString id = message.id;
    const QString conv = message.convkey;
    auto mine = [id, conv](const ChatMessage& m) { return m.id == id && m.convkey == conv; };
    if (deps.onRecall)
        deps.onRecall(ctx, [mine, end](const ChatMessage& m) {
            if (mine(m)) end(zk::tr(QStringLiteral("chat_recalled")));
        });
    if (deps.onBurned)
        deps.onBurned(ctx, [mine, end](const ChatMessage& m) {
            if (mine(m)) end(zk::tr(QStringLiteral("chat_burned")));
        });
    if (deps.onGone) {
        const QString msgId = attachment ? attachment->msgId : QString();
        deps.onGone(ctx, [mySn = deps.mySn, conv, msgId, end](const ImMediaGone& notice) {
            if (notice.hits(mySn ? mySn() : QString(), conv, msgId)) end(zk::tr(QStringLiteral("msg_broken")));
        });
    }
}

}  // namespace zk
