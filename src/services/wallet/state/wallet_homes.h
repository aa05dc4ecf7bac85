// The wallet homes that are open now: the untagged one of "/main/wallet" and
// the "pay" one of the Pay tab. Pages that change the wallet (setup, settings,
// tokens, a sent transfer) reload or refresh every one of them through here.
#pragma once

#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_net.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <optional>

namespace zk {

class WalletHomeHandle {
public:
    virtual ~WalletHomeHandle() = default;
    virtual QCoro::Task<> load() = 0;
    virtual QCoro::Task<> refreshAll(bool freshConfig) = 0;
    // The configuration of net the home holds; none when it has not loaded one.
    virtual std::optional<WalletConfig> cachedConfig(WalletNet net) const {
        (void)net;
        return std::nullopt;
    }
};

class WalletHomes {
public:
    // tag: "" for the home page, "pay" for the Pay tab's copy; a second entry of a tag replaces the first.
    void add(WalletHomeHandle* home, const QString& tag) {
        remove(home);
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.tag == tag; }),
                        m_entries.end());
        m_entries.push_back({home, tag});
    }
    void remove(WalletHomeHandle* home) {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.home == home; }),
                        m_entries.end());
    }
    // The untagged home first, then the "pay" one.
    QList<WalletHomeHandle*> live() const {
        QList<WalletHomeHandle*> out;
        for (const char* tag : {"", "pay"})
            for (const Entry& e : m_entries)
                if (e.tag == QLatin1String(tag)) out << e.home;
        return out;
    }

private:
    struct Entry {
        WalletHomeHandle* home;
        QString tag;
    };
    QList<Entry> m_entries;
};

}  // namespace zk
