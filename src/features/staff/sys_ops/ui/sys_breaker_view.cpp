/*
 * Draws the balance breaker page and its two form sheets. The page view listens to the model's
 * revision and rebuilds its whole content from the current snapshot, or shows a load state while
 * there is none; its row buttons only call the controller with a scope and an action. The sheets
 * work differently: their widgets are built once and then redrawn from the state's observable
 * values, and a submit only hands the reason text to the state. The state's end value closes the
 * sheet and becomes the bool that the caller awaits.
 */
#include "features/staff/sys_ops/ui/sys_breaker_view.h"
#include "features/staff/sys_ops/ui/sys_ops_page_bar.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "page_parts/staff/kit/ui/staff_load_state.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace sys_breaker_view_detail {

// An invalid color selects the faint theme color, so callers can pass QColor() for the default.
// lines is no cap: any value above 1 just turns word wrap on, so a long text may take more rows
// than that. Plain text format keeps Qt from reading a reason such as "<b>x</b>" as markup.
QLabel* line(const QString& text, QWidget* parent, const QString& key = {}, int lines = 1, const QColor& color = {}) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    if (!key.isEmpty()) l->setObjectName(key);
    const QColor c = color.isValid() ? color : presentThemeColor().onSurfaceFaint();
    l->setStyleSheet(QStringLiteral("font-size:12px;color:%1").arg(c.name()));
    return l;
}

QLabel* heading(const QString& key, QWidget* parent) {
    auto* l = new QLabel(zk::tr(key), parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("font-size:13px;font-weight:600;margin-top:8px"));
    return l;
}

QFrame* card(const QString& key, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(key);
    // The selector names this one frame, because a bare QFrame rule would also reach the nested
    // dividers and labels (a QLabel is a QFrame). The key must therefore work as a style sheet id.
    // HexArgb keeps the alpha of the fill color, which plain name() would drop.
    f->setStyleSheet(QStringLiteral("QFrame#%1{background:%2;border-radius:12px}")
                         .arg(key, presentThemeColor().fieldFill().name(QColor::HexArgb)));
    auto* box = new QVBoxLayout(f);
    box->setContentsMargins(12, 10, 12, 10);
    box->setSpacing(8);
    return f;
}

QFrame* divider(QWidget* parent) {
    auto* d = new QFrame(parent);
    d->setFrameShape(QFrame::HLine);
    d->setStyleSheet(QStringLiteral("color:%1").arg(presentThemeColor().onSurfaceFaint().name()));
    return d;
}

// The caption is the given label, else the backfill verb when action is empty, else the verb of
// the action. So action "halt" without a label reads as breakerVerb("halt"), and the backfill row
// passes an empty action. The action also picks the style: "halt" and "close" are drawn in the
// danger color, while anything else, "open" and "resume" included, gets the gray border.
QPushButton* rowButton(const QString& key, const QString& action, std::function<void()> onTap, QWidget* parent,
                       const QString& label = {}) {
    const QString text = !label.isEmpty() ? label : action.isEmpty() ? zk::tr(QStringLiteral("bal_brk_verb_backfill")) : breakerVerb(action);
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setMaximumWidth(88);
    const bool danger = action == QLatin1String("halt") || action == QLatin1String("close");
    const QColor dangerColor = presentThemeColor().dangerAction();
    b->setStyleSheet(danger ? QStringLiteral("QPushButton{color:%1;border:1px solid rgba(%2,%3,%4,128);border-radius:6px;padding:4px 8px}")
                                  .arg(dangerColor.name())
                                  .arg(dangerColor.red())
                                  .arg(dangerColor.green())
                                  .arg(dangerColor.blue())
                            : QStringLiteral("QPushButton{border:1px solid gray;border-radius:6px;padding:4px 8px}"));
    QObject::connect(b, &QPushButton::clicked, b, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    return b;
}

// A source that is neither auto_ nor manual falls through to the warn tone, so a newly added
// source would land there too. Its name also becomes part of the translation key, so it needs a
// text under that prefix.
AppBadge* sourceBadge(const BreakerHalt& h, QWidget* parent) {
    const BadgeTone tone = h.source == BreakerHaltSource::auto_   ? BadgeTone::critical
                           : h.source == BreakerHaltSource::manual ? BadgeTone::primary
                                                                   : BadgeTone::warn;
    auto* b = new AppBadge(zk::tr(QStringLiteral("bal_brk_source_") + breakerHaltSourceName(h.source)), tone, std::nullopt, parent);
    b->setObjectName(QStringLiteral("bal_brk_source_") + h.scope);
    return b;
}

// A row of content with an optional trailing control.
QWidget* row(QWidget* content, QWidget* trailing, const QString& key, QWidget* parent) {
    // Content and trailing are moved under the row, so callers may build them without a parent.
    // The content takes all the spare width; with a null trailing it has the full row.
    auto* w = new QWidget(parent);
    w->setObjectName(key);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    content->setParent(w);
    h->addWidget(content, 1);
    if (trailing) {
        trailing->setParent(w);
        h->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return w;
}

QLabel* reasonLine(const BreakerHalt& h, const QString& key, QWidget* parent) {
    // An ordinary halt passes an invalid color on purpose: line() then falls back to the faint
    // one.
    const QColor color = h.maintenance() ? presentThemeColor().dangerAction() : QColor();
    return line(breakerReasonText(h.reason), parent, key, 2, color);
}

// Keeps an overlay entry from closing by Escape or a click outside while busy.
class BusyCloseFilter : public QObject {
public:
    // The sheet content is the parent, so the filter dies with it and m_content can't outlive its
    // widget. Qt drops a destroyed filter from the watched object by itself.
    BusyCloseFilter(QWidget* content, std::function<bool()> busy) : QObject(content), m_content(content), m_busy(std::move(busy)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // While nothing is running, every event goes through and the entry closes as usual.
        // Returning true below swallows the event before the watched entry sees it; presses on the
        // content or on a widget inside it are let through even while busy.
        if (!m_busy || !m_busy()) return false;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) return true;
        if (e->type() == QEvent::MouseButtonPress && watched != m_content) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && !m_content->isAncestorOf(w)) return true;
        }
        return false;
    }

