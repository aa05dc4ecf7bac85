/*
 * Rewrites a refusal's "message" in Chinese, Malay or English, picked by the start of the language
 * tag. localiseRefusal edits the reply in place: it first tries the counted text for a wrong
 * answer that reports its remaining tries, then looks the key up in a fixed table. A key outside
 * the table leaves the reply as it came.
 */
#include "peer/refusal_texts.h"

#include <QString>

#include <string>

namespace zk::peer {

namespace refusal_texts_detail {

struct RefusalText {
    const char* key;
    const char* en;
    const char* zh;
    const char* ms;
};

// The search runs from the top and stops at the first match, so a key needs one row with all three
// texts.
constexpr RefusalText kRefusals[] = {
    {"auth.account_required", "Enter an account.", "请输入账号。", "Masukkan akaun."},
    {"auth.account_exists", "This account already exists. Sign in instead.", "该账号已存在，请直接登录。",
     "Akaun ini sudah wujud. Sila log masuk."},
    {"auth.account_not_found", "There is no account with this name.", "该账号不存在。", "Tiada akaun dengan nama ini."},
    {"auth.password_required", "Enter a password.", "请输入密码。", "Masukkan kata laluan."},
    {"auth.invitation_invalid", "This invitation code is not accepted.", "该邀请码不可用。",
     "Kod jemputan ini tidak diterima."},
    {"auth.session_lost", "Your session ended. Please sign in again.", "会话已结束，请重新登录。",
     "Sesi anda telah tamat. Sila log masuk semula."},
    {"verify.no_code", "No code was requested for this account.", "该账号没有待发送的验证码。",
     "Tiada kod diminta untuk akaun ini."},
    {"verify.no_plan", "This verification has ended. Please start again.", "验证已结束，请重新开始。",
     "Pengesahan ini telah tamat. Sila mula semula."},
    {"verify.wrong_answer", "That is not right. Please check it and try again.", "验证未通过，请检查后重试。",
     "Tidak tepat. Sila semak dan cuba lagi."},
    {"verify.expired", "The verification expired. Please start again.", "验证已过期，请重新开始。",
     "Pengesahan telah tamat tempoh. Sila mula semula."},
    {"verify.tradingpwd_locked", "Too many wrong trading passwords. Try again in 15 minutes.",
     "交易密码错误次数过多，请 15 分钟后再试。", "Terlalu banyak kata laluan dagangan salah. Cuba lagi dalam 15 minit."},
};

// Left 3 with "ms" gives "Kata laluan dagangan salah. 3 cubaan lagi."; English alone has a
// singular form, used when left is exactly 1.
QString triesLeftText(const QByteArray& lang, qint64 left) {
    const QString n = QString::number(left);
    if (lang.startsWith("zh")) return QStringLiteral("交易密码错误，还可尝试 %1 次。").arg(n);
    if (lang.startsWith("ms")) return QStringLiteral("Kata laluan dagangan salah. %1 cubaan lagi.").arg(n);
    return left == 1 ? QStringLiteral("Wrong trading password. 1 try left.")
                     : QStringLiteral("Wrong trading password. %1 tries left.").arg(n);
}

}  // namespace refusal_texts_detail

void localiseRefusal(Json& reply, const QByteArray& lang) {
    namespace d = refusal_texts_detail;
    // The object test comes first because value() throws on other Json types. A missing "state"
    // reads as 0 and so counts as a refusal.
    if (!reply.is_object() || reply.value("state", 0) >= 1 || !reply.contains("key") || !reply["key"].is_string()) return;
    const std::string key = reply["key"].get<std::string>();
    if (key == "verify.wrong_answer" && reply.contains("value") && reply["value"].is_object()) {
        const Json& value = reply["value"];
        // Without an integer count the key falls through to its general row in the table.
        if (const auto left = value.find("tries_left"); left != value.end() && left->is_number_integer()) {
            reply["message"] = d::triesLeftText(lang, left->get<qint64>()).toStdString();
            return;
        }
    }
    for (const d::RefusalText& r : d::kRefusals) {
        if (key != r.key) continue;
        // Matching by prefix lets a tag such as "zh-CN" pick Chinese.
        reply["message"] = lang.startsWith("zh") ? r.zh : lang.startsWith("ms") ? r.ms : r.en;
        return;
    }
}

}  // namespace zk::peer
