// What the legal-entity verification pages are built with: the repository,
// how they toast, ask and open pages, the step-up runner of a cancel, the
// "entity_doc" dictionary, and the document form's picker, upload, deletion,
// preview eviction, wipe and secure-screen hold. Ports left empty do nothing.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "routing/app_pages.h"

#include <QByteArray>
#include <QDate>
#include <QIcon>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>

namespace zk {

class DictService;
class EntityRepository;
class ShellSlot;
class VerifyLivePages;

// One picked image, already converted and shrunk below the upload cap.
struct EntityPicked {
    QByteArray bytes;
    QString name;
    QString ext;  // without the dot; may be empty
};

struct EntityDeps {
    EntityRepository* repo = nullptr;  // required, not owned
    // Default: the snackbar.
    std::function<void(const QString& text, MessageType type)> say;
    // Title, content, confirm text (all translated), danger; none: every question answers no.
    std::function<QCoro::Task<bool>(QString title, QString content, QString confirmText, bool danger)> confirm;
    // Opens a page with its argument and completes with the value it was closed with.
    std::function<QCoro::Task<std::any>(RouteId id, std::any argument)> openAndWait;
    // Leaves the page shown with a result.
    std::function<void(std::any result)> back;
    // The "/main" shell: the bar and the back guard of the page.
    const ShellSlot* shell = nullptr;
    QIcon refreshIcon;
    // Posts path with data and answers a verification plan through the step-up
    // dialog: the final result, none when it was not completed.
    std::function<QCoro::Task<std::optional<Result>>(QString path, Json data)> stepUp;
    // The kit's dictionaries; none: no kinds to offer.
    DictService* dict = nullptr;
    // The document form's images: none picked gives none.
    std::function<QCoro::Task<std::optional<EntityPicked>>()> pick;
    // The uploaded file's key, "" when the upload failed.
    std::function<QCoro::Task<QString>(QByteArray bytes, QString contentType, QString name)> upload;
    // A silent deletion of an unsaved upload; true when the server took it.
    std::function<QCoro::Task<bool>(QString key)> remove;
    // Drops the decoded preview of these bytes before they are zeroed.
    std::function<void(const QByteArray& bytes)> evictPreview;
    // The expiry date wheel (initial, earliest, latest); none when it was closed.
    std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate minimum, QDate maximum)> pickDate;
    // Asks whether unsaved changes may go; none: they may not.
    std::function<QCoro::Task<bool>()> askLeave;
    // Zero-fills a picked image's one buffer (default: keybytes::wipe).
    std::function<void(QByteArray& bytes)> wipe;
    // Holds the secure screen mode and the privacy mask while alive answers
    // true; answers the release.
    std::function<std::function<void()>(QString tag, std::function<bool()> alive)> holdSecure;
    // The open pages pushes reload (the list and the application page add themselves).
    VerifyLivePages* live = nullptr;
};

}  // namespace zk
