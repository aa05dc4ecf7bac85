// The provider page's logic: one node provider, new or existing, with its
// name, kind, authentication, header, sort position and remarks; for an
// existing one its on or off state and its API key, set or cleared. The page
// stays open after the state and key writes and follows the model: an
// untouched form refills from the server copy, an edited one raises the
// conflict (save held until refilled or the copy returns to the base).
//
// The key passes through here only on its way to the one key request: it is
// neither kept, nor logged, nor shown; the records carry only its status.
#pragma once

#include "features/staff/sys_chain/sys_chain_node_editor.h"

namespace zk {

// The fingerprint of a provider's editable fields; its state and key status are not in it.
QString sysChainProviderBasicOf(const SysChainProvider& provider);

struct SysChainProviderDeps {
    SysChainSheetDeps sheet;  // ask, toast, close (closes the page)
    // Opens the key sheet: the stored key's unusable flag and the submit
    // (the key in, true when stored); answers true when the key went in.
    std::function<QCoro::Task<bool>(bool keyInvalid, std::function<QCoro::Task<bool>(QString key)> submit)> keySheet;
};

class SysChainProviderEditor : public QObject {
    Q_OBJECT
public:
    SysChainProviderEditor(SysChainModel* model, std::optional<SysChainProvider> provider, SysChainProviderDeps deps,
                           QObject* parent = nullptr);

    QString name, header, seq, remarks;  // as typed
    const Rx<quint64>& changes() const { return m_changes; }
    SysChainModel* model() const { return m_model; }

    bool creating() const { return !m_provider; }
    const QString& kind() const { return m_kind; }
    const QString& auth() const { return m_auth; }
    bool saving() const { return m_saving; }
    bool toggling() const { return m_toggling; }
    bool keyBusy() const { return m_keyBusy; }
    bool busy() const { return m_saving || m_toggling || m_keyBusy; }
    bool dirty() const { return m_dirty; }
    bool tried() const { return m_tried; }
    bool conflict() const { return m_conflict; }
    bool mayClose() const { return !busy() && !m_dirty; }
    bool headerShown() const;
    // What a save sends as the header.
    QString headerValue() const;

    std::optional<SysChainProvider> live() const;
    std::optional<QString> firstError() const;
    SysChainProviderDraft draft() const;

    void touch();
    void pickKind(const QString& kind);
    void pickAuth(const QString& auth);
    QCoro::Task<bool> save();
    QCoro::Task<bool> toggle(bool on);
    QCoro::Task<bool> setKey();
    QCoro::Task<bool> clearKey();
    // One key request with key (trimmed by the sheet); the key is not kept.
    QCoro::Task<bool> sendKey(QString key);
    QCoro::Task<> leave();
    void onModel();
    void refill();

    void startSave();
    void startToggle(bool on);
    void startSetKey();
    void startClearKey();
    void startLeave();

private:
    void told() { m_changes.set(m_changes.get() + 1); }
    SysChainHold hold(bool* flag);
    void fill(const SysChainProvider& p);

    QPointer<SysChainModel> m_model;
    std::optional<SysChainProvider> m_provider;
    SysChainProviderDeps m_deps;
    QString m_kind = QStringLiteral("alchemy");
    QString m_auth = QStringLiteral("suffix");
    std::optional<QString> m_base;
    bool m_saving = false;
    bool m_toggling = false;
    bool m_keyBusy = false;
    bool m_dirty = false;
    bool m_tried = false;
    bool m_conflict = false;
    bool m_asking = false;
    Rx<quint64> m_changes{0};
};

// The key sheet's logic: the typed key, its error, one submit at a time.
class SysChainKeyEntry : public QObject {
    Q_OBJECT
public:
    using Submit = std::function<QCoro::Task<bool>(QString key)>;
    SysChainKeyEntry(Submit submit, std::function<void(bool stored)> done, QObject* parent = nullptr);
    ~SysChainKeyEntry() override;

    const Rx<quint64>& changes() const { return m_changes; }
    const QString& typed() const { return m_typed; }
    const std::optional<QString>& error() const { return m_error; }  // a key, untranslated
    bool busy() const { return m_busy; }

    void type(const QString& text);
    QCoro::Task<bool> submit();
    void startSubmit();
    // Overwrites and empties the held text.
    void wipe();

private:
    void told() { m_changes.set(m_changes.get() + 1); }

    Submit m_submit;
    std::function<void(bool)> m_done;
    QString m_typed;
    std::optional<QString> m_error;
    bool m_busy = false;
    Rx<quint64> m_changes{0};
};

}  // namespace zk
