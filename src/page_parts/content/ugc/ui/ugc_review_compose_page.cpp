/*
 * Lets a writer rate and describe several items on one page, with one card per item and a shared
 * anonymity switch and submit button. UgcReviewComposeFlow owns the data and the decisions; the
 * widgets send edits to it by item index, and its changed signal runs sync(), which brings the
 * widgets back in line with it. sync() picks the loading, failed or form view, builds the cards
 * when needed and updates them through syncCard(). A card's body is rebuilt when its mode changes
 * and otherwise updated in place. The media pickers use drafts owned by the flow, which sets the
 * order of teardown.
 */
#include "page_parts/content/ugc/ui/ugc_review_compose_page.h"
#include "core/text/count_text.h"
#include "page_parts/content/ugc/ui/ugc_load_states.h"

#include "page_parts/content/ugc/ui/ugc_compose_media.h"
#include "page_parts/content/ugc/ui/ugc_media_picker.h"
#include "page_parts/content/ugc/ui/ugc_review_row.h"
#include "page_parts/content/ugc/ui/ugc_tag_picker.h"

#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "page_parts/content/ugc/ugc_compose_flow.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/content/ugc/ugc_media_draft.h"
#include "services/content/ugc/ugc_texts.h"
#include "themes/themes.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_star_rating.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <any>

namespace zk {

// The page's record of one item's widgets. Qt parents own the widgets and the page owns the Card
// itself. The fields from error down are filled in "edit" mode and are null or empty in the other
// modes.
struct UgcReviewComposePage::Card {
    QWidget* box = nullptr;   // the card
    QWidget* body = nullptr;  // what follows the header, rebuilt when the mode changes
    // The mode the body was last built for: "off", "already", "saved" or "edit". Empty means no
    // body has been built yet, which forces syncCard() to build one.
    QString mode;
    AppNotice* error = nullptr;
    AppStarRating* stars = nullptr;
    // Rating key and its widget, in the order the item's caps list them.
    QList<std::pair<QString, AppStarRating*>> dims;
    AppTextField* text = nullptr;
    UgcTagPicker* tags = nullptr;
    UgcMediaPicker* media = nullptr;
};

namespace ugc_review_compose_page_detail {

QLabel* label(const QString& text, double points, bool faint, QWidget* parent, bool semiBold = false) {
    auto* l = new QLabel(text, parent);
    // Titles and subtitles come in with the items, so they are shown literally and markup in them
    // is not interpreted.
    l->setTextFormat(Qt::PlainText);
    QFont f = KitTextScale::sized(l->font(), points);
    if (semiBold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    if (faint) {
        QPalette pal = l->palette();
        QColor c = pal.color(QPalette::WindowText);
        // Faint text is the normal text colour made partly transparent, roughly 78 percent opaque
        // on a dark theme (200 of 255) and 63 percent on a light one (160 of 255).
        c.setAlpha(presentThemeColor().isDark() ? 200 : 160);
        pal.setColor(QPalette::WindowText, c);
        l->setPalette(pal);
    }
    return l;
}

// The order of the checks matters: an item that is not open is "off" even if it is also saved, and
// already separates the two saved modes.
QString modeOf(const UgcReviewComposeFlow::Item& i) {
    if (!i.open()) return QStringLiteral("off");
    if (i.saved()) return i.already ? QStringLiteral("already") : QStringLiteral("saved");
    return QStringLiteral("edit");
}

}  // namespace ugc_review_compose_page_detail

UgcReviewComposePage::UgcReviewComposePage(QList<UgcComposeItem> items, QString sourceRef,
                                           UgcReviewComposePageDeps deps, QWidget* parent)
    : QWidget(parent), m_deps(std::move(deps)) {
    setObjectName(QStringLiteral("ugc_review_compose"));
    UgcReviewComposeDeps flow;
    flow.repo = m_deps.repo;
    flow.makeMedia = m_deps.makeMedia;
    flow.fail = [](const QString& text) { SnackbarUtil::say(text); };
    flow.done = [](const QString& text) { SnackbarUtil::show(Result::fromSuccess(text)); };
    flow.toastFailure = &ugcToastFailure;
    flow.confirmLeave = [] {
        ConfirmDialogArgs args;
        args.title = zk::tr(QStringLiteral("ugc_leave_title"));
        args.content = zk::tr(QStringLiteral("ugc_leave_desc"));
        args.confirmText = zk::tr(QStringLiteral("ugc_leave_confirm"));
        args.danger = true;
        return confirmDialog(std::move(args));
    };
    // m_deps.close is looked up when the flow closes, and a page made without that callback simply
    // does nothing here.
    flow.close = [this](bool ok) {
        if (m_deps.close) m_deps.close(ok);
    };
    // The flow is parented to the page before the stack exists. The destructor has to make up for
    // that order.
    m_flow = new UgcReviewComposeFlow(std::move(items), std::move(sourceRef), std::move(flow), this);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QWidget(this);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 4, 12, 4);
    m_backButton = new QToolButton(bar);
    m_backButton->setObjectName(QStringLiteral("ugc_compose_back"));
    m_backButton->setIcon(AppIcons::themed(AppIcon::back));
    m_backButton->setIconSize(QSize(24, 24));
    m_backButton->setFixedSize(40, 40);
    m_backButton->setAutoRaise(true);
    m_backButton->setToolTip(zk::tr(QStringLiteral("back")));
    connect(m_backButton, &QToolButton::clicked, this, &UgcReviewComposePage::back);
    auto* title = new ElidedLabel(zk::tr(QStringLiteral("ugc_compose_title")), bar);
    QFont tf = KitTextScale::sized(title->font(), 16);
    tf.setBold(true);
    title->setFont(tf);
    barRow->addWidget(m_backButton);
    barRow->addWidget(title, 1);
    col->addWidget(bar);

