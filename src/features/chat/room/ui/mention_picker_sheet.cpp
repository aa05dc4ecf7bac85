/*
 * Lists whom the user can mention and turns clicks on the rows into changes of the composer's
 * mentions. The rows are not edited in place: a new query, a change of the members or a change of
 * the picks runs rebuild, which replaces the whole list. A click therefore goes to the composer,
 * and its change comes back through the subscriptions made in the constructor. The mouse handlers
 * resize the sheet by its minimum height, within bounds taken from windowHeight.
 */
#include "features/chat/room/ui/mention_picker_sheet.h"

#include "core/translator.h"
#include "features/chat/room/chat_room_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/pull_refresh.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

MentionPickerSheet::MentionPickerSheet(ChatRoomController& controller, MentionAvatar avatar, QWidget* parent)
    : QWidget(parent), m_c(&controller), m_avatar(std::move(avatar)) {
    setObjectName(QStringLiteral("chat_mention_picker"));
    setProperty(PullRefresh::kTakesDrag, true);  // its head drags it taller or shorter
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    AppSheetTitleArgs title;
    title.title = zk::tr(QStringLiteral("chat_at"));
    column->addWidget(new AppSheetTitle(title, this));
    AppSearchFieldArgs search;
    search.fieldKey = QStringLiteral("chat_mention_search");
    search.onChanged = [this](const QString& q) {
        m_query = q;
        rebuild();
    };
    auto* field = new AppSearchField(search, this);
    field->setContentsMargins(16, 0, 16, 8);
    column->addWidget(field);
    // Has to exist before the first rebuild, which puts the list or the empty page into it.
    m_box = new QVBoxLayout;
    column->addLayout(m_box, 1);
    // Opens at 0.6 of the window's height.
    setMinimumHeight(int(windowHeight() * 0.6));
    // A row's toggle decides by the picked state it was built with, so a change of the picks must
    // rebuild the rows, or the next click would repeat the last action instead of undoing it.
    controller.peer().members().changes(this, [this](const auto&) { rebuild(); });
    controller.composer().mentions().picked().changes(this, [this](const auto&) { rebuild(); });
    controller.composer().mentions().pickedAll().changes(this, [this](bool) { rebuild(); });
    rebuild();
}

void MentionPickerSheet::rebuild() {
    // m_c is a QPointer and turns null once the controller is destroyed; the rows already shown
    // then stay as they are.
    if (!m_c) return;
    if (m_body) {
        // Out of the sheet at once; deleted after the click that changed it.
        m_box->removeWidget(m_body);
        // Leaving the layout does not hide a widget: it is still a child of the sheet and would be
        // drawn over the new list until the deferred delete.
        m_body->hide();
        m_body->deleteLater();
    }
    const QList<MentionRow> rows = m_c->composer().mentionRows(m_query);
    if (rows.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::person, zk::tr(QStringLiteral("chat_at_none")));
        empty->setObjectName(QStringLiteral("chat_mention_empty"));
        m_body = empty;
        m_box->addWidget(empty);
        return;
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(16, 0, 16, 0);
    list->setSpacing(0);
    // The toggles run later from the event queue, so they hold a guarded pointer to the controller
    // and a copy of the row, and nothing of the sheet.
    QPointer<ChatRoomController> c = m_c;
    for (const MentionRow& r : rows) {
        const QString key = r.all ? QStringLiteral("chat_mention_all") : QStringLiteral("chat_mention_") + r.member.sn;
        auto* check = new QCheckBox;
        check->setObjectName(key + QStringLiteral("_check"));
        check->setChecked(r.picked);
        // Each toggle runs once the click is done: the rows are built anew after it.
        const auto toggle = [c, r] {
            if (!c) return;
            if (r.all) {
                r.picked ? c->composer().removeMentionAll() : c->composer().mentionAll();
            } else {
                r.picked ? c->composer().removeMention(r.member) : c->composer().insertMention(r.member);
            }
        };
        // Queued on qApp rather than on the sheet, so a pick made just before the sheet goes away
        // still reaches the composer. clicked, unlike toggled, is not sent by setChecked.
        QObject::connect(check, &QCheckBox::clicked, this, [toggle] { QMetaObject::invokeMethod(qApp, toggle, Qt::QueuedConnection); });
        AppRecordRowArgs args;
        if (r.all) {
            auto* megaphone = new QLabel;
            megaphone->setFixedSize(36, 36);
            megaphone->setAlignment(Qt::AlignCenter);
            megaphone->setPixmap(AppIcons::pixmap(AppIcon::campaign, presentThemeColor().primary(), 22));
            args.leading = megaphone;
        } else if (m_avatar) {
            args.leading = m_avatar(r.member, r.name);
        } else {
            // The name's first letter on a round tile.
            auto* letter = new QLabel(r.name.left(1).toUpper());
            // Plain text, so that a name starting with "<" is not taken for markup.
            letter->setTextFormat(Qt::PlainText);
            letter->setFixedSize(36, 36);
            letter->setAlignment(Qt::AlignCenter);
            // A radius of 18 on a 36 pixel square gives a circle; HexArgb keeps the alpha of the
            // fill.
            letter->setStyleSheet(QStringLiteral("QLabel { border-radius: 18px; background: %1; font-weight: 600; }")
                                      .arg(presentThemeColor().fieldFill().name(QColor::HexArgb)));
            args.leading = letter;
        }
        args.titleText = r.name;
        if (!r.all) args.subtitleText = r.member.sn;
        args.trailing = check;
        args.chevron = false;
        // A tap on the row goes through the checkbox, so both ways of picking share one path.
        args.onTap = [check] { check->click(); };
        auto* row = new AppRecordRow(args);
        row->setObjectName(key);
        list->addWidget(row);
    }
    // Takes up the height left under a short list, so the rows stay together at the top.
    list->addStretch(1);
    scroll->setWidget(body);
    m_body = scroll;
    m_box->addWidget(scroll);
}

// Without a parent, window() would be the sheet itself, so the active window is measured instead,
// and 700 stands in when there is none.
int MentionPickerSheet::windowHeight() const {
    const QWidget* top = parentWidget() ? window() : QApplication::activeWindow();
    return top ? top->height() : 700;
}

void MentionPickerSheet::mousePressEvent(QMouseEvent* e) {
    // The head (handle, title and search) drags; the list scrolls.
    if (m_body && e->position().y() >= m_body->geometry().top()) return QWidget::mousePressEvent(e);
    // Kept in global coordinates: the sheet changes its size during the drag, which would shift a
    // position local to it.
    m_dragFrom = int(e->globalPosition().y());
    m_dragHeight = height();
    e->accept();
}

void MentionPickerSheet::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragFrom < 0 || !(e->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(e);
    const int full = windowHeight();
    // Upwards is a smaller y and makes the sheet taller. Pressed at 500 with a height of 600 and
    // moved to 400, it wants 700; in a window 1000 high the bounds are 600 and 900, so 700 stands,
    // while a move to 100 wants 1000 and gets 900.
    const int wanted = m_dragHeight + (m_dragFrom - int(e->globalPosition().y()));
    setMinimumHeight(std::clamp(wanted, int(full * 0.6), int(full * 0.9)));
    e->accept();
}

QCoro::Task<> MentionPickerSheet::open(ChatRoomController& controller, MentionAvatar avatar) {
    // Built without a parent, so the opening height comes from the active window.
    return sheetShown(new MentionPickerSheet(controller, std::move(avatar)));
}

}  // namespace zk
