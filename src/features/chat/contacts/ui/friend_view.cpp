/*
 * Builds the page for one friend and the sheets opened from it, drawing everything from the values
 * the controller publishes. The constructor subscribes to those values and then calls rebuild(),
 * which asks formNow() for a form and either lays out the whole column or, when the full form
 * stays, refills parts of it. Taps travel the other way: rows and switches call the controller,
 * and the page redraws when its values change. m_chat, m_perm, m_e2e and m_tags point at
 * refillable boxes that exist in the full form alone, so the change handlers test them for null.
 * The sheets keep their unsaved state in shared pointers held by their callbacks.
 */
#include "features/chat/contacts/ui/friend_view.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"

#include "features/chat/contacts/ui/contact_view_parts.h"
#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "features/chat/contacts/friend_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace friend_view_detail {

using contact_view_parts::centred;
using contact_view_parts::clear;
using contact_view_parts::text;


AppFormCard* card(const QString& key) {
    auto* c = new AppFormCard({}, QMargins(16, 8, 16, 8));
    c->setObjectName(key);
    c->column()->setSpacing(0);
    return c;
}

// Makes an empty wrapper and hands its layout back through the reference, so a member such as
// m_chat is set while the wrapper goes into the column. The wrapper owns the layout and keeps its
// place on the page; later refreshes swap what is inside it through fill(). Margins and spacing
// are zero so the wrapper adds no gap of its own around the card.
QWidget* box(QVBoxLayout*& layout) {
    auto* w = new QWidget;
    layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return w;
}

// A switch row: title, optional hint, the switch; a tap asks for the change
// and the switch keeps the value until the engine's answer comes back.
QWidget* switchRow(const QString& name, const QString& title, const QString& hint, bool on, bool enabled,
                   std::function<void(bool)> onChange) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(text(title, 14));
    if (!hint.isEmpty()) texts->addWidget(text(hint, 12, presentThemeColor().muted()));
    h->addLayout(texts, 1);
    auto* sw = new AppSwitch(on);
    sw->setObjectName(name);
    sw->setEnabled(enabled);
    // By the time clicked arrives the button has already flipped itself, so it is put back to the
    // value it was built with before the change is requested. With on = false, a tap shows true,
    // the handler restores false and calls onChange(true). The row is drawn with a new value when
    // its card is built again, because on is captured by copy.
    QObject::connect(sw, &QAbstractButton::clicked, sw, [sw, on, onChange] {
        // Restoring the old value would otherwise send toggled for a change the user did not make.
        const QSignalBlocker block(sw);
        sw->setChecked(on);
        onChange(!on);
    });
    h->addWidget(sw);
    return row;
}

// Splits the duration in two: labelOf() gives the number to print and labelKeyOf() the translation
// key it is printed into. Both must be asked about the same seconds, or the number and its wording
// would not match.
QString burnLabel(int seconds) {
    const int n = FriendController::labelOf(seconds).second;
    return zk::tr(FriendController::labelKeyOf(seconds), {{QStringLiteral("n"), QString::number(n)}});
}

}  // namespace friend_view_detail

namespace fvd = friend_view_detail;

