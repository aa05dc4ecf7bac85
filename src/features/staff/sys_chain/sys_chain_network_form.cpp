/*
 * Keeps one network's fields as typed text, checks them, turns them into a draft and reconciles
 * them with the shared model. fill() copies a network into the texts and records its fingerprint
 * in m_base; onModel() compares the catalogue's current copy with that fingerprint to decide
 * between refilling, raising the conflict and clearing it. save() checks, builds the draft, sends
 * it and then takes a new fingerprint. Whether m_id is set separates editing from creating, and
 * m_saving keeps the form from reacting to the reload its own write causes.
 */
#include "features/staff/sys_chain/sys_chain_network_form.h"

#include "core/translator.h"
#include "models/staff/chain/sys_chain_rules.h"

#include <cmath>

namespace zk {

namespace sys_chain_network_form_detail {

// Stands for "no parent" in the option list only: m_parent holds an empty string for it, and the
// draft sends "0".
const QString kNone = QStringLiteral("_none");

// A stored parameter that is a whole number, else the default.
std::int64_t paramInit(const SysChainParam& p, const Json& params) {
    // Json's value() throws on anything but an object, so other kinds become null here and end at
    // the default.
    const Json v = params.is_object() ? params.value(p.key.toStdString(), Json()) : Json();
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Takes a float only when it is whole and within the range where a double holds integers
        // exactly: 3.0 gives 3, while 2.5 gives the default. The finite test and the bound also
        // keep the cast defined.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= 9007199254740991.0) return std::int64_t(d);
    }
    return p.defaultValue;
}

}  // namespace sys_chain_network_form_detail

namespace scnf = sys_chain_network_form_detail;

// An empty symbol means that only the key is fixed, as for tron, whose token is still typed.
// Callers therefore test the symbol as well as the optional.
std::optional<SysChainFamilyFixed> sysChainFamilyFixed(const QString& family) {
    if (family == QLatin1String("tron")) return SysChainFamilyFixed{QStringLiteral("tron"), {}, 0};
    if (family == QLatin1String("btc")) return SysChainFamilyFixed{QStringLiteral("bitcoin"), QStringLiteral("BTC"), 8};
    if (family == QLatin1String("sol")) return SysChainFamilyFixed{QStringLiteral("solana"), QStringLiteral("SOL"), 9};
    return std::nullopt;
}

// Used only to compare for equality. A new editable field has to be added here too, or a change to
// it on the server goes unnoticed. The JSON array quotes each text, so neighbouring values cannot
// run together.
QString sysChainBasicOf(const SysChainNetwork& n) {
    const Json a = Json::array({n.name.toStdString(), n.explorer.toStdString(), n.nativeSymbol.toStdString(),
                                n.nativeDecimals, n.nativeCoingecko.toStdString(), n.history.toStdString(), n.params, n.seq,
                                n.parentid.toStdString()});
    return toQString(a.dump());
}

SysChainNetworkForm::SysChainNetworkForm(SysChainModel* model, std::optional<SysChainNetwork> network, QString net,
                                         QObject* parent)
    : QObject(parent), m_model(model), m_opened(std::move(network)) {
    seq = QStringLiteral("0");
    m_family = QStringLiteral("evm");
    m_net = std::move(net);
    // Seeds the parameters of both families whatever the network's own, so that pickFamily() finds
    // a text for each. Without a network they get their defaults.
    for (const QString& family : {QStringLiteral("btc"), QStringLiteral("sol")})
        for (const SysChainParam& p : SysChainParam::ofFamily(family))
            params.insert(p.key, QString::number(scnf::paramInit(p, m_opened ? m_opened->params : Json())));
    if (m_opened) {
        m_id = m_opened->networkid;
        m_net = m_opened->net;
        m_family = m_opened->family;
        netkey = m_opened->netkey;
        // Zero means no chain id and shows as an empty field.
        chainId = m_opened->chainId ? QString::number(m_opened->chainId) : QString();
        fill(*m_opened);
    }
    if (m_model) {
        // Drops the warnings of an earlier write without a notification, before this form
        // subscribes.
        m_model->clearWriteWarnings(false);
        m_model->changes().changes(this, [this](quint64) { onModel(); });
    }
}

// The snapshot's copy wins. A network the snapshot lacks falls back to the copy the form was
// opened with, so an editor stays usable without a snapshot; a network created here has no such
// copy and then yields none.
std::optional<SysChainNetwork> SysChainNetworkForm::live() const {
    if (!m_id) return std::nullopt;
    if (m_model && m_model->state().snapshot)
        if (auto n = m_model->state().snapshot->network(*m_id)) return n;
    if (m_opened && m_opened->networkid == *m_id) return m_opened;
    return std::nullopt;
}

void SysChainNetworkForm::touch() {
    m_dirty = true;
    told();
}

