/*
 * Draws two dictionary pages: the list of dictionaries and the editor of one dictionary's nodes.
 * Both follow the same path: the controller's state changes, rebuild makes a new widget tree from
 * it, and replace swaps that tree into the body layout. Taps, menu actions and buttons just call
 * the controller and leave the widgets as they are. The list page skips a rebuild when its mode
 * and items are the same; the editor redraws on each change. Both views keep references to their
 * controllers, which have to outlive them.
 */
#include "features/staff/admin_console/ui/admin_dict_views.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/staff/admin_console/admin_dict_controller.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/staff/kit/ui/staff_load_state.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace admin_dict_views_detail {

QLabel* text(const QString& value, qreal points, bool muted, const QString& key = {}) {
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setText(value);
    l->setFont(KitTextScale::sized(l, points, QFont::Normal));
    if (!key.isEmpty()) l->setObjectName(key);
    if (muted) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, presentThemeColor().muted());
        l->setPalette(p);
    }
    return l;
}

// The pixmap is painted in the given colour once and does not follow a later theme change by
// itself.
QLabel* iconLabel(AppIcon icon, const QColor& color) {
    auto* l = new QLabel;
    l->setPixmap(AppIcons::icon(icon, color, 22).pixmap(22, 22));
    l->setFixedSize(24, 24);
    return l;
}

QScrollArea* scrollOf(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(new AppPageFrame(content));
    return scroll;
}

// Puts next in the place of the widget now on display and updates the caller's pointer. The old
// tree is deleted later, not at once, because a rebuild may be set off by a click inside it; it is
// hidden first so that the two are not seen together until then.
void replace(QVBoxLayout* body, QWidget*& shown, QWidget* next) {
    if (shown) {
        shown->hide();
        shown->deleteLater();
    }
    shown = next;
    body->addWidget(next, 1);
}

QWidget* summaryRow(AdminDictController* c, const AdminDictSummary& s) {
    auto* row = new TapTarget;
    row->setObjectName(QStringLiteral("dict-") + s.name);
    row->setCursor(Qt::PointingHandCursor);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(12);
    const ThemeColor tc = presentThemeColor();
    h->addWidget(iconLabel(AppIcon::category, tc.muted()));
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(text(s.shownTitle(), 15, false));
    col->addWidget(text(s.name + QStringLiteral(" · ") + zk::tr(QStringLiteral("dict_levels"), {{QStringLiteral("n"), QString::number(s.maxdepth)}}),
                        12, true));
    h->addLayout(col, 1);
    h->addWidget(iconLabel(AppIcon::chevronRight, tc.muted()));
    // The summary is copied into the callback, so the tap does not depend on the list the row was
    // made from.
    row->setOnTap([c, s] { c->open(s); });
    return row;
}

