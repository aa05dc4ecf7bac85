/*
 * Shows a full page for writing a text with optional pictures or other media, and hands the result
 * to the caller's onSubmit. The draft holds the text, the media object the attachments, and m_busy
 * tells whether a send is running; sync() derives the state of the controls from these and runs
 * after each change. Leaving goes through back(), which asks first if something would be lost.
 * open() puts the page on a navigator and turns the value the page is closed with into a plain
 * bool.
 */
#include "page_parts/ugc/ui/ugc_composer.h"

#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "themes/themes.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace zk {

namespace ugc_compose_page_detail {

QWidget* bar(const QString& title, QToolButton* back) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("ugc_compose_page_bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 12, 4);
    back->setObjectName(QStringLiteral("ugc_compose_page_back"));
    back->setIcon(AppIcons::themed(AppIcon::back));
    back->setIconSize(QSize(24, 24));
    back->setFixedSize(40, 40);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setToolTip(zk::tr(QStringLiteral("back")));
    auto* text = new ElidedLabel(title);
    text->setObjectName(QStringLiteral("ugc_compose_page_title"));
    QFont f = KitTextScale::sized(text->font(), 16);
    f.setBold(true);
    text->setFont(f);
    row->addWidget(back);
    row->addWidget(text, 1);
    return bar;
}

}  // namespace ugc_compose_page_detail

UgcComposePage::UgcComposePage(UgcComposePageArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = ugc_compose_page_detail;
    setObjectName(QStringLiteral("ugc_compose_page"));
    m_draft = new UgcComposeDraft(this);
    // Media exists only when the caller supplies a maker and the caps allow it; elsewhere a null
    // m_media means that no attachments are offered.
    if (m_args.makeMedia && m_args.caps.hasMedia())
        m_media = m_args.makeMedia(m_args.caps, [guard = QPointer<UgcComposePage>(this)] {
            if (guard) guard->sync();
        });
    m_tools = new UgcComposeTools(this, m_args.caps, m_args.pick);
    m_tools->attach(m_draft);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_backButton = new QToolButton;
    connect(m_backButton, &QToolButton::clicked, this, &UgcComposePage::back);
    col->addWidget(d::bar(m_args.title, m_backButton));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ugc_compose_page_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget;
    m_form = new QVBoxLayout(form);
    m_form->setContentsMargins(16, 12, 16, 16);
    m_form->setSpacing(8);

    AppTextFieldArgs field;
    field.label = m_args.label.isEmpty() ? zk::tr(QStringLiteral("ugc_compose_text")) : m_args.label;
    field.icon = AppIcons::themed(AppIcon::editNote);
    field.minLines = 4;
    field.maxLines = 8;
    field.maxLength = ugcPageTextMax(m_args.caps);
    // Counted in code points, so an emoji such as U+1F600 uses one place of the limit although a
    // QString stores it as two units.
    field.lengthUnit = TextUnit::codePoints;
    field.fieldKey = QStringLiteral("ugc_compose_page_text");
    m_field = new AppTextField(field, form);
    m_form->addWidget(m_field);
    if (QPlainTextEdit* edit = m_field->plainEdit()) new UgcDraftBinding(edit, m_draft);

    const QList<QToolButton*> buttons = m_tools->makeButtons(form);
    // Without tools the row is left out, so the form shows no empty strip and m_toolRow is not
    // created.
    if (!buttons.isEmpty()) {
        m_toolRow = new QWidget(form);
        m_toolRow->setObjectName(QStringLiteral("ugc_compose_page_tools"));
        auto* row = new QHBoxLayout(m_toolRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        for (QToolButton* b : buttons) {
            b->setParent(m_toolRow);
            row->addWidget(b);
        }
        row->addStretch(1);
        m_form->addWidget(m_toolRow);
    }
    m_emojiPanel = m_tools->makeEmojiPanel(form);
    m_form->addWidget(m_emojiPanel);
    if (m_media) {
        m_form->addSpacing(16);
        m_form->addWidget(m_media->picker(true, QStringLiteral("ugc_compose_page_media"), true, form));
    }
    m_form->addStretch(1);
    scroll->setWidget(form);
    col->addWidget(scroll, 1);

    col->addWidget(new AppDivider(1, 0, 0, this));
    auto* bottom = new QWidget(this);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(16, 10, 16, 12);
    m_submit = new QPushButton(zk::tr(QStringLiteral("ugc_compose_submit")), bottom);
    m_submit->setObjectName(QStringLiteral("ugc_compose_page_submit"));
    m_submit->setProperty("variant", QStringLiteral("filled"));
    m_submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_submit->setCursor(Qt::PointingHandCursor);
    // The spinner is laid out inside the button itself, in the middle, where setBusy empties the
    // label to make room for it.
    auto* inner = new QHBoxLayout(m_submit);
    inner->setContentsMargins(0, 0, 0, 0);
    m_spinner = new AppInlineSpinner({}, m_submit);
    m_spinner->setColor(presentThemeColor().onPrimary());
    m_spinner->hide();
    inner->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_submit, &QPushButton::clicked, this, &UgcComposePage::submit);
    bottomRow->addWidget(m_submit);
    col->addWidget(bottom);

    // Connected at the end, because sync() uses the submit button, the field and the emoji panel,
    // which must all exist by then.
    connect(m_draft, &UgcComposeDraft::changed, this, &UgcComposePage::sync);
    connect(m_tools, &UgcComposeTools::emojiToggled, this, &UgcComposePage::sync);
    // Escape and the back keys: held while sending, and asked about while something would be lost.
    new AppBackGuard(this, [this] { return m_busy || dirty(); }, [this] { back(); });
    // Sets the first state by hand, since no change signal has come yet; an empty draft may not be
    // sendable.
    sync();
}