// Sets up the scrolling column, then the subscriptions, then the first rebuild(). Handlers refresh
// the smallest part that depends on their value: one box where possible, the whole page when the
// form or the header may differ. The controller is held by reference and must outlive the view.
FriendView::FriendView(FriendController& controller, ContactAvatarMaker avatars, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_avatars(std::move(avatars)) {
    setObjectName(QStringLiteral("friend_page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(16, 8, 16, 16);
    m_column->setSpacing(8);
    scroll->setWidget(friend_view_detail::centred(column));
    outer->addWidget(scroll);
    m_controller.friendValue().changes(this, [this](const std::optional<Friend>&) { rebuild(); });
    // A conversation change can alter the form as well as the chat switches, since formNow() looks
    // at hasDirectConv() when there is no friend record. The form is therefore compared first, and
    // the chat box is refilled only if it still matches.
    m_controller.conversations().changes(this, [this](const ConvList&) {
        if (formNow() != m_form) {
            rebuild();
        } else if (m_chat) {
            fill(m_chat, [this](QVBoxLayout* b) { chatCard(b); });
        }
    });
    m_controller.burnTick().changes(this, [this](const int&) {
        if (m_chat) fill(m_chat, [this](QVBoxLayout* b) { chatCard(b); });
    });
    // Redraws the permission switches when a flag request starts or ends, so they are built again
    // from the friend's current flags.
    m_controller.flagBusy().changes(this, [this](const bool&) {
        if (m_perm) fill(m_perm, [this](QVBoxLayout* b) { permCard(b); });
    });
    // The box is refilled before the reveal is scheduled, because refilling replaces the row that
    // the reveal looks up by name.
    m_controller.safetyCode().changes(this, [this](const QString&) {
        if (m_e2e) fill(m_e2e, [this](QVBoxLayout* b) { e2eCard(b); });
        revealSafetySoon();
    });
    // Read once at construction: the page may be opened in order to show the safety code. While
    // this flag is set the page keeps bringing that row into view as the layout changes, and the
    // user's first own scroll clears it. When it starts false, neither filter nor scroll bar hook
    // is installed.
    m_revealPending = m_controller.revealsSafety();
    if (m_revealPending) {
        // The column reports resizes when its content grows, and the viewport reports wheel turns
        // and changes of the visible area. Both are needed to notice a shifted row as well as a
        // user who has started to scroll.
        column->installEventFilter(this);
        scroll->viewport()->installEventFilter(this);
        // actionTriggered comes from user actions on the bar, such as dragging or paging, and not
        // from setValue(). The scroll made by ensureWidgetVisible() therefore does not cancel the
        // reveal; listening to valueChanged instead would end it after the first automatic scroll.
        connect(scroll->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_revealPending = false; });
    }
    m_controller.tags().changes(this, [this](const QList<FriendTag>&) {
        if (m_tags) fill(m_tags, [this](QVBoxLayout* b) { tagsCard(b); });
    });
    m_controller.online().changes(this, [this](const bool&) { rebuild(); });
    // Changes just the text of the state line under the remark inputs. Rebuilding the card here
    // would replace the fields the user may still be typing in.
    m_controller.saving().changes(this, [this](const bool& on) {
        if (auto* line = qobject_cast<QLabel*>(m_savingLine))
            line->setText(zk::tr(on ? QStringLiteral("saving") : QStringLiteral("friend_remark_encrypted")));
    });
    rebuild();
}

// Watches without consuming: the result comes from the base class, so scrolling and layout go on
// as usual. A wheel turn ends the automatic reveal, while a resize or show asks for it again
// because the row may have moved.
bool FriendView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) m_revealPending = false;
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) revealSafetySoon();
    return QWidget::eventFilter(watched, event);
}

// Schedules one scroll to the safety code row if a reveal is still wanted. The flag stays set
// after scrolling, so a later resize can correct the position until the user scrolls.
void FriendView::revealSafetySoon() {
    if (!m_revealPending) return;
    // A zero timer runs once control is back in the event loop, after the current change or resize
    // has been handled, so the scroll does not work from half-updated geometry. Passing this as
    // the context drops the call if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the user may have scrolled between scheduling and running. An
        // empty code also stops here with the flag still set, so the reveal waits for the code to
        // arrive.
        if (!m_revealPending || m_controller.safetyCode().get().isEmpty()) return;
        if (QWidget* row = m_scroll->findChild<QWidget*>(QStringLiteral("im_safety_code")))
            m_scroll->ensureWidgetVisible(row, 0, 48);
    });
}

// Picks the page form from the friend record first. With a record it is self or full. Without one,
// a support account or an existing direct conversation gives stranger, and anything else gives
// gone. For example, no record, isSupport() false and hasDirectConv() true gives stranger; if that
// conversation goes away, the next call gives gone.
FriendView::Form FriendView::formNow() const {
    if (!m_controller.friendValue().get())
        return m_controller.isSupport() || m_controller.hasDirectConv() ? Form::stranger : Form::gone;
    return m_controller.isSelf() ? Form::self : Form::full;
}

// Empties a box and lets the builder fill it again. The box itself stays in the column, so the
// neighbouring cards and the remark inputs are left alone. The layout must not be null; callers
// check it or know the full form is up.
void FriendView::fill(QVBoxLayout* layout, const std::function<void(QVBoxLayout*)>& build) {
    fvd::clear(layout);
    build(layout);
}

