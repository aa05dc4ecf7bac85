/*
 * Builds the frames of busy, confirm, prompt and sheet overlays, hands them to the current
 * OverlayHost and turns what an entry finished with into a typed answer. Buttons do not resume the
 * waiting coroutine themselves: they close their overlay with a result, and the coroutine goes on
 * when the entry has its outcome. Results travel as std::any, so the closing side and the reading
 * side must agree on the type inside. Without a host each function answers at once as if the user
 * had declined.
 */
#include "widgets/ui/overlay/overlay_dialogs.h"

#include "core/registry.h"
#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/plain_button_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace overlay_dialogs_detail {

// A 22 by 22 circular indicator turning while it is shown.
class BusySpinner : public QWidget {
public:
    explicit BusySpinner(QWidget* parent) : QWidget(parent) {
        setFixedSize(22, 22);
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // Twelve steps of 30 degrees at 50 ms make one turn in 600 ms.
            m_angle = (m_angle + 30) % 360;
            update();
        });
        m_timer.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(presentThemeColor().primary(), 2.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Drawn inside the edge, so the 2.5 wide pen is not clipped.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        // Qt counts arc angles in sixteenths of a degree and anticlockwise, so the minus sign
        // makes it turn clockwise. The span of 270 leaves a quarter open.
        p.drawArc(r, -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

QPushButton* textButton(const QString& text, const QString& name) {
    auto* b = new QPushButton(plainButtonText(text));
    b->setObjectName(name);
    b->setProperty("variant", QStringLiteral("text"));
    return b;
}

QPushButton* filledButton(const QString& text, const QString& name, bool danger) {
    auto* b = new QPushButton(plainButtonText(text));
    b->setObjectName(name);
    b->setProperty("variant", QStringLiteral("filled"));
    if (danger) {
        b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; font-weight: 700; "
                                        "border: none; border-radius: 4px; padding: 0 16px; }")
                             .arg(theme_colors::css(0xFF780000), theme_colors::css(0xFFFFFFFF)));
    }
    return b;
}

// The alert-dialog frame: title, scrolling body, actions on the right.
QFrame* alertFrame(const QString& title, QWidget* body, const QList<QPushButton*>& actions) {
    const ThemeColor& tc = presentThemeColor();
    // The frame has no parent yet; the caller passes it to the host. Title, body and actions are
    // each left out when empty, and their widgets become the frame's children through its layout.
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("overlay_dialog"));
    frame->setStyleSheet(QStringLiteral("QFrame#overlay_dialog { background-color: %1; border-radius: 12px; }")
                             .arg(theme_colors::css(tc.surface().rgba())));
    frame->setMinimumWidth(280);
    frame->setMaximumWidth(560);
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(24, 20, 24, 16);
    col->setSpacing(16);
    if (!title.isEmpty()) {
        auto* t = new QLabel(title);
        t->setObjectName(QStringLiteral("dialog_title"));
        t->setTextFormat(Qt::PlainText);
        t->setWordWrap(true);
        t->setProperty("textRole", QStringLiteral("dialogTitle"));
        col->addWidget(t);
    }
    if (body) {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(body);
        // Lets the scroll area's size hint follow the body, so a short message makes a small
        // dialog and a long one scrolls.
        scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        col->addWidget(scroll, 1);
    }
    if (!actions.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        // The stretch before them pushes the buttons to the right; they keep the list's order, so
        // the last one ends at the edge.
        for (QPushButton* b : actions) row->addWidget(b);
        col->addLayout(row);
    }
    return frame;
}

QLabel* plainLabel(const QString& text, const QString& name) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QLabel* faintLabel(const QString& text, const QString& name) {
    QLabel* l = plainLabel(text, name);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                         .arg(theme_colors::css(presentThemeColor().onSurfaceFaint().rgba())));
    return l;
}

// The source is held by plain pointer and read again at each refresh, so it must live as long as
// the block. Both numbers have their own subscription, because either can change alone and the
// ratio needs the two.
QWidget* progressBlock(const DownloadProgressSource* progress) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("busy_dialog_progress"));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar, QProgressBar::chunk { border-radius: 3px; }"));
    QLabel* text = faintLabel({}, QStringLiteral("busy_dialog_progress_text"));
    col->addWidget(bar);
    col->addWidget(text);
    auto refresh = [bar, text, progress] {
        const qint64 received = progress->received().get();
        const qint64 total = progress->total().get();
        const double ratio = progressRatio(received, total);
        if (ratio < 0) {
            bar->setRange(0, 0);  // indeterminate
        } else {
            // Set again each time, since an unknown total may have left the range at 0 to 0
            // before. In steps of a thousandth, a third of the download gives 333.
            bar->setRange(0, 1000);
            bar->setValue(static_cast<int>(std::lround(ratio * 1000)));
        }
        text->setText(progressText(received, total));
    };
    // Fills in the present state, as the subscriptions below are there for later changes.
    refresh();
    progress->received().changes(box, [refresh](const qint64&) { refresh(); });
    progress->total().changes(box, [refresh](const qint64&) { refresh(); });
    return box;
}

