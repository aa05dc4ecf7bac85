/*
 * Provides the dialogs of the update check as a set of closures. The confirm port runs
 * confirmUpdate, which works out whether the notes can be translated and shows an UpdateNotesView.
 * The busy port wraps the running download in a ProgressView for the overlay, and the last port
 * opens an address in the external browser. Toast and install stay unset here, so the controller's
 * own handling of an empty port applies.
 */
#include "services/update/ui/update_notes_view.h"
#include "widgets/ui/text_scale.h"

#include "core/net/session_gateway.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "widgets/translate_handle.h"
#include "widgets/translate_service.h"
#include "widgets/ui/app_translate_bar.h"
#include "platform/oauth/external_launchers.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace update_notes_detail {

QLabel* plainLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // server texts are never rich text
    label->setWordWrap(true);
    return label;
}

// The busy overlay reads the download's counts through this.
class ProgressView : public DownloadProgressSource {
public:
    // Borrows the progress, which must outlive the view.
    explicit ProgressView(const DownloadProgress* p) : m_p(p) {}
    const Rx<qint64>& received() const override { return m_p->received(); }
    const Rx<qint64>& total() const override { return m_p->total(); }

private:
    const DownloadProgress* m_p;
};

// Out of the port's lambda: the coroutine keeps its own copy of what it reads.
QCoro::Task<bool> confirmUpdate(UpdateCheckUiDeps deps, UpdateInfo info) {
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("update_found"), {{QStringLiteral("v"), info.version}});
    args.confirmText = zk::tr(QStringLiteral("update_download"));
    // Force changes the wording only; the answer is handed back the same way.
    args.cancelText = zk::tr(info.force ? QStringLiteral("close") : QStringLiteral("cancel"));
    // A missing session counts as nobody signed in, a missing service as no translator.
    const bool translatable = canTranslateNotes(info, presentLanguageCode(), deps.translate != nullptr,
                                                deps.session && deps.session->isLoggedIn());
    auto asking = confirmDialog(args, new UpdateNotesView(info, translatable));
    co_return co_await asking;
}

}  // namespace update_notes_detail

namespace und = update_notes_detail;

QString UpdateNotesView::sizeText(qint64 bytes) {
    // A negative size is shown as 0.0; 1,572,864 bytes give "1.5".
    return QString::number(double(std::max<qint64>(bytes, 0)) / 1'048'576.0, 'f', 1);
}

UpdateNotesView::UpdateNotesView(const UpdateInfo& info, bool translatable, QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(und::plainLabel(zk::tr(QStringLiteral("update_size"), {{QStringLiteral("n"), sizeText(info.size)}}),
                                   QStringLiteral("update_size"), this));
    const QString notes = info.notes.trimmed();
    // Notes made of blanks only get neither label nor spacing, and m_tr stays null.
    if (!notes.isEmpty()) {
        col->addSpacing(12);
        auto* label = und::plainLabel(notes, QStringLiteral("update_notes"), this);
        QFont f = label->font();
        f.setPixelSize(KitTextScale::pixels(14));
        label->setFont(f);
        if (translatable) {
            m_tr = new TranslateHandle(TranslateHandle::updateNotes, info.releaseId, nullptr, this);
            col->addWidget(new AppTranslateBar(m_tr, {}, this));
            TranslateHandle* tr = m_tr;
            // Runs on either change and ignores the value it is given: the text is asked of the
            // handle afresh, with the original notes passed along, so switching the display and
            // receiving a translation take the same path.
            auto follow = [label, tr, notes](const auto&) { label->setText(tr->t(QStringLiteral("notes"), notes)); };
            m_tr->showing().changes(label, follow);
            m_tr->translations().changes(label, follow);
            // Started after both subscriptions, so that what it restores reaches the label.
            runDetached(m_tr->restore(), QStringLiteral("update notes"));
        }
        col->addWidget(label);
    }
    if (info.force) {
        col->addSpacing(12);
        col->addWidget(und::plainLabel(zk::tr(QStringLiteral("update_forced")), QStringLiteral("update_forced"), this));
    }
}

UpdateCheckPorts updateCheckUiPorts(UpdateCheckUiDeps deps) {
    UpdateCheckPorts ports;
    // The copied deps hold bare pointers, so the session and the translate service must live as
    // long as this port is used.
    ports.confirm = [deps](UpdateInfo info) { return und::confirmUpdate(deps, std::move(info)); };
    ports.busy = [](const Rx<QString>& text, QString hint, DownloadProgress* progress,
                    std::function<void()> onCancel) -> std::function<void()> {
        auto view = std::make_shared<und::ProgressView>(progress);
        BusyOptions options;
        options.hint = std::move(hint);
        // A bare pointer into the shared view; the returned closer holds the other reference, so
        // dropping the closer early would leave the overlay reading freed memory.
        options.progress = view.get();
        options.onCancel = std::move(onCancel);
        BusyCloser close = showBusy(text, std::move(options));
        // The closer keeps the progress view alive as long as the overlay may read it.
        return [close, view] {
            if (close) close();
        };
    };
    ports.openExternal = [](QString url) -> QCoro::Task<bool> {
        co_return co_await ExternalBrowserLauncher::openExternalUrl(url);
    };
    return ports;
}

}  // namespace zk
