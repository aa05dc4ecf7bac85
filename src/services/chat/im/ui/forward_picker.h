// ForwardPicker: the sheet that picks where a message or picture goes. It lists
// the conversations not archived, then the friends in force without one of
// them (as a new direct conversation), narrowed by a search on the display
// name (any case) or the id as stored; a tap closes it with that target.
//
// Object names: "forward_picker", its search "forward_picker_search", rows
// "forward_to_<convtype>_<id>", "forward_picker_empty" when nothing matches.
#pragma once

#include "models/chat/im/contact_records.h"
#include "models/chat/im/conversation.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace zk {

class ForwardPicker : public QWidget {
    Q_OBJECT
public:
    ForwardPicker(QList<Conversation> conversations, QList<Friend> friends, QWidget* parent = nullptr);

    // The targets for a search text, in order: conversations, then friends as new direct ones.
    static QList<Conversation> targets(const QList<Conversation>& conversations, const QList<Friend>& friends,
                                       const QString& query);
    // The target's remark, else its name, else its id.
    static QString labelOf(const Conversation& target);
    // Shows the sheet; the chosen target, none when dismissed.
    static QCoro::Task<std::optional<Conversation>> show(QList<Conversation> conversations, QList<Friend> friends);

    void setQuery(const QString& query);

private:
    void rebuild();

    QList<Conversation> m_conversations;
    QList<Friend> m_friends;
    QString m_query;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace zk
