/*
 * Builds the fixed widgets once in the constructor and then follows the controller's state: each
 * change runs rebuild(), which updates the tab, the serial-number row and the confirm count, then
 * either recreates the list or just refreshes its ticks. Input goes the other way: taps, typed
 * text and scrolling call the controller, and the change of state leads back to rebuild(). Further
 * pages are requested by nearEnd(), which runs on the scroll bar's signals and once after a list
 * with rows is built. The callbacks hold the controller as a raw pointer, so it must outlive the
 * view.
 */
#include "page_parts/shop/widgets/ui/shop_audience_picker_view.h"

#include "core/translator.h"
#include "page_parts/shop/widgets/shop_audience_picker.h"
#include "page_parts/shop/widgets/ui/shop_letter_icon.h"
#include "services/shop/kit/shop_typed_ids.h"
#include "themes/themes.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_audience_picker_view_detail {

QLabel* line(const QString& text, const char* role, double points) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (role && *role) l->setProperty("textRole", QString::fromLatin1(role));
    return l;
}

// A note takes the place of the id line. row() disables an item on the same test, so a disabled
// row shows its note and an enabled one its number: contact "1024" reads as the translated "sn", a
// space and "1024".
QString subtitleOf(const ShopAudienceItem& item) {
    if (!item.note.isEmpty()) return item.note;
    if (item.kind == ShopAudienceKind::contact) return zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + item.id;
    return zk::tr(QStringLiteral("shopm_aud_group_no"), {{QStringLiteral("id"), item.id}});
}

}  // namespace shop_audience_picker_view_detail

