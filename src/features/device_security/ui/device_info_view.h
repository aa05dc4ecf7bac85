// The device and security page: the account header, a tab bar and four tab
// pages (approvals, active sessions, trusted devices with the trust claim and
// passkeys, device history), each rebuilt from its controller's state.
//
// Object names: "device_info_view", "settings_header_sn", "device_tab_bar",
// "device_tab_approval_count"; per tab "device_tab_page_<n>" with
// "device_tab_busy_<n>" and "device_tab_body_<n>". Approvals: cards
// "device_approval_<id>" with "device_approve_<id>", "device_reject_<id>",
// "approval_expire_<id>"; "device_approval_need_trusted", "device_no_approval".
// Sessions: "device_session_card", rows "device_session_<type>",
// "device_current_badge", "device_no_active". Trusted: "device_trusted_hint",
// "device_trusted_card", rows "device_trusted_<id>", "device_untrust_<id>",
// "device_no_trusted", "device_claim_card", "device_claim_button",
// "device_claim_pending", "device_claim_cancel". Passkeys:
// "device_passkey_section", "device_passkey_unsupported", "device_passkey_card",
// rows "device_passkey_<id>" with "device_passkey_delete_<id>", "passkey_none",
// "device_passkey_add". History: "device_record_card", rows
// "device_record_<id>", "device_primary_badge", "device_no_record".
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTabBar;
class QTimer;
class QVBoxLayout;

namespace zk {

class AppFormBody;
class DeviceInfoController;

class DeviceInfoView : public QWidget {
    Q_OBJECT
public:
    explicit DeviceInfoView(DeviceInfoController* controller, QWidget* parent = nullptr);
    ~DeviceInfoView() override;

    // The page and its dialogs draw their glyphs a little finer than the kit's default.
    static constexpr qreal kGlyphPen = 1.8;

    // The value key of an approval's card.
    static QString approvalCardKey(const QString& id) { return QStringLiteral("device_approval_") + id; }

    DeviceInfoController* controller() const;
    QTabBar* tabBar() const { return m_tabBar; }

protected:
    // Covered by another page: the approval timers stop until it shows again.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct TabPage {
        QWidget* busy = nullptr;
        AppFormBody* body = nullptr;
        QVBoxLayout* box = nullptr;
        QTimer* busyDelay = nullptr;
    };

    QWidget* buildHeader();
    TabPage buildTabPage(int index);
    void setBusy(TabPage& tab, bool busy);
    static void clear(QVBoxLayout* box);

    void onTabIndex(int index);
    void onApprovalsChanged();
    void rebuildApprovals();
    void updateExpiries();
    void updateCountBadge();
    void rebuildSessions();
    void rebuildTrusted();
    void rebuildRecords();

    QWidget* approvalCard(int index);
    QWidget* claimSection();
    QWidget* passkeySection();

    QPointer<DeviceInfoController> m_controller;
    QTabBar* m_tabBar = nullptr;
    QLabel* m_countBadge = nullptr;
    QStackedWidget* m_stack = nullptr;
    QList<TabPage> m_tabs;
    QHash<QString, QPointer<QLabel>> m_expiries;
    QString m_approvalShape;
    bool m_shownOnce = false;
    bool m_hidden = false;
};

}  // namespace zk
