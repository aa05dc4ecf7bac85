// The content moderators' console: its tabs and queue filter, the review and
// sample queues that top themselves up, and one post's review with exactly
// the decisions its state and type allow. Every read is numbered, so only the
// newest one lands; a decision runs once per post; "ugc.already_handled" and
// "ugc.gone" count as settled.
#pragma once

#include "core/controller/base_controller.h"
#include "models/staff/admin/admin_ugc_records.h"
#include "models/staff/admin/admin_ugc_rules.h"
#include "repositories/staff/admin/admin_ugc_api.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// The calls the console makes; adminUgcCallsOver binds them to a client.
struct AdminUgcCalls {
    std::function<QCoro::Task<QList<AdminUgcType>>()> types;
    std::function<QCoro::Task<AdminUgcQueuePage>(QString cursor, int form, bool sample, int type)> queue;
    std::function<QCoro::Task<AdminUgcItem>(QString postid)> post;
    std::function<QCoro::Task<WriteOutcome<Json>>(UgcPost post, QString action, bool misleading, QString reason)> judge;
    std::function<QCoro::Task<WriteOutcome<Json>>(UgcPost post, bool on)> pin;
    std::function<QCoro::Task<WriteOutcome<Json>>(UgcPost post, bool on)> feature;
};
// The calls hold the client as long as any of them lives.
AdminUgcCalls adminUgcCallsOver(std::shared_ptr<AdminUgcApi> api);

// What the pages ask of the window.
struct AdminUgcPorts {
    // The reason sheet (a reason required); none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString title)> pickReason;
    // The purge's danger confirmation; true to go on.
    std::function<QCoro::Task<bool>()> confirmPurge;
    // The success toast of a decision.
    std::function<void(QString text)> done;
    // Pushes a post's review page; true when the post was decided there.
    std::function<QCoro::Task<bool>(QString postid, std::optional<QList<AdminUgcType>> types)> openPost;
    // Whether the unit "unit:ugc" is on (the emergency entries).
    std::function<bool()> unitOn;
};

struct AdminUgcFilter;
// The queue filter sheet over context, from the present filter and the loaded types; none when dismissed.
// (The context is the view that asked, a widget.)
using AdminUgcFilterPick = std::function<QCoro::Task<std::optional<AdminUgcFilter>>(
    QObject* context, AdminUgcFilter current, std::optional<QList<AdminUgcType>> types)>;

struct AdminUgcFilter {
    int type = 0;  // 0: all types
    int form = 0;  // 0: all forms
    bool operator==(const AdminUgcFilter&) const = default;
    int active() const { return (type >= 1 ? 1 : 0) + (form > 0 ? 1 : 0); }
    // The part of the queue panes' names that keys them by the filter.
    QString key() const { return QString::number(type) + QLatin1Char('_') + QString::number(form); }
};

// A failure key that locks the page out rather than asking for a retry.
bool adminUgcLockedOut(const QString& key);

class AdminUgcConsoleController : public BaseController {
    Q_OBJECT
public:
    enum Tab { review = 0, sample = 1, reports = 2, typesTab = 3 };

    explicit AdminUgcConsoleController(AdminUgcCalls calls, AdminUgcFilterPick pickFilter = {},
                                       QObject* parent = nullptr);

    int tab() const { return m_tab; }
    bool built(int tab) const { return m_built.contains(tab); }
    const AdminUgcFilter& filter() const { return m_filter; }
    const std::optional<QList<AdminUgcType>>& types() const { return m_types; }
    bool typesFailed() const { return m_typesFailed; }
    const std::optional<AdminUgcError>& typesError() const { return m_typesError; }
    const AdminUgcCalls& calls() const { return m_calls; }