// Divides by 1024 x 1024 and keeps one decimal, so 1572864 bytes give "1.5".
QString mebibytes(qint64 bytes) { return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 1); }

}  // namespace overlay_dialogs_detail

double progressRatio(qint64 received, qint64 total) {
    // A negative ratio stands for an unknown total, which callers must test before using it. It
    // also keeps the division away from zero.
    if (total < 1) return -1;
    // More received than announced still counts as 1, so the bar and the percentage stop at the
    // full mark.
    return std::clamp(static_cast<double>(received) / static_cast<double>(total), 0.0, 1.0);
}

QString progressText(qint64 received, qint64 total) {
    using overlay_dialogs_detail::mebibytes;
    if (total < 1) return mebibytes(received) + QStringLiteral(" MB");
    const double ratio = progressRatio(received, total);
    const long percent = std::lround(ratio * 100);
    // 5242880 of 10485760 bytes give "5.0 / 10.0 MB · 50%".
    return QStringLiteral("%1 / %2 MB · %3%").arg(mebibytes(received), mebibytes(total)).arg(percent);
}

// Returns the function that closes the dialog. The caller has to keep it and call it when the work
// ends, since nothing here closes the dialog when the progress is complete.
BusyCloser showBusy(const Rx<QString>& message, BusyOptions options) {
    using namespace overlay_dialogs_detail;
    OverlayHost* host = OverlayHost::of();
    // The caller still gets a closer that can be called, one that does nothing.
    if (!host) return [] {};

    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new BusySpinner(body), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    QLabel* msg = plainLabel(message.get(), QStringLiteral("busy_dialog_message"));
    message.changes(msg, [msg](const QString& text) { msg->setText(text); });
    col->addWidget(msg);
    if (!options.hint.isEmpty()) {
        col->addSpacing(6);
        col->addWidget(faintLabel(options.hint, QStringLiteral("busy_dialog_hint")));
    }
    if (options.progress) {
        col->addSpacing(12);
        col->addWidget(progressBlock(options.progress));
    }
    col->addStretch(1);
    row->addLayout(col, 1);

    QList<QPushButton*> actions;
    if (options.onCancel) {
        QPushButton* cancel = textButton(zk::tr(QStringLiteral("cancel")), QStringLiteral("busy_dialog_cancel"));
        // Cancel only tells the caller. The dialog stays up until the closer runs, so the work can
        // wind down behind it.
        QObject::connect(cancel, &QPushButton::clicked, cancel, [onCancel = options.onCancel] { onCancel(); });
        actions.append(cancel);
    }
    OverlayOptions o;
    // Neither a tap on the barrier nor going back should close the dialog while the work goes on.
    o.barrierDismissible = false;
    o.backClosable = false;
    // A QPointer, because the entry may be deleted before the closer is called; it then reads as
    // null and the call does nothing.
    QPointer<OverlayEntry> entry = host->push(alertFrame({}, body, actions), o);
    // Closes this overlay wherever it is in the stack; once closed, nothing more.
    return [entry] {
        if (entry && !entry->isFinished()) entry->finish();
    };
}

namespace overlay_dialogs_detail {

QFrame* confirmFrame(const ConfirmDialogArgs& args, QWidget* body) {
    // A given body takes the place of args.content, which is then not shown.
    if (!body) body = plainLabel(args.content, QStringLiteral("dialog_content"));
    QPushButton* cancel = textButton(args.cancelText.isEmpty() ? zk::tr(QStringLiteral("cancel")) : args.cancelText,
                                     QStringLiteral("confirm_dialog_cancel"));
    QPushButton* ok =
        filledButton(args.confirmText.isEmpty() ? zk::tr(QStringLiteral("confirm")) : args.confirmText,
                     QStringLiteral("confirm_dialog_ok"), args.danger);
    // Both buttons answer with a plain bool, the type overlayResultIsTrue looks for first. Each
    // passes itself as the context from which closeOverlay finds the entry.
    QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] { closeOverlay(cancel, false); });
    QObject::connect(ok, &QPushButton::clicked, ok, [ok] { closeOverlay(ok, true); });
    return alertFrame(args.title, body, {cancel, ok});
}

