// Who a shell's title shows (a chat partner or a group), set by chat pages and
// drawn by the shell that knows how (the IM shell).
#pragma once

#include <QString>

namespace zk {

struct TitleAvatar {
    QString id;  // user serial number or group id
    QString remark;
    QString name;
    QString avatarKey{};
    bool group = false;
    bool greyed = false;

    bool operator==(const TitleAvatar&) const = default;
};

}  // namespace zk
