/*
 * Holds the edits of one provider, notices when the catalogue changed underneath them, and sends
 * saves, on/off switches and key changes. fill() records the basic fields as m_base, and onModel()
 * compares the live provider with it on every model change. A difference refills an untouched
 * sheet but marks an edited one as in conflict, which blocks save until refill() or until the live
 * values match again. The key travels apart from the draft: SysChainKeyEntry checks the typed text
 * and hands it to a submit function, which setKey() ties to sendKey().
 */
#include "features/staff/sys_chain/sys_chain_provider_editor.h"

#include "core/json.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/staff/chain/sys_chain_rules.h"

namespace zk {

// Packs the edited fields into one comparable string. The JSON array keeps their borders, so
// "ab","c" differs from "a","bc". State and key are left out on purpose of the comparison:
// switching the provider or changing its key must not count as a conflict. A new editable field
// belongs here too.
QString sysChainProviderBasicOf(const SysChainProvider& p) {
    const Json a = Json::array({p.name.toStdString(), p.kind.toStdString(), p.auth.toStdString(), p.header.toStdString(), p.seq,
                                p.remarks.toStdString()});
    return toQString(a.dump());
}

SysChainProviderEditor::SysChainProviderEditor(SysChainModel* model, std::optional<SysChainProvider> provider,
                                               SysChainProviderDeps deps, QObject* parent)
    : QObject(parent), m_model(model), m_provider(std::move(provider)), m_deps(std::move(deps)) {
    seq = QStringLiteral("0");
    // Filled before the subscription below, so m_base is in place when the first model change
    // arrives. For a new provider it stays unset and onModel() does nothing.
    if (m_provider) fill(*m_provider);
    if (m_model) {
        m_model->clearWriteWarnings(false);
        // onModel() runs before told(), so readers woken by it find the refilled fields or the
        // conflict already set.
        m_model->changes().changes(this, [this](quint64) {
            onModel();
            told();
        });
    }
}

bool SysChainProviderEditor::headerShown() const {
    return m_kind == QLatin1String("other") && m_auth == QLatin1String("header");
}

// What is sent, which can differ from the typed text: trongrid has a fixed header name, and the
// typed one counts only while its field is shown. Text left in a hidden field is not sent.
QString SysChainProviderEditor::headerValue() const {
    if (m_kind == QLatin1String("trongrid")) return QStringLiteral("TRON-PRO-API-KEY");
    if (headerShown()) return header.trimmed();
    return {};
}

// Falls back to the provider the sheet was opened with when the snapshot does not hold it.
std::optional<SysChainProvider> SysChainProviderEditor::live() const {
    if (!m_provider) return std::nullopt;
    if (m_model && m_model->state().snapshot)
        if (auto p = m_model->state().snapshot->provider(m_provider->providerid)) return p;
    return m_provider;
}

// Stops at the first problem, in the order name, header, seq, remarks. The header is checked only
// while shown, so bad text in the hidden field cannot block a save.
std::optional<QString> SysChainProviderEditor::firstError() const {
    if (auto e = sysChainNameError(name)) return e;
    if (headerShown())
        if (auto e = sysChainHeaderError(header)) return e;
    if (!sysChainSeq(seq)) return QStringLiteral("sys_chain_seq_invalid");
    if (auto e = sysChainRemarksError(remarks)) return e;
    return std::nullopt;
}

// An unreadable seq turns into 0, so save runs firstError() before it calls this.
SysChainProviderDraft SysChainProviderEditor::draft() const {
    SysChainProviderDraft d;
    d.providerid = m_provider ? m_provider->providerid : QStringLiteral("0");
    d.name = name.trimmed();
    d.kind = m_kind;
    d.auth = m_auth;
    d.header = headerValue();
    d.seq = sysChainSeq(seq).value_or(0);
    d.remarks = remarks.trimmed();
    return d;
}

void SysChainProviderEditor::touch() {
    m_dirty = true;
    told();
}

// Three kinds bring their own auth. Any other kind keeps the current one: going from alchemy to
// other leaves suffix selected.
void SysChainProviderEditor::pickKind(const QString& kind) {
    if (busy()) return;
    m_kind = kind;
    if (kind == QLatin1String("alchemy")) m_auth = QStringLiteral("suffix");
    else if (kind == QLatin1String("trongrid")) m_auth = QStringLiteral("header");
    else if (kind == QLatin1String("public")) m_auth = QStringLiteral("none");
    touch();
}

void SysChainProviderEditor::pickAuth(const QString& auth) {
    if (busy()) return;
    m_auth = auth;
    touch();
}

// A conflict refuses the save before m_tried is set, since sending would put older values over the
// newer ones in the catalogue.
QCoro::Task<bool> SysChainProviderEditor::save() {
    if (m_conflict || busy() || !m_model) co_return false;
    m_tried = true;
    told();
    if (firstError()) co_return false;
    const SysChainProviderDraft d = draft();
    auto make = [d](QString rev) { return SysChainRepository::saveProvider(d, rev); };
    co_return co_await sysChainSendAndClose(hold(&m_saving), m_model, std::move(make), m_deps.sheet, QStringLiteral("saved"));
}

// Sends only the id and the state, so unsaved edits do not stand in the way and stay in the sheet.
// Only switching off asks first.
QCoro::Task<bool> SysChainProviderEditor::toggle(bool on) {
    QPointer<SysChainProviderEditor> guard = this;
    const auto l = live();
    if (!l || busy() || !m_model) co_return false;
    if (!on) {
        const QString title = zk::tr(QStringLiteral("sys_chain_provider_disable_title"), {{QStringLiteral("name"), l->name}});
        const bool confirmed = m_deps.sheet.ask
                                   ? co_await m_deps.sheet.ask(title, zk::tr(QStringLiteral("sys_chain_provider_disable_desc")),
                                                               zk::tr(QStringLiteral("sys_chain_disable_verb")))
                                   : false;
        // The question was awaited, so the editor, the model and the busy flags may all have
        // changed. guard must stay the first test.
        if (!guard || !confirmed || busy() || !m_model) co_return false;
    }
    const QString id = l->providerid;
    auto make = [id, on](QString rev) { return SysChainRepository::setState(SysChainTable::provider, id, on, rev); };
    co_return co_await sysChainHeldSend(hold(&m_toggling), m_model, std::move(make));
}

QCoro::Task<bool> SysChainProviderEditor::sendKey(QString key) {
    QPointer<SysChainProviderEditor> guard = this;
    const auto l = live();
    if (!l || !m_model) co_return false;
    const QString id = l->providerid;
    auto make = [id, key](QString rev) { return SysChainRepository::setProviderKey(id, key, rev); };
    key.fill(QChar(u'\0'));
    key.clear();
    const bool ok = co_await m_model->send(std::move(make));
    if (guard) onModel();
    co_return ok;
}

// Opens the key sheet and waits for its result. True means the key was stored and this editor
// still exists; the toast is shown only then.
QCoro::Task<bool> SysChainProviderEditor::setKey() {
    QPointer<SysChainProviderEditor> guard = this;
    const auto l = live();
    if (!l || busy() || !m_deps.keySheet) co_return false;
    // Not a coroutine itself: it only passes on the task of sendKey, or a finished one holding
    // false if the editor is gone. So its capture is not needed once the call has returned.
    auto submit = [guard](QString key) -> QCoro::Task<bool> {
        if (!guard) return readyTask(false);
        return guard->sendKey(std::move(key));
    };
    auto asking = m_deps.keySheet(l->keyInvalid, std::move(submit));
    const bool stored = co_await std::move(asking);
    if (!guard || !stored) co_return false;
    if (m_deps.sheet.toast) m_deps.sheet.toast(zk::tr(QStringLiteral("sys_chain_key_saved")));
    co_return true;
}

// Asks first, and without an ask callback nothing is cleared.
QCoro::Task<bool> SysChainProviderEditor::clearKey() {
    QPointer<SysChainProviderEditor> guard = this;
    const auto l = live();
    if (!l || busy() || !m_model) co_return false;
    const QString title = zk::tr(QStringLiteral("sys_chain_key_clear_title"), {{QStringLiteral("name"), l->name}});
    const bool confirmed = m_deps.sheet.ask ? co_await m_deps.sheet.ask(title, zk::tr(QStringLiteral("sys_chain_key_clear_desc")),
                                                                        zk::tr(QStringLiteral("sys_chain_key_clear_verb")))
                                            : false;
    if (!guard || !confirmed || busy() || !m_model) co_return false;
    const QString id = l->providerid;
    auto make = [id](QString rev) { return SysChainRepository::setProviderKey(id, QString(), rev); };
    const bool ok = co_await sysChainHeldSend(hold(&m_keyBusy), m_model, std::move(make));
    if (guard && ok && m_deps.sheet.toast) m_deps.sheet.toast(zk::tr(QStringLiteral("sys_chain_key_cleared")));
    co_return ok;
}

QCoro::Task<> SysChainProviderEditor::leave() {
    return sysChainLeave(this, &m_asking, m_dirty, [this] { return busy(); }, m_deps.sheet.ask, m_deps.sheet.close);
}

// onModel() ignores changes while busy(), so the second callback runs it again to catch what the
// catalogue brought during a write.
SysChainHold SysChainProviderEditor::hold(bool* flag) {
    return {this, flag, [this] { told(); }, [this] {
                onModel();
                told();
            }};
}

// Example: the base has seq 1 and the catalogue now says 2. An untouched sheet takes over 2, while
// an edited one is put in conflict. If the catalogue goes back to 1, the conflict is lifted and
// the edits remain.
void SysChainProviderEditor::onModel() {
    const auto l = live();
    if (!l || !m_base || busy()) return;
    if (sysChainProviderBasicOf(*l) != *m_base) {
        if (!m_dirty) fill(*l);
        else m_conflict = true;
    } else {
        m_conflict = false;
    }
}

// The way out of a conflict: drops all edits and takes the live values. It is refused while a
// write runs.
void SysChainProviderEditor::refill() {
    const auto l = live();
    if (!l || busy()) return;
    fill(*l);
    m_dirty = false;
    m_tried = false;
    told();
}

// Sets fields and base together, so right after it the sheet matches its base. m_dirty is not
// touched; a caller that discards edits has to reset it, as refill() does.
void SysChainProviderEditor::fill(const SysChainProvider& p) {
    name = p.name;
    header = p.header;
    seq = QString::number(p.seq);
    remarks = p.remarks;
    m_kind = p.kind;
    m_auth = p.auth;
    m_base = sysChainProviderBasicOf(p);
    m_conflict = false;
}

void SysChainProviderEditor::startSave() { runDetached(save(), QStringLiteral("sys chain: provider save")); }
void SysChainProviderEditor::startToggle(bool on) { runDetached(toggle(on), QStringLiteral("sys chain: provider state")); }
void SysChainProviderEditor::startSetKey() { runDetached(setKey(), QStringLiteral("sys chain: provider key")); }
void SysChainProviderEditor::startClearKey() { runDetached(clearKey(), QStringLiteral("sys chain: provider key clear")); }
void SysChainProviderEditor::startLeave() { runDetached(leave(), QStringLiteral("sys chain: provider leave")); }

SysChainKeyEntry::SysChainKeyEntry(Submit submit, std::function<void(bool)> done, QObject* parent)
    : QObject(parent), m_submit(std::move(submit)), m_done(std::move(done)) {}

SysChainKeyEntry::~SysChainKeyEntry() { wipe(); }

void SysChainKeyEntry::wipe() {
    m_typed.fill(QChar(u'\0'));
    m_typed.clear();
    m_typed.squeeze();
}

void SysChainKeyEntry::type(const QString& text) {
    wipe();
    m_typed = text;
    // New text removes the error of the last attempt, and told() runs only if there was one to
    // remove.
    if (m_error) {
        m_error.reset();
        told();
    }
}

// Checks and sends the trimmed text, so " abc " goes out as "abc". After a refused or failed
// attempt the typed text is kept for another try.
QCoro::Task<bool> SysChainKeyEntry::submit() {
    QPointer<SysChainKeyEntry> guard = this;
    if (m_busy || !m_submit) co_return false;
    QString key = m_typed.trimmed();
    if (const std::optional<QString> error = sysChainKeyError(key)) {
        key.fill(QChar(u'\0'));
        m_error = error;
        told();
        co_return false;
    }
    m_busy = true;
    told();
    bool ok = false;
    try {
        auto sending = m_submit(key);
        key.fill(QChar(u'\0'));
        key.clear();
        ok = co_await std::move(sending);
    } catch (...) {
        // Frees the entry for another attempt before the error travels on to the caller; otherwise
        // m_busy would block every later submit.
        if (guard) {
            m_busy = false;
            told();
        }
        throw;
    }
    if (!guard) co_return ok;
    m_busy = false;
    if (ok) wipe();
    told();
    // Comes last because the callback may close the sheet and destroy this entry. After it only
    // the local ok is read.
    if (ok && m_done) m_done(true);
    co_return ok;
}

void SysChainKeyEntry::startSubmit() { runDetached(submit(), QStringLiteral("sys chain: key submit")); }

}  // namespace zk
