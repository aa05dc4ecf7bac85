/*
 * Carries a request on a message to the sheet or viewer whose port m_deps.sheets holds. Viewers
 * are launched detached and take ownership of their controller, while the menu is awaited and its
 * choice handed on to the composer, the peer part, the timeline or the controller itself. The open
 * methods return false when the port is unset or no controller could be made for the message.
 */
#include "features/chat/room/chat_room_controller.h"

#include <QPointer>

namespace zk {

QCoro::Task<> ChatRoomController::runMenu(ChatMessage message) {
    const QList<MessageAction> actions = menuOf(message);
    if (actions.isEmpty() || !m_deps.sheets.messageMenu) co_return;
    QPointer<ChatRoomController> self(this);
    const std::optional<MessageAction> action = co_await m_deps.sheets.messageMenu(actions);
    // The room may close or be destroyed while the menu is open, so self is tested before any
    // member is read.
    if (!self || m_closed || !action) co_return;
    switch (*action) {
    case MessageAction::reply: m_composer->startReply(message); break;
    case MessageAction::copy: copyMessage(message); break;
    case MessageAction::forward: forwardMessage(message); break;
    case MessageAction::readStat: m_peer->askReadStat(message); break;
    case MessageAction::recall: m_timeline->recallMessage(message); break;
    case MessageAction::remove: deleteMessage(message); break;
    }
}

void ChatRoomController::openMentionPicker() {
    if (isGroup() && m_deps.sheets.mentionPicker) launch(m_deps.sheets.mentionPicker(*this));
}

bool ChatRoomController::openImage(const ChatMessage& message) {
    // The port is tested first: without one, no viewer controller is built.
    std::unique_ptr<ImageViewerController> viewer = m_deps.sheets.imageViewer ? imageViewerFor(message) : nullptr;
    if (!viewer) return false;
    launch(m_deps.sheets.imageViewer(std::move(viewer), m_deps.time));
    return true;
}

bool ChatRoomController::openVideo(const ChatMessage& message) {
    std::unique_ptr<VideoPageController> page = m_deps.sheets.videoPage ? videoPageFor(message) : nullptr;
    if (!page) return false;
    launch(m_deps.sheets.videoPage(std::move(page), m_deps.time));
    return true;
}

bool ChatRoomController::openFile(const ChatMessage& message) {
    std::unique_ptr<FileViewerController> viewer = m_deps.sheets.fileViewer ? fileViewerFor(message) : nullptr;
    if (!viewer) return false;
    launch(m_deps.sheets.fileViewer(std::move(viewer)));
    return true;
}

}  // namespace zk