// Brings the page in line with formNow(). Staying in the full form takes the short path, which
// refreshes boxes in place; any other case, including self to self, clears the column and builds
// it from nothing.
void FriendView::rebuild() {
    // The remark inputs survive a refresh of the same form so typing is never cut.
    const Form form = formNow();
    // Both sides have to be full: the old form guarantees that the boxes exist, and the new one
    // that they are still wanted. The safety code box is not refilled here because e2eCard() reads
    // safetyCode() alone, which has its own subscription.
    if (form == Form::full && m_form == Form::full) {
        fill(m_perm, [this](QVBoxLayout* b) { permCard(b); });
        fill(m_chat, [this](QVBoxLayout* b) { chatCard(b); });
        fill(m_tags, [this](QVBoxLayout* b) { tagsCard(b); });
        // The header can be found at index 0 because the full form adds it first. It has no box of
        // its own, so the widget is swapped in the layout. Anything placed above it in the full
        // form would be replaced instead.
        QLayoutItem* first = m_column->itemAt(0);
        if (first && first->widget()) replaceInLayout(m_column, first->widget(), header());
        return;
    }
    // Stored before building so that the conversation handler compares against the form now on
    // screen.
    m_form = form;
    // These point into content that is about to be cleared. Nulling them first means the change
    // handlers skip boxes that the new form does not have; the full form sets them again through
    // box().
    m_chat = m_perm = m_e2e = m_tags = nullptr;
    m_savingLine = nullptr;
    fvd::clear(m_column);
    switch (form) {
    case Form::stranger: {
        const bool support = m_controller.isSupport();
        m_column->addWidget(
            appNotice(support ? QStringLiteral("friend_support_hint") : QStringLiteral("friend_stranger_hint"),
                      zk::tr(support ? QStringLiteral("im_support_profile_hint")
                                     : QStringLiteral("im_stranger_profile_hint")))
                .make());
        // Without a friend record there is nothing to delete, so this card offers blocking alone.
        m_column->addWidget(dangerCard(true));
        break;
    }
    case Form::gone: {
        auto* gone = new AppEmptyState(AppIcon::personOff, zk::tr(QStringLiteral("contacts_gone")));
        gone->setObjectName(QStringLiteral("friend_gone"));
        m_column->addWidget(gone);
        break;
    }
    case Form::self: {
        m_column->addWidget(header());
        m_column->addWidget(
            appNotice(QStringLiteral("friend_self_hint"), zk::tr(QStringLiteral("friend_self_profile_hint"))).make());
        break;
    }
    // formNow() does not return none; the label keeps the switch complete and shares the full
    // layout.
    case Form::full:
    case Form::none:
        m_column->addWidget(header());
        m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("friend_remark"))));
        m_column->addWidget(remarkCard());
        m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("im_settings"))));
        m_column->addWidget(fvd::box(m_chat));
        m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("friend_perm"))));
        m_column->addWidget(fvd::box(m_perm));
        m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("im_e2e"))));
        m_column->addWidget(fvd::box(m_e2e));
        m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("friend_tags"))));
        m_column->addWidget(fvd::box(m_tags));
        m_column->addWidget(new AppFormSection(zk::tr(QStringLiteral("friend_more"))));
        m_column->addWidget(moreCard());
        m_column->addWidget(dangerCard(false));
        // The fills must follow the box() calls above, which create the layouts and set these
        // pointers.
        chatCard(m_chat);
        permCard(m_perm);
        e2eCard(m_e2e);
        tagsCard(m_tags);
        break;
    }
    // Takes up the spare height so the cards stay at the top. The short path returns earlier and
    // so does not add a further stretch on each refresh.
    m_column->addStretch(1);
}

// Builds a new header card from the current friend on every call, so it holds no subscription and
// is replaced whole when the name, avatar or online state changes. If the record is missing, an
// empty Friend stands in and the card is still built.
QWidget* FriendView::header() {
    const Friend f = m_controller.friendValue().get().value_or(Friend{});
    AppFormCard* c = fvd::card(QStringLiteral("friend_header_card"));
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 8);
    h->setSpacing(12);
    h->addWidget(m_avatars(ContactAvatarSpec{f.sn, f.avatar, f.remark, f.name, 32, m_controller.dimmed()}));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = fvd::text(f.display(), 18, {}, QFont::DemiBold);
    name->setObjectName(QStringLiteral("friend_header_name"));
    texts->addWidget(name);
    // The nickname line needs both names. With remark "Sam" and name "Samuel" it is added; with
    // either one empty there is no second name to tell apart, so it is left out.
    if (!f.remark.isEmpty() && !f.name.isEmpty())
        texts->addWidget(fvd::text(zk::tr(QStringLiteral("friend_nickname"), {{QStringLiteral("n"), f.name}}), 12,
                                   presentThemeColor().muted()));
    QLabel* sn = fvd::text(zk::tr(QStringLiteral("sn")) + QStringLiteral(": ") + f.sn, 12, presentThemeColor().muted());
    sn->setObjectName(QStringLiteral("friend_sn"));
    sn->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(sn);
    if (f.peerstate == 2)
        texts->addWidget(fvd::text(zk::tr(QStringLiteral("contacts_peer_deleted")), 12, presentThemeColor().warnText()));
    h->addLayout(texts, 1);
    auto* chat = new QPushButton(zk::tr(QStringLiteral("friend_send")));
    chat->setObjectName(QStringLiteral("friend_send"));
    chat->setProperty("variant", QStringLiteral("filled"));
    chat->setIcon(AppIcons::icon(AppIcon::chatBubble, presentThemeColor().onPrimary()));
    chat->setToolTip(zk::tr(QStringLiteral("friend_send")));
    connect(chat, &QPushButton::clicked, this, [this] { m_controller.openChat(); });
    h->addWidget(chat);
    c->addChild(row);
    return c;
}

