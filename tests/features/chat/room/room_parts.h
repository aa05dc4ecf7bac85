// The chat room's parts wired as the controller wires them, without the
// controller: a part's test builds this over the engine in memory and drives
// the part it tests (the others are there because it writes into them).
#pragma once

#include "features/chat/room/chat_room_composer.h"
#include "features/chat/room/chat_room_media_send.h"
#include "features/chat/room/chat_room_peer.h"
#include "features/chat/room/chat_room_timeline.h"
#include "features/chat/room/fake_room_engine.h"
#include "support/test_util.h"

#include <QStringList>

#include <memory>

namespace zk::test {

class RoomParts {
public:
    RoomParts(FakeRoomEngine& engine, TimeSource time, int type = 1, const QString& id = QStringLiteral("42"),
              ChatRoomMediaSendDeps media = {}, ChatRoomComposerDeps compose = {}) {
        scope.engine = &engine;
        scope.convType = type;
        scope.convId = id;
        scope.time = std::move(time);
        scope.toast = [this](const QString& text, bool failed) { toasts << (failed ? QStringLiteral("!") : QString()) + text; };
        scope.log = [](const QString&) {};
        ChatRoomTimelineDeps deps;
        deps.showResult = [this](const Result& r) { toasts << QStringLiteral("!") + r.message(); };
        timeline = std::make_unique<ChatRoomTimeline>(scope, deps);
        peer = std::make_unique<ChatRoomPeer>(scope, timeline->messages());
        composer = std::make_unique<ChatRoomComposer>(scope, std::move(compose), *timeline, peer->members());
        mediaSend = std::make_unique<ChatRoomMediaSend>(scope, std::move(media), *timeline, *composer);
    }
    RoomParts(const RoomParts&) = delete;
    RoomParts& operator=(const RoomParts&) = delete;
    ~RoomParts() { close(); }

    // Follows the engine's events and shows what the store holds.
    void open() {
        timeline->start();
        peer->start();
        await(timeline->openStored());
    }
    void close() {
        if (closed) return;
        closed = true;
        peer->close();
        timeline->close();
        mediaSend->close();
        composer->close();
    }
    const ChatMessage* find(const QString& id) const {
        for (const ChatMessage& m : timeline->messages().get())
            if (m.id == id) return &m;
        return nullptr;
    }

    ChatRoomScope scope;
    QStringList toasts;
    bool closed = false;
    std::unique_ptr<ChatRoomTimeline> timeline;
    std::unique_ptr<ChatRoomPeer> peer;
    std::unique_ptr<ChatRoomComposer> composer;
    std::unique_ptr<ChatRoomMediaSend> mediaSend;
};

inline QStringList idsOf(const QList<ChatMessage>& list) {
    QStringList out;
    for (const ChatMessage& m : list) out << m.id;
    return out;
}

}  // namespace zk::test
