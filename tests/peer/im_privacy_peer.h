// The account's IM privacy flags on the test server: "/im/privacy" answers
// {"flags": decimal text} of the caller's account, "/im/privacy/set" stores
// the decimal "flags" it is sent. Each set is recorded; a scripted failure
// refuses the next one and keeps the flags.
#pragma once

#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zk::peer {

class ImPrivacyPeer {
public:
    void install(TestPeer& api);

    void setFlags(const QString& sn, qint64 flags) { m_flags[sn] = flags; }
    qint64 flags(const QString& sn) const { return m_flags.value(sn); }
    // The "flags" texts posted to "/im/privacy/set", in order.
    const QStringList& posted() const { return m_posted; }
    // The failure key the next "set" answers; empty: none.
    QString failNextSet;
    // The failure key every "/im/privacy" answers; empty: none.
    QString failLoad;

private:
    QHash<QString, qint64> m_flags;
    QStringList m_posted;
};

}  // namespace zk::peer
