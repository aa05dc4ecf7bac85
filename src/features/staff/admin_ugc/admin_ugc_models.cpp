/*
 * Drives the moderators' console, its queues and the review page of one post, all over the same
 * kind of AdminUgcCalls. The console holds the filter and the loaded types; a queue pages through
 * posts by cursor and drops a post once a decision on it is settled; the post model reloads after
 * a decision so that its actions follow the server's state. Window work such as the reason sheet
 * goes through AdminUgcPorts. Coroutines check a QPointer and isClosed after a wait before they
 * touch members, because the page may close meanwhile.
 */
#include "features/staff/admin_ugc/admin_ugc_models.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

// api must not be null, since the lambdas call through it unchecked. None is a coroutine itself;
// they hand back the client's own task.
AdminUgcCalls adminUgcCallsOver(std::shared_ptr<AdminUgcApi> api) {
    AdminUgcCalls c;
    c.types = [api] { return api->types(); };
    c.queue = [api](QString cursor, int form, bool sample, int type) {
        return api->queue(std::move(cursor), form, sample, type);
    };
    c.post = [api](QString postid) { return api->post(std::move(postid)); };
    c.judge = [api](UgcPost post, QString action, bool misleading, QString reason) {
        return api->judge(std::move(post), std::move(action), misleading, std::move(reason));
    };
    c.pin = [api](UgcPost post, bool on) { return api->pin(std::move(post), on); };
    c.feature = [api](UgcPost post, bool on) { return api->feature(std::move(post), on); };
    return c;
}

bool adminUgcLockedOut(const QString& key) {
    return key == QLatin1String("system.permission_denied") || key == QLatin1String("ugc.not_allowed");
}

namespace admin_ugc_models_detail {

// True when the post needs no further decision: this one went through, or the refusal says it was
// handled or is gone. A left or unknown outcome yields an empty key and so false.
bool settled(const WriteOutcome<Json>& outcome) {
    if (outcome.isDone()) return true;
    const QString key = outcome.isRefused() ? outcome.failure().key() : QString();
    return key == QLatin1String("ugc.already_handled") || key == QLatin1String("ugc.gone");
}

}  // namespace admin_ugc_models_detail

// ---- the console

AdminUgcConsoleController::AdminUgcConsoleController(AdminUgcCalls calls, AdminUgcFilterPick pickFilter,
                                                     QObject* parent)
    : BaseController(parent), m_calls(std::move(calls)), m_pickFilter(std::move(pickFilter)) {}

QCoro::Task<> AdminUgcConsoleController::chooseFilter(QPointer<QObject> context) {
    if (!m_pickFilter) co_return;
    QPointer<AdminUgcConsoleController> self(this);
    // context.data() is null if the asking view is already gone, where a plain pointer would
    // dangle.
    const std::optional<AdminUgcFilter> picked = co_await m_pickFilter(context.data(), m_filter, m_types);
    if (!self || isClosed() || !picked) co_return;
    setFilter(*picked);
}

void AdminUgcConsoleController::openFilter(QObject* context) { launch(chooseFilter(context)); }

void AdminUgcConsoleController::select(int tab) {
    // Tabs run from 0 to 3, so -1 or 4 is ignored. m_built only grows: a tab once selected stays
    // built, and review is in it from the start.
    if (tab < review || tab > typesTab || tab == m_tab) return;
    m_tab = tab;
    m_built.insert(tab);
    Q_EMIT tabChanged();
}

void AdminUgcConsoleController::setFilter(AdminUgcFilter filter) {
    if (filter == m_filter) return;
    m_filter = filter;
    Q_EMIT filterChanged();
}

QCoro::Task<> AdminUgcConsoleController::loadTypes() {
    QPointer<AdminUgcConsoleController> self(this);
    m_typesFailed = false;
    Q_EMIT typesChanged();
    std::optional<QList<AdminUgcType>> types;
    std::optional<AdminUgcError> error;
    try {
        types = co_await m_calls.types();
    } catch (const AdminUgcError& e) {
        error = e;
    }
    if (!self || isClosed()) co_return;
    // A failed reload keeps the list of an earlier success, so m_types may be set while
    // m_typesFailed is true.
    if (types) {
        m_types = std::move(types);
        m_typesError.reset();
    } else {
        m_typesFailed = true;
        m_typesError = std::move(error);
    }
    Q_EMIT typesChanged();
}

