#include "models/chat/im/sys_message.h"

#include "core/json.h"
#include "models/common/json_read.h"
#include "models/chat/im/im_json.h"

namespace zk {

std::optional<SysMessage> SysMessage::parse(const QString& text) {
    if (text.isEmpty() || !text.startsWith(QLatin1Char('{'))) return std::nullopt;
    const std::optional<Json> map = parseJson(text.toUtf8());
    if (!map || !map->is_object()) return std::nullopt;
    SysMessage m;
    m.ev = im_json::text(*map, "ev");
    if (m.ev.isEmpty()) return std::nullopt;
    m.by = im_json::text(*map, "by");
    m.text = im_json::text(*map, "text");
    m.who = im_json::texts(json_read::at(*map, "who"));
    m.on = im_json::flag(*map, "on");
    m.flags = json_read::truncatedNumber(json_read::at(*map, "flags")).value_or(0);
    return m;
}

QString SysMessage::i18nKey() const {
    struct Row {
        const char* ev;
        const char* key;
        const char* offKey;  // the key when "on" is false, for switches
    };
    static constexpr Row kRows[] = {
        {"join", "sys_join", nullptr},
        {"leave", "sys_leave", nullptr},
        {"kick", "sys_kick", nullptr},
        {"name", "sys_name", nullptr},
        {"notice", "sys_notice", nullptr},
        {"owner", "sys_owner", nullptr},
        {"admin", "sys_admin_on", "sys_admin_off"},
        {"create", "sys_create", nullptr},
        {"disband", "sys_disband", nullptr},
        {"muteall", "sys_muteall_on", "sys_muteall_off"},
        {"flags", "sys_flags", nullptr},
        {"avatar", "sys_avatar", nullptr},
        {"chatcleared", "msg_sys_chat_cleared", nullptr},
        {"shot", "msg_sys_screenshot", nullptr},
    };
    for (const Row& row : kRows) {
        if (ev != QLatin1String(row.ev)) continue;
        return QString::fromLatin1(row.offKey && !on ? row.offKey : row.key);
    }
    return {};
}

bool SysMessage::touchesGroupInfo() const {
    static constexpr const char* kEvents[] = {"flags", "avatar", "name",  "notice", "muteall", "owner",
                                              "admin", "join",   "leave", "kick",   "disband"};
    for (const char* e : kEvents)
        if (ev == QLatin1String(e)) return true;
    return false;
}

}  // namespace zk
