/*
 * Shows the friends that can be picked and hands the tapped one to a waiting coroutine. show()
 * opens the sheet; the constructor builds the title once and ties rebuild() to the friend list,
 * and each rebuild replaces the whole body with rows or an empty state. A tapped row closes the
 * overlay with its friend inside a std::any, which show() unwraps.
 */
#include "services/chat/im/ui/card_picker.h"

#include "core/translator.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <any>

namespace zk {

QList<Friend> CardPicker::candidates(const QList<Friend>& friends, const QString& peerSn) {
    QList<Friend> out;
    for (const Friend& f : friends)
        if (f.state == Friend::kActive && f.sn != peerSn) out << f;
    return out;
}

QString CardPicker::emptyKey(const QList<Friend>& friends) {
    // Meant for a list without candidates: an active friend found here can then only be the peer.
    // Friends in other states count as no friends.
    for (const Friend& f : friends)
        if (f.state == Friend::kActive) return QStringLiteral("chat_card_none");
    return QStringLiteral("contacts_empty");
}

// The picker keeps a reference to friends, not a copy, so that object has to outlive it.
CardPicker::CardPicker(const Rx<QList<Friend>>& friends, QString peerSn, ImAvatarPorts avatars, QWidget* parent)
    : QWidget(parent), m_friends(friends), m_peerSn(std::move(peerSn)), m_avatars(std::move(avatars)) {
    setObjectName(QStringLiteral("chat_card_picker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    AppSheetTitleArgs title;
    title.title = zk::tr(QStringLiteral("chat_card"));
    column->addWidget(new AppSheetTitle(title, this));
    m_box = new QVBoxLayout;
    column->addLayout(m_box, 1);
    // 60 % of the window it opens over, at least a usable list.
    if (QWidget* top = parent ? parent->window() : nullptr) setMinimumHeight(int(top->height() * 0.6));
    else setMinimumHeight(420);
    friends.changes(this, [this](const QList<Friend>&) { rebuild(); });
    rebuild();
}

void CardPicker::rebuild() {
    // Null on the first call, from the constructor, when there is no body to remove yet.
    if (m_body) {
        // Out of the sheet at once; deleted once the event that changed the list is done.
        m_box->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    const QList<Friend> shown = candidates(m_friends.get(), m_peerSn);
    if (shown.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::person, zk::tr(emptyKey(m_friends.get())));
        empty->setObjectName(QStringLiteral("chat_card_empty"));
        m_body = empty;
        m_box->addWidget(empty);
        return;
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(16, 0, 16, 0);
    rows->setSpacing(0);
    for (const Friend& f : shown) {
        AppRecordRowArgs args;
        args.leading = new ImAvatar(m_avatars, ImAvatarSpec{f.sn, f.avatar, f.remark, f.name, 18, false, false});
        args.titleText = f.display();
        args.chevron = false;
        // The friend is captured by value because the row outlives both the loop and the local
        // list.
        args.onTap = [this, f] { closeOverlay(this, std::any(f)); };
        auto* row = new AppRecordRow(args);
        row->setObjectName(QStringLiteral("chat_card_") + f.sn);
        rows->addWidget(row);
    }
    // Takes up the spare height, so that a few rows stay together at the top.
    rows->addStretch(1);
    scroll->setWidget(body);
    m_body = scroll;
    // The scroll area is created without a parent; adding it to the layout makes it a child of the
    // picker.
    m_box->addWidget(scroll);
}

QCoro::Task<std::optional<Friend>> CardPicker::show(const Rx<QList<Friend>>& friends, QString peerSn,
                                                    ImAvatarPorts avatars) {
    const std::any answer = co_await showSheet(new CardPicker(friends, std::move(peerSn), std::move(avatars)));
    // The pointer form of any_cast gives null for an empty answer or another type, so a dismissed
    // sheet ends as none instead of throwing.
    if (const Friend* f = std::any_cast<Friend>(&answer)) co_return std::optional<Friend>(*f);
    co_return std::nullopt;
}

}  // namespace zk