private:
    QWidget* m_content;
    std::function<bool()> m_busy;
};

// Shows the sheet; it closes with true once its state ends done, false on a two-person reply.
QCoro::Task<bool> openSheet(AppFormSheet* sheet, BreakerSheetBase* state) {
    QPointer<AppFormSheet> guard = sheet;
    // Only done maps to true; any other end value finishes the sheet with false. The guard covers
    // an end that arrives after the sheet has been destroyed.
    state->end().changes(sheet, [guard](BreakerSheetEnd end) {
        if (guard) guard->finish(std::any(end == BreakerSheetEnd::done));
    });
    QCoro::Task<std::any> opened = AppFormSheet::open(sheet);
    // A QCoro task starts running when it is called, so after open() the sheet can already have
    // its entry although nobody has awaited the task yet. Asking before open() would be too early.
    // If there is no entry, the sheet works without the busy filter.
    if (OverlayEntry* entry = OverlayHost::entryOf(sheet)) {
        QPointer<BreakerSheetBase> s = state;
        entry->installEventFilter(new BusyCloseFilter(sheet, [s] { return s && s->busy().get(); }));
    }
    return mapTask(std::move(opened), [](std::any answer) {
        // The pointer form of any_cast gives null instead of throwing when the answer is empty or
        // of another type. A sheet that closes without an answer therefore counts as false, the
        // same as a stored false.
        const bool* ok = std::any_cast<bool>(&answer);
        return ok && *ok;
    });
}

// The reason: up to four lines, at most 200 code points.
AppTextField* reasonEdit(const QString& key, BreakerSheetBase* state, QWidget* parent) {
    AppTextFieldArgs a;
    a.label = zk::tr(QStringLiteral("bal_brk_reason"));
    a.icon = AppIcons::themed(AppIcon::note);
    a.minLines = 2;
    a.maxLines = 4;
    a.maxLength = 200;
    a.lengthUnit = TextUnit::codePoints;
    a.fieldKey = key;
    // The state only learns that the text was edited, not what it says. The text itself is read
    // from the field when the submit button is clicked.
    a.onChanged = [state](const QString&) { state->reasonEdited(); };
    auto* e = new AppTextField(std::move(a), parent);
    e->setObjectName(key);
    state->busy().changes(e, [e](bool busy) { e->setEnabled(!busy); });
    return e;
}

// A pick among the sheet's options; picking runs onPick. The sheet hands it new options as they come.
AppSelectField<QString>* pickField(const QString& key, const QString& label, std::function<void(const QString&)> onPick) {
    // The field is returned without options and without a parent. fillPick() supplies the options,
    // and the caller sets a parent or passes the field to the sheet. An empty value never reaches
    // onPick, so handlers can count on a real option.
    AppSelectFieldArgs<QString> a;
    a.label = label;
    a.icon = AppIcon::dropDown;
    a.keyPrefix = key + QStringLiteral("_");
    a.key = key;
    a.onChanged = [onPick = std::move(onPick)](const QString& v) {
        if (onPick && !v.isEmpty()) onPick(v);
    };
    return new AppSelectField<QString>(std::move(a));
}

void fillPick(AppSelectField<QString>* field, const QList<BreakerSheetOption>& options, const QString& value, bool enabled) {
    // Starting from the field's current args keeps the label, icon, keys and onChanged handler set
    // by pickField(); only options, value and enabled are replaced. An empty value becomes
    // nullopt, so "nothing chosen" isn't looked up as an option whose value is an empty string.
    AppSelectFieldArgs<QString> a = field->args();
    a.options.clear();
    for (const BreakerSheetOption& o : options) a.options.push_back({o.value, o.label});
    a.value = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    a.enabled = enabled;
    field->setArgs(std::move(a));
}

