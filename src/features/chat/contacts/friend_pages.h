// The friend page open now, for the app's life cycle: when the app goes to
// the background its pending remark is saved (before the chat draft's step).
#pragma once

#include "features/chat/contacts/friend_controller.h"

#include <QObject>
#include <QPointer>

namespace zk {

class FriendPages : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void setLive(FriendController* page) { m_live = page; }
    FriendController* live() const { return m_live && !m_live->isClosed() ? m_live.data() : nullptr; }
    void flushPending() {
        if (FriendController* page = live()) page->flushPending();
    }

private:
    QPointer<FriendController> m_live;
};

}  // namespace zk
