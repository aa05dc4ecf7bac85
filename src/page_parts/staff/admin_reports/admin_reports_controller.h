// The user reports awaiting a decision, one group per target: uphold or
// dismiss each with a reason through the staff step-up, each row once at a
// time. A group another admin decided counts as done; one this admin may not
// decide turns into its denied copy in place. Evidence links are outside
// input: only a web address opens, and only after a question showing it whole.
#pragma once

#include "core/controller/base_controller.h"
#include "models/content/news/news_records.h"
#include "page_parts/staff/kit/admin_paged_state.h"
#include "services/account/step_up/staff_step_up.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AdminRepository;

struct AdminReportsDeps {
    AdminRepository* repository = nullptr;
    // stepUpWrite over the staff's repository and dialog.
    StaffStepUpWrite stepUp;
    // The reason sheet (reason not required); none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString title, QStringList presets)> pickReason;
    // The question before an address leaves the app; true to open it.
    std::function<QCoro::Task<bool>(QString url)> confirmOpen;
    std::function<QCoro::Task<bool>(QString url)> openUrl;
    // Whether a reported post can be opened now (the UGC unit on and its page there).
    std::function<bool()> postsOpen;
    // The post's moderation page; true when the post was judged or changed there.
    std::function<QCoro::Task<bool>(QString postid)> openPost;
};

class AdminReportsController : public BaseController {
    Q_OBJECT
public:
    explicit AdminReportsController(AdminReportsDeps deps, QObject* parent = nullptr);

    static QString keyOf(const ReportGroup& group);
    const std::shared_ptr<AdminPagedState<ReportGroup>>& paged() const { return m_paged; }
    bool deciding(const QString& key) const { return m_deciding.contains(key); }
    bool postsOpen() const { return m_deps.postsOpen && m_deps.openPost && m_deps.postsOpen(); }
    // The group as the list holds it now (after a denial, its denied copy).
    std::optional<ReportGroup> group(const QString& key) const;

    // True when the row went (decided here, or already by another admin).
    QCoro::Task<bool> decide(ReportGroup group, bool upheld);
    QCoro::Task<bool> openLink(QString url);
    // Opens a reported post; the list starts over when the post changed there.
    QCoro::Task<bool> openPost(ReportGroup group);
    // The row's intents.
    void uphold(ReportGroup group) { launchDecide(std::move(group), true); }
    void dismiss(ReportGroup group) { launchDecide(std::move(group), false); }
    void open(QString url);
    void tap(ReportGroup group);

Q_SIGNALS:
    // A row's group was replaced (its denied copy) or its decision started or ended.
    void rowChanged(const QString& key);

private:
    void launchDecide(ReportGroup group, bool upheld);
    AdminReportsDeps m_deps;
    std::shared_ptr<AdminPagedState<ReportGroup>> m_paged;
    QSet<QString> m_deciding;
};

}  // namespace zk
