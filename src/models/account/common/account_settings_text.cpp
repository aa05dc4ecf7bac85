/*
 * Computes what the account settings pages show from values already fetched, without keeping any
 * state. linkRowsOf does the most: it indexes the account's bindings by provider, then walks the
 * fixed provider list and combines each id with the server's offer. The other functions format a
 * time, choose a name or decide a row's layout.
 */
#include "models/account/common/account_settings_text.h"

#include "models/account/common/oauth_mode.h"
#include "models/common/json_read.h"

#include <QHash>

namespace zk {

namespace account_settings_text_detail {

QString twoDigits(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

const QStringList& knownProviders() {
    static const QStringList ids{QStringLiteral("google"), QStringLiteral("apple"), QStringLiteral("microsoft")};
    return ids;
}

}  // namespace account_settings_text_detail

// 93784 seconds with dayWord "d" give "1d 02:03:04": one day leaves 7384, two hours leave 184,
// which is 3 minutes and 4 seconds.
QString formatCountdown(qint64 seconds, const QString& dayWord) {
    namespace d = account_settings_text_detail;
    if (seconds < 1) return {};
    const qint64 days = seconds / 86400;
    qint64 rest = seconds % 86400;
    const qint64 hours = rest / 3600;
    rest %= 3600;
    const QString clock =
        d::twoDigits(hours) + QLatin1Char(':') + d::twoDigits(rest / 60) + QLatin1Char(':') + d::twoDigits(rest % 60);
    if (days == 0) return clock;
    return QString::number(days) + dayWord + QLatin1Char(' ') + clock;
}

QString usernameNextTime(const UsernameState& state, const TimeBasis& basis) {
    return localTimeOr(state.nextTimeMs.value_or(0), state.nextTime, basis);
}

QString LinkRow::name() const {
    const QString known = oauthDisplayName(provider);
    return known.isEmpty() ? provider : known;
}

QList<LinkRow> linkRowsOf(const QStringList& offered, const std::optional<QStringList>& web, const Json& links) {
    namespace d = account_settings_text_detail;
    QHash<QString, QString> bound;  // provider -> e-mail
    const Json& list = json_read::at(links, "bindings");
    if (list.is_array()) {
        for (const Json& item : list) {
            if (!item.is_object()) continue;
            const QString provider = json_read::anyText(json_read::at(item, "provider"));
            if (provider.isEmpty()) continue;
            // insert replaces an earlier entry of the same provider. An empty e-mail still makes
            // the provider count as linked.
            bound.insert(provider, json_read::anyText(json_read::at(item, "email")));
        }
    }
    QList<LinkRow> rows;
    // Walking the fixed list sets the row order and drops any id outside it.
    for (const QString& id : d::knownProviders()) {
        const bool isOffered = offered.contains(id);
        const bool linked = bound.contains(id);
        if (!isOffered && !linked) continue;
        LinkRow row;
        row.provider = id;
        row.email = bound.value(id);
        row.linked = linked;
        // A missing web list sets no limit, but an empty one forbids linking everywhere. A
        // provider that is linked but no longer offered keeps its row with canLink false.
        row.canLink = isOffered && (!web || web->contains(id));
        rows << row;
    }
    return rows;
}

QString walletName(const WalletLoginRow& row, const std::function<QString(const QString& key)>& tr) {
    // Tested before the name, so a local wallet shows its own label even when the row carries an
    // app name.
    if (row.source == 1) return tr(QStringLiteral("wallet_login_src_local"));
    const QString name = row.wallet.trimmed();
    if (!name.isEmpty()) return name;
    return tr(row.source == 3 ? QStringLiteral("wallet_login_src_injected") : QStringLiteral("wallet_login_src_wc"));
}

// At scale 1 the limit lies near a width of 246: 0.65 * 246 - 112 is 47.9, just below the 48
// needed.
bool narrowRow(double width, double textScale) {
    const double textRoom = width - 40 - 40 - 16 - 0.35 * width - 16;
    return textRoom < 3 * 16 * textScale;
}

}  // namespace zk