// Builds one node's row. Its callbacks address the node by its path, or by its id for the format
// action. A path describes the tree as it was when the row was made, so a move or an added node
// needs fresh rows, which the editor's rebuild supplies.
QWidget* rowTile(AdminDictEditController* c, const AdminDictRow& row, const AdminDictEditState& s,
                 const QSet<qint64>& changed, bool showFlags) {
    const QString id = QString::number(row.id);
    const ThemeColor tc = presentThemeColor();
    auto* tile = new TapTarget;
    tile->setObjectName(QStringLiteral("dict-row-") + id);
    tile->setCursor(Qt::PointingHandCursor);
    auto* h = new QHBoxLayout(tile);
    // 24 pixels of indent per level: depth 0 starts at 16, depth 2 at 16 + 48 = 64.
    h->setContentsMargins(16 + 24 * row.depth, 8, 8, 8);
    h->setSpacing(12);
    const QColor tone = row.live() ? tc.primary() : tc.muted();
    h->addWidget(iconLabel(row.hasChildren ? AppIcon::folder : AppIcon::localOffer, tone), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    QLabel* title = text(c->label(row.id), 15, false, QStringLiteral("dict-title-") + id);
    if (!row.live()) {
        QPalette p = title->palette();
        p.setColor(QPalette::WindowText, tc.muted());
        title->setPalette(p);
    }
    col->addWidget(title);
    // The line always starts with the id and grows by what applies: a disabled node with a flag
    // change and no flags listed reads id, disabled, changed, joined by dots.
    QStringList parts{zk::tr(QStringLiteral("dict_id"), {{QStringLiteral("id"), id}})};
    if (!row.enabled) parts << zk::tr(QStringLiteral("dict_disabled"));
    if (showFlags && !row.flags.isEmpty()) parts << row.flags.join(u' ');
    if (changed.contains(row.id)) parts << zk::tr(QStringLiteral("dict_flags_row_changed"));
    col->addWidget(text(parts.join(QStringLiteral(" · ")), 12, true, QStringLiteral("dict-sub-") + id));
    // When there is no set of ids in use, each changed row is warned; when there is one, just the
    // changed rows in it. With rows 5 and 8 changed and a set holding 8, the warning goes to row 8
    // alone.
    if (s.inUse && changed.contains(row.id) && (!s.inUseIds || s.inUseIds->contains(row.id))) {
        QLabel* warn = text(zk::tr(QStringLiteral("dict_flags_in_use_row")), 12, false, QStringLiteral("dict-flags-in-use-") + id);
        warn->setWordWrap(true);
        QPalette p = warn->palette();
        p.setColor(QPalette::WindowText, tc.dangerAction());
        warn->setPalette(p);
        col->addWidget(warn);
    }
    h->addLayout(col, 1);
    auto* menuButton = new QToolButton;
    menuButton->setObjectName(QStringLiteral("dict-menu-") + id);
    menuButton->setIcon(AppIcons::themed(AppIcon::more));
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // setMenu does not take ownership, so the menu is parented to its button to be deleted with
    // it.
    auto* menu = new QMenu(menuButton);
    const QList<int> path = row.path;
    // Captures by reference because it runs just within this function; the callbacks passed to it
    // hold their own copies of the path and the controller pointer. Node 7 with value up names the
    // action dict-menu-7-up.
    const auto add = [&](const QString& key, const QString& value, std::function<void()> run) {
        QAction* a = menu->addAction(zk::tr(key));
        a->setObjectName(QStringLiteral("dict-menu-") + id + u'-' + value);
        QObject::connect(a, &QAction::triggered, menuButton, [run = std::move(run)] { run(); });
    };
    add(QStringLiteral("dict_edit"), QStringLiteral("edit"), [c, path] { c->editRow(path); });
    // A row that is first gets no move up and one that is last no move down, so the menu does not
    // offer a step past either end.
    if (!row.first()) add(QStringLiteral("dict_move_up"), QStringLiteral("up"), [c, path] { c->move(path, -1); });
    if (!row.last()) add(QStringLiteral("dict_move_down"), QStringLiteral("down"), [c, path] { c->move(path, 1); });
    if (c->canAddChild(row)) add(QStringLiteral("dict_add_child"), QStringLiteral("child"), [c, path] { c->addChild(path); });
    if (c->canFormat(row)) {
        const qint64 nodeId = row.id;
        QAction* a = menu->addAction(zk::tr(QStringLiteral("bal_admin_qr_format")));
        a->setObjectName(QStringLiteral("dict-format-") + id);
        QObject::connect(a, &QAction::triggered, menuButton, [c, nodeId] { c->formatRow(nodeId); });
    }
    menuButton->setMenu(menu);
    h->addWidget(menuButton, 0, Qt::AlignVCenter);
    tile->setOnTap([c, path] { c->editRow(path); });
    return tile;
}

}  // namespace admin_dict_views_detail

AdminDictView::AdminDictView(AdminDictController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("admin_dict_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_body, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, page, this));
    // State and loading arrive separately, so both trigger a rebuild; the comparison in rebuild
    // absorbs calls that change nothing.
    controller.state().changes(this, [this](const AdminDictListState&) { rebuild(); });
    controller.loading().changes(this, [this](const bool&) { rebuild(); });
    rebuild();
}

void AdminDictView::rebuild() {
    namespace d = admin_dict_views_detail;
    const AdminDictListState& s = m_controller.state().get();
    AdminDictController* c = &m_controller;
    const bool loading = m_controller.loading().get();
    // Existing items win over loading and failure, so a reload that runs or fails keeps the list
    // on screen. With no items, busy comes before failed: a retry after a failure shows the busy
    // body.
    const QString mode = !s.items.isEmpty() ? QStringLiteral("list")
                         : loading          ? QStringLiteral("busy")
                         : s.failed         ? QStringLiteral("failed")
                                            : QStringLiteral("empty");
    // Leaving the tree alone when mode and items are the same keeps the scroll area, and with it
    // the scroll position.
    if (mode == m_shownMode && s.items == m_shownItems) return;
    m_shownMode = mode;
    m_shownItems = s.items;
    if (mode == QLatin1String("busy") || mode == QLatin1String("failed")) {
        StaffLoadStateArgs a;
        a.loading = loading;
        a.key = QStringLiteral("admin_dict");
        a.result = s.failure;
        a.errorText = zk::tr(QStringLiteral("sys_load_failed"));
        a.retry = [c] { c->reload(); };
        d::replace(m_body, m_shown, staffLoadStateBody(a));
        return;
    }
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    if (s.items.isEmpty()) {
        col->setContentsMargins(16, 64, 16, 32);
        auto* empty = new AppEmptyState(AppIcon::category, zk::tr(QStringLiteral("dict_none")));
        empty->setObjectName(QStringLiteral("admin_dict_empty"));
        col->addWidget(empty);
    } else {
        col->setContentsMargins(0, 0, 0, 24);
        col->setSpacing(0);
        for (int i = 0; i < s.items.size(); ++i) {
            // Dividers go between rows: three rows get two.
            if (i > 0) col->addWidget(new AppDivider(1, 16, 16));
            col->addWidget(d::summaryRow(c, s.items.at(i)));
        }
    }
    col->addStretch(1);
    // The empty list scrolls too, so that a pull reads again.
    QScrollArea* scroll = d::scrollOf(content);
    scroll->setObjectName(QStringLiteral("admin_dict_list"));
    // The task of load is returned, so that the pull can await the end of the read.
    new PullRefresh(scroll, [c] { return c->load(); });
    d::replace(m_body, m_shown, scroll);
}

AdminDictEditView::AdminDictEditView(AdminDictEditController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("dict_editor_view"));
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    controller.state().changes(this, [this](const AdminDictEditState&) { rebuild(); });
    rebuild();
}

