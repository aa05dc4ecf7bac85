// The daily reconciliation list ("/admin/balance_recon"): rows of all, open or
// handled checks, filtered by day, paged by cursor, and a run started behind
// step-up. First-page loads count generations: rows of an older filter never
// mix with newer ones.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/staff/balance_admin/balance_admin_deps.h"

#include <optional>

namespace zk {

class ReconListController : public BaseController {
    Q_OBJECT
public:
    // 0 all, 1 open, 2 handled; the state filter sent is the same number.
    enum Tab { all = 0, openTab = 1, handled = 2 };

    explicit ReconListController(BalanceAdminDeps deps, QObject* parent = nullptr);
    ~ReconListController() override;

    void onInit() override;
    void onClose() override;

    const Rx<int>& tab() const { return m_tab; }
    const Rx<QString>& day() const { return m_day; }
    const Rx<bool>& loading() const { return m_loading; }
    const Rx<bool>& loadedOnce() const { return m_loadedOnce; }
    const Rx<bool>& paging() const { return m_paging; }
    const Rx<bool>& pageError() const { return m_pageError; }
    const Rx<bool>& running() const { return m_running; }
    const Rx<std::optional<QString>>& errorText() const { return m_errorText; }
    const Rx<QList<AdminReconItem>>& rows() const { return m_rows; }
    const QString& next() const { return m_next; }
    const AdminBalanceApi& api() const { return m_api; }

    void selectTab(int tab);
    // Every edit of the day field: a valid date or an empty text becomes the filter.
    void dayEdited(const QString& text);
    // True when the trimmed text has 10 characters that are not a valid date.
    static bool dayInvalid(const QString& text);
    // The calendar: starts at the field's date (else today), 2020-01-01 to today.
    void pickDay() { launch(runPickDay()); }
    // A date the calendar wrote, for the field to show.
    const Rx<QString>& picked() const { return m_picked; }
    void reload() { launch(load()); }
    QCoro::Task<> load();
    // Asked for near the end of the list; starts only when a further page can.
    void loadMore() { launch(morePage()); }
    void retryPage();
    void run() { launch(runRecon()); }
    void openDetail(const AdminReconItem& item) const;
    void openAccount() const;
    void leave() const;
    QDate today() const;

protected:
    void retranslate() override;

private:
    QCoro::Task<> morePage();
    QCoro::Task<> runRecon();
    QCoro::Task<> runPickDay();
    QList<AdminReconItem> shown(QList<AdminReconItem> items) const;

    BalanceAdminDeps m_deps;
    AdminBalanceApi m_api;
    Rx<int> m_tab{0};
    Rx<QString> m_day;
    Rx<QString> m_picked;
    QString m_input;
    Rx<bool> m_loading{true};
    Rx<bool> m_loadedOnce{false};
    Rx<bool> m_paging{false};
    Rx<bool> m_pageError{false};
    Rx<bool> m_running{false};
    Rx<std::optional<QString>> m_errorText;
    Rx<QList<AdminReconItem>> m_rows;
    QString m_next;
    quint64 m_generation = 0;
};

// One run's summary and rows, pushed from the list with its client.
class ReconDetailController : public BaseController {
    Q_OBJECT
public:
    ReconDetailController(QString runid, AdminBalanceApi api, QObject* parent = nullptr);
    ~ReconDetailController() override;

    void onInit() override;
    void onClose() override;

    const QString& runid() const { return m_runid; }
    const Rx<std::optional<AdminReconDetail>>& detail() const { return m_detail; }
    const Rx<std::optional<QString>>& errorText() const { return m_errorText; }
    void reload() { launch(load()); }
    QCoro::Task<> load();

private:
    QString m_runid;
    AdminBalanceApi m_api;
    Rx<std::optional<AdminReconDetail>> m_detail;
    Rx<std::optional<QString>> m_errorText;
    quint64 m_generation = 0;
};

}  // namespace zk
