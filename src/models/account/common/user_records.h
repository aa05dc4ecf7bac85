// The records of the "/user/" replies: the account itself, its profile, user
// name, anti-phishing phrase and credential bindings. The account record is
// read strictly (a present field of the wrong JSON type throws
// ModelTypeError, since it is merged into the saved session); the page
// records are read leniently, as their pages show whatever text arrives.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct UserBinds {
    // Every factor bound except wallet login.
    static QList<int> allBound() { return {1, 1, 1, 1, 1, 1, 0}; }
    // Six or seven "0"/"1" digits; anything else reads as allBound().
    static QList<int> parse(const Json& value);
    static QString text(const QList<int>& binds);
};

struct SetupState {
    bool hasAntiPhish = false;
    bool hasUname = false;
    bool hasProfile = false;
    bool hasKyc = false;

    // Only a JSON true sets a flag.
    static SetupState fromJson(const Json& map);
    Json toJson() const;
    SetupState copyWith(std::optional<bool> antiPhish = {}, std::optional<bool> profile = {},
                        std::optional<bool> uname = {}) const;
    bool operator==(const SetupState&) const = default;
};

// Integers of a JSON list; elements that are neither integers nor decimal texts are dropped.
QList<int> intListOf(const Json& value);

// "/user/my": the server's answer about the signed-in account.
struct AccountRecord {
    std::optional<QString> sn;  // none: the reply names no serial number
    QString name;
    QString remark;
    QString antiphish;
    qint64 type = 0;
    qint64 rank = 0;
    qint64 pro = 0;
    QList<int> roles;
    SetupState setup;
    QList<int> binds = UserBinds::allBound();

    // Texts must be strings and numbers integers (missing or null give the
    // default); another type throws ModelTypeError naming the key.
    static AccountRecord fromJson(const Json& map);
    bool operator==(const AccountRecord&) const = default;
};

// "/user/get-profile".
struct UserProfile {
    QString name;
    QString remark;

    static UserProfile fromJson(const Json& map);
    bool operator==(const UserProfile&) const = default;
};

// "/user/get-username": the name and when it may change next.
struct UsernameState {
    QString username;
    bool canChange = false;            // only a JSON true allows it
    std::optional<qint64> nextTimeMs;  // "nexttime_ms" when a number
    QString nextTime;                  // "nexttime" as text
    qint64 nextIn = 0;                 // seconds; 0 unless a number or a decimal text

    static UsernameState fromJson(const Json& map);
    bool operator==(const UsernameState&) const = default;
};

// "/user/get-bind-state" and the bind and unbind paths.
struct BindState {
    bool bound = false;  // only a JSON true
    QString value;       // the bound credential as shown

    static BindState fromJson(const Json& map);
    bool operator==(const BindState&) const = default;
};

}  // namespace zk
