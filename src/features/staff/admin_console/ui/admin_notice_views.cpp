/*
 * Builds the notice list page and the notice editor from shared widgets and passes what the user
 * does on to their two controllers. The list page holds one paged list per tab, made when the tab
 * is first shown and dropped when the controller's generation changes. A row captures its own copy
 * of the notice and hands that to the controller to switch, edit or delete it. The editor keeps
 * its text fields for its whole life, while two hosts above and below them are emptied and filled
 * again by rebuild() on each change the controller reports.
 */
#include "features/staff/admin_console/ui/admin_notice_views.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/admin_console/admin_notice_controller.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/staff/kit/ui/admin_paged_list_view.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace admin_notice_views_detail {

// The alpha byte comes first, so this is fully opaque. It is read with QColor::fromRgba(), which
// keeps that byte.
constexpr QRgb kExpiredOrange = 0xFFFF7800;

// Makes a label that shows its text literally: PlainText keeps markup inside a notice's title from
// being rendered. With lines = 1 the text does not wrap; with more it wraps and is capped in
// height.
QLabel* line(const QString& text, qreal points, int lines, const QString& key, QWidget* parent = nullptr) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(lines > 1);
    l->setFont(KitTextScale::sized(l, points));
    // The cap is measured from the label's font, so the font has to be set before this. With a
    // line spacing of 20 and lines = 2 the label gets at most 42 pixels; text beyond that is cut
    // off without an ellipsis.
    if (lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// Wraps content in a TapTarget. The layout makes content a child of the target, so the two are
// deleted together; the target itself has no parent yet and must be placed in a layout or widget
// by the caller.
QWidget* tappable(QWidget* content, const QString& key, std::function<void()> onTap) {
    auto* t = new TapTarget;
    auto* box = new QVBoxLayout(t);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(content);
    t->setOnTap(std::move(onTap));
    t->setObjectName(key);
    return t;
}

// The notice row: title, its subtitle, the on/off switch; a tap edits it, a swipe or a long press deletes it.
QWidget* noticeRow(AdminNoticeController* c, int kind, const AdminNotice& n) {
    // Object names derive from the id: for noticeid 7 the row is notice-7, and its parts are
    // notice-7-title, notice-7-sub, notice-7-switch and notice-7-tap.
    const QString key = QStringLiteral("notice-") + QString::number(n.noticeid);
    auto* tile = new QWidget;
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // An empty title is drawn as a dash, so the row still shows something on its first line.
    texts->addWidget(line(n.title.isEmpty() ? QStringLiteral("-") : n.title, 15, 2, key + QStringLiteral("-title")));
    const QString sub = adminNoticeSubtitle(n);
    if (!sub.isEmpty()) {
        QLabel* s = line(sub, 12, 1, key + QStringLiteral("-sub"));
        const ThemeColor tc = presentThemeColor();
        QPalette p = s->palette();
        // Expiry is judged against the clock once, while the row is built. A notice that runs out
        // while its row is on screen keeps the soft colour until the row is built again.
        p.setColor(QPalette::WindowText, n.expired(QDateTime::currentDateTime()) ? QColor::fromRgba(kExpiredOrange) : tc.soft());
        s->setPalette(p);
        texts->addWidget(s);
    }
    row->addLayout(texts, 1);
    auto* sw = new AppSwitch(n.on);
    sw->setObjectName(key + QStringLiteral("-switch"));
    // The answer to a toggle can arrive after the row has been deleted. The QPointer turns null
    // then, and the reply below stops instead of touching a dead switch.
    QPointer<AppSwitch> guard = sw;
    // Reacts to clicked, which setChecked() does not emit, so putting the switch back after a
    // refusal does not send another toggle. The notice is captured by value because the lambda
    // outlives this call and the reference n may not.
    QObject::connect(sw, &QAbstractButton::clicked, sw, [c, kind, n, guard](bool on) {
        if (!guard) return;
        // Off until the answer comes, so a second click cannot start another toggle while one is
        // under way.
        guard->setEnabled(false);
        c->toggle(kind, n, on, [guard, on](bool ok) {
            if (!guard) return;
            guard->setEnabled(true);
            // A refused switch goes back to what the server holds.
            if (!ok) guard->setChecked(!on);
        });
    });
    row->addWidget(sw, 0, Qt::AlignVCenter);
    QWidget* tap = tappable(tile, key + QStringLiteral("-tap"), [c, kind, n] { c->launch(c->edit(kind, n)); });
    AppSwipeDeleteArgs swipe;
    // The nesting from outside in is swipe, tap, tile. The outermost widget carries the plain key
    // as its name.
    swipe.child = tap;
    swipe.longPress = true;
    swipe.onDelete = [c, kind, n] { c->removeRow(kind, n); };
    auto* w = new AppSwipeDelete(std::move(swipe));
    w->setObjectName(key);
    return w;
}

}  // namespace admin_notice_views_detail

