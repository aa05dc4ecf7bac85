#include "models/staff/admin/sys_user.h"

#include "models/common/json_read.h"

namespace zk {

namespace sys_user_detail {

// Year 9999's last millisecond: later instants are not dates this console shows.
constexpr qint64 kLastMs = 253402300799999LL;

std::optional<QDateTime> timeAt(qint64 ms) {
    if (ms < 1 || ms > kLastMs) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

constexpr BlockKindInfo kBlocks[] = {
    {BlockKind::freeze, 3, "/admin/sys/user/freeze", "sys_freeze", "sys_frozen_notice", "sys_unfreeze",
     "account_unfreeze"},
    {BlockKind::ban, 2, "/admin/sys/user/ban", "sys_ban", "sys_banned_notice", "sys_unban", "account_unban"},
};

}  // namespace sys_user_detail

namespace sys_read {

qint64 integer(const Json& value) { return json_read::lenientInteger(value).value_or(0); }

std::optional<QDateTime> ms(const Json& value) { return sys_user_detail::timeAt(integer(value)); }

std::optional<QDateTime> secs(const Json& value) {
    const qint64 s = integer(value);
    if (s > sys_user_detail::kLastMs / 1000) return std::nullopt;
    return sys_user_detail::timeAt(s * 1000);
}

}  // namespace sys_read

UserKind parseUserKind(const QString& key) {
    if (key == QLatin1String("super")) return UserKind::superAdmin;
    if (key == QLatin1String("staff")) return UserKind::staff;
    return UserKind::user;
}

std::optional<SysUser> SysUser::fromMap(const Json& map) {
    using json_read::at;
    SysUser u;
    const Json& roles = at(map, "roles");
    if (!roles.is_null() && !roles.is_array()) return std::nullopt;
    if (roles.is_array()) {
        for (const Json& r : roles) u.roles.append(sys_read::integer(r));
    }
    u.sn = sys_read::integer(at(map, "sn"));
    u.name = json_read::lenientStr(at(map, "name"));
    u.uname = json_read::lenientStr(at(map, "uname"));
    u.state = sys_read::integer(at(map, "state"));
    u.kind = parseUserKind(json_read::lenientStr(at(map, "kind")));
    const QString setup = json_read::lenientStr(at(map, "setup"));
    u.setup = setup == QLatin1String("pending")   ? SysSetup::pending
              : setup == QLatin1String("expired") ? SysSetup::expired
                                                  : SysSetup::none;
    u.deadline = sys_read::ms(at(map, "deadline"));
    u.created = sys_read::ms(at(map, "created"));
    u.devices = sys_read::integer(at(map, "devices"));
    u.loginAt = sys_read::ms(at(map, "loginat"));
    u.loginIp = json_read::lenientStr(at(map, "loginip"));
    return u;
}

const BlockKindInfo& blockInfo(BlockKind kind) {
    return sys_user_detail::kBlocks[kind == BlockKind::freeze ? 0 : 1];
}

std::optional<BlockKind> blockKindOf(qint64 state) {
    for (const BlockKindInfo& b : sys_user_detail::kBlocks) {
        if (b.state == state) return b.kind;
    }
    return std::nullopt;
}

}  // namespace zk
