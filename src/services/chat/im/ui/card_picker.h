// The card picker of the chat room: the friends in force, except the peer of
// a direct chat, each with its avatar and display name; a tap closes the sheet
// with that friend, whose card the room then sends. The rows follow the
// engine's friend list while the sheet is open.
//
// Object names: "chat_card_picker", rows "chat_card_<sn>", "chat_card_empty"
// when nobody can be picked ("contacts_empty" without friends, else
// "chat_card_none": the peer is the only one).
#pragma once

#include "core/rx.h"
#include "models/chat/im/contact_records.h"
#include "services/chat/im/ui/im_avatar.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace zk {

class CardPicker : public QWidget {
    Q_OBJECT
public:
    CardPicker(const Rx<QList<Friend>>& friends, QString peerSn, ImAvatarPorts avatars = {}, QWidget* parent = nullptr);

    // The friends in force other than peerSn, in the list's order.
    static QList<Friend> candidates(const QList<Friend>& friends, const QString& peerSn);
    // The empty state's text key for a friend list without candidates.
    static QString emptyKey(const QList<Friend>& friends);
    // Shows the sheet; the chosen friend, none when dismissed.
    static QCoro::Task<std::optional<Friend>> show(const Rx<QList<Friend>>& friends, QString peerSn,
                                                   ImAvatarPorts avatars = {});

private:
    void rebuild();

    const Rx<QList<Friend>>& m_friends;
    QString m_peerSn;
    ImAvatarPorts m_avatars;
    QVBoxLayout* m_box = nullptr;
    QPointer<QWidget> m_body;
};

}  // namespace zk
