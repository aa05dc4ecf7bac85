// The account settings pages' texts and row rules as plain functions: the
// user-name countdown and next-change time, the identity rows of the link
// page, a wallet login's name and when a row puts its action under its text.
#pragma once

#include "core/json.h"
#include "core/text/time_format.h"
#include "models/account/common/user_records.h"
#include "models/account/step_up/step_up_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk {

// "" below 1 second; HH:MM:SS; with whole days "<days><dayWord> HH:MM:SS".
QString formatCountdown(qint64 seconds, const QString& dayWord);

// When the user name may change next: the local "YYYY-MM-DD HH:mm" of
// "nexttime_ms" when positive, else "nexttime" without its seconds.
QString usernameNextTime(const UsernameState& state, const TimeBasis& basis = TimeBasis::system());

// One identity provider's row of the link page.
struct LinkRow {
    QString provider;  // "google", "apple" or "microsoft"
    QString email;
    bool linked = false;
    bool canLink = false;

    QString name() const;
    bool operator==(const LinkRow&) const = default;
};

// The rows, in the order google, apple, microsoft, of the providers the
// server offers or the account has linked. offered: the providers answer's
// ids; web: its browser list when it sent one; links: the "/identity/list"
// value ("bindings": [{"provider", "email"}], a later entry of a provider wins).
QList<LinkRow> linkRowsOf(const QStringList& offered, const std::optional<QStringList>& web, const Json& links);

// A wallet login's title: the local wallet's key, else the trimmed app name,
// else the key of its source; keys go through tr.
QString walletName(const WalletLoginRow& row, const std::function<QString(const QString& key)>& tr);

// A row of that width puts its action under the subtitle when the text would
// keep less than three 16-point glyphs (scaled by the text scale).
bool narrowRow(double width, double textScale);

}  // namespace zk
