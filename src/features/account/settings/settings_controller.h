// The settings hub ("/main/settings", the "/main" shell's default page): the
// account, security and device rows with their marks from the active session
// record, the anti-phishing reminder, logout and the account's deletion with
// its three questions (confirm, the wallet warning, the waiting period).
#pragma once

#include "core/controller/base_controller.h"
#include "features/account/settings/account_settings_deps.h"

#include <memory>

namespace zk {

// The marks the rows read when their group is built.
struct HubMarks {
    bool hasProfile = false;
    bool hasPwd = false;
    bool hasTrade = false;
    bool hasKyc = false;
    bool hasDeviceSign = false;
    bool operator==(const HubMarks&) const = default;
};

class SettingsController : public BaseController {
    Q_OBJECT
public:
    explicit SettingsController(AccountSettingsDeps deps, QObject* parent = nullptr);
    ~SettingsController() override;

    void onInit() override;
    void onReady() override;

    const Rx<bool>& hasEmail() const { return m_hasEmail; }
    const Rx<bool>& hasMobile() const { return m_hasMobile; }
    const Rx<bool>& hasTotp() const { return m_hasTotp; }
    const Rx<bool>& hasAntiPhish() const { return m_hasAntiPhish; }
    const Rx<bool>& hasUname() const { return m_hasUname; }
    const Rx<bool>& deleting() const { return m_deleting; }
    int deleteMonths() const { return m_deleteMonths; }
    HubMarks marks() const;
    // The marks as last read (refreshBindState): the rows follow a change.
    const Rx<HubMarks>& shownMarks() const { return m_marks; }
    // The address-book row ("shop_preview") and the entity row ("entity").
    bool showAddressBook() const;
    bool showEntity() const;

    // Reads the five flags from the active session record again.
    void refreshBindState();
    // Intents of the rows and buttons.
    void open(RouteId id);
    void onOpenBind(RouteId id) { open(id); }
    void openUsername();
    void openAntiPhish();
    // A page that sets what a mark shows: the marks are read again on its return.
    void openMarked(RouteId id);
    void logout();
    void deleteAccount();

    QCoro::Task<> openAndRefresh(RouteId id);
    // Reads "/user/my" into the session record, then the flags again.
    QCoro::Task<> refreshFromServer();
    QCoro::Task<> deleteAccountTask();
    QCoro::Task<> logoutTask();

private:
    // What ends an accepted deletion: the notice with n months, then the removal of sn.
    struct DeletionEnd {
        QString sn;
        int months = 0;
        std::function<QCoro::Task<>(QString, QString)> notice;
        std::function<QCoro::Task<>(QString)> remove;
    };
    DeletionEnd deletionEnd() const;
    // The deletion's request and, when the server asks, its step-up.
    QCoro::Task<> deleteSteps(int months);
    static QCoro::Task<> finishDeletion(DeletionEnd end);

    std::unique_ptr<AccountPageContext> m_ctx;
    Rx<bool> m_hasEmail{false};
    Rx<bool> m_hasMobile{false};
    Rx<bool> m_hasTotp{false};
    Rx<bool> m_hasAntiPhish{false};
    Rx<bool> m_hasUname{false};
    Rx<HubMarks> m_marks;
    int m_deleteMonths = 0;
    Rx<bool> m_deleting{false};
};

}  // namespace zk