// Ties two text fields to the controller's inputs in both directions. The card is created only on
// a full build, so the fields keep their cursor and selection through ordinary refreshes. The
// starting text comes from the inputs, not from the friend record, which preserves an unsaved
// draft when the card has to be built again.
QWidget* FriendView::remarkCard() {
    AppFormCard* c = fvd::card(QStringLiteral("friend_remark_card"));
    c->column()->setSpacing(8);
    auto* remark = new QLineEdit(m_controller.remarkInput().value());
    remark->setObjectName(QStringLiteral("friend_remark_input"));
    remark->setPlaceholderText(zk::tr(QStringLiteral("friend_remark_hint")));
    // textEdited fires for typing but not for setText(), so text written by the controller is not
    // sent back to it.
    connect(remark, &QLineEdit::textEdited, this, [this](const QString& t) { m_controller.remarkInput().setText(t); });
    // Skipping equal text matters while typing: setText() moves the cursor to the end, which would
    // disturb an edit in the middle of the remark.
    m_controller.remarkInput().text().changes(remark, [remark](const QString& t) {
        if (remark->text() != t) remark->setText(t);
    });
    c->addChild(remark);
    auto* desc = new QPlainTextEdit(m_controller.descInput().value());
    desc->setObjectName(QStringLiteral("friend_desc_input"));
    desc->setPlaceholderText(zk::tr(QStringLiteral("friend_desc_hint")));
    desc->setMaximumHeight(desc->fontMetrics().lineSpacing() * 3 + 16);
    // Unlike textEdited above, textChanged also fires for text set from code. The comparison in
    // the subscription below breaks the circle: setPlainText() leads to descInput().setText() with
    // the same text, and a notification carrying that text finds the field already equal.
    connect(desc, &QPlainTextEdit::textChanged, this, [this, desc] { m_controller.descInput().setText(desc->toPlainText()); });
    m_controller.descInput().text().changes(desc, [desc](const QString& t) {
        if (desc->toPlainText() != t) desc->setPlainText(t);
    });
    c->addChild(desc);
    QLabel* line = fvd::text(zk::tr(m_controller.saving().get() ? QStringLiteral("saving") : QStringLiteral("friend_remark_encrypted")),
                             11, presentThemeColor().muted());
    line->setObjectName(QStringLiteral("friend_remark_state"));
    // Kept so the saving handler can change this line later; rebuild() resets the pointer before
    // the card is cleared.
    m_savingLine = line;
    c->addChild(line);
    return c;
}

// Adds the mute and burn switches, disabled while there is no direct conversation to apply them
// to. The duration row exists only while burning is on, so switching it changes the height of the
// card. The caller must empty the box first, as this method just appends.
void FriendView::chatCard(QVBoxLayout* box) {
    AppFormCard* c = fvd::card(QStringLiteral("friend_chat_card"));
    const bool conv = m_controller.hasDirectConv();
    c->addChild(fvd::switchRow(QStringLiteral("chat_mute"), zk::tr(QStringLiteral("chat_mute")), zk::tr(QStringLiteral("chat_mute_hint")),
                               m_controller.muted(), conv, [this](bool on) { m_controller.setMuted(on); }));
    c->addChild(new AppDivider(1));
    c->addChild(fvd::switchRow(QStringLiteral("chat_burn"), zk::tr(QStringLiteral("chat_burn")), zk::tr(QStringLiteral("chat_burn_hint")),
                               m_controller.burnAfter(), conv, [this](bool on) { m_controller.setBurnAfter(on); }));
    if (m_controller.burnAfter()) {
        AppRecordRowArgs row;
        row.titleText = zk::tr(QStringLiteral("burn_after_secs"));
        row.trailing = fvd::text(fvd::burnLabel(m_controller.burnSecs()), 13, presentThemeColor().muted());
        row.trailingFraction = 0.35;
        row.onTap = [this] { pickBurn(); };
        auto* r = new AppRecordRow(std::move(row));
        r->setObjectName(QStringLiteral("burn_after_secs"));
        c->addChild(r);
    }
    box->addWidget(c);
}

// Opens a sheet with one row per allowed duration and a check mark on the current one. If the
// current value is not among the choices, no row is marked. A tap closes the sheet and applies the
// value at once, without a confirm button.
void FriendView::pickBurn() {
    QList<QWidget*> rows;
    const int now = m_controller.burnSecs();
    // The rows are built before the sheet that contains them, so their callbacks share a holder
    // that is filled in once the sheet exists. The QPointer inside turns null when the sheet is
    // destroyed, which makes a late tap harmless to it.
    auto holder = std::make_shared<QPointer<AppFormSheet>>();
    QPointer<FriendController> controller(&m_controller);
    for (int secs : FriendController::burnChoices()) {
        AppRecordRowArgs row;
        row.titleText = fvd::burnLabel(secs);
        if (secs == now) {
            auto* mark = new QLabel;
            mark->setPixmap(AppIcons::pixmap(AppIcon::check, presentThemeColor().primary(), 18, devicePixelRatioF()));
            row.trailing = mark;
        }
        row.chevron = false;
        row.onTap = [controller, secs, holder] {
            if (*holder) (*holder)->finish();
            if (controller) controller->setBurnSecs(secs);
        };
        auto* r = new AppRecordRow(std::move(row));
        r->setObjectName(QStringLiteral("burn_choice_%1").arg(secs));
        rows << r;
    }
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("burn_after_secs"));
    args.children = rows;
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("friend_burn_sheet"));
    *holder = sheet;
    AppFormSheet::present(sheet);
}

