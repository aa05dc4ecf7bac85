/*
 * Runs the storage page's scans and clears as coroutines and publishes the outcome through the
 * observables for categories, busy and loading. A clear request goes through a confirmation where
 * one is needed and then to clearTask or clearAllTask, which return at once while busy is not
 * empty. Scans may overlap: each takes a ticket and just the newest one publishes. The controller
 * can be deleted while a task is suspended, so tasks check a QPointer before they use members
 * again.
 */
#include "features/system/storage/storage_controller.h"

#include "core/controller/dialogs.h"
#include "core/caught.h"
#include "core/diag/app_diag.h"
#include "core/keep_captures.h"
#include "core/result.h"
#include "core/translator.h"
#include "layout/shell_controller.h"
#include "layout/page_chrome.h"

#include <QDebug>
#include <QPointer>

#include <optional>
#include <stdexcept>

namespace zk {

namespace storage_controller_detail {

// Error text goes through scrub before it is logged; the user sees a separate translated message.
QString errorText(std::exception_ptr error) {
    return AppDiag::scrub(DiagError::of(error).text);
}

}  // namespace storage_controller_detail

// The QPointer turns a call made after the service's deletion into an exception, which the
// controller's tasks handle like any other failure. Captures of a coroutine lambda live in the
// lambda object, not in the coroutine's frame, so that object has to last while a call is
// suspended; keepCaptures wraps each lambda for this.
StorageActions storageActionsOf(StorageUsageService& service) {
    QPointer<StorageUsageService> s = &service;
    StorageActions actions;
    actions.scan = keepCaptures([s]() -> QCoro::Task<QList<StorageCategory>> {
        if (!s) throw std::runtime_error("storage usage service is gone");
        auto scanning = s->scan();
        QList<StorageCategory> rows = co_await scanning;
        co_return rows;
    });
    actions.clear = keepCaptures([s](QString id) -> QCoro::Task<> {
        if (!s) throw std::runtime_error("storage usage service is gone");
        auto clearing = s->clear(std::move(id));
        co_await clearing;
    });
    actions.clearAll = keepCaptures([s]() -> QCoro::Task<> {
        if (!s) throw std::runtime_error("storage usage service is gone");
        auto clearing = s->clearAll();
        co_await clearing;
    });
    return actions;
}

StorageController::StorageController(StorageDeps deps, QObject* parent) : BaseController(parent), m_deps(std::move(deps)) {
    // After this block m_deps.chrome is set in either case, so onInit uses it unchecked. A chrome
    // passed in stays the caller's; one made here belongs to m_ownChrome.
    if (!m_deps.chrome) {
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
}

// Defined here because the header only forward-declares ShellChrome, and destroying the unique_ptr
// needs the complete type.
StorageController::~StorageController() = default;

void StorageController::onInit() {
    m_deps.chrome->enterPage();
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("storage_title")));
    loading().set(true);
    refreshUsage();
}

// All three callbacks must be set. shown() is called last, once it is known to exist.
bool StorageController::showMediaCapLink() const {
    const StorageMediaCap& m = m_deps.mediaCap;
    return m.shown && m.cap && m.openSettings && m.shown();
}

QString StorageController::mediaCapLabel() const {
    const qint64 cap = m_deps.mediaCap.cap ? m_deps.mediaCap.cap() : 0;
    // Integer division drops the fraction: 5368709120 bytes give 5, one and a half GiB give 1, and
    // a missing cap callback gives 0.
    return zk::tr(QStringLiteral("im_media_cap_gb"), {{QStringLiteral("n"), QString::number(cap / (qint64(1) << 30))}});
}

void StorageController::openMediaCap() { launch(openMediaCapTask()); }

QCoro::Task<> StorageController::openMediaCapTask() {
    if (!m_deps.mediaCap.openSettings) co_return;
    QPointer<StorageController> self(this);
    auto visiting = m_deps.mediaCap.openSettings();
    co_await visiting;
    if (!self || isClosed()) co_return;
    // A new cap may have evicted media: measure again.
    auto scanning = refreshTask();
    co_await scanning;
}

qint64 StorageController::total() const {
    qint64 sum = 0;
    for (const StorageCategory& c : m_categories.get()) sum += c.bytes;
    return sum;
}

// The count matters as well as the bytes: a category with 0 bytes and a count of 2 is kept, one
// with both at 0 is dropped.
QList<StorageCategory> StorageController::shown(const QList<StorageCategory>& categories) {
    QList<StorageCategory> out;
    for (const StorageCategory& c : categories)
        if (c.bytes > 0 || c.count > 0) out << c;
    return out;
}

void StorageController::refreshUsage() { launch(refreshTask()); }

