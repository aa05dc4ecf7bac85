// How far clearing a conversation's history goes, asked by the chat room and
// the conversation list. A group is asked once (a danger confirmation: this
// side only); a direct chat picks its scope in a sheet and then confirms it,
// with a text that depends on the scope. With a support account that is not a
// friend the scope "both sides" is shown disabled.
//
// Object names: the sheet "chat_del_scope_sheet"; its rows
// "chat_del_scope_mine" and "chat_del_scope_both" (disabled:
// "chat_del_scope_both_support").
#pragma once

#include "routing/chat_room.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

// The sheet's content: answers 0 or 1 through its overlay.
class ChatDeleteScopeSheet : public QWidget {
    Q_OBJECT
public:
    ChatDeleteScopeSheet(bool supportOnly, QWidget* parent = nullptr);
};

class ChatDeleteScopeSheets : public QObject, public ChatDeleteScope {
    Q_OBJECT
public:
    // supportOnly: whether a direct chat with peerSn may only be cleared on this side.
    explicit ChatDeleteScopeSheets(std::function<bool(const QString& peerSn)> supportOnly, QObject* parent = nullptr);

    // The scope chosen, none when backed out.
    static QCoro::Task<std::optional<int>> pick(bool direct, bool supportOnly);
    // The scope chosen and confirmed, none otherwise.
    QCoro::Task<std::optional<int>> confirm(bool direct, QString peerSn) override;

private:
    std::function<bool(const QString&)> m_supportOnly;
};

}  // namespace zk