// Draws one switch per entry of flagRows(), each reading its own bit of the friend's flags. With
// flags = 5, the switch for bit 4 is on since 5 & 4 = 4, and the one for bit 2 is off since 5 & 2
// = 0. Without a friend record the flags count as 0 and every switch is off.
void FriendView::permCard(QVBoxLayout* box) {
    AppFormCard* c = fvd::card(QStringLiteral("friend_perm_card"));
    const qint64 flags = m_controller.friendValue().get() ? m_controller.friendValue().get()->flags : 0;
    bool first = true;
    for (const FriendController::FlagRow& row : FriendController::flagRows()) {
        if (!first) c->addChild(new AppDivider(1));
        first = false;
        const qint64 bit = row.bit;
        // The wanted value passed by switchRow() is ignored because toggleFlag() takes just the
        // bit. A null hintKey becomes an empty string, for which switchRow() leaves out the hint
        // line.
        c->addChild(fvd::switchRow(QStringLiteral("friend_flag_%1").arg(bit), zk::tr(QString::fromLatin1(row.titleKey)),
                                   row.hintKey ? zk::tr(QString::fromLatin1(row.hintKey)) : QString(), (flags & bit) != 0, true,
                                   [this, bit](bool) { m_controller.toggleFlag(bit); }));
    }
    box->addWidget(c);
}

// Shows a hint until a safety code is present, then the code as selectable text. Tapping the row
// asks the controller to load the code in both states; the result comes back through the
// safetyCode() subscription, which refills this box.
void FriendView::e2eCard(QVBoxLayout* box) {
    AppFormCard* c = fvd::card(QStringLiteral("friend_e2e_card"));
    const QString code = m_controller.safetyCode().get();
    AppRecordRowArgs row;
    row.titleText = zk::tr(QStringLiteral("im_safety_code"));
    if (code.isEmpty()) {
        row.subtitleText = zk::tr(QStringLiteral("im_safety_hint"));
    } else {
        WalletAddressTextArgs text;
        text.text = code;
        text.kind = WalletAddressKind::safety;
        text.selectable = true;
        text.key = QStringLiteral("friend_safety_code");
        row.subtitle = new WalletAddressText(std::move(text));
    }
    row.onTap = [this] { m_controller.loadSafetyCode(); };
    row.chevron = false;
    auto* r = new AppRecordRow(std::move(row));
    // revealSafetySoon() finds the row by this name, so the two must be changed together.
    r->setObjectName(QStringLiteral("im_safety_code"));
    c->addChild(r);
    box->addWidget(c);
}

// Shows the friend's labels as a joined list and the group as a single name, with muted fallback
// text when there is none. Both rows open a picker; the new choice becomes visible when the box is
// filled again.
void FriendView::tagsCard(QVBoxLayout* box) {
    AppFormCard* c = fvd::card(QStringLiteral("friend_tags_card"));
    QStringList names;
    for (const FriendTag& t : m_controller.myLabels()) names << t.name;
    AppRecordRowArgs labels;
    labels.titleText = zk::tr(QStringLiteral("friend_labels"));
    labels.trailing = fvd::text(names.isEmpty() ? zk::tr(QStringLiteral("friend_labels_empty")) : joinedList(names), 13,
                                names.isEmpty() ? presentThemeColor().muted() : QColor());
    labels.trailing->setObjectName(QStringLiteral("friend_labels_value"));
    labels.onTap = [this] { openTagPicker(); };
    auto* labelsRow = new AppRecordRow(std::move(labels));
    labelsRow->setObjectName(QStringLiteral("friend_labels"));
    c->addChild(labelsRow);
    c->addChild(new AppDivider(1));
    const std::optional<FriendTag> group = m_controller.myGroup();
    AppRecordRowArgs groupRow;
    groupRow.titleText = zk::tr(QStringLiteral("friend_group"));
    groupRow.trailing = fvd::text(group ? group->name : zk::tr(QStringLiteral("friend_group_default")), 13,
                                  group ? QColor() : presentThemeColor().muted());
    groupRow.trailing->setObjectName(QStringLiteral("friend_group_value"));
    groupRow.onTap = [this] { openGroupPicker(); };
    auto* g = new AppRecordRow(std::move(groupRow));
    g->setObjectName(QStringLiteral("friend_group"));
    c->addChild(g);
    box->addWidget(c);
}

