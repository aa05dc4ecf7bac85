// The storage page ("/main/storage"): what the app keeps on this device by
// category, clearing one category or everything. Measuring and clearing are
// the storage usage service's; this controller asks before the clears that
// need it, runs one clear at a time and measures again afterwards (not after
// a clear that signs the user out).
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "services/files/storage_usage_service.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace zk {

class PageChrome;
class ShellSlot;
class ShellChrome;
struct ConfirmDialogArgs;

// The service's calls the page makes.
struct StorageActions {
    std::function<QCoro::Task<QList<StorageCategory>>()> scan;
    std::function<QCoro::Task<>(QString id)> clear;
    std::function<QCoro::Task<>()> clearAll;
};
StorageActions storageActionsOf(StorageUsageService& service);

// The "media" card's link to the chat media cap.
struct StorageMediaCap {
    // Whether the link shows (signed in, with the chat unit on); none: never.
    std::function<bool()> shown;
    // The chat media cache's cap in bytes.
    std::function<qint64()> cap;
    // Opens the chat settings, where the cap is chosen; completes when they are left.
    std::function<QCoro::Task<>()> openSettings;
};

struct StorageDeps {
    StorageActions actions;        // storageActionsOf the app's StorageUsageService
    // Asks the user; true when confirmed. None: the clears that ask do nothing.
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;
    PageChrome* chrome = nullptr;  // default: one over shell
    const ShellSlot* shell = nullptr;  // the "/main" shell; none: the page keeps its bar to itself
    StorageMediaCap mediaCap;
};

class StorageController : public BaseController {
    Q_OBJECT
public:
    explicit StorageController(StorageDeps deps = {}, QObject* parent = nullptr);
    ~StorageController() override;

    // Sets the title and starts the first scan.
    void onInit() override;

    // The last scan, in the service's order.
    const Rx<QList<StorageCategory>>& categories() const { return m_categories; }
    // The id being cleared, "all" while everything is, "" when idle.
    const Rx<QString>& busy() const { return m_busy; }
    // The sum of every category's bytes.
    qint64 total() const;
    // The categories the page shows: those holding bytes or stored accounts.
    static QList<StorageCategory> shown(const QList<StorageCategory>& categories);

    // Intents of the page.
    void refreshUsage();
    // Asks first where the category needs it, then clears it.
    void requestClear(const QString& id);
    // Asks, then clears everything and signs out.
    void requestClearAll();
    // The "media" card's link to the chat media cap, and its text ("im_media_cap_gb", whole GiB).
    bool showMediaCapLink() const;
    QString mediaCapLabel() const;
    // Opens the chat settings and scans again once they are left.
    void openMediaCap();
    QCoro::Task<> openMediaCapTask();

    QCoro::Task<> refreshTask();
    QCoro::Task<> requestClearTask(QString id);
    QCoro::Task<> requestClearAllTask();
    QCoro::Task<> clearTask(StorageCategory category);
    QCoro::Task<> clearAllTask();

private:
    QCoro::Task<bool> confirm(ConfirmDialogArgs args);
    void failed(const QString& log, std::exception_ptr error);

    StorageDeps m_deps;
    std::unique_ptr<ShellChrome> m_ownChrome;
    Rx<QList<StorageCategory>> m_categories;
    Rx<QString> m_busy;
    LoadGeneration m_scans;
};

}  // namespace zk