QLabel* errorLabel(const QString& key, QWidget* parent) {
    auto* l = line({}, parent, key, 2, presentThemeColor().dangerAction());
    l->setVisible(false);
    return l;
}

// An empty text hides the label, and a hidden widget takes no room in a Qt layout. Callers clear
// an error by passing an empty string.
void showError(QLabel* l, const QString& text) {
    l->setText(text);
    l->setVisible(!text.isEmpty());
}

QPushButton* submitButton(const QString& key, const QString& label, bool danger, BreakerSheetBase* state, QWidget* parent) {
    auto* b = new QPushButton(plainButtonText(label), parent);
    b->setObjectName(key);
    b->setStyleSheet(danger ? QStringLiteral("QPushButton{background:#780000;color:white;border:none;border-radius:8px;padding:10px;font-weight:600}"
                                             "QPushButton:disabled{background:gray}")
                            : QStringLiteral("QPushButton{border-radius:8px;padding:10px;font-weight:600}"));
    // While busy the caption is a single ellipsis and the button can't be clicked, which stops a
    // second submit. The lambda keeps its own copy of the label to put it back when busy ends, for
    // example after a failed request that leaves the sheet open.
    state->busy().changes(b, [b, label](bool busy) {
        b->setEnabled(!busy);
        b->setText(busy ? QStringLiteral("\u2026") : plainButtonText(label));
    });
    return b;
}

}  // namespace sys_breaker_view_detail

SysBreakerView::SysBreakerView(SysBreakerController* controller, QWidget* parent)
    : QWidget(parent), m_c(controller), m_model(&controller->model()) {
    setObjectName(QStringLiteral("sys_breaker_page"));
    // The view takes ownership here: the page builder creates the controller with no parent, and
    // it is now destroyed together with the view.
    controller->setParent(this);
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    m_box->addWidget(sysOpsPageBar(zk::tr(QStringLiteral("bal_brk_title")), this));
    // This subscription must stand before reload() below, or a revision that moves during that
    // call would be missed. Everything the page shows is redrawn from here; row buttons never
    // change widgets themselves.
    m_model->revision().changes(this, [this](quint64) { rebuild(); });
    // The first load marks itself running before the first frame, so the page opens busy, not failed.
    m_c->reload();
    // If reload() already moved the revision, rebuild() has run and set a body. This call covers
    // the other case, so the page is never left with only its title bar.
    if (!m_body) rebuild();
}

void SysBreakerView::rebuild() {
    // Only the snapshot decides between list and load state. As long as the model holds one, the
    // list stays up, whatever the loading and error values say.
    const std::optional<BreakerSnapshot>& snap = m_model->snapshot().get();
    if (!snap) {
        showBody(loadState());
        return;
    }
    // The scroll area is made once, at the first snapshot, and later rebuilds only swap its
    // content. That way the pull-to-refresh is attached a single time and the scroll position can
    // be carried over.
    if (!m_scroll) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("bal_brk_scroll"));
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        // A colleague's resume request or halt shows only on the next read.
        SysBreakerModel* model = m_model;
        new PullRefresh(m_scroll, [model] { return model->load(); });
    }
    // Read before the old content is taken out, because the bar's range follows the content. On
    // restoring, setValue() clamps to the range in force: a saved 400 against a range of 0 to 250
    // becomes 250.
    const int at = m_scroll->verticalScrollBar()->value();
    // QScrollArea::setWidget() deletes the widget it replaces at once. Taking the old content out
    // first leaves its deletion to the event loop, and hiding it keeps it from showing until then.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();  // its button may be the one being clicked
    }
    m_scroll->setWidget(contentOf(*snap));
    m_scroll->verticalScrollBar()->setValue(at);
    showBody(m_scroll);
}

void SysBreakerView::showBody(QWidget* next) {
    // A refresh of the list passes the same scroll area again, and then the layout needs no
    // change. A load state is a new widget each time, so it always goes through the replacement
    // below.
    if (next == m_body) return;
    if (m_body) {
        // The list's scroll area stays for the next read; a load state goes.
        replaceInLayout(m_box, m_body, next, m_body == m_scroll ? ReplacedWidget::keep : ReplacedWidget::deleteLater);
    } else {
        m_box->addWidget(next);
    }
    next->show();
    m_body = next;
}

// The model's values are read once, while the widget is built. Going from "loading" to an error
// therefore needs another rebuild(), which replaces this widget with a fresh one.
QWidget* SysBreakerView::loadState() {
    StaffLoadStateArgs state;
    state.loading = m_model->loading().get();
    state.key = QStringLiteral("bal_brk");
    state.result = m_model->errorResult();
    state.errorText = m_model->errorText().get();
    state.retry = [this] { m_c->reload(); };
    return staffLoadStateBody(state, this);
}

