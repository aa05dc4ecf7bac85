/*
 * Builds the two editing sheets and turns each into a task that yields the user's answer. In the
 * list sheet, the remove buttons and drag handles change only an EditMineState, and its row list
 * redraws the widgets, so the state is the single source of what is shown and answered. In the app
 * sheet, the text fields are bound to controllers inside an EditAppState, and the save button
 * closes the sheet when that state returns an answer. Both sheets keep raw pointers to their
 * state, which therefore has to live as long as the sheet.
 */
#include "features/home/apps/ui/app_edit_sheets.h"

#include "core/registry.h"
#include "core/translator.h"
#include "widgets/ui/app_icon_view.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/service_icon.h"
#include "features/home/apps/ui/apps_ui_util.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace app_edit_sheets_detail {

// Used both as the fixed height of a row and as the divisor that turns a drag distance into row
// steps. The rows are laid out with no spacing, so the two agree; adding spacing or a variable
// height would make drops land on the wrong row.
constexpr int kRowHeight = 52;

// The drag handle of a row: dragging it moves its row to where it is dropped.
class DragHandle : public QWidget {
public:
    // The index is the row's position when it was built and is never updated. That holds because a
    // change of the list rebuilds the rows with fresh handles.
    DragHandle(int index, std::function<void(int from, int to)> move, QWidget* parent)
        : QWidget(parent), m_index(index), m_move(std::move(move)) {
        setCursor(Qt::OpenHandCursor);
        // The 24 pixel icon with 8 pixels on either side, as high as the row, so the whole strip
        // can be grabbed.
        setFixedSize(24 + 16, kRowHeight);
        setProperty(PullRefresh::kTakesDrag, true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Centred by hand: x = (40 - 24) / 2 = 8 and y = (52 - 24) / 2 = 14. The colour is looked
        // up on each paint, so a repaint picks up the present theme.
        p.drawPixmap(8, (height() - 24) / 2, AppIcons::pixmap(AppIcon::dragIndicator, presentThemeColor().muted(), 24,
                                                               devicePixelRatioF()));
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Kept in global coordinates, so the distance measured on release does not depend on where
        // the handle itself sits by then. Accepting the press also makes Qt send the following
        // moves and the release here.
        m_startY = e->globalPosition().y();
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
        e->accept();
    }
    // Nothing moves on screen during the drag; the event is only accepted so that it does not
    // travel on to the parent widgets.
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (!m_dragging) return;
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
        // Rounds to the nearest whole row: 80 pixels down is 1.54 rows and moves by 2, 25 pixels
        // is 0.48 and moves nothing, 60 pixels up gives -1.
        const int steps = int(std::lround((e->globalPosition().y() - m_startY) / kRowHeight));
        // The callback rebuilds the rows and deletes this handle: nothing is touched after it.
        if (steps != 0) m_move(m_index, std::max(0, m_index + steps));
    }

private:
    int m_index;
    std::function<void(int, int)> m_move;
    double m_startY = 0;
    bool m_dragging = false;
};

// Wraps the row in a ServiceEntry, because makeServiceIcon takes one. Exactly one of app and item
// is filled, chosen by row.app, the flag editMineRowOf sets.
QWidget* defaultIcon(const EditMineRow& row, int size, QWidget* parent) {
    ServiceEntry entry{row.id, row.name, std::nullopt, std::nullopt};
    if (row.app) {
        MiniApp app;
        app.id = row.id;
        app.name = row.name;
        app.icon = row.icon;
        entry.app = app;
    } else {
        ServiceItem item;
        item.id = row.id;
        item.name = row.name;
        item.icon = row.icon;
        entry.item = item;
    }
    return makeServiceIcon(entry, size, false, parent);
}

}  // namespace app_edit_sheets_detail