void AdminUgcConsoleController::retryTypes() { launch(loadTypes()); }

// ---- the queues

AdminUgcQueueModel::AdminUgcQueueModel(AdminUgcCalls calls, AdminUgcPorts ports, bool sample, AdminUgcFilter filter,
                                       std::optional<QList<AdminUgcType>> types, QObject* parent)
    : BaseController(parent),
      m_calls(std::move(calls)),
      m_ports(std::move(ports)),
      m_sample(sample),
      m_filter(filter),
      m_types(std::move(types)) {}

QString AdminUgcQueueModel::prefix() const {
    return m_sample ? QStringLiteral("admin_ugc_sample") : QStringLiteral("admin_ugc_review");
}

// Fetches the next page, or with reset the first one. A plain load gives way to one in flight; a
// reset overtakes it by raising the generation. With generation 1 waiting, a refresh makes it 2,
// and the reply to 1 is dropped on arrival.
QCoro::Task<> AdminUgcQueueModel::load(bool reset) {
    if (m_loading && !reset) co_return;
    if (!reset && m_ended) co_return;
    if (reset) ++m_generation;
    const int generation = m_generation;
    QPointer<AdminUgcQueueModel> self(this);
    m_loading = true;
    m_failed = false;
    Q_EMIT changed();
    const QString cursor = reset ? QString() : m_cursor;
    std::optional<AdminUgcQueuePage> page;
    std::optional<AdminUgcError> error;
    try {
        page = co_await m_calls.queue(cursor, m_filter.form, m_sample, m_filter.type);
    } catch (const AdminUgcError& e) {
        error = e;
    }
    // An overtaken load returns without clearing m_loading, which by now belongs to the newer one.
    if (!self || isClosed() || generation != m_generation) co_return;
    m_loading = false;
    if (page) {
        // The old posts stay until the fresh page is in, so a failed reset keeps them on screen.
        if (reset) m_items.clear();
        // A page may repeat posts already listed. With a and b shown, a page of b and c appends c
        // alone; a repeat within the page is skipped too, as each id is noted when added.
        QSet<QString> shown;
        for (const AdminUgcItem& i : m_items) shown.insert(i.post.postid);
        for (const AdminUgcItem& i : page->items) {
            if (shown.contains(i.post.postid)) continue;
            shown.insert(i.post.postid);
            m_items.append(i);
        }
        m_cursor = page->cursor;
        // An empty cursor marks the last page; plain loads then return at once until a reset
        // brings a new cursor.
        m_ended = page->cursor.isEmpty();
    } else {
        m_failed = true;
        m_error = std::move(error);
    }
    Q_EMIT changed();
}

void AdminUgcQueueModel::remove(const QString& postid) {
    m_items.removeIf([&postid](const AdminUgcItem& i) { return i.post.postid == postid; });
    Q_EMIT changed();
    // Deciding posts shrinks the list without scrolling, so it refills itself: going from 5 posts
    // to 4 fetches the next page, unless the queue has ended or a load is running.
    if (m_items.size() < kTopUpBelow && !m_ended && !m_loading) launch(load());
}

