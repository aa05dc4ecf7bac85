// The chat backup page ("/im/backup"): export the account's chats into a file
// sealed under a fresh recovery code, and restore chats from such a file with
// the code typed in. One export per visit (the step never goes back); busy
// keeps export and restore apart. The code lives only here and with the user.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImBackup;
class ImStore;
class PageChrome;
class Result;
class SecureClipboard;
class ShellChrome;
class ShellSlot;

struct BackupDeps {
    ImBackup* backup = nullptr;
    ImStore* store = nullptr;
    std::function<QString()> mySn = [] { return QString(); };
    // The engine's conversation and friend lists read again from the store.
    std::function<QCoro::Task<>()> reloadLists;
    // Writes into the downloads folder without overwriting; answers the path.
    std::function<QCoro::Task<QString>(QByteArray, QString)> saveFile;
    // One file of any type; none when nothing was picked.
    std::function<QCoro::Task<std::optional<QByteArray>>()> pick;
    // Opens the busy dialog over the live text; answers its closer.
    std::function<std::function<void()>(const Rx<QString>&)> busy;
    std::function<void(const Result&)> toast;
    SecureClipboard* clipboard = nullptr;  // none: the code is not copied
    const Clock* clock = &Clock::system();
    PageChrome* chrome = nullptr;      // default: one over shell
    const ShellSlot* shell = nullptr;  // the "/im" shell
};

class BackupController : public BaseController {
    Q_OBJECT
public:
    explicit BackupController(BackupDeps deps = {}, QObject* parent = nullptr);
    ~BackupController() override;

    void onInit() override;
    // The page closes: the code leaves the clipboard now (when it is there).
    void onClose() override;

    // 0 not started, 1 code shown, 2 file saved.
    const Rx<int>& step() const { return m_step; }
    const Rx<QString>& code() const { return m_code; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<bool>& saved() const { return m_saved; }
    const Rx<QString>& savedName() const { return m_savedName; }
    const Rx<QString>& busyText() const { return m_busyText; }
    const Rx<int>& restoredCount() const { return m_restoredCount; }

    // "zemko-<sn>-<local date>.bak".
    QString fileName() const;

    // Intents of the page.
    void start();
    void setSaved(bool saved);
    // Through the guarded clipboard: cleared after a minute, or when the page closes.
    void copyCode();
    void confirm();
    void restore(const QString& code);

    // Writes the bar again when the language changed since; the view built
    // anew asks, so only the page shown writes the shell's bar.
    void refreshChrome();

    QCoro::Task<> confirmTask();
    QCoro::Task<> restoreTask(QString code);

protected:
    void retranslate() override;

private:
    bool m_chromeStale = false;
    void forgetCode();
    void toastOk(const QString& key, const QMap<QString, QString>& params = {});
    void toastFail(const QString& key, const QMap<QString, QString>& params = {});

    BackupDeps m_deps;
    std::unique_ptr<ShellChrome> m_ownChrome;
    Rx<int> m_step{0};
    Rx<QString> m_code;
    Rx<bool> m_busy{false};
    Rx<bool> m_saved{false};
    Rx<QString> m_savedName;
    Rx<QString> m_busyText;
    Rx<int> m_restoredCount{0};
};

}  // namespace zk
