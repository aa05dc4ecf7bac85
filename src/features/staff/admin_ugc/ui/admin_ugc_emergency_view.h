// The emergency takedown console: its bar, the no-role placeholder, and the
// tabs the roles open (the takedown pane made on first selection and kept,
// the evidence pane made on each selection and dropped when left); and the
// takedown pane: the form, the result card, the job cards and the job query.
// Server and user texts are plain text.
#pragma once

#include "core/rx.h"
#include "features/staff/admin_ugc/admin_ugc_emergency_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace zk {

class AppLifecycle;
class AppSwitch;
class AppTabStrip;
class AppTextField;
template <typename T>
class AppSelectField;

struct AdminUgcEmergencyViewArgs {
    std::shared_ptr<AdminUgcApi> api;  // required
    QList<int> roles;
    QString postIds;  // pre-fills the post-id field
    AdminUgcEmergencyPorts ports;
    AppLifecycle* lifecycle = nullptr;  // none: the app counts as in front
    // The evidence tab's pane over the client; none leaves the tab an empty box.
    std::function<QWidget*(std::shared_ptr<AdminUgcApi> api, QWidget* parent)> evidencePane;
    // The bar's back.
    std::function<void()> back;
};

// The tabs the roles open, in order: "emergency", then "evidence".
QStringList adminUgcEmergencyTabs(const QList<int>& roles);

class AdminUgcEmergencyPane : public QWidget {
    Q_OBJECT
public:
    AdminUgcEmergencyPane(AdminUgcEmergencyController* controller, AppLifecycle* lifecycle, QWidget* parent = nullptr);
    ~AdminUgcEmergencyPane() override;
    AdminUgcEmergencyController* controller() const { return m_c; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncCover();
    QWidget* buildForm();
    QWidget* buildQuery();
    void sync();
    void syncTypes();
    void rebuildJobs();
    void rebuildResult();
    QWidget* jobCard(const AdminUgcJobEntry& entry);

    QPointer<AdminUgcEmergencyController> m_c;
    QVBoxLayout* m_failBox = nullptr;
    AppSelectField<QString>* m_mode = nullptr;
    QWidget* m_postBox = nullptr;
    QWidget* m_targetBox = nullptr;
    QWidget* m_authorBox = nullptr;
    AppTextField* m_ids = nullptr;
    QLabel* m_idsCount = nullptr;
    AppSwitch* m_replies = nullptr;
    QVBoxLayout* m_typesState = nullptr;
    QWidget* m_choices = nullptr;
    AppSelectField<int>* m_type = nullptr;
    AppTextField* m_sn = nullptr;
    AppTextField* m_reason = nullptr;
    QLabel* m_reasonCount = nullptr;
    QPushButton* m_submit = nullptr;
    QWidget* m_spinner = nullptr;
    QVBoxLayout* m_resultBox = nullptr;
    QVBoxLayout* m_jobsBox = nullptr;
    AppTextField* m_jobId = nullptr;
    QPushButton* m_query = nullptr;
    int m_typesShown = -1;  // which types state the target box shows
    bool m_gateShown = true;
    QPointer<QWidget> m_plainHost;  // the window's layer of pages pushed over the routed ones
};

class AdminUgcEmergencyView : public QWidget {
    Q_OBJECT
public:
    explicit AdminUgcEmergencyView(AdminUgcEmergencyViewArgs args, QWidget* parent = nullptr);
    const QStringList& tabs() const { return m_tabs; }
    int tab() const { return m_tab; }
    // The takedown pane once built.
    AdminUgcEmergencyPane* pane() const { return m_pane; }
    void select(int tab);

private:
    AdminUgcEmergencyViewArgs m_args;
    Rx<QString> m_title;
    QStringList m_tabs;
    int m_tab = 0;
    AppTabStrip* m_strip = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPointer<AdminUgcEmergencyPane> m_pane;
    QPointer<QWidget> m_evidence;
};

}  // namespace zk