// Judges one card. m_busy holds ids, so different posts can be decided at the same time while the
// same one isn't sent twice. Reject and remove need a reason and stop when the sheet is dismissed
// or not provided; approve goes out with an empty one.
QCoro::Task<> AdminUgcQueueModel::act(AdminUgcItem item, QString action, bool misleading) {
    const QString postid = item.post.postid;
    if (m_busy.contains(postid)) co_return;
    QPointer<AdminUgcQueueModel> self(this);
    QString reason;
    if (action == QLatin1String("reject") || action == QLatin1String("remove")) {
        if (!m_ports.pickReason) co_return;
        const QString title = zk::tr(action == QLatin1String("reject") ? QStringLiteral("admin_ugc_reject_title")
                                                                        : QStringLiteral("admin_ugc_remove_title"));
        const std::optional<QString> picked = co_await m_ports.pickReason(title);
        if (!self || isClosed() || !picked) co_return;
        // Checked again because the id isn't marked busy while the sheet is open, and another
        // decision on the same post may have started.
        if (m_busy.contains(postid)) co_return;
        reason = *picked;
    }
    m_busy.insert(postid);
    Q_EMIT changed();
    const WriteOutcome<Json> outcome = co_await m_calls.judge(item.post, action, misleading, reason);
    if (!self || isClosed()) co_return;
    m_busy.remove(postid);
    Q_EMIT changed();
    switch (outcome.end()) {
        case WriteEnd::left:
            co_return;
        case WriteEnd::unknown:
            // Sent without an answer: the queue read afresh shows whether it was decided.
            refresh();
            co_return;
        case WriteEnd::done:
            if (m_ports.done) m_ports.done(zk::tr(QStringLiteral("admin_ugc_done")));
            break;
        case WriteEnd::refused:
            break;
    }
    // A refusal for another reason keeps the card, free to be decided again.
    if (admin_ugc_models_detail::settled(outcome)) remove(postid);
}

QCoro::Task<> AdminUgcQueueModel::open(AdminUgcItem item) {
    if (!m_ports.openPost) co_return;
    QPointer<AdminUgcQueueModel> self(this);
    const QString postid = item.post.postid;
    const bool decided = co_await m_ports.openPost(postid, m_types);
    if (!self || isClosed()) co_return;
    if (decided) remove(postid);
}

void AdminUgcQueueModel::refresh() { launch(load(true)); }

void AdminUgcQueueModel::retry() { launch(load(m_items.isEmpty())); }

void AdminUgcQueueModel::scrolled(int remaining) {
    // A negative distance counts as 0. With 399 pixels left a load starts, with 400 it doesn't.
    // After a failure scrolling asks for nothing, or each scroll step would repeat the failing
    // call; the next load started elsewhere clears m_failed.
    if (std::max(remaining, 0) < kLoadMoreWithin && !m_failed) launch(load());
}

void AdminUgcQueueModel::pass(const AdminUgcItem& item) { launch(act(item, QStringLiteral("approve"))); }

void AdminUgcQueueModel::decline(const AdminUgcItem& item) {
    launch(act(item, m_sample ? QStringLiteral("remove") : QStringLiteral("reject")));
}

void AdminUgcQueueModel::markMisleading(const AdminUgcItem& item) {
    launch(act(item, QStringLiteral("approve"), true));
}

void AdminUgcQueueModel::tap(const AdminUgcItem& item) { launch(open(item)); }

// ---- one post

AdminUgcPostModel::AdminUgcPostModel(AdminUgcCalls calls, AdminUgcPorts ports, QString postid,
                                     std::optional<QList<AdminUgcType>> types, QObject* parent)
    : BaseController(parent),
      m_calls(std::move(calls)),
      m_ports(std::move(ports)),
      m_postid(std::move(postid)),
      m_types(std::move(types)) {}

// The pointer leads into m_types and holds until that list is replaced, so callers shouldn't store
// it.
const AdminUgcType* AdminUgcPostModel::type() const {
    if (!m_item || !m_types) return nullptr;
    for (const AdminUgcType& t : *m_types) {
        if (t.code == m_item->post.type) return &t;
    }
    return nullptr;
}

QList<AdminUgcAction> AdminUgcPostModel::actions() const {
    return m_item ? adminUgcPostActions(*m_item, type()) : QList<AdminUgcAction>();
}

bool AdminUgcPostModel::emergencyOffered() const {
    // An unset unitOn counts as off, and nothing is offered before the post has loaded.
    return m_item && m_item->post.state != 8 && m_ports.unitOn && m_ports.unitOn();
}