QWidget* FriendView::moreCard() {
    AppFormCard* c = fvd::card(QStringLiteral("friend_more_card"));
    const qint64 source = m_controller.friendValue().get() ? m_controller.friendValue().get()->source : 0;
    AppRecordRowArgs row;
    row.titleText = zk::tr(QStringLiteral("friend_source"));
    row.trailing = fvd::text(zk::tr(friendSourceKey(source)), 13, presentThemeColor().muted());
    row.trailingFraction = 0.35;
    row.chevron = false;
    c->addChild(new AppRecordRow(std::move(row)));
    return c;
}

// Builds the block row and, unless blockOnly is set, the delete row below it. Both taps go to the
// controller's confirm calls instead of acting directly. The card's object name also depends on
// blockOnly, so lookups by name must use the one for the form shown.
QWidget* FriendView::dangerCard(bool blockOnly) {
    AppFormCard* c = fvd::card(blockOnly ? QStringLiteral("friend_support_block_card") : QStringLiteral("friend_danger_card"));
    AppRecordRowArgs block;
    block.leading = new QLabel;
    static_cast<QLabel*>(block.leading)->setPixmap(AppIcons::pixmap(AppIcon::warning, presentThemeColor().warnText(), 20, devicePixelRatioF()));
    block.title = fvd::text(zk::tr(QStringLiteral("friend_block")), 14, presentThemeColor().warnText());
    block.subtitleText = zk::tr(QStringLiteral("friend_block_hint"));
    block.onTap = [this] { m_controller.confirmBlock(); };
    auto* b = new AppRecordRow(std::move(block));
    b->setObjectName(QStringLiteral("friend_block"));
    c->addChild(b);
    if (blockOnly) return c;
    c->addChild(new AppDivider(1));
    AppRecordRowArgs del;
    del.leading = new QLabel;
    static_cast<QLabel*>(del.leading)->setPixmap(AppIcons::pixmap(AppIcon::trash, presentThemeColor().dangerAction(), 20, devicePixelRatioF()));
    del.title = fvd::text(zk::tr(QStringLiteral("friend_delete")), 14, presentThemeColor().dangerAction());
    del.subtitleText = zk::tr(QStringLiteral("friend_delete_hint"));
    del.onTap = [this] { m_controller.confirmRemove(); };
    auto* d = new AppRecordRow(std::move(del));
    d->setObjectName(QStringLiteral("friend_delete"));
    c->addChild(d);
    return c;
}

// Lets the user choose one group for the friend; a tap applies it and closes the sheet, so there
// is no draft to confirm. The list also has a default row for no group, a field that creates a
// group, and a way into the group manager.
AppFormSheet* FriendView::openGroupPicker() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    auto holder = std::make_shared<QPointer<AppFormSheet>>();
    const auto close = [holder] {
        if (*holder) (*holder)->finish();
    };
    const std::optional<FriendTag> mine = m_controller.myGroup();
    const auto add = [&](const QString& name, const QString& title, bool checked, std::function<void()> tap) {
        AppRecordRowArgs row;
        row.titleText = title;
        if (checked) {
            auto* mark = new QLabel;
            mark->setPixmap(AppIcons::pixmap(AppIcon::check, presentThemeColor().primary(), 18, devicePixelRatioF()));
            row.trailing = mark;
        }
        row.chevron = false;
        row.onTap = std::move(tap);
        auto* r = new AppRecordRow(std::move(row));
        r->setObjectName(name);
        col->addWidget(r);
    };
    // No group is expressed as an empty id: this row is checked when myGroup() has no value, and
    // tapping it passes an empty string to chooseGroup().
    add(QStringLiteral("friend_group_default"), zk::tr(QStringLiteral("friend_group_default")), !mine, [this, close] {
        close();
        m_controller.chooseGroup(QString());
    });
    for (const FriendTag& t : m_controller.tags().get()) {
        if (!t.isGroup()) continue;
        // Copied because the callback runs long after the loop variable is gone.
        const QString id = t.id;
        add(QStringLiteral("friend_group_") + id, t.name, mine && mine->id == id, [this, close, id] {
            m_controller.chooseGroup(id);
            close();
        });
    }
    // A new group: named here, and the friend goes into it.
    auto* newRow = new QWidget;
    auto* h = new QHBoxLayout(newRow);
    h->setContentsMargins(0, 8, 0, 8);
    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("friend_group_new_name"));
    name->setMaxLength(20);
    name->setPlaceholderText(zk::tr(QStringLiteral("friend_group_new")));
    h->addWidget(name, 1);
    auto* create = new QPushButton(zk::tr(QStringLiteral("friend_group_new")));
    create->setObjectName(QStringLiteral("friend_group_new"));
    create->setIcon(AppIcons::themed(AppIcon::plus));
    QPointer<FriendController> controller(&m_controller);
    connect(create, &QPushButton::clicked, create, [controller, name, close] {
        if (!controller) return;
        // The friend is moved inside the callback because the id of the new group is known only
        // there. The controller pointer is tested again since the answer may come after the
        // controller has been destroyed.
        controller->addTag(2, name->text(), [controller, close](const FriendTag& tag) {
            close();
            if (controller) controller->chooseGroup(tag.id);
        });
    });
    h->addWidget(create);
    col->addWidget(newRow);
    AppRecordRowArgs manageRow;
    auto* tune = new QLabel;
    tune->setPixmap(AppIcons::pixmap(AppIcon::tune, presentThemeColor().primary(), 20, devicePixelRatioF()));
    manageRow.leading = tune;
    manageRow.titleText = zk::tr(QStringLiteral("friend_group_manage"));
    manageRow.onTap = [this] { openTagManager(FriendTag::kGroup); };
    auto* manage = new AppRecordRow(std::move(manageRow));
    manage->setObjectName(QStringLiteral("friend_group_manage"));
    col->addWidget(manage);
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("friend_group"));
    args.children = {body};
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("friend_group_sheet"));
    *holder = sheet;
    AppFormSheet::present(sheet);
    return sheet;
}

