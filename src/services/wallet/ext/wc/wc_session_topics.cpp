/*
 * Derives from the live sessions which address is linked on which chain, and edits the app map
 * that ties topics to wallets. Account texts become records through wcParseAccount and
 * wcNormAddress, wcAccountsOf adds the overrides, and the connection map, the bound check and the
 * topic lookup all work on that combined list. The functions on the app map take it and hand back
 * a result without touching a host; WcAppSection::update is the step that reads the map from the
 * host and writes it back, under a gate.
 */
#include "services/wallet/ext/wc/wc_session_topics.h"

#include "core/json.h"
#include "services/wallet/ext/wc/wc_host.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QRegularExpression>

namespace zk {

// Hashes the 40 lowercase digits without "0x" and raises each letter whose hash digit at the same
// position is 8 or more: 'a' over '7' stays, 'a' over 'c' becomes 'A'. The comparison works on
// characters because letters sort after digits in ASCII. The case of the input is not verified, so
// a wrongly cased address is accepted and comes out corrected.
std::optional<QString> wcNormAddress(const QString& text) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{40}")));
    if (!re.match(text).hasMatch()) return std::nullopt;
    const QString lower = text.mid(2).toLower();
    // Ethereum uses the original Keccak padding; SHA3-256 would give other digits and so another
    // casing.
    const QByteArray hash = QCryptographicHash::hash(lower.toLatin1(), QCryptographicHash::Keccak_256).toHex();
    QString out = QStringLiteral("0x");
    for (int i = 0; i < 40; ++i) {
        const QChar c = lower[i];
        out.append(c.isLetter() && hash[i] >= '8' ? c.toUpper() : c);
    }
    return out;
}

std::optional<WcAccountRecord> wcParseAccount(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() == 3 && parts[0] == QLatin1String("eip155")) {
        bool ok = false;
        const qint64 chain = parts[1].toLongLong(&ok);
        auto address = wcNormAddress(parts[2]);
        // ok is false for a chain that is no number or overflows 64 bits, as in "eip155:x:0x...".
        if (!ok || !address) return std::nullopt;
        return WcAccountRecord{*address, chain};
    }
    if (parts.size() == 1) {
        if (auto address = wcNormAddress(text)) return WcAccountRecord{*address, std::nullopt};
    }
    return std::nullopt;
}

// Override records are added to the session's own, not put in their place, so an address can
// appear twice. With chain override 137, an override record without chain becomes 137, while a
// bare address from the session itself stays without one.
QList<WcAccountRecord> wcAccountsOf(const WcSessionView& session, const WcSessionOverrides& overrides) {
    QList<WcAccountRecord> out;
    for (const QString& a : session.accounts) {
        if (auto r = wcParseAccount(a)) out << *r;
    }
    auto it = overrides.accounts.find(session.topic);
    if (it != overrides.accounts.end()) {
        auto chain = overrides.chains.find(session.topic);
        for (WcAccountRecord r : it->second) {
            if (!r.chainId && chain != overrides.chains.end()) r.chainId = chain->second;
            out << r;
        }
    }
    return out;
}

namespace wc_topics_detail {
const WcBoundEntry* find(const QList<WcBoundEntry>& bound, const QString& address) {
    for (const auto& b : bound) {
        if (b.address.compare(address, Qt::CaseInsensitive) == 0) return &b;
    }
    return nullptr;
}
// Kind 1 is usable even when the record has no chain; other kinds need a chain, a callback and its
// consent.
bool usable(const WcBoundEntry& b, const WcAccountRecord& r) {
    return b.kind == 1 || (r.chainId && b.usableOn && b.usableOn(*r.chainId));
}
}  // namespace wc_topics_detail

std::map<QString, WcLinkState> wcConnectionMap(const QList<WcBoundEntry>& bound, const QList<WcSessionView>& live,
                                               const WcSessionOverrides& overrides) {
    std::map<QString, WcLinkState> out;
    for (const auto& b : bound) out[b.address] = WcLinkState::disconnected;
    for (const auto& s : live) {
        for (const auto& r : wcAccountsOf(s, overrides)) {
            // A bound address on a chain it may not use stays disconnected and is not marked
            // needsVerify. Since nothing sets a state back, one usable record among several
            // sessions is enough for connected.
            if (const WcBoundEntry* b = wc_topics_detail::find(bound, r.address)) {
                if (wc_topics_detail::usable(*b, r)) out[b->address] = WcLinkState::connected;
            } else if (!out.count(r.address)) {
                out[r.address] = WcLinkState::needsVerify;
            }
        }
    }
    return out;
}

bool wcHasBound(const WcSessionView& session, const QList<WcBoundEntry>& bound, const WcSessionOverrides& overrides) {
    for (const auto& r : wcAccountsOf(session, overrides)) {
        const WcBoundEntry* b = wc_topics_detail::find(bound, r.address);
        if (b && wc_topics_detail::usable(*b, r)) return true;
    }
    return false;
}