// Reads the post, then the types if the page has none yet. Each call takes a new generation, so of
// two overlapping loads the later one's post stays, whichever answer comes first.
QCoro::Task<> AdminUgcPostModel::load() {
    QPointer<AdminUgcPostModel> self(this);
    const int generation = ++m_generation;
    m_failed = false;
    Q_EMIT stateChanged();
    std::optional<AdminUgcItem> item;
    std::optional<AdminUgcError> error;
    try {
        item = co_await m_calls.post(m_postid);
    } catch (const AdminUgcError& e) {
        error = e;
    }
    if (!self || isClosed() || generation != m_generation) co_return;
    if (!item) {
        m_failed = true;
        m_error = std::move(error);
        // Without the post, actions() is empty and decide returns at once, so no decision is based
        // on a stale copy.
        m_item.reset();
        Q_EMIT stateChanged();
        co_return;
    }
    m_item = std::move(item);
    m_error.reset();
    Q_EMIT stateChanged();
    if (m_types) co_return;
    try {
        QList<AdminUgcType> types = co_await m_calls.types();
        // The generation isn't compared here: the types don't depend on which read of the post is
        // current.
        if (!self || isClosed()) co_return;
        m_types = std::move(types);
        Q_EMIT stateChanged();
    } catch (const AdminUgcError&) {
        // Without the types the page offers no pin or feature.
    }
}

// Carries out one action. An empty judge means a pin or feature switch, with action.on as the
// wanted value; otherwise judge names the judgement. Purge passes two gates, the confirmation and
// then the reason sheet, and stopping at either sends nothing.
QCoro::Task<> AdminUgcPostModel::decide(AdminUgcAction action) {
    if (m_busy || !m_item) co_return;
    QPointer<AdminUgcPostModel> self(this);
    // Copied, because a load finishing while a sheet is open may replace or reset m_item.
    const UgcPost post = m_item->post;
    if (action.judge.isEmpty()) {
        const bool pin = action.id == QLatin1String("pin") || action.id == QLatin1String("unpin");
        m_busy = true;
        Q_EMIT stateChanged();
        auto call = pin ? m_calls.pin(post, action.on) : m_calls.feature(post, action.on);
        WriteOutcome<Json> outcome = co_await call;
        if (!self || isClosed()) co_return;
        co_await finish(std::move(outcome), false);
        co_return;
    }
    QString reason;
    const QString& judge = action.judge;
    if (judge == QLatin1String("reject") || judge == QLatin1String("remove") || judge == QLatin1String("purge")) {
        if (judge == QLatin1String("purge")) {
            if (!m_ports.confirmPurge) co_return;
            const bool sure = co_await m_ports.confirmPurge();
            if (!self || isClosed() || !sure) co_return;
        }
        if (!m_ports.pickReason) co_return;
        const QString title = zk::tr(judge == QLatin1String("reject") ? QStringLiteral("admin_ugc_reject_title")
                                                                      : QStringLiteral("admin_ugc_remove_title"));
        const std::optional<QString> picked = co_await m_ports.pickReason(title);
        if (!self || isClosed() || !picked) co_return;
        reason = *picked;
    }
    // m_busy wasn't set while the sheets were open, so another action may have begun meanwhile.
    if (m_busy) co_return;
    m_busy = true;
    Q_EMIT stateChanged();
    WriteOutcome<Json> outcome = co_await m_calls.judge(post, judge, action.misleading, reason);
    if (!self || isClosed()) co_return;
    co_await finish(std::move(outcome), true);
}

// Frees the page, notes in m_changed whether the queue should drop the post, and reloads. judged
// is false for pin and feature, whose success leaves m_changed as it was. A left outcome skips the
// reload.
QCoro::Task<> AdminUgcPostModel::finish(WriteOutcome<Json> outcome, bool judged) {
    m_busy = false;
    Q_EMIT stateChanged();
    switch (outcome.end()) {
        case WriteEnd::left:
            co_return;
        case WriteEnd::done:
            if (judged) m_changed = true;
            if (m_ports.done) m_ports.done(zk::tr(QStringLiteral("admin_ugc_done")));
            break;
        case WriteEnd::unknown:
            // Without an answer it may have been done: the queue reads it again on the way back.
            m_changed = true;
            break;
        case WriteEnd::refused:
            // Already handled or gone counts as decided; other refusals leave m_changed alone but
            // still reload the post.
            if (admin_ugc_models_detail::settled(outcome)) m_changed = true;
            break;
    }
    co_await load();
}

void AdminUgcPostModel::retry() { launch(load()); }

void AdminUgcPostModel::run(const AdminUgcAction& action) { launch(decide(action)); }

}  // namespace zk