QWidget* SysBreakerView::contentOf(const BreakerSnapshot& s) {
    namespace d = sys_breaker_view_detail;
    // Built without a parent, since setWidget() in rebuild() makes the scroll area its owner. The
    // rows below may start under the view, but adding them to a card's layout moves them into this
    // tree, so they go away with it.
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(10);
    const auto notice = [&](const QString& key, AppIcon icon, const QString& text, bool warn, bool danger) {
        AppNoticeArgs a;
        a.icon = icon;
        a.message = text;
        a.warn = warn;
        a.danger = danger;
        a.valueKey = key;
        auto* n = new AppNotice(std::move(a), content);
        n->setObjectName(key);
        col->addWidget(n);
    };
    if (!m_model->notice().get().isEmpty())
        notice(QStringLiteral("bal_brk_resume_notice"), AppIcon::hourglass, m_model->notice().get(), true, false);
    if (!s.enable)
        notice(QStringLiteral("bal_brk_disabled_notice"), AppIcon::info, zk::tr(QStringLiteral("bal_brk_disabled_notice")), false, true);
    if (s.haltAll)
        notice(QStringLiteral("bal_brk_halt_all_notice"), AppIcon::info, zk::tr(QStringLiteral("bal_brk_halt_all_notice")), false, true);
    // Exactly one of these three notices is shown. canSet is tested first, so somebody with both
    // rights sees the note for setting and not the one for requesting.
    if (s.canSet)
        notice(QStringLiteral("bal_brk_note"), AppIcon::info, zk::tr(QStringLiteral("bal_brk_note")), false, false);
    else if (s.canRequest)
        notice(QStringLiteral("bal_brk_request_notice"), AppIcon::info, zk::tr(QStringLiteral("bal_brk_request_note")), false, false);
    else
        notice(QStringLiteral("bal_brk_readonly_notice"), AppIcon::shield, zk::tr(QStringLiteral("bal_brk_readonly")), false, false);

    col->addWidget(d::heading(QStringLiteral("bal_brk_status"), content));
    QFrame* status = d::card(QStringLiteral("bal_brk_status_card"), content);
    status->layout()->addWidget(enableRow(s));
    status->layout()->addWidget(d::divider(status));
    status->layout()->addWidget(allRow(s));
    col->addWidget(status);

    col->addWidget(d::heading(QStringLiteral("bal_brk_assets"), content));
    QFrame* assets = d::card(QStringLiteral("bal_brk_assets_card"), content);
    const QList<BreakerHalt> halts = s.assetHalts();
    // The assets card is always there and shows an empty state when no asset is halted, whereas
    // the pending card below is left out altogether when there is nothing to list.
    if (halts.isEmpty()) assets->layout()->addWidget(new AppEmptyState(AppIcon::check, zk::tr(QStringLiteral("bal_brk_assets_empty")), assets));
    // The divider goes in front of every row but the first, so three halts give two dividers and
    // none trails at the end.
    for (int i = 0; i < halts.size(); ++i) {
        if (i) assets->layout()->addWidget(d::divider(assets));
        assets->layout()->addWidget(haltRow(s, halts[i]));
    }
    col->addWidget(assets);

    if (!s.pending.isEmpty()) {
        col->addWidget(d::heading(QStringLiteral("bal_brk_pending"), content));
        QFrame* pend = d::card(QStringLiteral("bal_brk_pending_card"), content);
        for (int i = 0; i < s.pending.size(); ++i) {
            if (i) pend->layout()->addWidget(d::divider(pend));
            pend->layout()->addWidget(pendingRow(s, s.pending[i]));
        }
        col->addWidget(pend);
    }
    if (s.canSet) {
        col->addWidget(d::heading(QStringLiteral("bal_brk_ops"), content));
        QFrame* ops = d::card(QStringLiteral("bal_brk_ops_card"), content);
        // The row offers the opposite of the current state: with enable true the action is
        // "close", drawn as dangerous with the closing description; with false it is "open". The
        // lambda copies the action, so a click sends what the button showed, even if the snapshot
        // has changed by then.
        const QString enableAction = s.enable ? QStringLiteral("close") : QStringLiteral("open");
        ops->layout()->addWidget(opRow(QStringLiteral("bal_brk_op_enable"), zk::tr(QStringLiteral("bal_brk_enable")),
                                       zk::tr(s.enable ? QStringLiteral("bal_brk_op_close_desc") : QStringLiteral("bal_brk_op_open_desc")),
                                       enableAction, [this, enableAction] { m_c->act(QStringLiteral("enable"), enableAction); }));
        // With a halt on everything already in place this row is left out. Lifting that halt is
        // offered in the status card instead, by the trailing control of allRow().
        if (!s.allHalt())
            ops->layout()->addWidget(opRow(QStringLiteral("bal_brk_op_all"), zk::tr(QStringLiteral("bal_brk_halt_all")),
                                           zk::tr(QStringLiteral("bal_brk_op_halt_all_desc")), QStringLiteral("halt"),
                                           [this] { m_c->act(QStringLiteral("all"), QStringLiteral("halt")); }));
        // The scope is empty because this row isn't tied to one asset, unlike "enable" and "all"
        // above. The action sheet has an asset picker for states that need a choice.
        ops->layout()->addWidget(opRow(QStringLiteral("bal_brk_op_asset"), zk::tr(QStringLiteral("bal_brk_op_halt_asset")),
                                       zk::tr(QStringLiteral("bal_brk_op_halt_asset_desc")), QStringLiteral("halt"),
                                       [this] { m_c->act(QString(), QStringLiteral("halt")); }));
        // The empty action makes rowButton() use the backfill verb and the plain style.
        ops->layout()->addWidget(opRow(QStringLiteral("bal_brk_op_backfill"), zk::tr(QStringLiteral("bal_brk_op_backfill")),
                                       zk::tr(QStringLiteral("bal_brk_op_backfill_desc")), QString(), [this] { m_c->backfill(); }));
        col->addWidget(ops);
    }
    col->addStretch(1);
    return content;
}

