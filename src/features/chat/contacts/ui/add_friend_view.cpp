/*
 * Builds the add-friend page as a scrolling column with a search row, a scan card, a result area
 * and the own QR card. The constructor makes the fixed parts once; a change in one of the followed
 * controller values calls rebuildResult, which empties m_result and draws the one outcome that
 * applies. Input goes the other way, as calls on the controller or as text written to its inputs.
 * The view holds the controller by reference, so the controller must stay alive while the page can
 * still react.
 */
#include "features/chat/contacts/ui/add_friend_view.h"

#include "features/chat/contacts/ui/contact_view_parts.h"
#include "core/controller/ui/view_scope.h"
#include "core/net/constants.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/chat/contacts/add_friend_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_circle_entry.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace add_friend_view_detail {

using contact_view_parts::centred;
using contact_view_parts::clear;
using contact_view_parts::text;


// Wraps a single record row in a form card. The row takes no tap and so shows no chevron; whatever
// can be pressed is passed as trailing, which may be null.
AppFormCard* card(const QString& key, QWidget* leading, const QString& title, const QString& subtitle, QWidget* trailing) {
    auto* c = new AppFormCard({}, QMargins(16, 8, 16, 8));
    c->setObjectName(key);
    AppRecordRowArgs row;
    row.leading = leading;
    row.titleText = title;
    row.subtitleText = subtitle;
    row.trailing = trailing;
    row.trailingFraction = 0.35;
    row.chevron = false;
    c->addChild(new AppRecordRow(std::move(row)));
    return c;
}

QPushButton* filled(const QString& name, const QString& label) {
    auto* b = new QPushButton(label);
    b->setObjectName(name);
    b->setProperty("variant", QStringLiteral("filled"));
    return b;
}

}  // namespace add_friend_view_detail

namespace afd = add_friend_view_detail;

// The order of the steps matters: m_result has to exist before the followers are registered,
// because rebuildResult fills it, and the closing rebuildResult call draws the state the
// controller already holds.
AddFriendView::AddFriendView(AddFriendController& controller, ContactAvatarMaker avatars, AddFriendQrParts qrParts,
                             QWidget* parent)
    : QWidget(parent), m_controller(controller), m_avatars(std::move(avatars)), m_qrParts(std::move(qrParts)) {
    setObjectName(QStringLiteral("add_friend_page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(8);

    auto* searchRow = new QWidget;
    auto* h = new QHBoxLayout(searchRow);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    AppSearchFieldArgs field;
    // The field edits the controller's own input, so search is called without a text, and Enter
    // and the button take the same path.
    field.controller = &m_controller.snInput();
    field.hint = zk::tr(QStringLiteral("contacts_add_sn"));
    field.onSubmitted = [this](const QString&) { m_controller.search(); };
    field.fieldKey = QStringLiteral("add_friend_sn");
    auto* search = new AppSearchField(std::move(field));
    search->setObjectName(QStringLiteral("add_friend_sn"));
    h->addWidget(search, 1);
    auto* go = new QPushButton;
    go->setObjectName(QStringLiteral("add_friend_search"));
    go->setProperty("variant", QStringLiteral("filled"));
    go->setIcon(AppIcons::icon(AppIcon::search, presentThemeColor().onPrimary()));
    connect(go, &QPushButton::clicked, this, [this] { m_controller.search(); });
    h->addWidget(go);
    col->addWidget(searchRow);
    QLabel* only = afd::text(zk::tr(QStringLiteral("contacts_sn_only")), 12, presentThemeColor().muted());
    // Caps the wrapping label at two lines; with a line spacing of 16 that is 34 pixels.
    only->setMaximumHeight(only->fontMetrics().lineSpacing() * 2 + 2);
    col->addWidget(only);

    auto* scan = new AppFormCard({}, QMargins(16, 4, 16, 4));
    scan->setObjectName(QStringLiteral("add_friend_scan_card"));
    AppRecordRowArgs scanRow;
    auto* scanIcon = new QLabel;
    scanIcon->setPixmap(AppIcons::pixmap(AppIcon::scan, presentThemeColor().primary(), 22, devicePixelRatioF()));
    scanRow.leading = scanIcon;
    scanRow.titleText = zk::tr(QStringLiteral("contacts_add_scan"));
    scanRow.onTap = [this] { m_controller.openScanner(); };
    scan->addChild(new AppRecordRow(std::move(scanRow)));
    col->addSpacing(8);
    col->addWidget(scan);

    // This holder keeps the outcome's place between the scan card and the QR section. Rebuilds
    // replace what is inside it and leave the rest of the page, including the search field and its
    // focus, alone.
    auto* result = new QWidget;
    m_result = new QVBoxLayout(result);
    m_result->setContentsMargins(0, 0, 0, 0);
    m_result->setSpacing(16);
    col->addWidget(result);

    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("contacts_my_qr"))));
    // The QR code encodes the own sn, so without one the card is left out and the heading stands
    // alone.
    if (!m_controller.mySn().isEmpty()) col->addWidget(qrCard());
    col->addStretch(1);
    scroll->setWidget(add_friend_view_detail::centred(column));
    outer->addWidget(scroll);

    // A generic lambda, because the followed values differ in type; decay_t strips const and the
    // reference from what get() returns to name the callback's parameter. The new value itself is
    // ignored, since rebuildResult reads the whole state afresh.
    const auto follow = [this](const auto& rx) {
        using T = std::decay_t<decltype(rx.get())>;
        rx.changes(this, [this](const T&) { rebuildResult(); });
    };
    follow(m_controller.found());
    follow(m_controller.isMe());
    follow(m_controller.blocked());
    follow(m_controller.result());
    follow(m_controller.searched());
    follow(m_controller.busy());
    follow(m_controller.sent());
    rebuildResult();
    // Ties the controller to this view, so it follows a language change before the next view is built.
    (new ViewScope(&controller, nullptr, this))->hide();
    controller.refreshChrome();
}