// The prompt's frame; focus receives the widget to focus once it is shown.
QFrame* promptFrame(const QString& title, const PromptOptions& options, const AccountFieldBuilder& accountField,
                    QWidget** focus) {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    // Reads the typed text back from the input only.
    std::function<QString()> readText;
    // An account prompt stays on one line whatever maxLines says.
    const bool multiLine = options.account == UserNameType::none && options.maxLines > 1;
    if (multiLine) {
        auto* edit = new QPlainTextEdit;
        edit->setObjectName(QStringLiteral("prompt_dialog_input"));
        edit->setPlaceholderText(title);
        edit->setPlainText(options.initial);
        // The height is that of maxLines lines plus 16: three lines with a spacing of 17 give 67.
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * options.maxLines + 16);
        if (options.maxLength) {
            const int max = *options.maxLength;
            // QPlainTextEdit has no length limit of its own, so text that is typed or pasted
            // beyond it is cut after the change.
            QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, max] {
                const QString text = edit->toPlainText();
                if (text.size() > max) {
                    // Without the blocker setPlainText would emit textChanged and enter this
                    // handler again.
                    QSignalBlocker block(edit);
                    edit->setPlainText(text.left(max));
                    // setPlainText puts the cursor at the start, which would make the next typed
                    // letters land in front.
                    edit->moveCursor(QTextCursor::End);
                }
            });
        }
        readText = [edit] { return edit->toPlainText(); };
        col->addWidget(edit);
        *focus = edit;
    } else {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("prompt_dialog_input"));
        edit->setPlaceholderText(title);
        if (!options.icon.isNull()) edit->addAction(options.icon, QLineEdit::LeadingPosition);
        // An account field has a limit in any case, 256 when the options give none; another field
        // has one only if asked for.
        const std::optional<int> max = options.account != UserNameType::none
                                           ? std::optional<int>(options.maxLength.value_or(256))
                                           : options.maxLength;
        if (max) edit->setMaxLength(*max);
        edit->setText(options.initial);
        readText = [edit] { return edit->text(); };
        QWidget* field = edit;
        if (options.account != UserNameType::none && accountField) {
            // The builder may wrap the edit in a larger field, or return null to keep the bare
            // edit. Text and focus still go through the edit, so it must stay alive inside what
            // was built.
            if (QWidget* built = accountField(edit, options.account, title)) field = built;
        }
        col->addWidget(field);
        *focus = edit;
    }
    QPushButton* cancel = textButton(zk::tr(QStringLiteral("cancel")), QStringLiteral("prompt_dialog_cancel"));
    QPushButton* ok = filledButton(zk::tr(QStringLiteral("confirm")), QStringLiteral("prompt_dialog_ok"), false);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] { closeOverlay(cancel); });
    // Confirming sends a QString even when nothing was typed, while cancelling sends no text, so
    // promptAnswer can tell an empty answer from none.
    QObject::connect(ok, &QPushButton::clicked, ok, [ok, readText] { closeOverlay(ok, readText()); });
    return alertFrame(title, body, {cancel, ok});
}

// Takes the text as a QString or inside a QVariant, the form in which closeGetDialog gets its
// result. Anything else, a null variant included, counts as no answer.
std::optional<QString> promptAnswer(const std::any& result) {
    if (const auto* text = std::any_cast<QString>(&result)) return *text;
    if (const auto* v = std::any_cast<QVariant>(&result); v && !v->isNull() && v->canConvert<QString>()) {
        return v->toString();
    }
    return std::nullopt;
}

}  // namespace overlay_dialogs_detail

// Takes over body in both cases: it goes into the frame, or is deleted when there is no host to
// show it.
QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args, QWidget* body) {
    OverlayHost* host = OverlayHost::of();
    if (!host) {
        delete body;
        co_return false;
    }
    const std::any result = co_await host->open(overlay_dialogs_detail::confirmFrame(args, body));
    co_return overlayResultIsTrue(result);
}

QCoro::Task<std::optional<QString>> promptDialog(QString title, PromptOptions options,
                                                 AccountFieldBuilder accountField) {
    OverlayHost* host = OverlayHost::of();
    if (!host) co_return std::nullopt;
    QWidget* focus = nullptr;
    // Pushed and awaited in two steps, because the focus can only go to the input once its frame
    // is in the host and must be set before the wait begins.
    OverlayEntry* entry = host->push(overlay_dialogs_detail::promptFrame(title, options, accountField, &focus));
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    OverlayResultAwaiter awaiter{entry->outcome()};  // named: see OverlayHost::open
    const std::any result = co_await awaiter;
    co_return overlay_dialogs_detail::promptAnswer(result);
}

