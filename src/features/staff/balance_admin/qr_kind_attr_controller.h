// The attributes of one QR kind as staff edit them: its currencies, prefixes
// (one per line) and pattern. Saved only when the kind is known to the
// server and every rule holds; leaving with changes asks first. The
// dictionary editor opens it through a QrKindAttrOpener and gets true after a
// save, false when changes were discarded, none when nothing changed.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/staff/balance_admin/balance_admin_deps.h"

#include <optional>

namespace zk {

// Opens the page of a kind (its code and display name) and completes with its result.
using QrKindAttrOpener = std::function<QCoro::Task<std::optional<bool>>(qint64 itemid, QString name)>;

class QrKindAttrController : public BaseController {
    Q_OBJECT
public:
    QrKindAttrController(BalanceAdminDeps deps, qint64 itemid, QString name, QObject* parent = nullptr);
    ~QrKindAttrController() override;

    void onInit() override;
    void onClose() override;

    qint64 itemid() const { return m_itemid; }
    const Rx<bool>& loading() const { return m_loading; }
    const Rx<bool>& saving() const { return m_saving; }
    const Rx<bool>& dirty() const { return m_dirty; }
    const Rx<bool>& tried() const { return m_tried; }
    const Rx<bool>& found() const { return m_found; }
    const Rx<std::optional<QString>>& errorText() const { return m_errorText; }
    const Rx<QString>& prefixText() const { return m_prefixText; }
    const Rx<QString>& patternText() const { return m_patternText; }
    const Rx<QStringList>& currencies() const { return m_currencies; }

    void setPrefixText(const QString& text);
    void setPatternText(const QString& text);
    void setCurrencies(const QStringList& codes);
    // Errors shown once a save was tried (the currency error at once).
    std::optional<QString> prefixError() const;
    std::optional<QString> patternError() const;
    std::optional<QString> currencyError() const;
    bool canSave() const;

    void reload() { launch(load()); }
    QCoro::Task<> load();
    void save() { launch(runSave()); }
    // Back: closes at once without changes; with changes asks, then closes with false.
    void leave() { launch(runLeave()); }
    // How the page closes: true saved, false discarded.
    std::function<void(std::optional<bool>)> onDone;

protected:
    void retranslate() override;

private:
    QCoro::Task<> runSave();
    QCoro::Task<> runLeave();
    void touch() { m_dirty.set(true); }

    BalanceAdminDeps m_deps;
    AdminBalanceApi m_api;
    qint64 m_itemid;
    QString m_name;
    Rx<bool> m_loading{true};
    Rx<bool> m_saving{false};
    Rx<bool> m_dirty{false};
    Rx<bool> m_tried{false};
    Rx<bool> m_found{false};
    Rx<std::optional<QString>> m_errorText;
    Rx<QString> m_prefixText;
    Rx<QString> m_patternText;
    Rx<QStringList> m_currencies;
    quint64 m_generation = 0;
};

}  // namespace zk