    m_stack = new QStackedWidget(this);
    // The retry handler runs later, on a tap, and calls the same start() that the constructor ends
    // with.
    const UgcLoadStates states = ugcLoadStates(m_stack, m_deps.time, [this] { m_flow->start(); }, QStringLiteral("ugc_compose"));
    m_loading = states.loading;
    m_failed = states.failed;
    m_form = new QWidget(m_stack);
    auto* formCol = new QVBoxLayout(m_form);
    formCol->setContentsMargins(0, 0, 0, 0);
    formCol->setSpacing(0);
    auto* scroll = new QScrollArea(m_form);
    scroll->setObjectName(QStringLiteral("ugc_compose_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cards = new QWidget;
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(16, 12, 16, 16);
    m_cards->setSpacing(16);
    // This stretch stays the last entry and keeps the cards at the top. buildCards() relies on it
    // when it works out where to insert.
    m_cards->addStretch(1);
    scroll->setWidget(cards);
    formCol->addWidget(scroll, 1);
    formCol->addWidget(new AppDivider(1, 0, 0, m_form));
    auto* bottom = new QWidget(m_form);
    auto* bottomCol = new QVBoxLayout(bottom);
    bottomCol->setContentsMargins(16, 8, 16, 12);
    bottomCol->setSpacing(8);
    m_anonRow = new QWidget(bottom);
    auto* anonRow = new QHBoxLayout(m_anonRow);
    anonRow->setContentsMargins(0, 0, 0, 0);
    auto* anonText = new QVBoxLayout;
    anonText->setSpacing(2);
    anonText->addWidget(
        ugc_review_compose_page_detail::label(zk::tr(QStringLiteral("ugc_compose_anon")), 14, false, m_anonRow));
    auto* hint = ugc_review_compose_page_detail::label(QString(), 12, true, m_anonRow);
    hint->setWordWrap(true);
    m_anonHint = hint;
    anonText->addWidget(hint);
    anonRow->addLayout(anonText, 1);
    m_anon = new AppSwitch(false, m_anonRow);
    m_anon->setObjectName(QStringLiteral("ugc_compose_anon"));
    m_anon->setAccessibleName(zk::tr(QStringLiteral("ugc_compose_anon")));
    connect(m_anon, &AppSwitch::toggled, this, [this](bool on) { m_flow->setAnon(on); });
    anonRow->addWidget(m_anon);
    bottomCol->addWidget(m_anonRow);
    m_submit = new QPushButton(zk::tr(QStringLiteral("ugc_compose_submit")), bottom);
    m_submit->setObjectName(QStringLiteral("ugc_compose_submit"));
    m_submit->setProperty("variant", QStringLiteral("filled"));
    m_submit->setCursor(Qt::PointingHandCursor);
    // The button gets a layout of its own so that the spinner can sit in its centre, where sync()
    // blanks the caption while sending.
    auto* inner = new QHBoxLayout(m_submit);
    inner->setContentsMargins(0, 0, 0, 0);
    m_spinner = new AppInlineSpinner(m_deps.time, m_submit);
    m_spinner->setColor(presentThemeColor().onPrimary());
    m_spinner->hide();
    inner->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_submit, &QPushButton::clicked, this, &UgcReviewComposePage::submit);
    bottomCol->addWidget(m_submit);
    formCol->addWidget(bottom);
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_failed);
    m_stack->addWidget(m_form);
    col->addWidget(m_stack, 1);

