// The sheets and viewers the chat room opens, as ports its controller awaits:
// the page's registration fills them with the views' builders, tests with
// fakes. An unset port shows nothing.
#pragma once

#include "core/clock.h"
#include "features/chat/room/chat_room_actions.h"
#include "models/chat/im/group_records.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ChatRoomController;
class FileViewerController;
class ImageViewerController;
class VideoPageController;

struct ChatRoomSheets {
    // The long-press menu over a message's actions; none: dismissed.
    std::function<QCoro::Task<std::optional<MessageAction>>(QList<MessageAction>)> messageMenu;
    // The read statistics of an own group message.
    std::function<QCoro::Task<>(GroupReadStat)> readStat;
    // A group's mention picker, writing into the room's input while open.
    std::function<QCoro::Task<>(ChatRoomController&)> mentionPicker;
    // The viewers of one message; each takes its controller and ends when closed.
    std::function<QCoro::Task<>(std::unique_ptr<ImageViewerController>, TimeSource)> imageViewer;
    std::function<QCoro::Task<>(std::unique_ptr<VideoPageController>, TimeSource)> videoPage;
    std::function<QCoro::Task<>(std::unique_ptr<FileViewerController>)> fileViewer;
};

}  // namespace zk