// Builds the page anew from the state on each call, so nothing that must last may live in these
// widgets.
void AdminDictEditView::rebuild() {
    namespace d = admin_dict_views_detail;
    const AdminDictEditState& s = m_controller.state().get();
    AdminDictEditController* c = &m_controller;
    // Loading and failure return early, so the document, the rows and the flag changes are read
    // just from a loaded state.
    if (s.loading || s.failed) {
        StaffLoadStateArgs a;
        a.loading = s.loading;
        a.key = QStringLiteral("dict_editor");
        a.result = s.failure;
        a.retry = [c] { c->reload(); };
        d::replace(m_body, m_shown, staffLoadStateBody(a));
        return;
    }
    // Computed once per rebuild and used for the notices, the marks on the rows and the wording of
    // the save button, so that these agree.
    const QList<DictFlagChange> changes = m_controller.flagChanges();
    QSet<qint64> changed;
    for (const DictFlagChange& ch : changes) changed.insert(ch.id);
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 8, 0, 24);
    col->setSpacing(0);
    const auto notice = [&](AppIcon icon, const QString& key, const QString& name, bool warn) {
        AppNoticeArgs n;
        n.icon = icon;
        n.message = zk::tr(key);
        n.warn = warn;
        auto* w = new AppNotice(std::move(n));
        w->setObjectName(name);
        auto* frame = new QWidget;
        auto* fl = new QVBoxLayout(frame);
        fl->setContentsMargins(16, 4, 16, 4);
        fl->addWidget(w);
        col->addWidget(frame);
    };
    if (s.doc.stepup) notice(AppIcon::verifiedUser, QStringLiteral("dict_stepup_note"), QStringLiteral("dict-stepup-note"), false);
    if (!changes.isEmpty()) notice(AppIcon::info, QStringLiteral("dict_flags_flow_note"), QStringLiteral("dict-flags-flow-note"), false);
    // Being in use alone is no reason to warn; the notice needs a flag change as well.
    if (s.inUse && !changes.isEmpty())
        notice(AppIcon::warning, QStringLiteral("dict_flags_in_use_note"), QStringLiteral("dict-flags-in-use"), true);
    auto* addTop = new TapTarget;
    addTop->setObjectName(QStringLiteral("dict-add-top"));
    addTop->setCursor(Qt::PointingHandCursor);
    auto* ah = new QHBoxLayout(addTop);
    ah->setContentsMargins(16, 12, 16, 12);
    ah->setSpacing(12);
    ah->addWidget(d::iconLabel(AppIcon::addCircle, presentThemeColor().primary()));
    ah->addWidget(d::text(zk::tr(QStringLiteral("dict_add_top")), 15, false), 1);
    addTop->setOnTap([c] { c->addTop(); });
    col->addWidget(addTop);
    col->addWidget(new AppDivider(1));
    const bool showFlags = s.doc.rule.has_value();
    for (const AdminDictRow& row : m_controller.rows()) col->addWidget(d::rowTile(c, row, s, changed, showFlags));
    col->addStretch(1);
    outer->addWidget(d::scrollOf(content), 1);
    // The bar goes into the outer layout, below the scroll area, so it stays in view while the
    // rows scroll.
    if (s.dirty) {
        auto* bar = new QWidget;
        auto* bl = new QHBoxLayout(bar);
        bl->setContentsMargins(16, 8, 16, 12);
        // An edit without flag changes reads as save; one changed flag is enough to turn the label
        // into submit.
        auto* save = new QPushButton(zk::tr(changes.isEmpty() ? QStringLiteral("save") : QStringLiteral("dict_flags_submit")));
        save->setObjectName(QStringLiteral("dict-save"));
        save->setProperty("variant", QStringLiteral("filled"));
        save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Disabled while a save runs, so a second click cannot start another one.
        save->setEnabled(!s.saving);
        QObject::connect(save, &QPushButton::clicked, this, [c] { c->saveNow(); });
        bl->addWidget(save);
        outer->addWidget(new AppPageFrame(bar));
    }
    d::replace(m_body, m_shown, page);
}

}  // namespace zk