// The state is taken by reference and captured as a pointer, so the caller must keep it alive
// while the sheet exists. The sheet is returned without a parent, for the caller to place.
QWidget* buildEditMineSheet(EditMineState& state, EditMineIcon icon, std::function<void()> done) {
    namespace d = app_edit_sheets_detail;
    // An empty function selects the default icon; the overload of editMine for catalogue entries
    // relies on this by passing {}.
    if (!icon) icon = &d::defaultIcon;
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("apps_edit_mine"));
    sheet->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 8, 8, 4);
    QLabel* hint = appsLabel(zk::tr(QStringLiteral("services_edit_hint")), 12, true, false, sheet);
    hint->setWordWrap(true);
    header->addWidget(hint, 1);
    auto* doneButton = new QPushButton(zk::tr(QStringLiteral("services_done")), sheet);
    doneButton->setObjectName(QStringLiteral("services_done"));
    doneButton->setProperty("variant", QStringLiteral("text"));
    // Called without a check, so done must not be empty.
    QObject::connect(doneButton, &QPushButton::clicked, sheet, [done] { done(); });
    header->addWidget(doneButton);
    col->addLayout(header);
    col->addWidget(new AppDivider(1, 0, 0, sheet));

    auto* scroll = new QScrollArea(sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    EditMineState* s = &state;
    // Upper bound of a drop, read from the list as it is at that moment: with 5 rows a target of 7
    // becomes 4. The handle has already raised negative targets to 0.
    auto move = [s](int from, int to) { s->move(from, std::min<int>(to, int(s->rows().get().size()) - 1)); };
    // Nothing else fills the list, so the first drawing comes through this subscription as well as
    // every later one.
    state.rows().subscribe(body, [rows, body, s, icon, move](const QList<EditMineRow>& list) {
        // A rebuild can start inside the click of a remove button or the release of a handle that
        // sits in one of these rows, so the old rows must not be destroyed on the spot.
        clearLayoutLater(rows);
        const QColor muted = presentThemeColor().muted();
        for (int i = 0; i < list.size(); ++i) {
            const EditMineRow& r = list[i];
            auto* row = new QWidget(body);
            row->setObjectName(QStringLiteral("apps_mine_row_%1").arg(r.id));
            row->setFixedHeight(d::kRowHeight);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(16, 0, 8, 0);
            line->setSpacing(16);
            line->addWidget(icon(r, 24, row));
            QLabel* name = appsLabel(r.name, 14, false, false, row);
            // Overrides the label's own minimum, which is the width of its text. A long name is
            // cut off instead of pushing the remove button and the handle out of the row.
            name->setMinimumWidth(1);
            line->addWidget(name, 1);
            auto* remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("apps_mine_remove_%1").arg(r.id));
            remove->setAutoRaise(true);
            remove->setIcon(AppIcons::icon(AppIcon::removeCircle, muted, 22));
            remove->setToolTip(zk::tr(QStringLiteral("services_remove")));
            // Copied because r refers into the list handed to this callback. Removing by id also
            // keeps the button independent of the row's position.
            const qint64 id = r.id;
            QObject::connect(remove, &QToolButton::clicked, body, [s, id] { s->remove(id); });
            line->addWidget(remove);
            auto* handle = new d::DragHandle(i, move, row);
            handle->setObjectName(QStringLiteral("apps_mine_drag_%1").arg(r.id));
            line->addWidget(handle);
            rows->addWidget(row);
        }
        // Takes up the spare height, so a short list stays at the top at its fixed row height.
        rows->addStretch();
    });
    return sheet;
}

// A plain function that returns a task, not a coroutine itself: the sheet is pushed during the
// call, before anyone awaits the result. Without a living context or a host there is no sheet, and
// the task carries no answer. The height has a floor of 200: a window of 900 gives 630, one of 250
// gives 200 instead of 175.
QCoro::Task<std::optional<QList<qint64>>> editMine(QPointer<QWidget> context, QList<EditMineRow> rows,
                                                    EditMineIcon icon, OverlayHost* host) {
    if (!context) return overlayNoAnswer<std::optional<QList<qint64>>>();
    if (!host) host = OverlayHost::of(context);
    if (!host) return overlayNoAnswer<std::optional<QList<qint64>>>();
    auto state = std::make_shared<EditMineState>(std::move(rows));
    // The done callback has to exist before the sheet does, so it shares this cell, which is
    // filled once the sheet is built. The inner QPointer turns null when the sheet is deleted.
    auto sheet = std::make_shared<QPointer<QWidget>>();
    QWidget* built = buildEditMineSheet(*state, std::move(icon), [state, sheet] {
        // Capturing state here is what keeps it alive after this function returns, for as long as
        // the sheet's done button holds the callback. A sheet that is gone or no longer has an
        // overlay entry is ignored.
        if (OverlayEntry* entry = *sheet ? OverlayHost::entryOf(*sheet) : nullptr) entry->finish(state->done());
    });
    *sheet = built;
    // 70 % of the window's height.
    if (QWidget* central = host->central()) built->setFixedHeight(std::max(200, int(central->height() * 0.7)));
    OverlayOptions options;
    options.placement = OverlayOptions::Placement::bottom;
    OverlayEntry* entry = host->push(built, options);
    return overlayAnswerAs<QList<qint64>>(overlayEntryAnswer(entry));
}

// An app wins when both app and item are set; an entry with neither becomes a service row with an
// empty icon.
EditMineRow editMineRowOf(const ServiceEntry& entry) {
    if (entry.app) return {entry.id, entry.name, entry.app->icon, true};
    return {entry.id, entry.name, entry.item ? entry.item->icon : QString(), false};
}

QCoro::Task<std::optional<QList<qint64>>> editMine(QPointer<QWidget> context, QList<ServiceEntry> entries,
                                                    OverlayHost* host) {
    QList<EditMineRow> rows;
    rows.reserve(entries.size());
    // std::as_const keeps the loop from detaching the shared list and copying it.
    for (const ServiceEntry& e : std::as_const(entries)) rows << editMineRowOf(e);
    return editMine(std::move(context), std::move(rows), {}, host);
}