    void select(int tab);
    // A filter that differs from the present one replaces it (the queues start over).
    void setFilter(AdminUgcFilter filter);
    QCoro::Task<> loadTypes();
    void retryTypes();
    // The filter button: the sheet over context, then its filter when it differs.
    QCoro::Task<> chooseFilter(QPointer<QObject> context);
    void openFilter(QObject* context);
    bool filterShown() const { return m_tab == review || m_tab == sample; }

Q_SIGNALS:
    void tabChanged();
    void filterChanged();
    void typesChanged();

private:
    AdminUgcCalls m_calls;
    AdminUgcFilterPick m_pickFilter;
    int m_tab = review;
    QSet<int> m_built{review};
    AdminUgcFilter m_filter;
    std::optional<QList<AdminUgcType>> m_types;
    bool m_typesFailed = false;
    std::optional<AdminUgcError> m_typesError;
};

class AdminUgcQueueModel : public BaseController {
    Q_OBJECT
public:
    static constexpr int kTopUpBelow = 5;
    static constexpr int kLoadMoreWithin = 400;  // pixels from the end of the list

    AdminUgcQueueModel(AdminUgcCalls calls, AdminUgcPorts ports, bool sample, AdminUgcFilter filter,
                       std::optional<QList<AdminUgcType>> types, QObject* parent = nullptr);

    bool sample() const { return m_sample; }
    // "admin_ugc_sample" or "admin_ugc_review": the start of the pane's names.
    QString prefix() const;
    const QList<AdminUgcItem>& items() const { return m_items; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool ended() const { return m_ended; }
    const std::optional<AdminUgcError>& error() const { return m_error; }
    bool busy(const QString& postid) const { return m_busy.contains(postid); }

    QCoro::Task<> load(bool reset = false);
    // A quick decision of a card: "approve", "reject" (review) or "remove" (sample).
    QCoro::Task<> act(AdminUgcItem item, QString action, bool misleading = false);
    QCoro::Task<> open(AdminUgcItem item);
    void remove(const QString& postid);

    // The view's intents.
    void refresh();
    void retry();  // the next page when posts are shown, else a fresh start
    void scrolled(int remaining);
    void pass(const AdminUgcItem& item);
    void decline(const AdminUgcItem& item);  // reject, or remove in the sample queue
    void markMisleading(const AdminUgcItem& item);
    void tap(const AdminUgcItem& item);

Q_SIGNALS:
    void changed();

private:
    AdminUgcCalls m_calls;
    AdminUgcPorts m_ports;
    bool m_sample;
    AdminUgcFilter m_filter;
    std::optional<QList<AdminUgcType>> m_types;
    QList<AdminUgcItem> m_items;
    QString m_cursor;
    bool m_loading = false;
    bool m_failed = false;
    bool m_ended = false;
    std::optional<AdminUgcError> m_error;
    int m_generation = 0;
    QSet<QString> m_busy;
};

class AdminUgcPostModel : public BaseController {
    Q_OBJECT
public:
    AdminUgcPostModel(AdminUgcCalls calls, AdminUgcPorts ports, QString postid,
                      std::optional<QList<AdminUgcType>> types, QObject* parent = nullptr);

    const QString& postid() const { return m_postid; }
    const std::optional<AdminUgcItem>& item() const { return m_item; }
    const std::optional<QList<AdminUgcType>>& types() const { return m_types; }
    bool failed() const { return m_failed; }
    bool busy() const { return m_busy; }
    // A judgement went through, or the post had been handled meanwhile: the page's result.
    bool changed() const { return m_changed; }
    const std::optional<AdminUgcError>& error() const { return m_error; }
    // The post's type among the loaded ones; none without it.
    const AdminUgcType* type() const;
    QList<AdminUgcAction> actions() const;
    bool emergencyOffered() const;
    bool mayLeave() const { return !m_busy; }

    QCoro::Task<> load();
    QCoro::Task<> decide(AdminUgcAction action);

    // The view's intents.
    void retry();
    void run(const AdminUgcAction& action);

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<> finish(WriteOutcome<Json> outcome, bool judged);

    AdminUgcCalls m_calls;
    AdminUgcPorts m_ports;
    QString m_postid;
    std::optional<AdminUgcItem> m_item;
    std::optional<QList<AdminUgcType>> m_types;
    bool m_failed = false;
    bool m_busy = false;
    bool m_changed = false;
    std::optional<AdminUgcError> m_error;
    int m_generation = 0;
};

}  // namespace zk
