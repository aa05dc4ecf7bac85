/*
 * Offers a searchable list of chats and returns the one tapped. The constructor builds a fixed
 * frame of title, search field and scroll area; rebuild() fills the scroll area from targets() at
 * the start and after each change of the query. A tap closes the overlay with the conversation in
 * a std::any, which show(), waiting on the sheet, unpacks for its caller.
 */
#include "services/chat/im/ui/forward_picker.h"

#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <any>

namespace zk {

// Collects the whole list first and filters it afterwards, so a search keeps the order of the full
// list.
QList<Conversation> ForwardPicker::targets(const QList<Conversation>& conversations, const QList<Friend>& friends,
                                           const QString& query) {
    QList<Conversation> out;
    QSet<QString> keys;
    for (const Conversation& c : conversations) {
        // Skipped before its key is noted, so a friend in force whose direct chat is archived can
        // still be offered below as a fresh one.
        if (c.flags & ConvFlag::archived) continue;
        out << c;
        keys.insert(c.key());
    }
    for (const Friend& f : friends) {
        if (f.state != Friend::kActive) continue;
        Conversation fresh;
        // convtype and id are filled in before key() is asked, so that it can be compared with the
        // keys of the conversations above.
        fresh.convtype = 1;
        fresh.id = f.sn;
        fresh.name = f.display();
        if (keys.contains(fresh.key())) continue;
        out << fresh;
    }
    const QString q = query.trimmed().toLower();
    // A query of spaces only is empty after trimming and gives the full list.
    if (q.isEmpty()) return out;
    QList<Conversation> found;
    for (const Conversation& c : out) {
        // The remark hides the name from the search, as it does in labelOf(): with remark "Mum"
        // and name "Anna", "mum" finds the entry and "anna" does not.
        const QString name = (c.remark.isEmpty() ? c.name : c.remark).toLower();
        if (name.contains(q) || c.id.contains(q)) found << c;
    }
    return found;
}

QString ForwardPicker::labelOf(const Conversation& target) {
    if (!target.remark.isEmpty()) return target.remark;
    if (!target.name.isEmpty()) return target.name;
    return target.id;
}

ForwardPicker::ForwardPicker(QList<Conversation> conversations, QList<Friend> friends, QWidget* parent)
    : QWidget(parent), m_conversations(std::move(conversations)), m_friends(std::move(friends)) {
    setObjectName(QStringLiteral("forward_picker"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 8);
    auto* title = new QLabel(zk::tr(QStringLiteral("chat_forward_to")), this);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setWeight(QFont::Bold);
    title->setFont(KitTextScale::sized(font, 16));
    title->setContentsMargins(16, 0, 16, 0);
    col->addWidget(title);
    AppSearchFieldArgs search;
    search.hint = QString();
    search.fieldKey = QStringLiteral("forward_picker_search");
    search.onChanged = [this](const QString& text) { setQuery(text); };
    auto* field = new AppSearchField(search, this);
    auto* fieldBox = new QWidget(this);
    auto* fieldRow = new QVBoxLayout(fieldBox);
    fieldRow->setContentsMargins(16, 8, 16, 8);
    fieldRow->addWidget(field);
    col->addWidget(fieldBox);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Needs no parent here, as setWidget() below hands it to the scroll area.
    auto* body = new QWidget;
    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(16, 0, 16, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    // 70 % of the window it opens over, at least a usable list.
    if (QWidget* top = parent ? parent->window() : nullptr) setMinimumHeight(int(top->height() * 0.7));
    else setMinimumHeight(420);
    // Comes last because it needs m_rows.
    rebuild();
}

void ForwardPicker::setQuery(const QString& query) {
    // An unchanged text keeps the rows as they are, without building them again.
    if (query == m_query) return;
    m_query = query;
    rebuild();
}

void ForwardPicker::rebuild() {
    // Has to run before anything is added, as the new rows go into the same layout, and so does a
    // new stretch each time.
    clearLayoutLater(m_rows);
    const QList<Conversation> found = targets(m_conversations, m_friends, m_query);
    // No return is needed after the empty state: the loop below then has nothing to go through.
    if (found.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::search, zk::tr(QStringLiteral("chat_forward_empty")));
        empty->setObjectName(QStringLiteral("forward_picker_empty"));
        m_rows->addWidget(empty);
    }
    const ThemeColor& tc = presentThemeColor();
    for (const Conversation& c : found) {
        const bool group = c.convtype == 2;
        AppRecordRowArgs args;
        auto* icon = new QLabel;
        icon->setFixedSize(36, 36);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(AppIcons::pixmap(group ? AppIcon::groups : AppIcon::person, tc.primary(), 18, devicePixelRatioF()));
        QColor circle = tc.primary();
        circle.setAlphaF(0.15);
        // A radius of 18 on a 36 square gives a circle. HexArgb writes the alpha into the colour's
        // name; the plain form would drop it and paint the circle opaque.
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;").arg(circle.name(QColor::HexArgb)));
        args.leading = icon;
        args.titleText = labelOf(c);
        if (group) args.subtitleText = zk::tr(QStringLiteral("group"));
        args.chevron = false;
        // c is captured by value, since found is gone once rebuild() returns. The std::any must
        // hold exactly a Conversation, the type show() casts to.
        args.onTap = [this, c] { closeOverlay(this, std::any(c)); };
        auto* row = new AppRecordRow(args);
        row->setObjectName(QStringLiteral("forward_to_%1_%2").arg(c.convtype).arg(c.id));
        m_rows->addWidget(row);
    }
    // Takes up the free height, so that a few rows stay at the top instead of spreading out.
    m_rows->addStretch(1);
}

QCoro::Task<std::optional<Conversation>> ForwardPicker::show(QList<Conversation> conversations, QList<Friend> friends) {
    const std::any answer = co_await showSheet(new ForwardPicker(std::move(conversations), std::move(friends)));
    // The pointer form of any_cast gives null for an empty or different value instead of throwing,
    // so a sheet closed without a choice ends in nullopt.
    if (const Conversation* c = std::any_cast<Conversation>(&answer)) co_return std::optional<Conversation>(*c);
    co_return std::nullopt;
}

}  // namespace zk
