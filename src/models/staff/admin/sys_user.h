// A user account as the sysadmin console lists and shows it, with its kind,
// its set-up window and the two ways to block it.
#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

// In display order; any unknown key reads as user.
enum class UserKind { superAdmin, staff, user };
UserKind parseUserKind(const QString& key);

enum class SysSetup { none, pending, expired };

struct SysUser {
    qint64 sn = 0;
    QString name;
    QString uname;
    QList<qint64> roles;
    qint64 state = 0;
    UserKind kind = UserKind::user;
    SysSetup setup = SysSetup::none;
    std::optional<QDateTime> deadline;
    std::optional<QDateTime> created;
    qint64 devices = 0;
    std::optional<QDateTime> loginAt;
    QString loginIp;

    // Lenient about scalars; none when "roles" is present but no list, which
    // is a broken record rather than one without roles.
    static std::optional<SysUser> fromMap(const Json& map);
    bool isSuper() const { return kind == UserKind::superAdmin; }
    bool isStaff() const { return kind == UserKind::staff; }
};

enum class BlockKind { freeze, ban };

struct BlockKindInfo {
    BlockKind kind;
    qint64 state;          // the account state the block produces
    const char* path;      // its write
    const char* prefix;    // the keys of its row and sheet
    const char* notice;    // shown while it is in force
    const char* restore;   // the keys of its restore request
    const char* restoreBizType;
};

const BlockKindInfo& blockInfo(BlockKind kind);
// The block that produces state, or none (1, active, is none).
std::optional<BlockKind> blockKindOf(qint64 state);

// The lenient readers of the user administration's replies.
namespace sys_read {
// A number truncated; else its text parsed as a decimal integer; else 0.
qint64 integer(const Json& value);
// Milliseconds (secs: seconds) since the epoch as local time; none below 1.
std::optional<QDateTime> ms(const Json& value);
std::optional<QDateTime> secs(const Json& value);
}  // namespace sys_read

}  // namespace zk
