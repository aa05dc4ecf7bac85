/*
 * Holds one token's edits between the sheet and the model: the constructor copies the given token
 * into the fields, firstError judges them, draft turns them into what is sent, and save hands that
 * to the shared send-and-close helper. The texts are public members that change without notice, so
 * touch must follow an edit; the pick methods call it themselves. Saving, switching the state and
 * uploading an icon shut one another out through busy(). The coroutines here that wait hold a
 * guarded pointer or a hold, because the sheet can go away while they wait.
 */
#include "features/staff/sys_chain/sys_chain_token_editor.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/staff/chain/sys_chain_rules.h"

#include <QDebug>

#include <exception>

namespace zk {

// A new token keeps empty texts and position 0; an existing one fills each field from the copy
// passed in, which stays in m_token unchanged.
SysChainTokenEditor::SysChainTokenEditor(SysChainModel* model, QString networkid, std::optional<SysChainToken> token,
                                         SysChainSheetDeps deps, SysChainIconDeps icon, QObject* parent)
    : QObject(parent), m_model(model), m_networkid(std::move(networkid)), m_token(std::move(token)), m_deps(std::move(deps)),
      m_iconDeps(std::move(icon)) {
    seq = QStringLiteral("0");
    if (m_token) {
        symbol = m_token->symbol;
        name = m_token->name;
        contract = m_token->contract;
        decimals = QString::number(m_token->decimals);
        coingecko = m_token->coingecko;
        seq = QString::number(m_token->seq);
        m_bridge = m_token->bridge;
        m_display = m_token->display;
        m_icon = m_token->icon;
    }
    // Model changes are passed on as the editor's own, so values read through network() and live()
    // are drawn again. The typed texts are left as they are.
    if (m_model) m_model->changes().changes(this, [this](quint64) { told(); });
}

std::optional<SysChainNetwork> SysChainTokenEditor::network() const {
    if (!m_model || !m_model->state().snapshot) return std::nullopt;
    return m_model->state().snapshot->network(m_networkid);
}

// Falls back to "evm" while there is no snapshot or the network is no longer in it, so the
// contract check and the decimals limit still have a family to work with.
QString SysChainTokenEditor::family() const {
    const auto n = network();
    return n ? n->family : QStringLiteral("evm");
}

// The same limit goes into firstError and draft, so both judge the decimals alike: 18 on a "sol"
// network, 36 on the others.
std::int64_t SysChainTokenEditor::decimalsMax() const { return family() == QLatin1String("sol") ? 18 : 36; }

// Looks the token up by id in the current snapshot. When the network or the token is not found
// there, the copy the sheet was opened with is returned; none is returned for a new token.
std::optional<SysChainToken> SysChainTokenEditor::live() const {
    if (!m_token) return std::nullopt;
    if (const auto n = network())
        for (const SysChainToken& t : n->tokens)
            if (t.tokenid == m_token->tokenid) return t;
    return m_token;
}

bool SysChainTokenEditor::enabled() const {
    const auto l = live();
    return l && l->on();
}

QList<std::pair<QString, QString>> SysChainTokenEditor::bridgeOptions() const {
    QList<std::pair<QString, QString>> out{{QStringLiteral("_official"), zk::tr(QStringLiteral("sys_chain_bridge_official"))},
                                           {QStringLiteral("binance"), zk::tr(QStringLiteral("sys_chain_bridge_binance"))}};
    // Tests the stored bridge, not the picked one, so a token's own other value stays in the list
    // after something else has been picked.
    if (m_token && !m_token->bridge.isEmpty() && m_token->bridge != QLatin1String("binance"))
        out.append({m_token->bridge, m_token->bridge});
    return out;
}

// Stops at the first failing rule, in the order below. The family matters twice: it selects the
// contract rule and, through decimalsMax, the decimals limit.
std::optional<QString> SysChainTokenEditor::firstError() const {
    if (auto e = sysChainSymbolError(symbol)) return e;
    if (auto e = sysChainTokenNameError(name)) return e;
    if (auto e = sysChainContractError(contract, family())) return e;
    if (!sysChainDecimals(decimals, decimalsMax())) return QStringLiteral("sys_chain_decimals_invalid");
    if (auto e = sysChainCoingeckoError(coingecko)) return e;
    if (!sysChainSeq(seq)) return QStringLiteral("sys_chain_seq_invalid");
    return std::nullopt;
}

// A new token is sent with the id "0". The fallbacks to 0 for decimals and position are not
// reached from save, which refuses such input through firstError before it builds the draft.
SysChainTokenDraft SysChainTokenEditor::draft() const {
    SysChainTokenDraft d;
    d.tokenid = m_token ? m_token->tokenid : QStringLiteral("0");
    d.networkid = m_networkid;
    d.symbol = symbol.trimmed();
    d.contract = contract.trimmed();
    d.decimals = sysChainDecimals(decimals, decimalsMax()).value_or(0);
    d.coingecko = coingecko.trimmed();
    d.bridge = m_bridge;
    d.seq = sysChainSeq(seq).value_or(0);
    d.display = m_display;
    d.name = name.trimmed();
    d.icon = m_icon;
    return d;
}

void SysChainTokenEditor::touch() {
    m_dirty = true;
    told();
}

void SysChainTokenEditor::pickBridge(const QString& value) {
    if (busy()) return;
    // "_official" exists only as an option value; the draft carries the empty bridge in its place.
    m_bridge = value == QLatin1String("_official") ? QString() : value;
    touch();
}

void SysChainTokenEditor::pickDisplay(std::int64_t display) {
    if (busy()) return;
    // A value other than 2 becomes 1, so 0 or 3 is kept as 1.
    m_display = display == 2 ? 2 : 1;
    touch();
}

void SysChainTokenEditor::clearIcon() {
    if (busy() || m_icon.isEmpty()) return;
    m_icon.clear();
    m_iconBytes.clear();
    touch();
}

// Picks a file, checks its bytes, uploads it and keeps the returned reference. True means a new
// icon is held; cancelling, a bad image, a failed upload or an exception gives false and leaves
// the previous icon in place.
QCoro::Task<bool> SysChainTokenEditor::pickIcon() {
    QPointer<SysChainTokenEditor> guard = this;
    if (busy() || !canPickIcon()) co_return false;
    m_iconBusy = true;
    told();
    bool done = false;
    try {
        auto picking = m_iconDeps.pick();
        const std::optional<SysChainIconFile> file = co_await std::move(picking);
        if (guard && file) {
            const std::optional<QString> bad = sysChainIconError(file->bytes);
            if (bad) {
                if (m_iconDeps.error) m_iconDeps.error(zk::tr(QStringLiteral("sys_chain_icon_invalid")));
            } else {
                // The extension is derived from the file's bytes, not taken from the picked file.
                SysChainIconFile sent{file->bytes, sysChainIconExt(file->bytes).value_or(QString())};
                auto uploading = m_iconDeps.upload(sent);
                const std::optional<QString> ref = co_await std::move(uploading);
                if (!guard) co_return false;
                if (!ref || ref->isEmpty()) {
                    if (m_iconDeps.error) m_iconDeps.error(zk::tr(QStringLiteral("sys_chain_icon_upload_failed")));
                } else {
                    m_icon = *ref;
                    m_iconBytes = file->bytes;
                    // The flag is set without touch(), since the told() at the end reports the new
                    // icon and the end of the busy state together.
                    m_dirty = true;
                    done = true;
                }
            }
        }
    } catch (const std::exception& e) {
        // The exception ends here so that the lines below still run; otherwise m_iconBusy would
        // stay set and block every later operation.
        qWarning().noquote() << "sys chain: icon pick failed" << e.what();
    }
    if (!guard) co_return false;
    m_iconBusy = false;
    told();
    co_return done;
}

QCoro::Task<bool> SysChainTokenEditor::save() {
    if (busy() || !m_model) co_return false;
    // Set before the checks, so a refused save still marks the form as tried.
    m_tried = true;
    told();
    if (!network() || firstError()) co_return false;
    const SysChainTokenDraft d = draft();
    auto make = [d](QString rev) { return SysChainRepository::saveToken(d, rev); };
    co_return co_await sysChainSendAndClose(hold(&m_saving), m_model, std::move(make), m_deps, QStringLiteral("saved"));
}

QCoro::Task<bool> SysChainTokenEditor::setEnabled(bool on) {
    QPointer<SysChainTokenEditor> guard = this;
    const auto l = live();
    // Unsaved edits block the switch, because a successful state write closes the sheet and would
    // drop them.
    if (!l || busy() || m_dirty || !m_model) co_return false;
    if (!on) {
        const QString title = zk::tr(QStringLiteral("sys_chain_token_disable_title"), {{QStringLiteral("symbol"), l->symbol}});
        // Only switching off asks. Without an ask function the answer counts as no, so nothing is
        // disabled unconfirmed.
        const bool confirmed = m_deps.ask ? co_await m_deps.ask(title, zk::tr(QStringLiteral("sys_chain_token_disable_desc")),
                                                                zk::tr(QStringLiteral("sys_chain_disable_verb")))
                                          : false;
        // m_stateBusy is not yet set while the question is open, so another operation may have
        // started or the sheet may have gone; both are checked again.
        if (!guard || !confirmed || busy() || !m_model) co_return false;
    }
    const QString id = l->tokenid;
    auto make = [id, on](QString rev) { return SysChainRepository::setState(SysChainTable::token, id, on, rev); };
    const QString done = on ? QStringLiteral("sys_chain_node_enabled") : QStringLiteral("sys_chain_node_disabled");
    co_return co_await sysChainSendAndClose(hold(&m_stateBusy), m_model, std::move(make), m_deps, done);
}

QCoro::Task<> SysChainTokenEditor::leave() {
    // The dirty flag is passed as it stands now, but busy as a function, so it can be read again
    // later.
    return sysChainLeave(this, &m_asking, m_dirty, [this] { return busy(); }, m_deps.ask, m_deps.close);
}

SysChainHold SysChainTokenEditor::hold(bool* flag) {
    return {this, flag, [this] { told(); }, [this] { told(); }};
}

void SysChainTokenEditor::startSave() { runDetached(save(), QStringLiteral("sys chain: token save")); }
void SysChainTokenEditor::startEnable(bool on) { runDetached(setEnabled(on), QStringLiteral("sys chain: token state")); }
void SysChainTokenEditor::startPickIcon() { runDetached(pickIcon(), QStringLiteral("sys chain: token icon")); }
void SysChainTokenEditor::startLeave() { runDetached(leave(), QStringLiteral("sys chain: token sheet leave")); }

}  // namespace zk