QWidget* SysBreakerView::enableRow(const BreakerSnapshot& s) {
    namespace d = sys_breaker_view_detail;
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    auto* badge = new AppBadge(zk::tr(s.enable ? QStringLiteral("bal_brk_on") : QStringLiteral("bal_brk_off")),
                               s.enable ? BadgeTone::success : BadgeTone::critical, std::nullopt, w);
    badge->setObjectName(QStringLiteral("bal_brk_enable_badge"));
    col->addWidget(sysTitleRow(QStringLiteral("bal_brk_enable_title"), zk::tr(QStringLiteral("bal_brk_enable")), {badge}, w));
    // The translation key is put together from the source's name, so a new enable source needs a
    // text under "bal_brk_src_" as well.
    col->addWidget(d::line(zk::tr(QStringLiteral("bal_brk_src_") + breakerEnableSourceName(s.enableInfo.source)), w,
                           QStringLiteral("bal_brk_enable_source")));
    if (!s.enableInfo.reason.isEmpty())
        col->addWidget(d::line(zk::tr(QStringLiteral("bal_brk_reason_line"), {{QStringLiteral("r"), s.enableInfo.reason}}), w, {}, 2));
    const QString meta = breakerMetaLine(s.enableInfo.at, s.enableInfo.operatorSn, s.enableInfo.source == BreakerEnableSource::db,
                                         s.enableInfo.operatorNameUnavailable, false);
    if (!meta.isEmpty()) col->addWidget(d::line(meta, w, QStringLiteral("bal_brk_enable_meta")));
    w->setObjectName(QStringLiteral("bal_brk_enable_row"));
    return w;
}

QWidget* SysBreakerView::allRow(const BreakerSnapshot& s) {
    namespace d = sys_breaker_view_detail;
    // Everything beyond the first badge depends on this optional. Without a halt the row is just
    // its title with the green badge; with one it gains the source badge, the reason and meta
    // lines if they aren't empty, and perhaps a resume control.
    const std::optional<BreakerHalt> all = s.allHalt();
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    QList<QWidget*> trailing;
    auto* badge = new AppBadge(zk::tr(all ? QStringLiteral("bal_brk_halted") : QStringLiteral("bal_brk_not_halted")),
                               all ? BadgeTone::critical : BadgeTone::success, std::nullopt, w);
    badge->setObjectName(QStringLiteral("bal_brk_all_badge"));
    trailing << badge;
    if (all) trailing << d::sourceBadge(*all, w);
    col->addWidget(sysTitleRow(QStringLiteral("bal_brk_all_title"), zk::tr(QStringLiteral("bal_brk_halt_all")), trailing, w));
    if (all && !all->reason.isEmpty()) col->addWidget(d::reasonLine(*all, QStringLiteral("bal_brk_reason_all"), w));
    if (all) {
        const QString meta = breakerMetaLine(all->at, all->operatorSn, all->source == BreakerHaltSource::manual,
                                             all->operatorNameUnavailable, breakerByRecon(*all));
        if (!meta.isEmpty()) col->addWidget(d::line(meta, w, QStringLiteral("bal_brk_all_meta")));
    }
    return d::row(w, all ? resumeTrailing(s, *all) : nullptr, QStringLiteral("bal_brk_all_row"), this);
}

QWidget* SysBreakerView::haltRow(const BreakerSnapshot& s, const BreakerHalt& h) {
    namespace d = sys_breaker_view_detail;
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    // The scope is both the visible title and the suffix of the object names in this row. For a
    // scope "ABC" the row is named "bal_brk_halt_ABC" and its reason line "bal_brk_reason_ABC", so
    // rows can be told apart as long as scopes differ.
    col->addWidget(sysTitleRow(QStringLiteral("bal_brk_halt_title_") + h.scope, QStringLiteral("\u26D4 ") + h.scope,
                               {d::sourceBadge(h, w)}, w));
    if (!h.reason.isEmpty()) col->addWidget(d::reasonLine(h, QStringLiteral("bal_brk_reason_") + h.scope, w));
    const QString meta = breakerMetaLine(h.at, h.operatorSn, h.source == BreakerHaltSource::manual, h.operatorNameUnavailable,
                                         breakerByRecon(h));
    if (!meta.isEmpty()) col->addWidget(d::line(meta, w, QStringLiteral("bal_brk_halt_meta_") + h.scope));
    return d::row(w, resumeTrailing(s, h), QStringLiteral("bal_brk_halt_") + h.scope, this);
}

