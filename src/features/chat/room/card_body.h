// The content of a contact or group card message (kind 7): {"sn","name"} for
// a person, {"t":"group","id","name","token"} for a group.
#pragma once

#include <QString>

#include <optional>

namespace zk {

struct CardBody {
    bool group = false;
    QString id;  // the sn of a person, the id of a group
    QString name;
    QString token;

    // None unless the text starts with "{", decodes to an object and names its
    // person or group; a number is read as its decimal text.
    static std::optional<CardBody> parse(const QString& content);
};

}  // namespace zk
