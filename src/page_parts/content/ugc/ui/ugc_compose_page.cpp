/*
 * Builds the full page for writing a longer text and keeps its widgets in step with one draft and
 * one flow object. Edits go from the text field through a UgcDraftBinding into the draft, whose
 * changed signal runs sync; the flow, the tools and the media lead to sync as well. The flow
 * decides when the page is ready, busy or dirty, and it carries out submit and back. Callers
 * normally enter through open, which pushes the page on a navigator and hands back the answer it
 * is popped with.
 */
#include "page_parts/content/ugc/ui/ugc_composer.h"

#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/text_scale.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "themes/themes.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <any>
#include <utility>

namespace zk {

namespace ugc_compose_page_detail {

// Takes a bare button from the caller, so the page can keep the pointer and disable it later; the
// layout gives it the bar as parent.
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
    // The draft comes first because the tools attach to it and the flow receives its pointer.
    m_draft = new UgcComposeDraft(this);
    // Needs both a factory and caps that allow media. Otherwise m_media stays null, the flow gets
    // no media hooks and the form shows no picker. The callback holds the page through a QPointer,
    // so a late call finds null instead of a deleted page.
    if (m_args.makeMedia && m_args.caps.hasMedia())
        m_media = m_args.makeMedia(m_args.caps, [guard = QPointer<UgcComposePage>(this)] {
            if (guard) guard->sync();
        });
    m_tools = new UgcComposeTools(this, m_args.caps, m_args.pick);
    m_tools->attach(m_draft);
    UgcComposePageFlowDeps flow;
    flow.draft = m_draft;
    flow.minChars = ugcPageMinChars(m_args.caps);
    if (m_media) {
        // The hooks borrow a raw pointer; m_media remains the owner.
        UgcComposeMedia* media = m_media.get();
        flow.media = [media] {
            UgcComposeMediaState s = media->state();
            // The page has already decided to show media by creating it, so the flow is told it is
            // offered whatever the media's own state says.
            s.offered = true;
            return s;
        };
        flow.toMedia = [media] { return media->toMedia(); };
    }
    flow.onSubmit = m_args.onSubmit;
    flow.confirmLeave = [] {
        ConfirmDialogArgs args;
        args.title = zk::tr(QStringLiteral("ugc_leave_title"));
        args.content = zk::tr(QStringLiteral("ugc_leave_desc"));
        args.confirmText = zk::tr(QStringLiteral("ugc_leave_confirm"));
        args.danger = true;
        return confirmDialog(std::move(args));
    };
    flow.close = m_args.close;
    m_flow = new UgcComposePageFlow(std::move(flow), this);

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
    // The field counts this limit in code points, while UgcComposer clips its input by graphemes:
    // an emoji joined from several code points uses up several here but one there.
    field.maxLength = ugcPageTextMax(m_args.caps);
    field.lengthUnit = TextUnit::codePoints;
    field.fieldKey = QStringLiteral("ugc_compose_page_text");
    m_field = new AppTextField(field, form);
    m_form->addWidget(m_field);
    // The binding is a child of the edit and is deleted with it, so the page keeps no pointer to
    // it.
    if (QPlainTextEdit* edit = m_field->plainEdit()) new UgcDraftBinding(edit, m_draft);

    const QList<QToolButton*> buttons = m_tools->makeButtons(form);
    if (!buttons.isEmpty()) {
        m_toolRow = new QWidget(form);
        m_toolRow->setObjectName(QStringLiteral("ugc_compose_page_tools"));
        auto* row = new QHBoxLayout(m_toolRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        for (QToolButton* b : buttons) {
            // The buttons were made as children of the form, since the row widget is created only
            // when there is at least one button to hold.
            b->setParent(m_toolRow);
            row->addWidget(b);
        }
        row->addStretch(1);
        m_form->addWidget(m_toolRow);
    }
    // The panel is built even when the caps offer no emoji button; it then stays hidden, because
    // emojiOpen starts false and the button is what toggles it here.
    m_emojiPanel = m_tools->makeEmojiPanel(form);
    m_form->addWidget(m_emojiPanel);
    if (m_media) {
        m_form->addSpacing(16);
        // The picker shows its own tiles here, as the page has no separate strip like the
        // composer's.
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
    // A layout on the button itself centres the spinner over it; sync empties the caption while
    // busy, so the two are not drawn on top of each other.
    auto* inner = new QHBoxLayout(m_submit);
    inner->setContentsMargins(0, 0, 0, 0);
    m_spinner = new AppInlineSpinner({}, m_submit);
    m_spinner->setColor(presentThemeColor().onPrimary());
    m_spinner->hide();
    inner->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_submit, &QPushButton::clicked, this, &UgcComposePage::submit);
    bottomRow->addWidget(m_submit);
    col->addWidget(bottom);

    connect(m_draft, &UgcComposeDraft::changed, this, &UgcComposePage::sync);
    connect(m_tools, &UgcComposeTools::emojiToggled, this, &UgcComposePage::sync);
    connect(m_flow, &UgcComposePageFlow::changed, this, &UgcComposePage::sync);
    // Escape and the back keys: held while sending, and asked about while something would be lost.
    new AppBackGuard(
        this, [this] { return busy() || dirty(); }, [this] { back(); });
    // The first sync has to come last: it uses the flow, the tools, the field, both buttons, the
    // spinner and the emoji panel without null checks.
    sync();
}

UgcComposePage::~UgcComposePage() {
    // Detaching takes the tools' "@" handler off the draft while the draft is still usable; only
    // then is the draft disposed.
    m_tools->detach();
    m_draft->dispose();
}

// Derives every state from the flow and the tools and stores nothing, so it can be run after any
// change and as often as needed.
void UgcComposePage::sync() {
    const bool busy = m_flow->busy();
    m_submit->setEnabled(m_flow->ready());
    m_submit->setText(busy ? QString() : zk::tr(QStringLiteral("ugc_compose_submit")));
    m_spinner->setVisible(busy);
    m_tools->syncButtons(!busy);
    m_field->setEnabled(!busy);
    m_backButton->setEnabled(!busy);
    m_emojiPanel->setVisible(m_tools->emojiOpen());
}

QCoro::Task<bool> UgcComposePage::open(QWidget* context, UgcComposePageArgs args) {
    // Without a context the root navigator is used. If no navigator is found, the answer is false
    // at once and no page is created.
    RootNavigator* nav = context ? nearestNavigator(context) : rootNavigator();
    if (!nav) return readyTask(false);
    // Replaces any close callback the caller set, because the popped value is what becomes the
    // answer of the task.
    args.close = [nav](bool ok) { nav->pop(std::any(ok)); };
    auto* page = new UgcComposePage(std::move(args));
    // The page stands above another one and paints its own background.
    page->setAutoFillBackground(true);
    return ugcPushComposePage(nav, page);
}

}  // namespace zk