// The state must be allocated with new, because the sheet becomes its parent below. The order in
// which widgets are added to children is the order handed to the form.
AppFormSheet* buildEditAppSheet(EditAppState* state) {
    const ThemeColor& tc = presentThemeColor();
    QList<QWidget*> children;

    AppTextFieldArgs url;
    url.controller = &state->url();
    url.label = zk::tr(QStringLiteral("apps_url"));
    url.icon = AppIcons::icon(AppIcon::globe, tc.muted());
    url.hint = QStringLiteral("https://");
    url.fieldKey = QStringLiteral("apps_url");
    children << new AppTextField(std::move(url));

    auto* iconRow = new QWidget;
    iconRow->setObjectName(QStringLiteral("apps_icon_row"));
    auto* line = new QHBoxLayout(iconRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    // Seeded with the current URL and name; the subscription further down passes later URLs on to
    // the preview.
    auto* preview = new AppIconView({state->displayUrl().get(), state->name().value(), 44, false, {}}, iconRow);
    preview->setObjectName(QStringLiteral("apps_icon_preview"));
    line->addWidget(preview);
    line->addSpacing(12);
    QLabel* hint = appsLabel(zk::tr(QStringLiteral("apps_icon_hint")), 12, true, false, iconRow);
    hint->setWordWrap(true);
    line->addWidget(hint, 1);
    line->addSpacing(8);
    auto* pick = new QPushButton(zk::tr(QStringLiteral("apps_icon_pick")), iconRow);
    pick->setObjectName(QStringLiteral("apps-icon-pick"));
    pick->setProperty("variant", QStringLiteral("outlined"));
    QObject::connect(pick, &QPushButton::clicked, state, [state] { state->pickIcon(); });
    line->addWidget(pick);
    auto* busy = new AppInlineSpinner({}, iconRow);
    busy->setObjectName(QStringLiteral("apps_icon_busy"));
    line->addWidget(busy);
    // Swaps the button for the spinner, so no second icon can be picked while an upload runs.
    state->uploading().subscribe(iconRow, [pick, busy](const bool& on) {
        pick->setVisible(!on);
        busy->setVisible(on);
    });
    state->displayUrl().changes(preview, [preview](const QString& u) { preview->setUrl(u); });
    children << iconRow;

    AppTextFieldArgs name;
    name.controller = &state->name();
    name.label = zk::tr(QStringLiteral("apps_name"));
    name.icon = AppIcons::icon(AppIcon::apps, tc.muted());
    name.maxLength = EditAppState::kNameMax;
    name.fieldKey = QStringLiteral("apps_name");
    children << new AppTextField(std::move(name));

    AppTextFieldArgs remark;
    remark.controller = &state->remark();
    remark.label = zk::tr(QStringLiteral("apps_remark"));
    remark.icon = AppIcons::icon(AppIcon::listAlt, tc.muted());
    remark.hint = zk::tr(QStringLiteral("apps_remark_hint"));
    remark.maxLength = EditAppState::kRemarkMax;
    remark.maxLines = 2;
    // Equal to maxLines, which holds the field at two lines whatever its text.
    remark.minLines = 2;
    remark.fieldKey = QStringLiteral("apps_remark");
    children << new AppTextField(std::move(remark));

    QLabel* note = appsLabel(zk::tr(QStringLiteral("apps_private_only")), 12, true);
    note->setObjectName(QStringLiteral("apps_private_only"));
    note->setWordWrap(true);
    children << note;

    auto* save = new QPushButton(zk::tr(QStringLiteral("apps_save")));
    save->setObjectName(QStringLiteral("apps_save"));
    save->setProperty("variant", QStringLiteral("filled"));

    const QString title = zk::tr(state->isNew() ? QStringLiteral("apps_create") : QStringLiteral("apps_edit"));
    auto* sheet = new AppFormSheet({title, {}, children, save});
    sheet->setObjectName(QStringLiteral("apps_edit_app"));
    // From here the sheet deletes the state, which keeps the pointers held by the fields and the
    // save handler valid. The caller must not delete it.
    state->setParent(sheet);
    QPointer<AppFormSheet> guard(sheet);
    QObject::connect(save, &QPushButton::clicked, sheet, [guard, state] {
        // A blank URL or name keeps the sheet open.
        if (std::optional<AppEditAnswer> answer = state->save(); answer && guard) guard->finish(*answer);
    });
    return sheet;
}

// The context is tested before the state is allocated, since the state has no owner until
// buildEditAppSheet gives it to the sheet.
QCoro::Task<std::optional<AppEditAnswer>> editApp(QPointer<QWidget> context, std::optional<MiniApp> app,
                                                   AppsActions actions, EditAppState::PickIcon pick,
                                                   OverlayHost* host) {
    if (!context) return overlayNoAnswer<std::optional<AppEditAnswer>>();
    auto* state = new EditAppState(std::move(app), std::move(actions), std::move(pick));
    return overlayAnswerAs<AppEditAnswer>(AppFormSheet::open(buildEditAppSheet(state), host));
}

}  // namespace zk
