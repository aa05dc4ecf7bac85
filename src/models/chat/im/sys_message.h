// The content of a system line in a chat (kind 9): an event, its actor, the
// users it touched, a free text and an on/off switch.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct SysMessage {
    QString ev;  // event name
    QString by;  // the actor's serial number
    QStringList who;
    QString text;
    bool on = false;
    qint64 flags = 0;

    // None for an empty text, one that does not begin with "{", invalid JSON,
    // anything but an object, or an empty "ev".
    static std::optional<SysMessage> parse(const QString& text);
    // The translation key of the line; "" for an unknown event.
    QString i18nKey() const;
    // After such a line an open group page reloads the group.
    bool touchesGroupInfo() const;

    bool operator==(const SysMessage&) const = default;
};

}  // namespace zk