void SysChainNetworkForm::pickFamily(const QString& family) {
    if (!creating() || m_saving) return;
    const auto old = sysChainFamilyFixed(m_family);
    m_family = family;
    const auto fixed = sysChainFamilyFixed(family);
    // A fixed key replaces what was typed. On leaving such a family the key is cleared only if it
    // is still the fixed one: from btc to evm, "bitcoin" goes. Between two families without a
    // fixed key, the typed key stays.
    if (fixed) netkey = fixed->netkey;
    else if (old && netkey == old->netkey) netkey.clear();
    if (fixed && !fixed->symbol.isEmpty()) {
        symbol = fixed->symbol;
        decimals = QString::number(fixed->decimals);
    }
    // Only evm networks have a history source and a parent, so values picked earlier must not
    // linger.
    if (family != QLatin1String("evm")) {
        m_history.clear();
        m_parent.clear();
    }
    touch();
}

void SysChainNetworkForm::pickNet(const QString& net) {
    if (!creating() || m_saving) return;
    m_net = net;
    if (!m_parent.isEmpty()) {
        bool kept = false;
        if (m_model && m_model->state().snapshot)
            for (const SysChainNetwork& c : m_model->state().snapshot->parentCandidates(net, {}))
                kept = kept || c.networkid == m_parent;
        // The parent must be a candidate on the new net. Without a snapshot none can be confirmed,
        // so the choice is cleared as well.
        if (!kept) m_parent.clear();
    }
    touch();
}

void SysChainNetworkForm::pickHistory(const QString& history) {
    m_history = history == QLatin1String("none") ? QString() : history;
    touch();
}

void SysChainNetworkForm::pickParent(const QString& value) {
    m_parent = value == scnf::kNone ? QString() : value;
    touch();
}

QList<SysChainParentOption> SysChainNetworkForm::parentOptions() const {
    QList<SysChainParentOption> out{{scnf::kNone, zk::tr(QStringLiteral("sys_chain_parent_none"))}};
    const auto l = live();
    const SysChainSnapshot* s = m_model && m_model->state().snapshot ? &*m_model->state().snapshot : nullptr;
    if (s)
        for (const SysChainNetwork& c : s->parentCandidates(l ? l->net : m_net, l ? l->networkid : QString()))
            out << SysChainParentOption{c.networkid, c.name};
    // The current parent stays in the list even when it is no longer a candidate, so the selection
    // has an option to match. If the snapshot lacks it too, its id serves as the label: parent
    // "12" shows as "12".
    const QString value = m_family == QLatin1String("evm") ? m_parent : QString();
    if (!value.isEmpty()) {
        bool present = false;
        for (const SysChainParentOption& o : out) present = present || o.value == value;
        if (!present) {
            const auto n = s ? s->network(value) : std::nullopt;
            out << SysChainParentOption{value, n ? n->name : value};
        }
    }
    return out;
}

// A network that has children may not pick a parent itself. While creating, the family alone
// decides.
bool SysChainNetworkForm::parentLocked() const {
    if (m_family != QLatin1String("evm")) return true;
    const auto l = live();
    return l && m_model && m_model->state().snapshot && !m_model->state().snapshot->childrenOf(l->networkid).isEmpty();
}

// Applies the same parsers and the same conditions as draft(), so change the two together. The
// order of the checks decides which error shows first.
std::optional<QString> SysChainNetworkForm::firstError() const {
    const bool evm = m_family == QLatin1String("evm");
    // Key and chain id are checked only for a new network, since draft() takes them from the live
    // copy of an existing one.
    if (creating()) {
        if (auto e = sysChainNetkeyError(netkey, m_family)) return e;
        if (evm && !sysChainChainId(chainId)) return QStringLiteral("sys_chain_chain_id_invalid");
    }
    if (auto e = sysChainNameError(name)) return e;
    if (auto e = sysChainExplorerError(explorer)) return e;
    const auto fixed = sysChainFamilyFixed(m_family);
    if (!fixed || fixed->symbol.isEmpty()) {
        if (auto e = sysChainSymbolError(symbol)) return e;
        if (!sysChainDecimals(decimals)) return QStringLiteral("sys_chain_decimals_invalid");
    }
    if (auto e = sysChainCoingeckoError(coingecko)) return e;
    if (!sysChainSeq(seq)) return QStringLiteral("sys_chain_seq_invalid");
    for (const SysChainParam& p : SysChainParam::ofFamily(m_family))
        if (!p.parse(params.value(p.key))) return QStringLiteral("sys_chain_param_invalid");
    return std::nullopt;
}

