/*
 * Wraps one warning notice in a hand-cursor widget whose visibility follows the peer's key-changed
 * value. The notice's button and a left click released on the bar both end in openSafetyCode;
 * neither hides the bar, which goes only when that value turns false.
 */
#include "features/chat/room/ui/key_changed_bar.h"

#include "core/translator.h"
#include "features/chat/room/chat_room_controller.h"
#include "widgets/ui/app_notice.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace zk {

KeyChangedBar::KeyChangedBar(ChatRoomController& controller, QWidget* parent) : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("chat_key_changed_bar"));
    setCursor(Qt::PointingHandCursor);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 4, 8, 4);
    AppNoticeArgs args;
    args.icon = AppIcon::shieldBad;
    args.message = zk::tr(QStringLiteral("im_key_changed"));
    args.warn = true;
    args.actionLabel = zk::tr(QStringLiteral("im_key_changed_ok"));
    args.actionKey = QStringLiteral("chat_key_changed_ok");
    args.onAction = [c = &m_c] { c->openSafetyCode(); };
    args.valueKey = QStringLiteral("chat_key_changed_notice");
    box->addWidget(new AppNotice(std::move(args), this));
    m_c.peer().peerKeyChanged().subscribe(this, [this](bool on) { setVisible(on); });
}

// The notice's empty parts take the tap too.
void KeyChangedBar::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes this widget the one that receives the matching release; an ignored
    // press would pass on to the parent.
    if (event->button() == Qt::LeftButton) event->accept();
}

void KeyChangedBar::mouseReleaseEvent(QMouseEvent* event) {
    // The release must still be inside the bar, so dragging off it before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_c.openSafetyCode();
}

}  // namespace zk