// Draws one outcome, tested in order of precedence: sent, not searched yet, self, blocked, nobody
// found, someone to ask, and an existing friend. The branches before the last one return, so later
// code can rely on the earlier tests having failed. If sent is set while a result is still held,
// for example, just the confirmation shows.
void AddFriendView::rebuildResult() {
    // A click on a button in this area can change a followed value and lead back here while the
    // button is still emitting its signal. The old widgets are therefore deleted later, not at
    // once.
    afd::clear(m_result);
    const ThemeColor colors = presentThemeColor();
    AddFriendController& c = m_controller;
    if (c.sent().get()) {
        auto* done = new QWidget;
        done->setObjectName(QStringLiteral("add_friend_sent"));
        auto* v = new QVBoxLayout(done);
        v->setContentsMargins(0, 16, 0, 0);
        auto* icon = new QLabel;
        icon->setPixmap(AppIcons::pixmap(AppIcon::mail, colors.successText(), 48, devicePixelRatioF()));
        icon->setAlignment(Qt::AlignHCenter);
        v->addWidget(icon);
        QLabel* title = afd::text(zk::tr(QStringLiteral("contacts_request_sent")), 15, {}, QFont::DemiBold);
        title->setAlignment(Qt::AlignHCenter);
        v->addWidget(title);
        QLabel* hint = afd::text(zk::tr(QStringLiteral("contacts_request_sent_hint")), 12, colors.muted());
        hint->setAlignment(Qt::AlignHCenter);
        v->addWidget(hint);
        m_result->addWidget(done);
        return;
    }
    if (!c.searched().get()) return;
    if (c.isMe().get()) {
        QPushButton* chat = afd::filled(QStringLiteral("add_friend_self_chat"), zk::tr(QStringLiteral("friend_send")));
        connect(chat, &QPushButton::clicked, this, [this] { m_controller.openSelfChat(); });
        m_result->addWidget(afd::card(QStringLiteral("add_friend_self_card"),
                                      m_avatars(ContactAvatarSpec{c.mySn(), {}, {}, zk::tr(QStringLiteral("contacts_me")), 20}),
                                      zk::tr(QStringLiteral("contacts_me")), zk::tr(QStringLiteral("contacts_chat_self")), chat));
        return;
    }
    const std::optional<Friend>& f = c.found().get();
    // Blocked counts only without a friend record: if found holds a friend, the page goes on to
    // the friend card even when the flag is set.
    if (!f && c.blocked().get()) {
        auto* icon = new QLabel;
        icon->setPixmap(AppIcons::pixmap(AppIcon::block, colors.dangerAction(), 24, devicePixelRatioF()));
        // This branch has no friend record to take the sn from, so the subtitle is the trimmed
        // text of the search field.
        m_result->addWidget(afd::card(QStringLiteral("add_friend_blocked_card"), icon, zk::tr(QStringLiteral("contacts_add_blocked")),
                                      c.snInput().value().trimmed(), nullptr));
        return;
    }
    const std::optional<LookupResult>& r = c.result().get();
    if (!f && !r) {
        QLabel* none = afd::text(zk::tr(QStringLiteral("contacts_not_found")), 14, colors.dangerAction(), QFont::Bold);
        none->setObjectName(QStringLiteral("add_friend_not_found"));
        none->setAlignment(Qt::AlignHCenter);
        none->setContentsMargins(0, 24, 0, 0);
        m_result->addWidget(none);
        return;
    }
    if (!f && r) {
        // Without a name the sn serves as the title as well as the subtitle.
        const QString title = r->name.isEmpty() ? r->sn : r->name;
        m_result->addWidget(afd::card(QStringLiteral("add_friend_remote_card"),
                                      m_avatars(ContactAvatarSpec{r->sn, r->avatar, {}, title, 20}), title, r->sn, nullptr));
        auto* form = new AppFormCard;
        form->column()->setSpacing(8);
        form->addChild(afd::text(zk::tr(QStringLiteral("contacts_greeting")), 13));
        // Each rebuild makes a new editor, so it starts from the text kept in the controller,
        // where the handler below stores every edit. A greeting typed so far thus survives a
        // rebuild caused by busy.
        auto* greeting = new QPlainTextEdit(c.greetingInput().value());
        greeting->setObjectName(QStringLiteral("add_friend_greeting"));
        greeting->setPlaceholderText(zk::tr(QStringLiteral("contacts_greeting_hint")));
        greeting->setMaximumHeight(greeting->fontMetrics().lineSpacing() * 3 + 16);
        // setPlainText emits textChanged again before it returns, so an overlong text runs this
        // handler nested once. If five characters too many are pasted, the outer run cuts them,
        // the nested run finds the text exactly at the limit and stores it, and the outer run
        // stores the same text again. Replacing the text resets the cursor, hence the move to the
        // end.
        connect(greeting, &QPlainTextEdit::textChanged, greeting, [this, greeting] {
            QString t = greeting->toPlainText();
            if (t.size() > AddFriendController::kGreetingMax) {
                t.truncate(AddFriendController::kGreetingMax);
                greeting->setPlainText(t);
                greeting->moveCursor(QTextCursor::End);
            }
            m_controller.greetingInput().setText(t);
        });
        form->addChild(greeting);
        m_result->addWidget(form);
        QPushButton* send = afd::filled(QStringLiteral("add_friend_send"), zk::tr(QStringLiteral("contacts_send_request")));
        // busy is among the followed values, so a change rebuilds this branch and the button needs
        // no update of its own.
        send->setEnabled(!c.busy().get());
        connect(send, &QPushButton::clicked, this, [this] { m_controller.send(); });
        m_result->addWidget(send);
        return;
    }
    // Both cases without a friend have returned by now, with and without a lookup result, so f is
    // set and can be dereferenced.
    QPushButton* chat = afd::filled(QStringLiteral("add_friend_chat"), zk::tr(QStringLiteral("friend_send")));
    connect(chat, &QPushButton::clicked, this, [this] { m_controller.openChat(); });
    m_result->addWidget(afd::card(QStringLiteral("add_friend_found_card"),
                                  m_avatars(ContactAvatarSpec{f->sn, f->avatar, f->remark, f->name, 20}), f->display(),
                                  zk::tr(QStringLiteral("contacts_already_friend")), chat));
}

// Called once by the constructor, so the card shows the name and avatar the controller held at
// that time; rebuildResult does not touch it. If the name is empty, the sn becomes the title.
QWidget* AddFriendView::qrCard() {
    const QString sn = m_controller.mySn();
    const QString name = m_controller.myName();
    AppQrCardArgs args;
    args.data = Constants::imFriendQr(sn);
    args.leading = m_avatars(ContactAvatarSpec{sn, m_controller.myAvatar(), {}, name, 20});
    args.title = name.isEmpty() ? sn : name;
    args.caption = zk::tr(QStringLiteral("qr_card_add_friend_hint"));
    args.entries = m_qrParts.entries;
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* qr = new AppQrCard(std::move(args));
    qr->setObjectName(QStringLiteral("add_friend_qr_card"));
    v->addWidget(qr);
    // The line is optional: with default AddFriendQrParts the box holds the card alone.
    if (m_qrParts.idLine) v->addWidget(m_qrParts.idLine(sn), 0, Qt::AlignHCenter);
    return box;
}

}  // namespace zk