    connect(m_flow, &UgcReviewComposeFlow::changed, this, &UgcReviewComposePage::sync);
    // Escape and the back keys: held while sending, asked about while something would be lost.
    new AppBackGuard(
        this, [this] { return !m_flow->mayPop(); }, [this] { back(); });
    // Puts the page in step with the flow's initial state before start() can change it. The
    // changed signal is connected above, so whatever start() reports is seen too.
    sync();
    m_flow->start();
}

// Qt deletes children in the order they were added, which would take the flow before the stack.
// Deleting the stack by hand reverses that.
UgcReviewComposePage::~UgcReviewComposePage() {
    // The pickers read the drafts the flow owns: they go first.
    delete m_stack;
    // A Card is not a QObject, so nothing else frees it. Its widget pointers are stale by now, but
    // deleting the struct does not touch them.
    for (Card* c : std::as_const(m_cardState)) delete c;
}

void UgcReviewComposePage::back() {
    m_flow->requestBack();
}

void UgcReviewComposePage::submit() {
    m_flow->requestSubmit();
}

// Drops the old cards and makes new ones from the flow's current items. The boxes go through
// deleteLater, while the Card records can be deleted at once because they are plain data.
void UgcReviewComposePage::buildCards() {
    for (Card* c : std::as_const(m_cardState)) {
        if (c->box) c->box->deleteLater();
        delete c;
    }
    m_cardState.clear();
    for (int i = 0; i < m_flow->items().size(); ++i) {
        auto* card = new Card;
        m_cardState << card;
        // Inserts just ahead of the closing stretch, which keeps the item order. With the stretch
        // alone the count is 1 and the first card goes to 0; then the count is 2 and the second
        // goes to 1.
        m_cards->insertWidget(m_cards->count() - 1, makeCard(i, *card));
    }
    m_built = true;
}

// Builds the frame and the header, which stay for the card's lifetime, and leaves the changing
// part to syncCard().
QWidget* UgcReviewComposePage::makeCard(int index, Card& card) {
    namespace d = ugc_review_compose_page_detail;
    const UgcReviewComposeFlow::Item& it = m_flow->items().at(index);
    auto* box = new QFrame;
    box->setObjectName(it.key());
    box->setProperty("card", true);
    box->setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    // The picture builder is optional and may also return null. In both cases a plain filled block
    // takes the same 48 by 48 space, so the titles line up across cards.
    QWidget* pic = it.item.leading ? it.item.leading(box) : nullptr;
    if (!pic) {
        pic = new QWidget(box);
        pic->setAutoFillBackground(true);
        QPalette pal = pic->palette();
        pal.setColor(QPalette::Window, presentThemeColor().fieldFill());
        pic->setPalette(pal);
    }
    pic->setFixedSize(48, 48);
    head->addWidget(pic);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(d::label(it.item.title, 14, false, box, true));
    if (!it.item.subtitle.isEmpty()) names->addWidget(d::label(it.item.subtitle, 12, true, box));
    head->addLayout(names, 1);
    col->addLayout(head);
    card.box = box;
    card.body = nullptr;
    // An empty mode matches no result of modeOf(), so the call below is sure to build the body.
    // card.box must be set before it, because the body is parented to the box and added to its
    // layout.
    card.mode.clear();
    syncCard(index, card);
    return box;
}

// Works in two steps: rebuild the body if the mode differs from the one recorded, then copy the
// flow's values and the busy state into the edit widgets.
void UgcReviewComposePage::syncCard(int index, Card& card) {
    namespace d = ugc_review_compose_page_detail;
    const UgcReviewComposeFlow::Item& it = m_flow->items().at(index);
    const QString mode = d::modeOf(it);
    const bool busy = m_flow->submitting();
    const UgcCaps caps = it.caps();
    // While the mode stays the same the widgets are kept, so a sync in the middle of typing does
    // not cost the text field its focus or cursor.
    if (mode != card.mode) {
        card.mode = mode;
        if (card.body) {
            // Hidden at once so that the old and new bodies are not seen together. Deletion waits
            // for the event loop, since this can run inside a signal from one of the body's own
            // widgets.
            card.body->hide();
            card.body->deleteLater();
        }
        // The old widgets are about to be deleted, so the pointers to them are cleared first. The
        // modes that return early below leave them null.
        card.error = nullptr;
        card.stars = nullptr;
        card.dims.clear();
        card.text = nullptr;
        card.tags = nullptr;
        card.media = nullptr;
        card.body = new QWidget(card.box);
        auto* col = new QVBoxLayout(card.body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        // The cast holds because makeCard() gives the box a QVBoxLayout. The body lands below the
        // header.
        static_cast<QVBoxLayout*>(card.box->layout())->addWidget(card.body);
        if (mode == QLatin1String("off")) {
            AppNoticeArgs n;
            n.icon = AppIcon::info;
            n.message = zk::tr(QStringLiteral("ugc_compose_unavailable"));
            col->addWidget(new AppNotice(n, card.body));
            return;
        }
        // What is left besides "edit" is "saved" and "already". They share the look and differ in
        // the message.
        if (mode != QLatin1String("edit")) {
            AppNoticeArgs n;
            n.icon = AppIcon::checkCircle;
            n.message = zk::tr(it.already ? QStringLiteral("ugc_already_posted") : QStringLiteral("ugc_compose_saved"));
            auto* notice = new AppNotice(n, card.body);
            notice->setObjectName(QStringLiteral("ugc-compose-saved-") + it.item.target);
            col->addWidget(notice);
            return;
        }
        // The widget callbacks hold this guarded pointer and an index, not the item reference,
        // which is good for this call alone. The pointer turns null once the page is destroyed.
        QPointer<UgcReviewComposePage> guard(this);
        // Captures by reference, which is fine because it is called within this block alone. What
        // outlives the block is the pick callback, and that is moved into the widget's arguments.
        auto starsRow = [&](const QString& text, double value, std::function<void(int)> pick, const QString& key) {
            col->addWidget(d::label(text, 13, true, card.body));
            AppStarRatingArgs a;
            a.value = value;
            a.size = 32;
            a.onChanged = std::move(pick);
            auto* r = new AppStarRating(a, card.body);
            r->setObjectName(key);
            col->addWidget(r);
            return r;
        };
        card.stars = starsRow(
            zk::tr(QStringLiteral("ugc_compose_stars")), it.stars,
            [guard, index](int n) {
                if (guard) guard->m_flow->setStars(index, n);
            },
            QStringLiteral("ugc-compose-stars-") + it.item.target);
        // One extra row per rating key the item's caps ask for. The callback copies the key
        // because the loop's reference ends with this call.
        for (const QString& key : caps.dims) {
            AppStarRating* r = starsRow(
                ugcDimLabel(key), it.dims.value(key),
                [guard, index, key](int n) {
                    if (guard) guard->m_flow->setDim(index, key, n);
                },
                QStringLiteral("ugc-compose-dim-%1-%2").arg(key, it.item.target));
            card.dims.append({key, r});
        }
        AppTextFieldArgs field;
        // The minimum decides the wording. 0 gives the optional label, 1 gives the required label
        // with no helper, and 10 gives the required label plus a helper line naming the 10.
        const int min = it.minChars();
        field.label =
            zk::tr(min >= 1 ? QStringLiteral("ugc_compose_text_required") : QStringLiteral("ugc_compose_text"));
        field.icon = AppIcons::themed(AppIcon::editNote);
        if (min >= 2) field.helperText = zk::trCount(QStringLiteral("ugc_compose_text_min"), min);
        field.minLines = 3;
        field.maxLines = 6;
        field.maxLength = it.textMax();
        // Counts code points, so an emoji stored as two UTF-16 units uses up one place of the
        // limit.
        field.lengthUnit = TextUnit::codePoints;
        field.fieldKey = QStringLiteral("ugc-compose-text-") + it.item.target;
        field.onChanged = [guard, index](const QString& text) {
            if (guard) guard->m_flow->setText(index, text);
        };
        card.text = new AppTextField(field, card.body);
        // Puts back text the flow already holds, for instance when the cards are rebuilt after a
        // reload.
        if (!it.text.isEmpty()) card.text->controller().setText(it.text);
        col->addWidget(card.text);
        if (caps.maxTags > 0) {
            UgcTagPickerArgs t;
            t.type = it.item.type;
            t.max = caps.maxTags;
            t.selected = it.tags;
            t.onChanged = [guard, index](const QStringList& tags) {
                if (guard) guard->m_flow->setTags(index, tags);
            };
            card.tags = new UgcTagPicker(m_deps.repo, t, card.body);
            col->addWidget(card.tags);
        }
        // The picker takes the draft by reference, so the pointer has to be set as well as media
        // being permitted.
        if (caps.hasMedia() && it.media) {
            UgcMediaPickerArgs m;
            m.keyPrefix = QStringLiteral("ugc-compose-media-") + it.item.target;
            m.showTiles = true;
            m.time = m_deps.time;
            card.media = new UgcMediaPicker(*it.media, m, card.body);
            col->addWidget(card.media);
        }
        // The error notice sits first: placed now, shown when there is one.
        AppNoticeArgs e;
        e.icon = AppIcon::error;
        e.danger = true;
        // A blank placeholder. The code below hides it until the item has an error and then swaps
        // in a notice with the real text.
        e.message = QStringLiteral(" ");
        card.error = new AppNotice(e, card.body);
        card.error->setObjectName(QStringLiteral("ugc-compose-error-") + it.item.target);
        col->insertWidget(0, card.error);
    }
    // The returns above cover a fresh build. A closed or saved card whose mode has not changed
    // skips the build and leaves here.
    if (mode != QLatin1String("edit")) return;
    if (card.error) {
        const bool shown = !it.error.isEmpty();
        if (shown) {
            // A new notice for the new text: the kit's notice takes its text once.
            AppNoticeArgs e;
            e.icon = AppIcon::error;
            e.danger = true;
            e.message = ugcServerText(it.error, QStringLiteral("ugc_not_saved"));
            // The property remembers which text the notice shows. The placeholder has none, so a
            // first error replaces it; the same error on a later sync matches and keeps the
            // notice.
            if (card.error->property("zkText").toString() != e.message) {
                auto* next = new AppNotice(e, card.body);
                next->setObjectName(card.error->objectName());
                next->setProperty("zkText", e.message);
                // The name moves to the new notice, so a lookup by object name does not find the
                // outgoing one.
                card.error->setObjectName(QString());
                replaceInLayout(card.body->layout(), card.error, next);
                card.error = next;
            }
        }
        card.error->setVisible(shown);
    }
    if (card.stars) {
        card.stars->setEnabled(!busy);
        // Values that already agree are not written again, so a sync caused by a tap leaves the
        // stars as the tap set them.
        if (card.stars->current() != it.stars) card.stars->setValue(it.stars);
    }
    for (auto& [key, r] : card.dims) {
        r->setEnabled(!busy);
        if (r->current() != it.dims.value(key)) r->setValue(it.dims.value(key));
    }
    // The text is not copied back here: after the build the field leads and the flow follows, so
    // typing is not disturbed.
    if (card.text) {
        card.text->setEnabled(!busy);
        const int chars = it.chars();
        const int min = it.minChars();
        // With a minimum of 10, 4 characters show the error, while 0 and 10 do not. An untouched
        // field is therefore not marked, and a minimum of 0 or 1 cannot trigger it.
        card.text->setErrorText(chars > 0 && chars < min ? zk::trCount(QStringLiteral("ugc_compose_text_min"), min)
                                                         : QString());
    }
    if (card.tags) {
        UgcTagPickerArgs t = card.tags->args();
        // enabled should be the opposite of busy, so the two being equal means it is out of date.
        // Setting new arguments is skipped when neither this nor the selection has changed.
        if (t.enabled == busy || t.selected != it.tags) {
            t.enabled = !busy;
            t.selected = it.tags;
            card.tags->setArgs(t);
        }
    }
    if (card.media) card.media->setPickerEnabled(!busy);
}

// The one place where the flow's state reaches the widgets. It can run at any time and as often as
// needed, because it compares or overwrites and does not accumulate.
void UgcReviewComposePage::sync() {
    const bool loading = m_flow->loading();
    const bool failed = m_flow->failed();
    m_stack->setCurrentWidget(loading ? m_loading : failed ? m_failed : m_form);
    if (loading || failed) {
        // Forgets the cards so that the form is built afresh from the items the flow has after the
        // next load.
        m_built = false;
        return;
    }
    if (!m_built) buildCards();
    // Bounded by both lists, so a difference in length cannot index past the end of either. Cards
    // built just above are synced a second time, which finds their mode unchanged.
    for (int i = 0; i < m_cardState.size() && i < m_flow->items().size(); ++i) syncCard(i, *m_cardState[i]);
    const bool busy = m_flow->submitting();
    m_anonRow->setVisible(m_flow->anonAllowed());
    // The constructor stores a QLabel in m_anonHint, which makes this cast valid.
    static_cast<QLabel*>(m_anonHint)->setText(m_flow->anonHint());
    m_anon->setEnabled(!busy);
    if (m_anon->isChecked() != m_flow->anon()) {
        // Without the blocker, setting the switch would emit toggled and send the flow's own value
        // back to it through setAnon().
        const QSignalBlocker block(m_anon);
        m_anon->setChecked(m_flow->anon());
    }
    // Turned off while sending as well, so a second tap cannot submit again.
    m_submit->setEnabled(m_flow->ready() && !busy);
    m_submit->setText(busy ? QString() : zk::tr(QStringLiteral("ugc_compose_submit")));
    m_spinner->setVisible(busy);
}

// Pushes the page on the navigator nearest to the context, or on the root one when no context is
// given. With no navigator the answer is false at once.
QCoro::Task<bool> UgcReviewComposePage::open(QWidget* context, QList<UgcComposeItem> items, QString sourceRef,
                                             UgcReviewComposePageDeps deps) {
    RootNavigator* nav = context ? nearestNavigator(context) : rootNavigator();
    if (!nav) return readyTask(false);
    // Replaces whatever close callback the caller passed. The flow's outcome leaves the page as a
    // bool inside std::any, so code that reads the result must unpack that type.
    deps.close = [nav](bool ok) { nav->pop(std::any(ok)); };
    auto* page = new UgcReviewComposePage(std::move(items), std::move(sourceRef), std::move(deps));
    // The page paints its own background, so what lies beneath it does not show through.
    page->setAutoFillBackground(true);
    return ugcPushComposePage(nav, page);
}

}  // namespace zk
