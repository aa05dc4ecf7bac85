// The system notices and announcements staff write: one paged list per kind
// (switched on and off in place, deleted after a question) and the editor of
// one notice, whose save the list follows by starting over.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/staff/admin/admin_notice.h"
#include "page_parts/staff/kit/admin_paged_state.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AdminRepository;
class AdminNoticeEditController;

struct AdminNoticeDeps {
    AdminRepository* repository = nullptr;
    // The delete question for a kind; true when confirmed.
    std::function<QCoro::Task<bool>(int kind)> confirmDelete;
    // Pushes the editor; true when it saved.
    std::function<QCoro::Task<bool>(int kind, std::optional<AdminNotice> notice)> edit;
};

class AdminNoticeController : public BaseController {
    Q_OBJECT
public:
    explicit AdminNoticeController(AdminNoticeDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    // Tab 0 holds the announcements (kind 2), tab 1 the system notices (kind 1).
    static int kindOfTab(int tab) { return tab == 0 ? AdminNotice::kAnnouncement : AdminNotice::kSystem; }
    static QString keyOf(const AdminNotice& n) { return QString::number(n.noticeid); }
    const Rx<int>& tab() const { return m_tab; }
    void setTab(int tab);
    // The kind's list, made on first use; a save in the editor makes a new one.
    std::shared_ptr<AdminPagedState<AdminNotice>> list(int kind);
    // Bumped when a kind's list was made anew.
    const Rx<int>& generation() const { return m_generation; }

    // On success the row shows the new state; on a failure it stays as it was.
    QCoro::Task<bool> setOn(int kind, AdminNotice notice, bool on);
    // After the question; true when the row went.
    QCoro::Task<bool> remove(int kind, AdminNotice notice);
    QCoro::Task<> edit(int kind, std::optional<AdminNotice> notice);
    // The row's intents: done tells the switch whether the server took it.
    void toggle(int kind, AdminNotice notice, bool on, std::function<void(bool ok)> done);
    void removeRow(int kind, AdminNotice notice);

private:
    AdminNoticeDeps m_deps;
    Rx<int> m_tab{0};
    Rx<int> m_generation{0};
    std::shared_ptr<AdminPagedState<AdminNotice>> m_lists[2];
};

struct AdminNoticeEditDeps {
    AdminRepository* repository = nullptr;
    int kind = AdminNotice::kSystem;
    std::optional<AdminNotice> notice;  // none: a new one
    QString appLang;
    std::function<QDateTime()> now;
    // The date-time pick from an initial time within [min, max]; none when left.
    std::function<QCoro::Task<std::optional<QDateTime>>(QString title, QDateTime initial, QDateTime min, QDateTime max)>
        pickTime;
    // Closes the page with the result.
    std::function<void(bool saved)> close;
    // Whether a changed draft may go; none: it may not.
    std::function<QCoro::Task<bool>()> confirmDiscard;
};

class AdminNoticeEditController : public BaseController {
    Q_OBJECT
public:
    explicit AdminNoticeEditController(AdminNoticeEditDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    int kind() const { return m_deps.kind; }
    bool isNew() const { return !m_deps.notice; }
    const AdminNoticeDraft& draft() const { return m_draft; }
    // Bumped on every change the page shows.
    const Rx<int>& changed() const { return m_changed; }
    bool saving() const { return m_saving; }
    bool maySave() const { return !m_saving && !m_draft.title.trimmed().isEmpty(); }
    // The draft differs from what the page opened with.
    bool dirty() const;

    void setLang(QString lang);
    void setTitleText(QString text);
    void setBody(QString text);
    void setLevel(qint64 level);
    void clearExpire();
    QCoro::Task<> pick(bool publish);
    QCoro::Task<> save();
    // Back: nothing while saving, closes a clean draft, asks before a changed one goes.
    QCoro::Task<> leave();
    void leaveNow() { launch(leave()); }

private:
    void bump();
    AdminNoticeEditDeps m_deps;
    AdminNoticeDraft m_draft;
    AdminNoticeDraft m_opened;
    bool m_asking = false;
    Rx<int> m_changed{0};
    bool m_saving = false;
};

}  // namespace zk
