// The one way the app saves a picture for the user: a captured screen region
// or bytes it holds go to the host's picture saving, waited for at most 120 s,
// and the outcome is told in a toast; a refused permission offers the system
// settings instead. One save at a time: a request while one runs is dropped.
#pragma once

#include "core/clock.h"
#include "core/controller/dialogs.h"
#include "platform/image/file_picker.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ImageSaverDeps {
    // The host's picture saving (bytes, file name).
    std::function<QCoro::Task<SaveImageResult>(QByteArray, QString)> save;
    // Renders the target region to PNG bytes at the pixel ratio; none when it cannot.
    std::function<QCoro::Task<std::optional<QByteArray>>(QPointer<QObject>, qreal)> capture;
    // A toast of a translated text; success or error style.
    std::function<void(const QString& text, bool success)> toast;
    // Asks whether to open the settings after a refusal.
    std::function<QCoro::Task<bool>()> askSettings;
    std::function<QCoro::Task<bool>()> openSettings;
    qint64 limitMs = 120'000;
    OneShotTimerFactory oneShot = [](qint64 ms, std::function<void()> fn) { return startOneShot(ms, std::move(fn)); };
};

class ImageSaver : public QObject {
    Q_OBJECT
public:
    explicit ImageSaver(ImageSaverDeps deps, QObject* parent = nullptr);

    // What only the window phase has: the region capture and the question
    // that follows a refused permission.
    void setCapture(std::function<QCoro::Task<std::optional<QByteArray>>(QPointer<QObject>, qreal)> capture);
    void setAskSettings(std::function<QCoro::Task<bool>()> askSettings);
    // What the user is asked after a refused permission: open the settings?
    static ConfirmDialogArgs settingsQuestion();

    // None when a save is running already.
    QCoro::Task<std::optional<SaveImageOutcome>> saveBoundary(QPointer<QObject> target, QString name);
    QCoro::Task<std::optional<SaveImageOutcome>> saveBytes(QByteArray bytes, QString name);

    bool busy() const { return m_busy; }
    const ImageSaverDeps& deps() const { return m_deps; }

private:
    QCoro::Task<SaveImageOutcome> saveAndTell(QByteArray bytes, QString name);
    void tell(const SaveImageResult& result);

    ImageSaverDeps m_deps;
    bool m_busy = false;
};

}  // namespace zk