std::optional<QString> wcTopicFor(const QString& address, qint64 chainId, const QList<WcSessionView>& live,
                                  const WcSessionOverrides& overrides) {
    // Records are compared exactly, so the argument is brought to the same casing first; text that
    // is no address is compared as it stands.
    const QString norm = wcNormAddress(address).value_or(address);
    std::optional<QString> best;
    qint64 bestExpiry = 0;
    for (const auto& s : live) {
        bool holds = false;
        for (const auto& r : wcAccountsOf(s, overrides)) {
            // A record without a chain equals no chainId, so it never selects a session.
            if (r.address == norm && r.chainId == chainId) holds = true;
        }
        // Testing best first lets a session with expiry 0 be chosen when nothing better exists.
        if (holds && (!best || s.expiry > bestExpiry)) {
            best = s.topic;
            bestExpiry = s.expiry;
        }
    }
    return best;
}

Json wcAppRecordTopic(Json app, const QString& topic, const QString& walletId, bool oneClick) {
    if (!app.is_object()) app = Json::object();
    Json topics = app.value("topics", Json::object());
    if (!topics.is_object()) topics = Json::object();
    // Replaces an earlier entry of the same topic, giving for example
    // {"topics":{"t1":{"wallet":"w1","oca":true}}}.
    topics[topic.toStdString()] = Json{{"wallet", walletId.toStdString()}, {"oca", oneClick}};
    app["topics"] = topics;
    return app;
}

Json wcAppForgetTopics(Json app, const QStringList& topics, bool* changed) {
    *changed = false;
    if (!app.is_object() || !app.value("topics", Json()).is_object()) return app;
    Json map = app["topics"];
    // Unlike ||, the |= still evaluates its right side once the flag is true, so the remaining
    // topics are erased too.
    for (const QString& t : topics) *changed |= map.erase(t.toStdString()) > 0;
    if (*changed) app["topics"] = map;
    return app;
}

QStringList wcAppGone(const Json& app) {
    QStringList out;
    if (!app.is_object() || !app.value("gone", Json()).is_array()) return out;
    for (const auto& g : app["gone"]) {
        if (g.is_string()) out << toQString(g.get<std::string>());
    }
    return out;
}

Json wcAppSetGone(Json app, const QString& topic, bool gone, bool* changed) {
    if (!app.is_object()) app = Json::object();
    // The list is already right when presence equals the wanted state, and then nothing changes.
    // Otherwise it is rebuilt from its text entries, and the key is dropped once the list is
    // empty.
    QStringList list = wcAppGone(app);
    *changed = list.contains(topic) != gone;
    if (!*changed) return app;
    if (gone)
        list << topic;
    else
        list.removeAll(topic);
    if (list.isEmpty()) {
        app.erase("gone");
    } else {
        Json a = Json::array();
        for (const QString& t : list) a.push_back(t.toStdString());
        app["gone"] = a;
    }
    return app;
}

bool wcAppOcaOff(const Json& app, const QString& walletId) {
    if (walletId.isEmpty() || !app.is_object() || !app.value("oca_off", Json()).is_array()) return false;
    for (const auto& w : app["oca_off"]) {
        if (w == walletId.toStdString()) return true;
    }
    return false;
}

Json wcAppMarkOcaOff(Json app, const QString& walletId, bool* changed) {
    *changed = false;
    // An id already listed is not added again, so repeated calls leave changed false and the
    // caller can skip the write.
    if (walletId.isEmpty() || wcAppOcaOff(app, walletId)) return app;
    if (!app.is_object()) app = Json::object();
    Json list = app.value("oca_off", Json::array());
    if (!list.is_array()) list = Json::array();
    list.push_back(walletId.toStdString());
    app["oca_off"] = list;
    *changed = true;
    return app;
}

QString wcAppWalletOf(const Json& app, const QString& topic) {
    if (!app.is_object() || !app.value("topics", Json()).is_object()) return {};
    // An unknown topic gives null here, which the object test below turns into an empty text.
    const Json rec = app["topics"].value(topic.toStdString(), Json());
    if (!rec.is_object() || !rec.value("wallet", Json()).is_string()) return {};
    return toQString(rec["wallet"].get<std::string>());
}

QCoro::Task<> WcAppSection::update(std::function<std::optional<Json>(Json)> step) {
    // Held until the coroutine ends, so setApp has finished before the next update reads the map.
    // The section must outlive its waiting updates, which use its members on resuming.
    auto hold = co_await m_gate.acquire();
    QPointer<WcHost> host = m_host;
    // Tested after the wait, during which the host may have stopped or been destroyed.
    if (!host || !host->running()) co_return;
    std::optional<Json> next = step(host->app());
    if (!next) co_return;
    co_await host->setApp(std::move(*next));
}

}  // namespace zk