namespace overlay_dialogs_detail {
QFrame* sheetFrame(QWidget* content) {
    const ThemeColor& tc = presentThemeColor();
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("overlay_sheet"));
    // The selector names the frame, so the background and the rounded corners do not spread to the
    // content. Only the top corners are round, as the sheet sits at the bottom.
    frame->setStyleSheet(
        QStringLiteral("QFrame#overlay_sheet { background-color: %1; border-top-left-radius: 16px; "
                       "border-top-right-radius: 16px; }")
            .arg(theme_colors::css(tc.surface().rgba())));
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(0, 8, 0, 16);
    col->setSpacing(8);
    auto* handle = new QFrame;
    handle->setProperty("variant", QStringLiteral("dragHandle"));
    handle->setFixedSize(32, 4);
    col->addWidget(handle, 0, Qt::AlignHCenter);
    if (content) col->addWidget(content);
    return frame;
}
}  // namespace overlay_dialogs_detail

// Takes over content like confirmDialog does its body. The answer is the raw std::any, which is
// empty when no host is there.
QCoro::Task<std::any> showSheet(QWidget* content, bool dismissible) {
    OverlayHost* host = OverlayHost::of();
    if (!host) {
        delete content;
        co_return std::any();
    }
    OverlayOptions o;
    o.placement = OverlayOptions::Placement::bottom;
    o.barrierDismissible = dismissible;
    o.backClosable = dismissible;
    co_return co_await host->open(overlay_dialogs_detail::sheetFrame(content), o);
}

// Closes the entry ctx sits in, but only while it is on top. A button whose overlay is covered by
// another therefore does nothing, and a second click finds the entry finished.
void closeOverlay(QWidget* ctx, std::any result) {
    OverlayEntry* entry = OverlayHost::entryOf(ctx);
    if (!entry || entry->isFinished() || !entry->host()) return;
    if (entry->host()->top() != entry) return;
    entry->finish(std::move(result));
}

// The overlay closes before the action runs, so one that the action opens is not taken for the one
// to close. If ctx is gone by then, the closing is skipped and the action still runs.
std::function<void()> closeThen(QWidget* ctx, std::function<void()> action) {
    QPointer<QWidget> guard = ctx;
    return [guard, action = std::move(action)] {
        if (guard) closeOverlay(guard);
        if (action) action();
    };
}

QCoro::Task<> sheetShown(QWidget* content, bool dismissible) { co_await showSheet(content, dismissible); }

QCoro::Task<> closeAfter(QWidget* ctx, std::function<QCoro::Task<>()> action) {
    // Looked up before the wait, since ctx may be deleted while the action runs. Afterwards the
    // entry may be gone, finished or covered by another, and is then left alone.
    QPointer<OverlayEntry> entry = OverlayHost::entryOf(ctx);
    if (action) co_await action();
    if (!entry || entry->isFinished() || !entry->host()) co_return;
    if (entry->host()->top() == entry) entry->finish();
}

// Unlike closeOverlay it does not ask to be on top, so it closes its own entry even under others.
void closeOwnRoute(QWidget* ctx, std::any result) {
    OverlayEntry* entry = OverlayHost::entryOf(ctx);
    if (!entry || entry->isFinished()) return;
    entry->finish(std::move(result));
}

bool overlayResultIsTrue(const std::any& result) {
    if (const auto* b = std::any_cast<bool>(&result)) return *b;
    // Only a variant that really holds a bool counts: QVariant(1) would convert to true but gives
    // false here.
    if (const auto* v = std::any_cast<QVariant>(&result)) return v->typeId() == QMetaType::Bool && v->toBool();
    return false;
}

OverlayDialogs::OverlayDialogs(OverlayHost* host, AccountFieldBuilder accountField)
    : m_host(host), m_accountField(std::move(accountField)) {}

QCoro::Task<bool> OverlayDialogs::confirmDialog(ConfirmDialogArgs args) {
    // The zk:: is needed: the bare name would find this method and call it again.
    co_return co_await zk::confirmDialog(std::move(args));
}

QCoro::Task<std::optional<QString>> OverlayDialogs::promptDialog(QString title, PromptOptions options) {
    // Adds the account field builder given at construction, so callers of this method need not
    // know it.
    co_return co_await zk::promptDialog(std::move(title), std::move(options), m_accountField);
}

// Allows twice as many closes as there are entries at the start, so three entries give at most
// six. It ends sooner when closeTop returns false, and m_host is tested again before each close.
void OverlayDialogs::closeAll() {
    // Bounded: an entry that opens another as it closes cannot keep this going.
    for (int left = m_host ? int(m_host->entries().size()) * 2 : 0; left > 0 && m_host && m_host->closeTop(); --left) {
    }
}

void OverlayDialogs::closeGetDialog(const QVariant& result) {
    OverlayHost* host = m_host;
    if (!host) return;
    // A null variant closes the top entry without a result, so a waiting prompt reads it as no
    // answer. Any other value goes along as the result for promptAnswer or overlayResultIsTrue to
    // unpack.
    if (result.isNull()) {
        host->closeTop();
    } else {
        host->closeTop(result);
    }
}

}  // namespace zk
