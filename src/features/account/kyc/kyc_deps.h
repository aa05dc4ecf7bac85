// What the identity verification pages are built with: the record's
// repository, how they toast, ask and open pages, and the document form's
// picker, upload and deletion of photos. Ports left empty do nothing.
#pragma once

#include "core/snackbar_util.h"
#include "routing/app_pages.h"

#include <QByteArray>
#include <QDate>
#include <QIcon>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class KycRepository;
class PageChrome;
class ShellSlot;
class VerifyLivePages;

// One picked photo, already converted and shrunk below the upload cap.
struct KycPicked {
    QByteArray bytes;
    QString name;
    QString ext;  // without the dot; may be empty
};

struct KycDeps {
    KycRepository* repo = nullptr;  // required, not owned
    // Where the open identity page is found by pushes; none: it is not tracked.
    VerifyLivePages* live = nullptr;
    // Default: the snackbar.
    std::function<void(const QString& text, MessageType type)> say;
    // Title, content, confirm text, danger; none: every question answers no.
    std::function<QCoro::Task<bool>(QString title, QString content, QString confirmText, bool danger)> confirm;
    // Opens a page and completes when it is closed.
    std::function<QCoro::Task<>(RouteId id)> openAndWait;
    // Leaves the page shown.
    std::function<void()> back;
    PageChrome* chrome = nullptr;  // none: one over shell, else the bar is left alone
    // The "/main" shell: its bar and the document form's back guard.
    const ShellSlot* shell = nullptr;
    QIcon refreshIcon;
    // The document form's photos: none picked gives none.
    std::function<QCoro::Task<std::optional<KycPicked>>()> pick;
    // The uploaded file's key, "" when the upload failed.
    std::function<QCoro::Task<QString>(QByteArray bytes, QString contentType, QString name)> upload;
    // A silent deletion of an unsaved upload; true when the server took it.
    std::function<QCoro::Task<bool>(QString key)> remove;
    // Drops the decoded preview of these bytes before they are zeroed.
    std::function<void(const QByteArray& bytes)> evictPreview;
    // Asks whether unsaved changes may go; none: they may not.
    std::function<QCoro::Task<bool>()> askLeave;
    // Zero-fills a picked photo's one buffer (default: keybytes::wipe).
    std::function<void(QByteArray& bytes)> wipe;
    // The date wheel: title, initial, earliest, latest; none when dismissed.
    std::function<QCoro::Task<std::optional<QDate>>(QString title, QDate initial, QDate min, QDate max)> pickDate;
};

}  // namespace zk
