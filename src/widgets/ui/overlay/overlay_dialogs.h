// Modal layers every page uses: the busy overlay, confirm and prompt dialogs, and
// the close functions that only close an overlay that is still the one on top,
// so that a late close never takes away something else. They open on the
// registered OverlayHost (the window's). All on the UI thread.
//
// Controls carry these object names: "dialog_title"; confirm: "confirm_dialog_ok",
// "confirm_dialog_cancel"; prompt: "prompt_dialog_input", "prompt_dialog_ok",
// "prompt_dialog_cancel"; busy: "busy_dialog_message", "busy_dialog_hint",
// "busy_dialog_progress", "busy_dialog_progress_text", "busy_dialog_cancel";
// sheet: "overlay_sheet".
#pragma once

#include "core/controller/dialogs.h"
#include "core/rx.h"
#include "widgets/user_name_controller.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace zk {

class OverlayHost;

// The download progress the busy overlay shows (the downloader's record offers it).
class DownloadProgressSource {
public:
    virtual ~DownloadProgressSource() = default;
    virtual const Rx<qint64>& received() const = 0;
    // Below 1 while the size is unknown.
    virtual const Rx<qint64>& total() const = 0;
};

// -1 while the total is unknown, else received / total clamped to 0..1.
double progressRatio(qint64 received, qint64 total);
// "0.3 MB" while the total is unknown, else "1.5 / 10.0 MB · 15%".
QString progressText(qint64 received, qint64 total);

using BusyCloser = std::function<void()>;

struct BusyOptions {
    QString hint;
    // Must outlive the overlay.
    const DownloadProgressSource* progress = nullptr;
    // Shows a cancel button that runs this (it does not close the overlay itself).
    std::function<void()> onCancel;
};

// Opens the busy overlay (not closable by a click outside or by back). The closer
// closes this overlay whenever it runs, also from beneath a newer overlay, and
// does nothing once it is closed; without a window it does nothing.
BusyCloser showBusy(const Rx<QString>& message, BusyOptions options = {});

// Answers true when confirmed, false when refused or dismissed. body, when
// given, is shown instead of content (the dialog owns it).
QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args, QWidget* body = nullptr);

struct PromptOptions {
    UserNameType account = UserNameType::none;
    QIcon icon;
    QString initial;
    std::optional<int> maxLength;
    int maxLines = 1;
};

// The UI kit's user-name field wrapped around the prompt's input for an account
// kind; without one the plain input is shown.
using AccountFieldBuilder = std::function<QWidget*(QLineEdit* input, UserNameType type, const QString& label)>;

// Answers the text as typed on confirm, none when cancelled or dismissed.
QCoro::Task<std::optional<QString>> promptDialog(QString title, PromptOptions options = {},
                                                 AccountFieldBuilder accountField = {});

// A bottom sheet over the page: content under a drag handle on a card with
// rounded top corners. Answers what the sheet was closed with (empty when
// dismissed by a click outside or the back request).
QCoro::Task<std::any> showSheet(QWidget* content, bool dismissible = true);
// A sheet's answer as a T; none when it closed with anything else (dismissed).
template <typename T>
QCoro::Task<std::optional<T>> sheetAnswer(QWidget* content, bool dismissible = true) {
    const std::any answer = co_await showSheet(content, dismissible);
    if (const T* value = std::any_cast<T>(&answer)) co_return std::optional<T>(*value);
    co_return std::nullopt;
}
// A sheet shown until it closes, whatever it answers.
QCoro::Task<> sheetShown(QWidget* content, bool dismissible = true);

// Closes the overlay holding ctx with result when it is the one on top.
void closeOverlay(QWidget* ctx, std::any result = {});
// A callback that runs closeOverlay on ctx and then action.
std::function<void()> closeThen(QWidget* ctx, std::function<void()> action);
// Runs action, then closes the overlay holding ctx when it is still on top.
QCoro::Task<> closeAfter(QWidget* ctx, std::function<QCoro::Task<>()> action);
// Closes the overlay holding ctx with result while it is open, on top or not.
void closeOwnRoute(QWidget* ctx, std::any result = {});

// Reads an overlay answer that is a bool, or a QVariant holding one.
bool overlayResultIsTrue(const std::any& result);

// The Dialogs interface controllers use, over the window's overlay.
class OverlayDialogs : public Dialogs {
public:
    // host: the window's overlay (not owned); accountField: the kit's user-name field.
    explicit OverlayDialogs(OverlayHost* host, AccountFieldBuilder accountField = {});

    QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args) override;
    QCoro::Task<std::optional<QString>> promptDialog(QString title, PromptOptions options = {});
    // Closes the top overlay (also a busy one) with result.
    void closeGetDialog(const QVariant& result) override;
    void closeAll() override;

private:
    QPointer<OverlayHost> m_host;
    AccountFieldBuilder m_accountField;
};

}  // namespace zk