// Connects the page to the controller in one direction: a click on the strip only calls setTab(),
// and the resulting change comes back through tab().changes() to showTab(). The strip and the
// stack must exist before showTab() first runs, since it uses both.
AdminNoticeView::AdminNoticeView(AdminNoticeController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("admin_notice_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    // The bar receives the address of the title held by the controller, not a copy, so the
    // controller has to outlive the bar.
    bar.title = &controller.title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    AdminNoticeController* c = &controller;
    m_tabs = new AppTabStrip({zk::tr(QStringLiteral("admin_notice_announce")), zk::tr(QStringLiteral("admin_notice_system"))},
                             controller.tab(), [c](int i) { c->setTab(i); }, true, {}, {}, page);
    m_tabs->setObjectName(QStringLiteral("admin_notice_tabs"));
    col->addWidget(m_tabs);
    m_stack = new QStackedWidget(page);
    col->addWidget(m_stack, 1);
    controller.tab().changes(this, [this](const int& tab) { showTab(tab); });
    // A save starts the edited kind's list over. Only on a change: the lists made here share
    // the controller's state, and a list dropped at once would unhook the new one from it.
    controller.generation().changes(this, [this](const int&) {
        // Both slots are emptied, whichever kind was edited. Only the current tab's list is made
        // again at once; the other waits until showTab() next asks for it.
        for (int i = 0; i < 2; ++i) {
            if (!m_lists[i]) continue;
            // removeWidget() only takes the list out of the stack and does not delete it, hence
            // the deleteLater(). Clearing the slot is what makes showTab() build a new list; a
            // pointer left there would bring the discarded one back.
            m_stack->removeWidget(m_lists[i]);
            m_lists[i]->deleteLater();
            m_lists[i] = nullptr;
        }
        showTab(m_controller.tab());
    });
    // The handlers above answer to changes, so the starting tab has to be shown by hand.
    showTab(controller.tab());
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, page, this));
}

// Brings the strip and the stack in line with tab, which must be 0 or 1 because it indexes m_lists
// directly.
void AdminNoticeView::showTab(int tab) {
    m_tabs->setIndex(tab);
    // A list is made on the first visit to its tab and kept, so switching back and forth shows the
    // same widget again. A null slot means not made yet, or dropped after a generation change.
    if (!m_lists[tab]) {
        m_lists[tab] = makeList(AdminNoticeController::kindOfTab(tab));
        m_stack->addWidget(m_lists[tab]);
    }
    m_stack->setCurrentWidget(m_lists[tab]);
}

// Builds the list for one kind: a header with the add button, the texts for an empty list, and the
// binding to the controller's list of that kind. The caller puts the result into the stack, which
// then owns it.
AdminPagedListView* AdminNoticeView::makeList(int kind) {
    namespace d = admin_notice_views_detail;
    AdminNoticeController* c = &m_controller;
    auto* header = new QWidget;
    auto* head = new QHBoxLayout(header);
    head->setContentsMargins(16, 4, 8, 4);
    head->addStretch(1);
    auto* add = new QToolButton(header);
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setIcon(AppIcons::themed(AppIcon::plus));
    add->setText(zk::tr(kind == AdminNotice::kAnnouncement ? QStringLiteral("admin_notice_add_2")
                                                           : QStringLiteral("admin_notice_add_1")));
    add->setAutoRaise(true);
    add->setObjectName(QStringLiteral("notice-add"));
    // No notice is passed, which is how edit() is asked for a new one; a tap on a row passes the
    // row's notice through the same call.
    QObject::connect(add, &QToolButton::clicked, add, [c, kind] { c->launch(c->edit(kind, std::nullopt)); });
    head->addWidget(add);
    AdminPagedListArgs args;
    args.header = header;
    args.emptyText = zk::tr(QStringLiteral("admin_notice_empty"));
    args.emptyIcon = AppIcon::checkCircle;
    auto* list = new AdminPagedListView(std::move(args));
    list->setObjectName(QStringLiteral("admin_notice_list_") + QString::number(kind));
    // The row builder receives only the notice, so it captures the kind that the row's toggle,
    // edit and delete calls need.
    bindAdminPagedList<AdminNotice>(
        list, c->list(kind), [c, kind](const AdminNotice& n) { return d::noticeRow(c, kind, n); },
        &AdminNoticeController::keyOf);
    return list;
}

