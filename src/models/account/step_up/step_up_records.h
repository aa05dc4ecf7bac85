// Records of the step-up endpoints: device approval request and watch, captcha
// challenge, and the wallet-login configuration and rows.
#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

class Result;

// "/device/request-approval" accepted.
struct ApprovalTicket {
    QString id;               // "" when absent; a number is taken as its text
    bool pushed = false;      // only the boolean true
    std::optional<qint64> ttl;  // seconds; none when absent or no integer

    static ApprovalTicket fromJson(const Json& map);
};
// The seconds until another request is allowed, from a refused request; 0 when none.
qint64 approvalCooldownOf(const Result& refused);

// One "/device/approve-watch" answer.
struct ApprovalWatch {
    enum State { pending = 0, approved = 2, rejected = 3 };
    std::optional<qint64> expirein;
    int state = 0;  // 0 when absent or unreadable
    QString signature;

    static ApprovalWatch fromJson(const Json& map);
};

// "/captcha/generate": the kind (0 none, 1 slide, 2 choose), extra data and pictures.
struct CaptchaChallenge {
    int type = 0;
    Json meta = Json::object();
    QList<QByteArray> images;
};
// None for a failure, an empty value, or raw data that is no list.
std::optional<CaptchaChallenge> captchaChallengeOf(const Result& reply);

struct WalletLoginConfig {
    bool enable = false;
    std::optional<Json> external;  // present only as a map

    static WalletLoginConfig fromJson(const Json& map);
};

struct WalletLoginRow {
    QString address;
    int source = 1;  // 1 the local wallet, 2 an external one
    QString wallet;

    // The "logins" list of a reply value; entries that are no map are skipped.
    static QList<WalletLoginRow> listOf(const Json& value);
    bool operator==(const WalletLoginRow&) const = default;
};

}  // namespace zk