// Identity comes from the live network when there is one, never from the fields. The value_or(0)
// fallbacks rely on firstError() having passed: without that, an unreadable number would be sent
// as 0.
SysChainNetworkDraft SysChainNetworkForm::draft() const {
    const auto l = live();
    const bool evm = m_family == QLatin1String("evm");
    const auto fixed = sysChainFamilyFixed(m_family);
    SysChainNetworkDraft d;
    d.networkid = m_id.value_or(QStringLiteral("0"));
    d.net = l ? l->net : m_net;
    d.netkey = l ? l->netkey : netkey.trimmed();
    d.family = l ? l->family : m_family;
    d.name = name.trimmed();
    d.chainId = l ? l->chainId : (evm ? sysChainChainId(chainId).value_or(0) : 0);
    d.history = evm ? m_history : QString();
    d.explorer = explorer.trimmed();
    // For btc the draft carries BTC and 8 whatever the fields say; for tron the typed symbol and
    // decimals count.
    const bool fixedNative = fixed && !fixed->symbol.isEmpty();
    d.nativeSymbol = fixedNative ? fixed->symbol : symbol.trimmed();
    d.nativeDecimals = fixedNative ? fixed->decimals : sysChainDecimals(decimals).value_or(0);
    d.nativeCoingecko = coingecko.trimmed();
    for (const SysChainParam& p : SysChainParam::ofFamily(m_family)) d.params << qMakePair(p.key, p.parse(params.value(p.key)).value_or(0));
    d.seq = sysChainSeq(seq).value_or(0);
    d.parentid = evm && !m_parent.isEmpty() ? m_parent : QStringLiteral("0");
    return d;
}

QCoro::Task<bool> SysChainNetworkForm::save() {
    QPointer<SysChainNetworkForm> guard = this;
    if (m_conflict || m_saving || !m_model) co_return false;
    // Set before the checks, so a view can tell a refused attempt from a form not yet submitted.
    m_tried = true;
    told();
    if (firstError()) co_return false;
    const SysChainNetworkDraft d = draft();
    // From here until the write ends, onModel() and refill() do nothing, and a second save is
    // refused.
    m_saving = true;
    told();
    auto make = [d](QString rev) { return SysChainRepository::saveNetwork(d, rev); };
    const bool ok = co_await m_model->send(std::move(make));
    if (!guard) co_return ok;
    m_saving = false;
    if (!ok) {
        // Catches up on notifications skipped while saving. If a stale revision was refused and
        // the reload brought other values, this raises the conflict on an edited form.
        onModel();
        told();
        co_return false;
    }
    // The write returns only success, so the new network's id is looked up by net and key in the
    // reloaded snapshot. If it is not there, the form remains in creating mode.
    if (!m_id && m_model && m_model->state().snapshot)
        if (const auto n = m_model->state().snapshot->networkByKey(d.net, d.netkey)) m_id = n->networkid;
    m_dirty = false;
    m_tried = false;
    m_conflict = false;
    // Moves the fingerprint to the saved state without rewriting the texts. For a new network this
    // is the first fingerprint, and onModel() starts to follow from here.
    if (const auto l = live()) m_base = sysChainBasicOf(*l);
    told();
    co_return true;
}

// Without a fingerprint there is nothing to compare, as while creating. Otherwise, with a base of
// seq 3 and a server copy at seq 5, an untouched form takes the 5 and an edited one keeps its text
// and raises the conflict. Listeners are told only when something changed, so reloads that leave
// this network alone stay silent.
void SysChainNetworkForm::onModel() {
    const auto l = live();
    if (!l || !m_base || m_saving || (m_held && m_held())) return;
    if (sysChainBasicOf(*l) == *m_base) {
        if (m_conflict) {
            m_conflict = false;
            told();
        }
    } else if (!m_dirty) {
        fill(*l);
        told();
    } else if (!m_conflict) {
        m_conflict = true;
        told();
    }
}

// Discards the user's edits in favour of the live copy, dirty or not. It is the way out of a
// conflict, which fill() clears and which otherwise blocks save().
void SysChainNetworkForm::refill() {
    const auto l = live();
    if (!l || m_saving || (m_held && m_held())) return;
    fill(*l);
    m_dirty = false;
    m_tried = false;
    told();
}

// Texts and fingerprint must come from the same copy, or the next notification would report a
// change that never happened. It notifies nobody and leaves m_dirty alone; both are up to the
// caller.
void SysChainNetworkForm::fill(const SysChainNetwork& n) {
    name = n.name;
    explorer = n.explorer;
    symbol = n.nativeSymbol;
    coingecko = n.nativeCoingecko;
    decimals = QString::number(n.nativeDecimals);
    seq = QString::number(n.seq);
    m_history = n.history;
    m_parent = n.parentid;
    for (const SysChainParam& p : SysChainParam::ofFamily(n.family)) params[p.key] = QString::number(scnf::paramInit(p, n.params));
    m_base = sysChainBasicOf(n);
    m_conflict = false;
}

}  // namespace zk