// Creates once what must survive a redraw: the bar, the text and language fields and the save
// button. m_form and m_times start as empty hosts that rebuild() fills.
AdminNoticeEditView::AdminNoticeEditView(AdminNoticeEditController& controller, std::function<void()> onBack,
                                         QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("admin_notice_edit_view"));
    auto* page = new QWidget;
    m_box = new QVBoxLayout(page);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = std::move(onBack);
    m_box->addWidget(new AppbarWidget(std::move(bar)));
    AdminNoticeEditController* c = &controller;

    // The texts keep their own fields across redraws, so typing never loses the caret.
    const AdminNoticeDraft& draft = controller.draft();
    // The draft fills the two fields only here. After that text flows one way, from the fields
    // into the draft through onChanged; rebuild() never writes it back.
    auto* title = new TextController(draft.title);
    auto* body = new TextController(draft.content);
    AppTextFieldArgs t;
    t.controller = title;
    t.label = zk::tr(QStringLiteral("admin_notice_title_hint"));
    t.icon = AppIcons::themed(AppIcon::article);
    t.maxLength = 200;
    t.fieldKey = QStringLiteral("notice-title");
    t.onChanged = [c](const QString& text) { c->setTitleText(text); };
    auto* titleField = new AppTextField(std::move(t));
    AppTextFieldArgs b;
    b.controller = body;
    b.label = zk::tr(QStringLiteral("admin_notice_body_hint"));
    b.icon = AppIcons::themed(AppIcon::note);
    b.maxLength = 5000;
    b.minLines = 3;
    b.maxLines = 8;
    b.fieldKey = QStringLiteral("notice-body");
    b.onChanged = [c](const QString& text) { c->setBody(text); };
    auto* bodyField = new AppTextField(std::move(b));
    // The two text controllers are made with plain new and released here when the view is
    // destroyed. The lambda copies the pointers, as the local variables are long gone by then.
    QObject::connect(this, &QObject::destroyed, [title, body] {
        delete title;
        delete body;
    });

    auto* form = new QWidget;
    auto* formCol = new QVBoxLayout(form);
    formCol->setContentsMargins(0, 0, 0, 0);
    formCol->setSpacing(16);
    m_form = new QWidget;  // the parts a change redraws
    formCol->addWidget(m_form);
    AppLangFieldArgs lang;
    lang.value = draft.lang;
    lang.label = zk::tr(QStringLiteral("admin_notice_lang"));
    lang.onChanged = [c](const QString& code) { c->setLang(code); };
    m_lang = new AppLangField(std::move(lang));
    m_lang->setObjectName(QStringLiteral("notice-lang"));
    auto* texts = new AppFormCard({m_lang, titleField, bodyField}, QMargins(16, 18, 16, 18));
    texts->column()->setSpacing(16);
    texts->setObjectName(QStringLiteral("notice-texts"));
    formCol->addWidget(texts);
    m_times = new QWidget;
    formCol->addWidget(m_times);
    formCol->addStretch(1);
    // The form body takes all spare height through its stretch of 1, which leaves the foot with
    // the save button at its own height below it.
    m_box->addWidget(new AppFormBody({form}, QMargins(16, 16, 16, 32)), 1);

    auto* foot = new QWidget;
    auto* footRow = new QHBoxLayout(foot);
    footRow->setContentsMargins(16, 8, 16, 12);
    m_save = new QPushButton(zk::tr(QStringLiteral("save")), foot);
    m_save->setObjectName(QStringLiteral("notice-save"));
    m_save->setProperty("variant", QStringLiteral("filled"));
    m_save->setMinimumHeight(44);
    QObject::connect(m_save, &QPushButton::clicked, m_save, [c] { c->launch(c->save()); });
    footRow->addWidget(m_save);
    m_box->addWidget(foot);

    controller.changed().subscribe(this, [this](const int&) { rebuild(); });
    // The first drawing is started by hand. It uses m_form, m_times, m_lang and m_save, so it can
    // only come after all four are made.
    rebuild();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, page, this));
}