// Returns one of three things: null when nothing is to be offered, a short text when somebody else
// has to act or a request has to come first, or a button. Which one follows from the halt, the
// pending request for the same scope and the user's two rights. Both widgets are at most 88 pixels
// wide, which keeps the right-hand column even.
QWidget* SysBreakerView::resumeTrailing(const BreakerSnapshot& s, const BreakerHalt& h) {
    namespace d = sys_breaker_view_detail;
    const BreakerResumeUi ui = breakerResumeUi(h, s.pendingOf(h.scope), s.canRequest, s.canSet);
    QString waitKey;
    switch (ui) {
    case BreakerResumeUi::none: return nullptr;
    case BreakerResumeUi::waitOther: waitKey = QStringLiteral("bal_brk_wait_other"); break;
    case BreakerResumeUi::waitSuper: waitKey = QStringLiteral("bal_brk_wait_super"); break;
    case BreakerResumeUi::waitRequest: waitKey = QStringLiteral("bal_brk_wait_request"); break;
    // All remaining values leave waitKey empty and so end in the button at the bottom. A new value
    // that should only show a text needs its own case here.
    default: break;
    }
    if (!waitKey.isEmpty()) {
        QLabel* l = d::line(zk::tr(waitKey), nullptr, QStringLiteral("bal_brk_wait_") + h.scope, 2);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMaximumWidth(88);
        return l;
    }
    // Copied because h belongs to the snapshot, which a later load can replace before the button
    // is clicked. ui is captured as well, so the controller gets the same variant that the caption
    // was chosen from.
    const QString scope = h.scope;
    return d::rowButton(QStringLiteral("bal_brk_resume_") + scope, QStringLiteral("resume"),
                        [this, scope, ui] { m_c->act(scope, QStringLiteral("resume"), ui); }, nullptr, breakerResumeVerb(ui));
}

QWidget* SysBreakerView::pendingRow(const BreakerSnapshot& s, const BreakerPending& p) {
    namespace d = sys_breaker_view_detail;
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("bal_brk_pending_") + p.scope);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(breakerScopeLabel(p.scope), w);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size:14px;font-weight:600"));
    col->addWidget(title);
    col->addWidget(d::line(breakerPendingMeta(p), w, QStringLiteral("bal_brk_pending_meta_") + p.scope));
    // The hours are worked out against the controller's clock while the row is being built. No
    // timer updates them here; the number moves on with the next rebuild.
    col->addWidget(d::line(zk::tr(QStringLiteral("bal_brk_pending_left"), {{QStringLiteral("h"), QString::number(p.leftHours(m_c->now()))}}),
                           w, QStringLiteral("bal_brk_pending_left_") + p.scope));
    // The user's own request comes first and is drawn in the warning color, even when the user may
    // also set the breaker. For someone else's request, canSet decides the text: with the right it
    // is "bal_brk_pending_other", without it "bal_brk_wait_super", the same text resumeTrailing()
    // uses.
    if (p.mine)
        col->addWidget(d::line(zk::tr(QStringLiteral("bal_brk_pending_mine")), w, QStringLiteral("bal_brk_pending_mine_") + p.scope, 2,
                               presentThemeColor().warnText()));
    else
        col->addWidget(d::line(zk::tr(s.canSet ? QStringLiteral("bal_brk_pending_other") : QStringLiteral("bal_brk_wait_super")), w,
                               QStringLiteral("bal_brk_pending_other_") + p.scope, 2));
    return w;
}

// action only sets the button's caption and color; what a click does is up to onTap, so the two
// must be kept in step by the caller. The button is named by the key and the row by the key plus
// "_row", for instance "bal_brk_op_all" and "bal_brk_op_all_row".
QWidget* SysBreakerView::opRow(const QString& key, const QString& title, const QString& desc, const QString& action,
                               std::function<void()> onTap) {
    namespace d = sys_breaker_view_detail;
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    auto* t = new QLabel(title, w);
    t->setTextFormat(Qt::PlainText);
    t->setStyleSheet(QStringLiteral("font-size:14px;font-weight:600"));
    col->addWidget(t);
    col->addWidget(d::line(desc, w, {}, 2));
    return d::row(w, d::rowButton(key, action, std::move(onTap), nullptr), key + QStringLiteral("_row"), this);
}