// tabs() and multi() are read once here, so m_tabs, m_snRow and m_ok stay null for the whole life
// of a view that started without them, and rebuild() tests each before use. The parameter time is
// moved from in the initializer list; the body has to use m_time.
ShopAudiencePickerView::ShopAudiencePickerView(ShopAudiencePickerController& controller, TimeSource time,
                                               QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(time)), m_sn(new TextController) {
    namespace d = shop_audience_picker_view_detail;
    setObjectName(QStringLiteral("shop_aud_view"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ShopAudiencePickerController* c = &controller;
    if (c->tabs().size() > 1) {
        m_tabs = new AppTabStrip(
            {zk::tr(QStringLiteral("shopm_aud_contacts")), zk::tr(QStringLiteral("shopm_aud_groups"))},
            c->state().get().tab, [c](int i) { c->selectTab(i); }, true, {}, m_time);
        m_tabs->setObjectName(QStringLiteral("shop_aud_tabs"));
        m_tabs->setFixedHeight(AppTabStrip::height(this));
        column->addWidget(m_tabs);
    }

    auto* head = new QWidget;
    auto* headCol = new QVBoxLayout(head);
    headCol->setSpacing(8);
    // The callback adds the frame it receives to the fixed margins instead of replacing them: a
    // left frame of 10 gives 26. The list and the footer below do the same.
    AppPageFrame::scroll(head,
                         [headCol](QMargins frame) { headCol->setContentsMargins(QMargins(16, 12, 16, 4) + frame); });
    AppSearchFieldArgs search;
    search.fieldKey = QStringLiteral("shop_aud_search_input");
    search.onChanged = [c](const QString& text) { c->setSearch(text); };
    auto* searchField = new AppSearchField(std::move(search));
    searchField->setObjectName(QStringLiteral("shop_aud_search"));
    headCol->addWidget(searchField);

    if (c->multi() && c->args().contacts) {
        // Built once if contacts can be picked at all; rebuild() hides it while the groups tab is
        // shown, which keeps a half-typed number.
        m_snRow = new QWidget;
        auto* h = new QHBoxLayout(m_snRow);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        TextController* sn = m_sn;
        // Shared by the input's submit and the plus button. The text is cleared only when addSn()
        // accepts it, so a refused one stays there to be corrected.
        const auto add = [c, sn] {
            if (c->addSn(sn->value())) sn->clear();
        };
        AppTextFieldArgs a;
        a.controller = sn;
        a.label = zk::tr(QStringLiteral("shopm_aud_by_sn"));
        a.icon = AppIcons::themed(AppIcon::person);
        a.fieldKey = QStringLiteral("shop_aud_sn_input");
        a.onSubmitted = [add](const QString&) { add(); };
        auto* field = new AppTextField(std::move(a));
        field->setObjectName(QStringLiteral("shop_aud_sn"));
        // Kept as typed: a text that is no serial number shows the error and is not added.
        sn->text().changes(field, [field](const QString& text) {
            // No error becomes an empty string, which replaces the message left by an earlier
            // text.
            field->setErrorText(shopSnFieldError(text).value_or(QString()));
        });
        h->addWidget(field, 1);
        auto* plus = new QToolButton;
        plus->setObjectName(QStringLiteral("shop_aud_sn_add"));
        plus->setIcon(AppIcons::themed(AppIcon::plus));
        plus->setToolTip(zk::tr(QStringLiteral("shopm_aud_add")));
        plus->setAutoRaise(true);
        connect(plus, &QToolButton::clicked, this, add);
        h->addWidget(plus, 0, Qt::AlignVCenter);
        headCol->addWidget(m_snRow);
    }
    column->addWidget(head);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("shop_aud_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setSpacing(0);
    AppPageFrame::scroll(rowsHost,
                         [this](QMargins frame) { m_rows->setContentsMargins(QMargins(16, 4, 16, 16) + frame); });
    m_scroll->setWidget(rowsHost);
    column->addWidget(m_scroll, 1);
    // Both signals are needed: valueChanged covers scrolling, while rangeChanged covers a list
    // that grew or a window that was resized with the scroll position unchanged.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { nearEnd(); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) { nearEnd(); });

    if (c->multi()) {
        auto* foot = new QWidget;
        auto* f = new QVBoxLayout(foot);
        AppPageFrame::scroll(foot, [f](QMargins frame) { f->setContentsMargins(QMargins(16, 8, 16, 16) + frame); });
        m_ok = new QPushButton;
        m_ok->setObjectName(QStringLiteral("shop_aud_ok"));
        m_ok->setProperty("variant", QStringLiteral("filled"));
        connect(m_ok, &QPushButton::clicked, this, [c] { c->confirm(); });
        f->addWidget(m_ok);
        column->addWidget(foot);
    }

    // The subscription reports later changes; the direct call fills the view from the state as it
    // is now. It comes last because rebuild() needs m_scroll, m_rows and the optional widgets in
    // place.
    controller.state().changes(this, [this](const ShopAudiencePickerState&) { rebuild(); });
    rebuild();
}

// m_sn is created for every view, even one that builds no serial-number field, so it is deleted
// without a condition.
ShopAudiencePickerView::~ShopAudiencePickerView() {
    delete m_sn;
}

void ShopAudiencePickerView::rebuild() {
    const ShopAudiencePickerState& s = m_c.state().get();
    if (m_tabs) m_tabs->setIndex(s.tab);
    if (m_snRow) m_snRow->setVisible(m_c.kind() == ShopAudienceKind::contact);
    if (m_ok)
        m_ok->setText(
            zk::tr(QStringLiteral("shopm_aud_ok"), {{QStringLiteral("n"), QString::number(s.chosen.size())}}));
    // The list is built again only when what it shows changed; a toggle only ticks.
    const ShopAudienceKindState& k = m_c.kind() == ShopAudienceKind::contact ? s.contacts : s.groups;
    QStringList keys;
    // key() identifies the row and display() is the text drawn for it, so a renamed item counts as
    // a change although its key is the same.
    for (const ShopAudienceItem& item : m_c.rows()) keys << item.key() + QLatin1Char('/') + item.display();
    // For the first tab, loaded, with no search and one contact, this reads like
    // "0|0|1|<more>|1|contact:7/Ann". The search counts only as empty or not, since just the
    // empty-list text depends on it: typing a letter that leaves the same rows keeps the list and
    // its scroll position. Whatever else the list comes to depend on has to be added here, or a
    // change to it will not be drawn.
    const QString shown = QStringLiteral("%1|%2|%3|%4|%5|")
                              .arg(s.tab)
                              .arg(k.failed)
                              .arg(k.loaded.has_value())
                              .arg(int(m_c.more()))
                              .arg(s.search.isEmpty()) +
                          keys.join(QLatin1Char(','));
    // m_shown starts empty and the string always holds its separators, so the first call builds
    // the list.
    if (shown != m_shown) {
        m_shown = shown;
        rebuildList();
    } else {
        syncChecks();
    }
}

// Only the busy state loads by itself; manual and failed wait for a tap on their row. The moreBusy
// test stops the many signals of one scroll from asking for the same page again.
void ShopAudiencePickerView::nearEnd() {
    // The next page is asked for once the list's end is in reach, as the user scrolls there.
    if (m_c.more() != ShopAudienceMore::busy || m_c.state().get().moreBusy) return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // With a maximum of 1000, a position of 801 leaves 199 and loads, while 800 leaves 200 and
    // does not. A list that fits has maximum and value 0 and loads at once.
    if (bar->maximum() - bar->value() < kMoreDistance) m_c.loadMore();
}

// Brings the existing boxes in line with the controller without touching the rows. setChecked()
// does not emit clicked, the signal row() listens to, so nothing is toggled back. In single mode
// m_checks is empty and the loop does nothing.
void ShopAudiencePickerView::syncChecks() {
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it) {
        if (!it.value()) continue;
        const QString key = it.key();
        // Takes everything after the first colon: "group:12" gives "12", and an id with colons of
        // its own stays whole.
        const QString id = key.section(QLatin1Char(':'), 1);
        const ShopAudienceKind kind =
            key.startsWith(QLatin1String("group:")) ? ShopAudienceKind::group : ShopAudienceKind::contact;
        it.value()->setChecked(m_c.chosen({kind, id, {}, {}}));
    }
}

// The trailing part depends on the mode: a check box in multi mode, else a tick on the current
// choice and a chevron on the others. The callbacks copy the item because the reference points
// into a list that is gone once rebuildList() returns.
QWidget* ShopAudiencePickerView::row(const ShopAudienceItem& item) {
    namespace d = shop_audience_picker_view_detail;
    ShopAudiencePickerController* c = &m_c;
    const bool enabled = item.note.isEmpty();
    AppRecordRowArgs a;
    a.leading = new ShopLetterIcon(item.display(), 36);
    a.titleText = item.display();
    a.subtitleText = d::subtitleOf(item);
    a.chevron = false;
    if (enabled) a.onTap = [c, item] { c->toggle(item); };
    const bool chosen = c->chosen(item);
    if (c->multi()) {
        auto* box = new QCheckBox;
        box->setObjectName(QStringLiteral("shop_aud_check_") + item.key());
        box->setChecked(chosen);
        box->setEnabled(enabled);
        // The click has already flipped the box before this runs, so it is set again from the
        // controller's answer; otherwise a toggle the controller did not carry out would leave a
        // wrong tick.
        connect(box, &QCheckBox::clicked, box, [c, item, box](bool) {
            c->toggle(item);
            box->setChecked(c->chosen(item));
        });
        m_checks.insert(item.key(), box);
        a.trailing = box;
    } else if (chosen) {
        auto* mark = new QLabel;
        mark->setObjectName(QStringLiteral("shop_aud_current_") + item.key());
        mark->setPixmap(AppIcons::pixmap(AppIcon::check, presentThemeColor().primary(), 20, mark->devicePixelRatioF()));
        a.trailing = mark;
    } else {
        a.chevron = true;
    }
    auto* r = new AppRecordRow(std::move(a));
    r->setObjectName(QStringLiteral("shop_aud_row_") + item.key());
    r->setEnabled(enabled);
    if (!c->multi() && chosen) r->setProperty("selected", true);
    return r;
}

// The states are tested in order, and the first that fits fills the list: failed, still loading,
// empty, rows. A failure therefore shows even if items were loaded before. Only the last case gets
// a load-more row and the check for the next page.
void ShopAudiencePickerView::rebuildList() {
    namespace d = shop_audience_picker_view_detail;
    // A rebuild can start inside a click on one of these widgets, whose handler goes on using it
    // afterwards, so they must live until that handler is done. m_checks is emptied along with
    // them so that syncChecks() sees only boxes of the new list.
    clearLayoutLater(m_rows);
    m_checks.clear();
    const ShopAudiencePickerState& s = m_c.state().get();
    const bool contacts = m_c.kind() == ShopAudienceKind::contact;
    const ShopAudienceKindState& k = contacts ? s.contacts : s.groups;
    ShopAudiencePickerController* c = &m_c;
    if (k.failed) {
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("shopm_aud_load_failed"));
        e.onRetry = [c] { c->retry(); };
        e.retryKey = QStringLiteral("shop_aud_retry");
        auto* error = new AppErrorState(std::move(e));
        error->setObjectName(QStringLiteral("shop_aud_error"));
        m_rows->addWidget(error);
        m_rows->addStretch(1);
        return;
    }
    if (!k.loaded) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_time;
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("shop_aud_loading"));
        m_rows->addStretch(1);
        m_rows->addWidget(logo, 0, Qt::AlignHCenter);
        m_rows->addStretch(1);
        return;
    }
    const QList<ShopAudienceItem> rows = m_c.rows();
    if (rows.isEmpty()) {
        // An empty result under a search means nothing matched; without one there is nothing of
        // this kind to pick.
        const QString text = !s.search.isEmpty() ? zk::tr(QStringLiteral("select_pick_no_match"))
                             : contacts          ? zk::tr(QStringLiteral("shopm_aud_no_contacts"))
                                                 : zk::tr(QStringLiteral("shopm_aud_no_groups"));
        auto* empty = new AppEmptyState(contacts ? AppIcon::person : AppIcon::groups, text);
        empty->setObjectName(QStringLiteral("shop_aud_empty"));
        m_rows->addWidget(empty);
        m_rows->addStretch(1);
        return;
    }
    for (const ShopAudienceItem& item : rows) m_rows->addWidget(row(item));
    // The rows already loaded stay above whichever footer is added. A failed further page is
    // retried through loadMore(), unlike the failed first load above, which uses retry().
    switch (m_c.more()) {
        case ShopAudienceMore::none:
            break;
        case ShopAudienceMore::failed: {
            AppErrorStateArgs e;
            e.message = zk::tr(QStringLiteral("shopm_aud_load_failed"));
            e.onRetry = [c] { c->loadMore(); };
            e.compact = true;
            e.retryKey = QStringLiteral("shop_aud_more_retry");
            auto* error = new AppErrorState(std::move(e));
            error->setObjectName(QStringLiteral("shop_aud_more_error"));
            m_rows->addWidget(error);
            break;
        }
        case ShopAudienceMore::manual: {
            AppActionRowArgs a;
            a.label = zk::tr(QStringLiteral("shopm_aud_more"));
            a.icon = AppIcon::dropDown;
            a.tone = AppActionTone::primary;
            a.onTap = [c] { c->loadMore(); };
            auto* more = new AppActionRow(std::move(a));
            more->setObjectName(QStringLiteral("shop_aud_more_manual"));
            m_rows->addWidget(more);
            break;
        }
        case ShopAudienceMore::busy: {
            auto* spin = new AppInlineSpinner(m_time);
            spin->setObjectName(QStringLiteral("shop_aud_more"));
            m_rows->addWidget(spin, 0, Qt::AlignHCenter);
            break;
        }
    }
    // The scroll area stretches its content to the viewport, so this takes up the spare height and
    // keeps a short list at the top.
    m_rows->addStretch(1);
    // A short list has its end in view at once.
    QPointer<ShopAudiencePickerView> self(this);
    // The new rows have not been laid out yet and the scroll bar still has its old range, so the
    // check waits for the next frame. The view may be destroyed by then, hence the QPointer.
    BaseController::afterFrame([self] {
        if (self) self->nearEnd();
    });
}

}  // namespace zk