void StorageController::requestClear(const QString& id) { launch(requestClearTask(id)); }

void StorageController::requestClearAll() { launch(requestClearAllTask()); }

QCoro::Task<> StorageController::refreshTask() {
    QPointer<StorageController> self = this;
    // If scan 2 starts while scan 1 runs, scan 1 finds its ticket outdated and leaves both the
    // list and the loading flag to scan 2.
    const quint64 ticket = m_scans.next();
    loading().set(true);
    QList<StorageCategory> rows;
    try {
        auto scanning = m_deps.actions.scan();
        rows = co_await scanning;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self) co_return;
        qDebug().noquote() << "storage: 统计失败 " + storage_controller_detail::errorText(error);
        // A failed scan publishes an empty list, not the previous figures.
        rows.clear();
    }
    if (!self || !m_scans.isCurrent(ticket)) co_return;  // a later scan answers
    // The list is set before loading ends. The other way round, listeners would see an empty list
    // that is no longer loading and take it for the result.
    m_categories.set(std::move(rows));
    loading().set(false);
}

QCoro::Task<bool> StorageController::confirm(ConfirmDialogArgs args) {
    if (!m_deps.confirm) co_return false;
    auto asking = m_deps.confirm(std::move(args));
    co_return co_await asking;
}

// The id is taken by value because the coroutine can outlive the caller's string. An unknown id,
// or a category that is not clearable, ends the task silently.
QCoro::Task<> StorageController::requestClearTask(QString id) {
    std::optional<StorageCategory> found;
    for (const StorageCategory& c : m_categories.get())
        if (c.id == id && c.clearable) found = c;
    if (!found) co_return;
    // A copy, since a scan finishing while the dialog is open replaces the list. The category's
    // own confirm text wins over the account text; with neither confirmKey nor signsOut the clear
    // starts without asking.
    const StorageCategory category = *found;
    if (category.confirmKey || category.signsOut) {
        QPointer<StorageController> self = this;
        ConfirmDialogArgs args;
        args.title = zk::tr(QStringLiteral("storage_clear_confirm_title"));
        args.content = category.confirmKey ? zk::tr(*category.confirmKey) : zk::tr(QStringLiteral("storage_account_confirm"));
        args.confirmText = zk::tr(QStringLiteral("storage_clear"));
        args.danger = true;
        auto asking = confirm(std::move(args));
        const bool yes = co_await asking;
        if (!self || !yes) co_return;
    }
    auto clearing = clearTask(category);
    co_await clearing;
}

QCoro::Task<> StorageController::requestClearAllTask() {
    QPointer<StorageController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("storage_clear_all"));
    args.content = zk::tr(QStringLiteral("storage_clear_all_confirm"));
    args.confirmText = zk::tr(QStringLiteral("storage_clear_all"));
    args.danger = true;
    auto asking = confirm(std::move(args));
    const bool yes = co_await asking;
    if (!self || !yes) co_return;
    auto clearing = clearAllTask();
    co_await clearing;
}

void StorageController::failed(const QString& log, std::exception_ptr error) {
    qDebug().noquote() << log + storage_controller_detail::errorText(error);
    SnackbarUtil::show(Result::fromError(zk::tr(QStringLiteral("storage_clear_failed"))));
}

QCoro::Task<> StorageController::clearTask(StorageCategory category) {
    if (!m_busy.get().isEmpty()) co_return;  // one clear at a time
    QPointer<StorageController> self = this;
    m_busy.set(category.id);
    // The exception is carried out of the try block, so success and failure share the ending that
    // resets busy; if busy stayed set, all later clears would be refused.
    std::exception_ptr error;
    try {
        auto clearing = m_deps.actions.clear(category.id);
        co_await clearing;
        // Busy stays set during the new scan, so the page returns to idle with fresh figures.
        // refreshTask handles scan failures itself, so they are not reported as a failed clear.
        if (self && !category.signsOut) {
            auto scanning = refreshTask();
            co_await scanning;
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (error) failed(QStringLiteral("storage: 清理 ") + category.id + QStringLiteral(" 失败 "), error);
    m_busy.set(QString());
}

QCoro::Task<> StorageController::clearAllTask() {
    if (!m_busy.get().isEmpty()) co_return;
    QPointer<StorageController> self = this;
    // Shares m_busy with the single clears, so a category clear and a full clear exclude each
    // other.
    m_busy.set(QStringLiteral("all"));
    auto clearing = caught([this] { return m_deps.actions.clearAll(); });
    const Caught<void> cleared = co_await clearing;
    if (!self) co_return;
    if (cleared.error) failed(QStringLiteral("storage: 全部清理失败 "), cleared.error);
    m_busy.set(QString());  // no new scan: the user is signed out
}

}  // namespace zk