QCoro::Task<bool> showBreakerActionSheet(std::shared_ptr<BreakerActionState> state) {
    namespace d = sys_breaker_view_detail;
    QList<QWidget*> children;
    auto* pickBox = new QWidget;
    auto* pickCol = new QVBoxLayout(pickBox);
    pickCol->setContentsMargins(0, 0, 0, 0);
    // Most handlers below use this raw pointer. This is a plain function, not a coroutine, so its
    // shared_ptr parameter ends on return; the copies held by the retry and submit connections are
    // what keep the state alive while the sheet's buttons exist.
    BreakerActionState* s = state.get();
    AppSelectField<QString>* combo = d::pickField(QStringLiteral("bal_brk_asset"), zk::tr(QStringLiteral("bal_brk_pick_asset")),
                                                  [s](const QString& v) { s->pick(v); });
    combo->setParent(pickBox);
    auto* pickState = d::line({}, pickBox, QStringLiteral("bal_brk_assets_state"), 2);
    auto* retry = new QPushButton(zk::tr(QStringLiteral("retry")), pickBox);
    retry->setObjectName(QStringLiteral("bal_brk_assets_retry"));
    QLabel* pickError = d::errorLabel(QStringLiteral("bal_brk_pick_asset_error"), pickBox);
    pickCol->addWidget(combo);
    pickCol->addWidget(pickState);
    pickCol->addWidget(retry);
    pickCol->addWidget(pickError);
    pickBox->setVisible(state->picks());
    // One function redraws the whole picker from the state, whichever value has changed. That way
    // the combo, the state line, the retry button and the error can't show a mix of old and new
    // values.
    const auto drawPick = [s, combo, pickState, retry, pickError] {
        const QList<BreakerSheetOption> options = s->options();
        d::fillPick(combo, options, s->picked().get(), !s->busy().get());
        // Failure wins over loading: loading means no failure and no asset list yet. With failed
        // false and no list the line says "loading"; once a list arrives but yields no options, it
        // says there is no asset. The combo appears only when there is something to pick.
        const bool failed = s->assetsFailed().get(), loading = !failed && !s->assets().get();
        combo->setVisible(!failed && !loading && !options.isEmpty());
        retry->setVisible(failed);
        pickState->setText(failed    ? zk::tr(QStringLiteral("bal_brk_assets_failed"))
                           : loading ? zk::tr(QStringLiteral("loading"))
                           : options.isEmpty() ? zk::tr(QStringLiteral("bal_brk_no_asset"))
                                               : QString());
        pickState->setVisible(!pickState->text().isEmpty());
        d::showError(pickError, s->pickError().get() ? zk::tr(QStringLiteral("bal_brk_pick_asset_required")) : QString());
    };
    s->assets().changes(combo, [drawPick](const auto&) { drawPick(); });
    s->assetsFailed().changes(combo, [drawPick](bool) { drawPick(); });
    s->pickError().changes(combo, [drawPick](bool) { drawPick(); });
    s->picked().changes(combo, [drawPick](const QString&) { drawPick(); });
    s->busy().changes(combo, [drawPick](bool) { drawPick(); });
    QObject::connect(retry, &QPushButton::clicked, retry, [state] { state->reloadAssets(); });
    // The first drawing is done by hand, so the picker is right even if none of the five values
    // changes after this point.
    drawPick();
    children << pickBox;
    AppTextField* reason = d::reasonEdit(QStringLiteral("bal_brk_reason"), s, nullptr);
    QLabel* reasonError = d::errorLabel(QStringLiteral("bal_brk_reason_error"), nullptr);
    s->reasonError().changes(reasonError, [reasonError](const QString& t) { d::showError(reasonError, t); });
    children << reason << reasonError;
    QPushButton* submit = d::submitButton(QStringLiteral("bal_brk_submit"), s->submitLabel(), s->danger(), s, nullptr);
    auto* sheet = new AppFormSheet(AppFormSheetArgs{s->title(), s->description(), children, submit});
    sheet->setObjectName(QStringLiteral("bal_brk_action_sheet"));
    // A click doesn't close the sheet. The state checks and sends the request, and the sheet
    // closes when openSheet() sees its end value change; until then errors appear in the labels
    // above.
    QObject::connect(submit, &QPushButton::clicked, sheet, [state, reason] { state->requestSubmit(reason->text()); });
    return d::openSheet(sheet, s);
}

