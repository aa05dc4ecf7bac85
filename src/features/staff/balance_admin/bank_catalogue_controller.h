// The staff bank catalogue: the list (filtered by country, reloaded after
// every edit page) and the edit page of one bank. Saves and state switches go
// through the staff step-up; the enabled state is switched on its own, at once.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/staff/balance_admin/balance_admin_deps.h"
#include "widgets/text_input_formatter.h"

#include <QByteArray>

#include <optional>

namespace zk {

class BankListController : public BaseController {
    Q_OBJECT
public:
    explicit BankListController(BalanceAdminDeps deps, QObject* parent = nullptr);
    ~BankListController() override;

    void onInit() override;
    void onClose() override;

    const Rx<QString>& country() const { return m_country; }
    const Rx<bool>& loading() const { return m_loading; }
    const Rx<std::optional<QString>>& errorText() const { return m_errorText; }
    const Rx<QList<AdminBank>>& rows() const { return m_rows; }
    const AdminBalanceApi& api() const { return m_api; }

    // A new filter ("" for every country): the rows empty and load again.
    void filter(const QString& country);
    void reload() { launch(load()); }
    QCoro::Task<> load();
    // The edit page of a bank, or of a new one in the filter's country.
    void open(std::optional<AdminBank> bank) { launch(runOpen(std::move(bank))); }
    void leave() const;

protected:
    void retranslate() override;

private:
    QCoro::Task<> runOpen(std::optional<AdminBank> bank);

    BalanceAdminDeps m_deps;
    AdminBalanceApi m_api;
    Rx<QString> m_country;
    Rx<bool> m_loading{true};
    Rx<std::optional<QString>> m_errorText;
    Rx<QList<AdminBank>> m_rows;
    quint64 m_generation = 0;
};

class BankEditController : public BaseController {
    Q_OBJECT
public:
    BankEditController(BalanceAdminDeps deps, std::optional<AdminBank> bank, AdminBalanceApi api, QString country,
                       QObject* parent = nullptr);
    ~BankEditController() override;

    void onInit() override;

    bool creating() const { return !m_bank.has_value(); }
    const std::optional<AdminBank>& bank() const { return m_bank; }
    const Rx<QString>& country() const { return m_country; }
    const Rx<QString>& name() const { return m_name; }
    const Rx<QString>& nameEn() const { return m_nameEn; }
    const Rx<QString>& code() const { return m_code; }
    const Rx<QString>& seq() const { return m_seq; }
    const Rx<bool>& on() const { return m_on; }
    const Rx<bool>& saving() const { return m_saving; }
    const Rx<bool>& switching() const { return m_switching; }
    const Rx<bool>& logoBusy() const { return m_logoBusy; }
    const Rx<bool>& dirty() const { return m_dirty; }
    const Rx<bool>& tried() const { return m_tried; }
    bool changed() const { return m_changed; }
    // None: unchanged; "": cleared; else the uploaded file's key.
    const Rx<std::optional<QString>>& newLogo() const { return m_newLogo; }
    const Rx<QByteArray>& pickedBytes() const { return m_picked; }
    bool hasLogo() const;
    bool busy() const { return m_saving() || m_switching() || m_logoBusy(); }

    // The code field's formatter: capitals and digits, at most 11.
    static TextInputFormatter codeFormatter();

    void setCountry(const QString& country);
    void setName(const QString& text);
    void setNameEn(const QString& text);
    void setCode(const QString& text);
    void setSeq(const QString& text);

    // Translated errors, shown once a save was tried.
    std::optional<QString> countryError() const;
    std::optional<QString> nameError() const;
    std::optional<QString> nameEnError() const;
    std::optional<QString> codeError() const;
    std::optional<QString> seqError() const;

    void save() { launch(runSave()); }
    void toggle(bool value) { launch(runToggle(value)); }
    void pickLogo() { launch(runPickLogo()); }
    void clearLogo();
    // Back: at once without edits; with edits asks first. Closes with changed.
    void leave() { launch(runLeave()); }
    // How the page closes: true when something changed on the server.
    std::function<void(bool)> onDone;

protected:
    void retranslate() override;

private:
    QCoro::Task<> runSave();
    QCoro::Task<> runToggle(bool value);
    QCoro::Task<> runPickLogo();
    QCoro::Task<> runLeave();
    void touch() { m_dirty.set(true); }
    void logFailure(const char* what, const std::exception& error) const;
    // Tells a write's failure to the log while this page lives.
    std::function<void(const std::exception&)> logged(const char* what);

    BalanceAdminDeps m_deps;
    std::optional<AdminBank> m_bank;
    AdminBalanceApi m_api;
    Rx<QString> m_country;
    Rx<QString> m_name;
    Rx<QString> m_nameEn;
    Rx<QString> m_code;
    Rx<QString> m_seq;
    Rx<bool> m_on{true};
    Rx<bool> m_saving{false};
    Rx<bool> m_switching{false};
    Rx<bool> m_logoBusy{false};
    Rx<bool> m_dirty{false};
    Rx<bool> m_tried{false};
    bool m_changed = false;
    Rx<std::optional<QString>> m_newLogo;
    Rx<QByteArray> m_picked;
};

}  // namespace zk
