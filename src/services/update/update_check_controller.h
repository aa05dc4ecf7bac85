// The whole update check a user starts from the system page: ask, tell the
// result, confirm, download with progress, verify, then keep the package for
// the user or open the store. One check at a time in the whole app.
#pragma once

#include "core/net/downloader.h"
#include "core/registry.h"
#include "core/result.h"
#include "core/rx.h"
#include "repositories/system/app/update_info.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class UpdateService;

// Whether content in lang is offered translated to a reader of appLang: the
// primary language subtags differ ("zh_TW" is not offered to "zh_CN").
bool updateNotesNeedTranslation(const QString& lang, const QString& appLang);
// Whether the release notes are offered for translation: there are notes and a
// release id, their language differs from the app's, a translation service is
// registered and someone is signed in.
bool canTranslateNotes(const UpdateInfo& info, const QString& appLang, bool translatorRegistered, bool signedIn);

struct UpdateCheckPorts {
    // The confirmation dialog with the release notes; true when confirmed.
    std::function<QCoro::Task<bool>(UpdateInfo info)> confirm;
    // Opens the busy overlay over progress with a cancel action; gives its closer.
    std::function<std::function<void()>(const Rx<QString>& text, QString hint, DownloadProgress* progress,
                                        std::function<void()> onCancel)>
        busy;
    // Opens an http(s) address outside the app; false when refused or not opened.
    std::function<QCoro::Task<bool>(QString url)> openExternal;
    // A toast of a result; SnackbarUtil::show by default.
    std::function<void(const Result&)> toast;
    // Hands a saved package of mode "apk" to the host to set up; true when it
    // did. None, or false: the user installs the saved file.
    std::function<QCoro::Task<bool>(QString path)> install;
};

class UpdateCheckController : public QObject {
    Q_OBJECT
public:
    UpdateCheckController(UpdateService* service, UpdateCheckPorts ports, QObject* parent = nullptr);

    const Rx<bool>& busy() const { return m_busy; }
    const DownloadProgress& progress() const { return m_progress; }

    // The whole check; a second call while one runs returns at once.
    QCoro::Task<> run();

private:
    QCoro::Task<> confirmAndGet(UpdateInfo info);
    QCoro::Task<> openStore(QString url);
    void fail(const QString& key, const QMap<QString, QString>& params = {});
    void succeed(const QString& key, const QMap<QString, QString>& params = {});

    UpdateService* m_service;
    UpdateCheckPorts m_ports;
    Rx<bool> m_busy{false};
    DownloadProgress m_progress;
};

}  // namespace zk