QCoro::Task<bool> showBreakerBackfillSheet(std::shared_ptr<BreakerBackfillState> state) {
    namespace d = sys_breaker_view_detail;
    BreakerBackfillState* s = state.get();
    QList<QWidget*> children;
    AppSelectField<QString>* scopeBox = d::pickField(QStringLiteral("bal_brk_bf_scope"), zk::tr(QStringLiteral("bal_brk_bf_scope")),
                                                     [s](const QString& v) { s->chooseScope(v); });
    QLabel* scopeError = d::errorLabel(QStringLiteral("bal_brk_bf_scope_error"), nullptr);
    auto* assetsState = d::line({}, nullptr, QStringLiteral("bal_brk_bf_assets_state"), 2);
    auto* retry = new QPushButton(zk::tr(QStringLiteral("retry")));
    retry->setObjectName(QStringLiteral("bal_brk_assets_retry"));
    AppSelectField<QString>* actionBox = d::pickField(QStringLiteral("bal_brk_bf_action"), zk::tr(QStringLiteral("bal_brk_bf_action")),
                                                      [s](const QString& v) { s->chooseAction(v); });
    QLabel* actionError = d::errorLabel(QStringLiteral("bal_brk_bf_action_error"), nullptr);
    auto* timeButton = new QPushButton;
    timeButton->setObjectName(QStringLiteral("bal_brk_bf_time"));
    timeButton->setStyleSheet(QStringLiteral("text-align:left;padding:8px"));
    QLabel* timeError = d::errorLabel(QStringLiteral("bal_brk_bf_time_error"), nullptr);
    // The same scheme as in the action sheet, with one function for all fields. Both pickers and
    // the time button are locked while busy, and each error label is hidden again as soon as its
    // value is cleared.
    const auto draw = [s, scopeBox, scopeError, assetsState, retry, actionBox, actionError, timeButton, timeError] {
        d::fillPick(scopeBox, s->scopeOptions(), s->scope().get(), !s->busy().get());
        d::fillPick(actionBox, s->actionOptions(), s->action().get(), !s->busy().get());
        // The action can't be picked until a scope is chosen. The scope picker, on the other hand,
        // stays visible while assets are loading or have failed to load; only the line and the
        // retry button below it report that.
        actionBox->setVisible(!s->scope().get().isEmpty());
        d::showError(scopeError, s->scopeError().get() ? zk::tr(QStringLiteral("bal_brk_bf_scope_required")) : QString());
        d::showError(actionError, s->actionError().get() ? zk::tr(QStringLiteral("bal_brk_bf_action_required")) : QString());
        const bool failed = s->assetsFailed().get();
        retry->setVisible(failed);
        assetsState->setText(failed ? zk::tr(QStringLiteral("bal_brk_assets_failed")) : !s->assets().get() ? zk::tr(QStringLiteral("loading")) : QString());
        assetsState->setVisible(!assetsState->text().isEmpty());
        // The time is optional until it is picked, so it is dereferenced only after the test;
        // otherwise the button shows the hint. The arrow at the end of the caption is dropped
        // while busy, when the button can't be pressed.
        const QString value = s->at().get() ? breakerTimeText(*s->at().get()) : zk::tr(QStringLiteral("bal_brk_bf_time_hint"));
        timeButton->setText(plainButtonText(zk::tr(QStringLiteral("bal_brk_bf_time")) + QStringLiteral(": ") + value +
                                            (s->busy().get() ? QString() : QStringLiteral("  \u203A"))));
        timeButton->setEnabled(!s->busy().get());
        d::showError(timeError, s->timeError().get());
    };
    // The loops group values of one type, since an initializer list needs equal pointer types: two
    // strings here and four flags below. The others are subscribed one by one. A new value read in
    // draw() needs a subscription too, or the sheet will go stale when it changes.
    for (const auto* rx : {&s->scope(), &s->action()}) rx->changes(scopeBox, [draw](const QString&) { draw(); });
    for (const auto* rx : {&s->scopeError(), &s->actionError(), &s->assetsFailed(), &s->busy()})
        rx->changes(scopeBox, [draw](bool) { draw(); });
    s->assets().changes(scopeBox, [draw](const auto&) { draw(); });
    s->at().changes(scopeBox, [draw](const auto&) { draw(); });
    s->timeError().changes(scopeBox, [draw](const QString&) { draw(); });
    // As in the action sheet, this connection and the submit one hold the shared_ptr, which lets
    // the time button and the pickers get by with the raw pointer.
    QObject::connect(retry, &QPushButton::clicked, retry, [state] { state->reloadAssets(); });
    QObject::connect(timeButton, &QPushButton::clicked, timeButton, [s] { s->requestPickTime(); });
    draw();
    AppTextField* reason = d::reasonEdit(QStringLiteral("bal_brk_bf_reason"), s, nullptr);
    QLabel* reasonError = d::errorLabel(QStringLiteral("bal_brk_bf_reason_error"), nullptr);
    s->reasonError().changes(reasonError, [reasonError](const QString& t) { d::showError(reasonError, t); });
    // The list sets the order of the fields, with each error label directly after its field. Up to
    // here these widgets have no parent.
    children << scopeBox << scopeError << assetsState << retry << actionBox << actionError << timeButton << timeError
             << reason << reasonError;
    QPushButton* submit = d::submitButton(QStringLiteral("bal_brk_bf_submit"), zk::tr(QStringLiteral("bal_brk_verb_backfill")), false, s, nullptr);
    auto* sheet = new AppFormSheet(AppFormSheetArgs{zk::tr(QStringLiteral("bal_brk_op_backfill")), zk::tr(QStringLiteral("bal_brk_bf_desc")),
                                                    children, submit});
    sheet->setObjectName(QStringLiteral("bal_brk_backfill_sheet"));
    QObject::connect(submit, &QPushButton::clicked, sheet, [state, reason] { state->requestSubmit(reason->text()); });
    return d::openSheet(sheet, s);
}

}  // namespace zk