// Redraws what depends on the draft and on whether a save is running. The level card and the time
// section are thrown away and built anew, while the save button and the language field are updated
// in place and the text fields are left alone.
void AdminNoticeEditView::rebuild() {
    namespace d = admin_notice_views_detail;
    AdminNoticeEditController* c = &m_controller;
    const AdminNoticeDraft& draft = c->draft();
    m_save->setEnabled(c->maySave());

    // The level and language above the texts, the times and the progress below them.
    // A change may come from a control drawn here (the expiry's clear button): the old ones go later.
    QWidget* host = m_form;
    // A widget refuses a second layout while it has one, so the old layout goes first. Deleting a
    // layout does not delete the widgets it arranged, which is why the next line removes them
    // separately.
    delete host->layout();
    // Only direct children are collected; whatever is nested inside them goes with its parent.
    for (QWidget* w : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) deleteWidgetLater(w, host);
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    // Only announcements have a level. For another kind the host keeps an empty layout and shows
    // nothing.
    if (c->kind() == AdminNotice::kAnnouncement) {
        AppSelectFieldArgs<qint64> level;
        // Offers the values 0, 1 and 2, labelled by the keys admin_notice_level_0 to
        // admin_notice_level_2.
        for (qint64 v = 0; v <= 2; ++v)
            level.options.push_back(AppSelectOption<qint64>{v, zk::tr(QStringLiteral("admin_notice_level_") + QString::number(v)), std::nullopt, {}, {}});
        level.value = draft.level;
        level.label = zk::tr(QStringLiteral("admin_notice_level"));
        level.icon = AppIcon::warning;
        level.keyPrefix = QStringLiteral("notice_level_");
        level.key = QStringLiteral("notice-level");
        level.enabled = !c->saving();
        level.onChanged = [c](const qint64& v) { c->setLevel(v); };
        col->addWidget(new AppFormCard({new AppSelectField<qint64>(std::move(level))}, QMargins(16, 18, 16, 18)));
    }
    // The field is touched only when it disagrees with the draft, so an ordinary redraw leaves it
    // alone. Its present arguments are copied and just the value replaced, which keeps the label
    // and the onChanged handler.
    if (m_lang->args().value != draft.lang) {
        AppLangFieldArgs lang = m_lang->args();
        lang.value = draft.lang;
        m_lang->setArgs(std::move(lang));
    }

    QWidget* times = m_times;
    // The same emptying as for m_form: layout first, then the direct children, deleted later
    // because one of them may have caused this redraw.
    delete times->layout();
    for (QWidget* w : times->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) deleteWidgetLater(w, times);
    auto* tcol = new QVBoxLayout(times);
    tcol->setContentsMargins(0, 0, 0, 0);
    tcol->setSpacing(16);
    const ThemeColor tc = presentThemeColor();
    // Builds the publish row for true and the expiry row for false. It captures locals by
    // reference, which holds because it is called only within this function; the handlers that
    // live on capture c and publish by value.
    const auto timeRow = [&](bool publish) -> QWidget* {
        const std::optional<QDateTime>& at = publish ? draft.publish : draft.expire;
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 8, 0, 8);
        h->setSpacing(12);
        auto* lead = new QLabel;
        lead->setPixmap(AppIcons::pixmap(publish ? AppIcon::history : AppIcon::calendar, tc.soft(), 22, devicePixelRatioF()));
        h->addWidget(lead, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(d::line(zk::tr(publish ? QStringLiteral("admin_notice_publish_at") : QStringLiteral("admin_notice_expire_at")), 14, 1, {}));
        // A missing time has a meaning of its own in each row: no publish time shows the text for
        // now, no expiry shows the one for never.
        const QString shown = at ? localTimeText(at->toMSecsSinceEpoch())
                                 : zk::tr(publish ? QStringLiteral("admin_notice_now") : QStringLiteral("admin_notice_never"));
        texts->addWidget(d::line(shown, 12, 1, publish ? QStringLiteral("notice-publish-text") : QStringLiteral("notice-expire-text")));
        h->addLayout(texts, 1);
        // Only the expiry row gets a clear button, and only while a time is set; with none there
        // is nothing to clear.
        if (!publish && at) {
            auto* clear = new QToolButton;
            clear->setIcon(AppIcons::themed(AppIcon::close));
            clear->setToolTip(zk::tr(QStringLiteral("clear")));
            clear->setAutoRaise(true);
            clear->setObjectName(QStringLiteral("notice-expire-clear"));
            QObject::connect(clear, &QToolButton::clicked, clear, [c] { c->clearExpire(); });
            h->addWidget(clear, 0, Qt::AlignVCenter);
        }
        QWidget* tap = d::tappable(row, publish ? QStringLiteral("notice-publish") : QStringLiteral("notice-expire"),
                                   [c, publish] { c->launch(c->pick(publish)); });
        // Locked while a save runs, like the level field; the redraw after the save unlocks it.
        tap->setEnabled(!c->saving());
        return tap;
    };
    tcol->addWidget(new AppFormCard({timeRow(true), timeRow(false)}, QMargins(16, 4, 16, 4)));
    if (c->saving()) {
        auto* bar = new QProgressBar;
        // A range of 0 to 0 makes Qt show a busy indicator with no percentage, as the length of a
        // save is not known.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setMaximumHeight(4);
        bar->setObjectName(QStringLiteral("notice-saving"));
        tcol->addWidget(bar);
    }
    // The cache hint appears only for a notice that already exists, not while a new one is
    // written.
    if (!c->isNew()) {
        QLabel* hint = d::line(zk::tr(QStringLiteral("admin_notice_cache_hint")), 12, 3, QStringLiteral("notice-cache-hint"));
        QPalette p = hint->palette();
        p.setColor(QPalette::WindowText, tc.onSurfaceFaint());
        hint->setPalette(p);
        tcol->addWidget(hint);
    }
}

}  // namespace zk
