/*
 * Lets the user tick friends, with the chosen sns kept in one Rx list as the only record of the
 * choice. A click on a checkbox calls back to the owner, the owner changes the list, and the
 * change sets the boxes through sync(). MemberPickSheet is such an owner: it holds the picks,
 * rebuilds the list inside it on a new search text or new friends, and closes its overlay with the
 * picks.
 */
#include "services/chat/im/ui/friend_pick_list.h"

#include "core/translator.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// Keeps a reference to selected, not a copy, so the Rx must live as long as the list is in use.
// friends is read only here; other friends need a new list.
FriendPickList::FriendPickList(QList<Friend> friends, const Rx<QStringList>& selected,
                               std::function<void(const QString&)> onToggle, ImAvatarPorts avatars, QWidget* parent)
    : QScrollArea(parent), m_selected(selected) {
    setObjectName(QStringLiteral("friend_pick_list"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 0, 16, 0);
    for (const Friend& f : friends) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 6, 0, 6);
        auto* box = new QCheckBox;
        box->setObjectName(QStringLiteral("friend_pick_") + f.sn);
        // Copied for the callback, as f refers to an entry of the parameter, which ends with the
        // constructor.
        const QString sn = f.sn;
        // clicked comes from the user only, while toggled would also fire on setChecked(). With
        // toggled, each sync() would call onToggle again and undo the choice.
        connect(box, &QCheckBox::clicked, box, [onToggle, sn] {
            if (onToggle) onToggle(sn);
        });
        h->addWidget(box);
        auto* name = new QLabel(f.display());
        name->setTextFormat(Qt::PlainText);
        h->addWidget(name, 1);
        h->addWidget(new ImAvatar(avatars, ImAvatarSpec{f.sn, f.avatar, f.remark, f.name, 18, false, false}));
        col->addWidget(row);
        m_boxes.append({sn, box});
    }
    col->addStretch(1);
    setWidget(body);
    selected.changes(this, [this](const QStringList&) { sync(); });
    // The boxes start unticked; this shows what was already chosen before the list was made.
    sync();
}

void FriendPickList::sync() {
    const QStringList& chosen = m_selected.get();
    // The boxes are held as QPointers, so one that has been deleted reads null and is passed over.
    for (const auto& [sn, w] : m_boxes)
        if (auto* box = qobject_cast<QCheckBox*>(w.data())) box->setChecked(chosen.contains(sn));
}

// friends is kept by reference and must outlive the sheet; its changes rebuild the list while the
// sheet is open.
MemberPickSheet::MemberPickSheet(const Rx<QList<Friend>>& friends, QSet<QString> leaveOut, QString title, ImAvatarPorts avatars,
                                 QWidget* parent)
    : QWidget(parent), m_friends(friends), m_leaveOut(std::move(leaveOut)), m_avatars(std::move(avatars)) {
    setObjectName(QStringLiteral("member_picker"));
    auto* col = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* t = new QLabel(title);
    t->setTextFormat(Qt::PlainText);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(KitTextScale::sized(f, 16));
    head->addWidget(t, 1);
    m_done = new QPushButton;
    m_done->setObjectName(QStringLiteral("member_picker_done"));
    m_done->setProperty("variant", QStringLiteral("filled"));
    connect(m_done, &QPushButton::clicked, this, [this] {
        // Sends a QStringList as the overlay's answer, and never an empty one.
        if (!m_picked.get().isEmpty()) closeOverlay(this, m_picked.get());
    });
    head->addWidget(m_done);
    col->addLayout(head);
    QWidget* search = AppSearchField::pageBox(zk::tr(QStringLiteral("contacts_search")), [this](const QString& text) {
        m_query = text;
        rebuild();
    });
    search->setObjectName(QStringLiteral("member_picker_search"));
    col->addWidget(search);
    m_box = new QVBoxLayout;
    col->addLayout(m_box, 1);
    setMinimumHeight(480);
    // A pick updates only the button here, and the list ticks its own boxes; rebuild() is not
    // needed for it.
    m_picked.changes(this, [this](const QStringList&) { syncButton(); });
    friends.changes(this, [this](const QList<Friend>&) { rebuild(); });
    syncButton();
    rebuild();
}

QList<Friend> MemberPickSheet::candidates(const QList<Friend>& friends, const QSet<QString>& leaveOut, const QString& query) {
    const QString q = query.trimmed().toLower();
    QList<Friend> out;
    for (const Friend& f : friends) {
        // Tested before the query, so a search cannot bring back a friend who is left out or not
        // in force.
        if (f.state != Friend::kActive || leaveOut.contains(f.sn)) continue;
        if (!q.isEmpty() && !f.display().toLower().contains(q) && !f.sn.contains(q)) continue;
        out.append(f);
    }
    return out;
}

// Works on a copy and sets it back, which is what tells the button and the list. New picks go to
// the end: choosing A, B, then A twice more gives B, A.
void MemberPickSheet::toggle(const QString& sn) {
    QStringList p = m_picked.get();
    if (!p.removeOne(sn)) p.append(sn);
    m_picked.set(std::move(p));
}

void MemberPickSheet::syncButton() {
    const int n = int(m_picked.get().size());
    m_done->setText(n > 0 ? zk::tr(QStringLiteral("group_pick_n"), {{QStringLiteral("n"), QString::number(n)}})
                          : zk::tr(QStringLiteral("confirm")));
    // Disabled at zero, in step with the test in the button's click.
    m_done->setEnabled(n > 0);
}

// Replaces the whole list widget. The picks live in m_picked, not in the boxes, so friends chosen
// before a search stay chosen and counted while their rows are filtered out.
void MemberPickSheet::rebuild() {
    if (m_list) {
        m_box->removeWidget(m_list);
        m_list->hide();
        // The deletion waits for the event loop, so the old list is first taken out of the layout
        // and hidden; otherwise it would still show beside the new one.
        m_list->deleteLater();
    }
    const QList<Friend> shown = candidates(m_friends.get(), m_leaveOut, m_query);
    if (shown.isEmpty()) {
        // With nobody left out, an empty list speaks of having no contacts, else of all being
        // invited.
        auto* empty = new AppEmptyState(AppIcon::person, zk::tr(m_leaveOut.isEmpty() ? QStringLiteral("contacts_empty")
                                                                                     : QStringLiteral("group_all_invited")));
        empty->setObjectName(QStringLiteral("member_picker_empty"));
        m_list = empty;
    } else {
        // Given m_picked itself, so the new list starts with the earlier picks ticked.
        m_list = new FriendPickList(shown, m_picked, [this](const QString& sn) { toggle(sn); }, m_avatars);
    }
    m_box->addWidget(m_list);
}

}  // namespace zk