UgcComposePage::~UgcComposePage() {
    // This runs before QObject deletes the children, so both objects are still there. The tools
    // let go of the draft first, then the draft is disposed of.
    m_tools->detach();
    m_draft->dispose();
}

bool UgcComposePage::ready() const {
    UgcComposeMediaState media;
    if (m_media) media = m_media->state();
    // Set after the copy from state(), which would otherwise overwrite it.
    media.offered = m_media != nullptr;
    return ugcCanSend(m_draft->text(), ugcPageMinChars(m_args.caps), m_busy, media);
}

bool UgcComposePage::dirty() const {
    UgcComposeMediaState media;
    if (m_media) media = m_media->state();
    return ugcComposeDirty(m_draft->text(), media);
}

void UgcComposePage::sync() {
    // ready() already takes m_busy into account, so the button is off during a send even when the
    // text would be accepted.
    m_submit->setEnabled(ready());
    m_tools->syncButtons(!m_busy);
    m_field->setEnabled(!m_busy);
    m_emojiPanel->setVisible(m_tools->emojiOpen());
}

void UgcComposePage::setBusy(bool busy) {
    // Must be set before sync(), which reads it both directly and through ready().
    m_busy = busy;
    m_submit->setText(busy ? QString() : zk::tr(QStringLiteral("ugc_compose_submit")));
    m_spinner->setVisible(busy);
    sync();
}

void UgcComposePage::back() {
    // While a send runs the page cannot be left, and m_leaving keeps a second back press from
    // opening another dialog over the first.
    if (m_busy || m_leaving) return;
    if (!dirty()) {
        // false tells the opener that nothing was sent.
        if (m_args.close) m_args.close(false);
        return;
    }
    runDetached(leave(), QStringLiteral("ugc.compose_leave"));
}

QCoro::Task<> UgcComposePage::leave() {
    QPointer<UgcComposePage> guard(this);
    // Set before the dialog is awaited, and cleared once it is answered, so that after a refusal
    // back() works again.
    m_leaving = true;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("ugc_leave_title"));
    args.content = zk::tr(QStringLiteral("ugc_leave_desc"));
    args.confirmText = zk::tr(QStringLiteral("ugc_leave_confirm"));
    args.danger = true;
    const bool ok = co_await confirmDialog(std::move(args));
    // The page can be destroyed while the dialog is open, so no member may be touched before this
    // check.
    if (!guard) co_return;
    m_leaving = false;
    // Closing may take the page down, so it comes last.
    if (ok && m_args.close) m_args.close(false);
}

void UgcComposePage::submit() {
    // Checked again on the click itself. send() sets the busy state before it first waits, so a
    // second click ends here.
    if (!ready()) return;
    runDetached(send(), QStringLiteral("ugc.compose_submit"));
}

QCoro::Task<> UgcComposePage::send() {
    QPointer<UgcComposePage> guard(this);
    const QString text = m_draft->text();
    setBusy(true);
    // Built from the same text copy that is submitted, so the segments and the text belong
    // together.
    const QList<UgcRichSeg> rich = m_draft->richOf(text);
    const QList<UgcMedia> media = m_media ? m_media->toMedia() : QList<UgcMedia>{};
    // Copied into the coroutine, as are the text and the media, so that the call can run to its
    // end even if the page and m_args are gone by then.
    UgcComposeSubmit submit = m_args.onSubmit;
    bool ok = false;
    std::exception_ptr error;
    try {
        // Without an onSubmit, ok stays false: the page becomes usable again and stays open with
        // the draft.
        if (submit) ok = co_await submit(text, rich, media);
    } catch (...) {
        error = std::current_exception();
    }
    // Whatever ended the call, the page must not stay held: the user can try
    // again or leave.
    if (guard) {
        // Released before closing, because close may take the page down. On a failure or an
        // exception ok is false, so the page stays open with what was written.
        setBusy(false);
        if (ok && m_args.close) m_args.close(true);
    }
    // Passed on only after the page was released, and also when the page no longer exists, so the
    // error still reaches whoever runs the task.
    if (error) std::rethrow_exception(error);
}

QCoro::Task<bool> UgcComposePage::open(QWidget* context, UgcComposePageArgs args) {
    RootNavigator* nav = context ? nearestNavigator(context) : rootNavigator();
    if (!nav) co_return false;
    // Replaces any close function the caller had set, since the awaited push below gets its result
    // from this pop.
    args.close = [nav](bool ok) { nav->pop(std::any(ok)); };
    auto* page = new UgcComposePage(std::move(args));
    // The page stands above another one and paints its own background.
    page->setAutoFillBackground(true);
    std::any result;
    try {
        result = co_await nav->pushPlain(QStringLiteral("ugc_compose"), {}, page, {});
    } catch (const std::exception&) {
        co_return false;
    }
    // The pointer form of any_cast gives null for an empty value or another type. A page removed
    // in some way other than close therefore counts as not sent, without an exception.
    const bool* ok = std::any_cast<bool>(&result);
    co_return ok != nullptr && *ok;
}

}  // namespace zk