// Edits the friend's labels as a draft. The draft starts as the current label ids, chips change
// it, and chooseLabels() receives the whole set on confirm; closing the sheet any other way leaves
// the friend's labels as they were. New labels typed here are the exception, as they are created
// at once.
AppFormSheet* FriendView::openTagPicker() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    // Shared by the chips, the create button and the confirm button. Keeping the selection here
    // and not in the chips lets it survive each time the chips are thrown away and rebuilt.
    auto working = std::make_shared<QStringList>();
    for (const FriendTag& t : m_controller.myLabels()) *working << t.id;
    auto holder = std::make_shared<QPointer<AppFormSheet>>();
    auto* chips = new QWidget;
    auto* chipRow = new QVBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    QPointer<FriendController> controller(&m_controller);
    auto rebuildChips = std::make_shared<std::function<void()>>();
    *rebuildChips = [chipRow, working, controller] {
        fvd::clear(chipRow);
        if (!controller) return;
        bool any = false;
        for (const FriendTag& t : controller->tags().get()) {
            if (t.isGroup()) continue;
            any = true;
            auto* chip = new QPushButton(plainButtonText(t.name));
            chip->setObjectName(QStringLiteral("friend_tag_chip_") + t.id);
            chip->setCheckable(true);
            // Set before the handler below is connected, so restoring a check mark does not count
            // as a user change.
            chip->setChecked(working->contains(t.id));
            chip->setProperty("variant", QStringLiteral("outlined"));
            const QString id = t.id;
            QObject::connect(chip, &QPushButton::toggled, chip, [working, id](bool on) {
                // Removing first keeps each id at most once. From [a, b], switching b off gives
                // [a], and switching it on again gives [a, b].
                working->removeAll(id);
                if (on) working->append(id);
            });
            chipRow->addWidget(chip);
        }
        if (!any) {
            auto* none = new AppEmptyState(AppIcon::localOffer, zk::tr(QStringLiteral("friend_labels_none")));
            none->setObjectName(QStringLiteral("friend_labels_none"));
            chipRow->addWidget(none);
        }
    };
    (*rebuildChips)();
    // Redraws the chips after a tag is added, renamed or deleted, including from the manager sheet
    // opened over this one. Checks are restored from the draft.
    m_controller.tags().changes(chips, [rebuildChips](const QList<FriendTag>&) { (*rebuildChips)(); });
    col->addWidget(chips);
    auto* newRow = new QWidget;
    auto* h = new QHBoxLayout(newRow);
    h->setContentsMargins(0, 8, 0, 8);
    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("friend_tag_new_name"));
    name->setMaxLength(20);
    name->setPlaceholderText(zk::tr(QStringLiteral("friend_tag_new")));
    h->addWidget(name, 1);
    auto* create = new QPushButton(zk::tr(QStringLiteral("friend_tag_new")));
    create->setObjectName(QStringLiteral("friend_tag_new"));
    connect(create, &QPushButton::clicked, create, [controller, name, working, rebuildChips] {
        if (!controller) return;
        controller->addTag(1, name->text(), [working, rebuildChips, name](const FriendTag& tag) {
            // The id joins the draft before the redraw, so the new label appears already checked.
            // The explicit redraw is needed because a tags() notification may have drawn the chip
            // earlier, while its id was not yet in the draft.
            if (!working->contains(tag.id)) working->append(tag.id);
            (*rebuildChips)();
            name->clear();
        });
    });
    h->addWidget(create);
    auto* manage = new QToolButton;
    manage->setObjectName(QStringLiteral("friend_tag_manage"));
    manage->setIcon(AppIcons::themed(AppIcon::tune));
    manage->setToolTip(zk::tr(QStringLiteral("friend_tag_manage")));
    connect(manage, &QToolButton::clicked, this, [this] { openTagManager(FriendTag::kLabel); });
    h->addWidget(manage);
    col->addWidget(newRow);
    auto* confirm = new QPushButton(zk::tr(QStringLiteral("confirm")));
    confirm->setObjectName(QStringLiteral("friend_tags_confirm"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    connect(confirm, &QPushButton::clicked, confirm, [controller, working, holder] {
        if (controller) controller->chooseLabels(*working);
        if (*holder) (*holder)->finish();
    });
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("friend_labels"));
    args.children = {body};
    args.footer = confirm;
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("friend_tag_sheet"));
    *holder = sheet;
    AppFormSheet::present(sheet);
    return sheet;
}

// Manages the tags themselves and not this friend's choice of them, so changes go straight to the
// controller and there is no confirm button. One sheet serves both kinds: kGroup lists groups, and
// any other kind lists labels. The same kind is passed on when a tag is created.
AppFormSheet* FriendView::openTagManager(int kind) {
    const bool groups = kind == FriendTag::kGroup;
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    QPointer<FriendController> controller(&m_controller);
    const AppIcon icon = groups ? AppIcon::folder : AppIcon::localOffer;
    // Held in a shared pointer because the first drawing and the tags() subscription both run it.
    // Renaming and deleting do not touch the rows here; the list is drawn again when tags()
    // changes.
    auto rebuild = std::make_shared<std::function<void()>>();
    *rebuild = [rows, controller, groups, icon, list] {
        fvd::clear(rows);
        if (!controller) return;
        const ThemeColor colors = presentThemeColor();
        bool any = false;
        for (const FriendTag& t : controller->tags().get()) {
            // Keeps the wanted kind: with groups = true a label gives false != true and is
            // skipped, and with groups = false a group is skipped.
            if (t.isGroup() != groups) continue;
            any = true;
            auto* rename = new QToolButton;
            rename->setObjectName(QStringLiteral("friend_tag_rename_") + t.id);
            rename->setIcon(AppIcons::icon(AppIcon::edit, colors.primary()));
            rename->setToolTip(zk::tr(QStringLiteral("friend_tag_rename")));
            // Captures a copy of the tag, since the loop's reference does not last until the
            // click. The copy is as old as the row, which is rebuilt on each tags() change.
            QObject::connect(rename, &QToolButton::clicked, rename, [controller, t] {
                if (controller) controller->askRenameTag(t);
            });
            auto* remove = new QToolButton;
            remove->setObjectName(QStringLiteral("friend_tag_delete_") + t.id);
            remove->setIcon(AppIcons::icon(AppIcon::trash, colors.dangerAction()));
            remove->setToolTip(zk::tr(QStringLiteral("delete")));
            QObject::connect(remove, &QToolButton::clicked, remove, [controller, t] {
                if (controller) controller->confirmDeleteTag(t);
            });
            auto* mark = new QLabel;
            mark->setPixmap(AppIcons::pixmap(icon, colors.primary(), 20, list->devicePixelRatioF()));
            AppRecordRowArgs row;
            row.leading = mark;
            row.titleText = t.name;
            row.trailing = rename;
            row.trailingSecond = remove;
            row.chevron = false;
            auto* r = new AppRecordRow(std::move(row));
            r->setObjectName(QStringLiteral("friend_manage_") + t.id);
            rows->addWidget(r);
        }
        if (!any) {
            auto* none = new AppEmptyState(icon, zk::tr(groups ? QStringLiteral("friend_groups_none")
                                                               : QStringLiteral("friend_labels_none")));
            none->setObjectName(QStringLiteral("friend_manage_none"));
            rows->addWidget(none);
        }
    };
    (*rebuild)();
    m_controller.tags().changes(list, [rebuild](const QList<FriendTag>&) { (*rebuild)(); });
    col->addWidget(list);
    auto* newRow = new QWidget;
    auto* h = new QHBoxLayout(newRow);
    h->setContentsMargins(0, 8, 0, 8);
    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("friend_manage_new_name"));
    name->setMaxLength(FriendController::kTagNameMax);
    const QString newKey = groups ? QStringLiteral("friend_group_new") : QStringLiteral("friend_tag_new");
    name->setPlaceholderText(zk::tr(newKey));
    h->addWidget(name, 1);
    auto* create = new QPushButton(zk::tr(newKey));
    create->setObjectName(QStringLiteral("friend_manage_new"));
    create->setIcon(AppIcons::themed(AppIcon::plus));
    connect(create, &QPushButton::clicked, create, [controller, name, kind] {
        if (!controller) return;
        controller->addTag(kind, name->text(), [name](const FriendTag&) {
            if (name) name->clear();
        });
    });
    h->addWidget(create);
    col->addWidget(newRow);
    AppFormSheetArgs args;
    args.title = zk::tr(groups ? QStringLiteral("friend_group_manage") : QStringLiteral("friend_tag_manage"));
    args.children = {body};
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("friend_manage_sheet"));
    AppFormSheet::present(sheet);
    return sheet;
}

}  // namespace zk
