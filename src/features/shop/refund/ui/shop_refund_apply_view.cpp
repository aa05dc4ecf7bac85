/*
 * Turns the state of a refund application into a page and sends what the user does back to the
 * controller. The constructor lays out the bar and listens to the state and the pictures; a change
 * goes through refresh(), which compares shape() with the string kept from the last build. A
 * different string makes rebuild() replace the whole body, while an equal one only rewrites the
 * message label. body() picks a panel for the off, busy, failed and empty cases, or form() with
 * its line cards, choices, deadline and button. The choices live in the controller, so a new body
 * reads them back from there.
 */
#include "features/shop/refund/ui/shop_refund_apply_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/refund/shop_refund_apply_controller.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_refund_apply_view_detail {

QString t(const char* key) { return zk::tr(QString::fromLatin1(key)); }

// 12 points in the faint colour, wrapping to at most lines lines.
QLabel* faint(const QString& text, const QString& key, int lines) {
    auto* l = new QLabel(text);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(KitTextScale::sized(l->font(), 12));
    l->setProperty("textRole", QStringLiteral("faint"));
    // Must follow setFont(), as the metrics are those of the label's font at this moment. With a
    // line spacing of 16 and two lines the limit is 34; text beyond it is cut off rather than
    // growing the card.
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    return l;
}

// Falls back to a numbered label built from the line's id when the order is absent or has no line
// with that id, so a card has a heading in either case.
QString titleOf(const ShopRefundApplyState& s, const QString& lineid) {
    if (s.order)
        for (const ShopOrderLine& l : s.order->lines)
            if (l.lineid == lineid) return l.title;
    return zk::tr(QStringLiteral("shopr_line_n"), {{QStringLiteral("id"), lineid}});
}

// One line under the title. A line that can't be picked gets the reason instead of its details; a
// pickable one gets its spec, if it has one, and the count left, joined by a dot.
QString noteOf(const ShopRefundApplyState& s, const ShopRefundOption& o) {
    if (!shopRefundPickable(o)) {
        // Busy is tested first, so it wins over the other two reasons. After it, an unpickable
        // line that still has something left gets the no-kind text, and one with nothing left the
        // no-left text.
        if (o.busy) return t("shopr_apply_busy");
        return t(o.leftN > 0 ? "shopr_apply_no_kind" : "shopr_apply_no_left");
    }
    QStringList parts;
    if (s.order)
        for (const ShopOrderLine& l : s.order->lines)
            if (l.lineid == o.lineid && !l.spec.isEmpty()) parts << l.spec;
    parts << zk::trCount(QStringLiteral("shopr_apply_left_n"), o.leftN);
    return parts.join(QStringLiteral(" · "));
}

// Number of digits after the point, which the quantity field takes as its scale. "1.250" has its
// point at 1 and a size of 5, so 5 - 1 - 1 = 3; "3" has no point and gives 0.
int scaleOf(const QString& maxQty) {
    const qsizetype dot = maxQty.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(maxQty.size() - dot - 1);
}

// Builds a select field whose options are named after it: the key "shopr_apply_kind" gives the
// prefix "shopr_apply_kind_". Options, value and callback are moved in, so the caller must finish
// with its list before the call.
template <typename T>
AppSelectField<T>* select(const QString& key, const QString& label, AppIcon icon, AppSelectOptions<T> options,
                          std::optional<T> value, bool enabled, std::function<void(const T&)> onChanged) {
    AppSelectFieldArgs<T> a;
    a.options = std::move(options);
    a.value = std::move(value);
    a.onChanged = std::move(onChanged);
    a.label = label;
    a.icon = icon;
    a.enabled = enabled;
    a.key = key;
    a.keyPrefix = key + QLatin1Char('_');
    return new AppSelectField<T>(std::move(a));
}

}  // namespace shop_refund_apply_view_detail

// The page keeps a reference to the controller and its callbacks hold a plain pointer, so the
// controller has to outlive the page. m_column is made first because rebuild() at the end adds the
// body to it, below the bar.
ShopRefundApplyView::ShopRefundApplyView(ShopRefundApplyController& controller, ShopRefundApplyViewParts parts,
                                         QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopr_apply_view"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    // An address, not a copy: the bar refers to the controller's own title.
    bar.title = &controller.title();
    bar.backAction = m_parts.back;
    auto* appbar = new AppbarWidget(std::move(bar), content);
    if (QToolButton* back = appbar->backButton()) back->setObjectName(QStringLiteral("shopr_apply_back"));
    m_column->addWidget(appbar);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.state().changes(this, [this](const ShopRefundApplyState&) { refresh(); });
    // The pictures are kept apart from the state, yet their number is part of shape(), so they
    // need a subscription of their own.
    controller.shots().changes(this, [this](const QList<ShopRefundShot>&) { refresh(); });
    rebuild();
}

QString ShopRefundApplyView::shape() const {
    const ShopRefundApplyState& s = m_controller.state().get();
    QStringList bits{QString::number(s.loading), QString::number(s.failed), QString::number(s.featureOff),
                     QString::number(s.submitting), QString::number(s.needProof), QString::number(s.order.has_value()),
                     QString::number(s.kind.value_or(0)), QString::number(s.reason.value_or(0)),
                     QString::number(m_controller.shots().get().size())};
    for (const ShopRefundDraftLine& l : s.lines)
        bits << l.option.lineid + QLatin1Char(l.picked ? '+' : '-') + l.option.maxQty + QLatin1Char('/') +
                    l.option.maxAmount + QLatin1Char('/') + QString::number(l.option.leftN);
    return bits.join(QLatin1Char('|'));
}

void ShopRefundApplyView::refresh() {
    if (shape() != m_shape) {
        rebuild();
        return;
    }
    // Null while a panel stands in place of the form, since rebuild() clears the pointer and only
    // form() sets it again.
    if (!m_error) return;
    const QString error = m_controller.shownError();
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

// Replaces the body as a whole. The order matters: the scroll position is read while the old body
// exists, the message pointer is dropped before form() may set it, and the shape is stored for the
// next comparison.
void ShopRefundApplyView::rebuild() {
    if (m_body) {
        // A panel that doesn't scroll leaves the stored position alone, so the form returns to its
        // place after a busy or error panel.
        if (auto* scroll = qobject_cast<QScrollArea*>(m_body)) m_scrollAt = scroll->verticalScrollBar()->value();
        m_body->hide();
        // Deferred, because a rebuild can be started by a signal from a widget inside this very
        // body, such as a pick box being toggled. Hiding it first keeps the two bodies from
        // showing together.
        m_body->deleteLater();
    }
    m_error = nullptr;
    m_shape = shape();
    m_body = body();
    m_column->addWidget(m_body, 1);
}

// The first case that fits wins. A state that is both loading and failed shows the busy logo, and
// the empty panel comes last so that a list with no lines isn't called empty while it is loading
// or has failed.
QWidget* ShopRefundApplyView::body() {
    const ShopRefundApplyState& s = m_controller.state().get();
    ShopRefundApplyController* c = &m_controller;
    if (s.featureOff) return shopFeatureOffPanel(QStringLiteral("shopr_apply_off"));
    if (s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_parts.time;
        auto* holder = new QWidget;
        auto* col = new QVBoxLayout(holder);
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("shopr_apply_loading"));
        col->addStretch(1);
        col->addWidget(logo, 0, Qt::AlignHCenter);
        col->addStretch(1);
        return holder;
    }
    if (s.failed) {
        AppErrorStateArgs args;
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        args.onRetry = [c] { c->retry(); };
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("shopr_apply_error"));
        return error;
    }
    if (s.lines.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::inventory, zk::tr(QStringLiteral("shopr_apply_empty")));
        empty->setObjectName(QStringLiteral("shopr_apply_empty"));
        return empty;
    }
    return form();
}

// Reached from body() only with at least one line. It collects the sections in reading order and
// sets m_error, which refresh() then writes to.
QWidget* ShopRefundApplyView::form() {
    namespace d = shop_refund_apply_view_detail;
    const ShopRefundApplyState& s = m_controller.state().get();
    ShopRefundApplyController* c = &m_controller;
    QList<QWidget*> children;
    children << new AppFormSection(d::t("shopr_apply_lines"), true, true);
    auto* lines = new QWidget;
    auto* lineCol = new QVBoxLayout(lines);
    lineCol->setContentsMargins(0, 0, 0, 0);
    lineCol->setSpacing(12);
    for (int i = 0; i < s.lines.size(); ++i) lineCol->addWidget(lineCard(i));
    children << lines;
    children << new AppFormSection(d::t("shopr_apply_what"));
    children << whatCard();

    // The earliest deadline among the picked lines, where 0 means none. Picked lines with 500, 0
    // and 300 take due to 500, skip the second and end at 300; with nothing found the label is
    // left out.
    qint64 due = 0;
    for (const ShopRefundDraftLine& l : s.lines)
        if (l.picked && l.option.deadlineMs > 0 && (due == 0 || l.option.deadlineMs < due)) due = l.option.deadlineMs;
    if (due > 0) {
        QLabel* deadline = d::faint(zk::tr(QStringLiteral("shopr_apply_deadline"),
                                           {{QStringLiteral("time"), localTimeText(due)}}),
                                    QStringLiteral("shopr_apply_deadline"), 2);
        deadline->setContentsMargins(0, 12, 0, 0);
        children << deadline;
    }
    // Made even when there is no message, only hidden, so that refresh() can show one later
    // without a rebuild.
    m_error = d::faint(QString(), QStringLiteral("shopr_apply_err"), 2);
    // Replaces the faint role the helper has just set.
    m_error->setProperty("textRole", QStringLiteral("danger"));
    m_error->setContentsMargins(0, 8, 0, 0);
    const QString error = c->shownError();
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    children << m_error;

    auto* submit = new QPushButton(s.submitting ? QString() : d::t("shopr_apply_submit"));
    submit->setObjectName(QStringLiteral("shopr_apply_submit"));
    submit->setProperty("variant", QStringLiteral("filled"));
    submit->setEnabled(!s.submitting);
    // The spinner takes the place of the label, which is empty in this state. The submitting flag
    // is part of shape(), so start and end of a submit each bring a fresh button.
    if (s.submitting) {
        auto* h = new QHBoxLayout(submit);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new AppInlineSpinner(m_parts.time), 0, Qt::AlignCenter);
    }
    connect(submit, &QPushButton::clicked, submit, [c] { c->submit(); });
    auto* footer = new QWidget;
    auto* fcol = new QVBoxLayout(footer);
    fcol->setContentsMargins(0, 24, 0, 0);
    fcol->addWidget(submit);
    children << footer;

    auto* body = new AppFormBody(children, QMargins(16, 16, 16, 32));
    body->setObjectName(QStringLiteral("shopr_apply_body"));
    // A new body isn't laid out yet, so its range may be too short and the bar clamps the value:
    // 400 in a range of 0 to 0 becomes 0. Once layout raises the maximum to 900, the handler sets
    // 400. The position is captured as a copy because the member changes with the next rebuild.
    const int at = m_scrollAt;
    body->verticalScrollBar()->setValue(at);
    connect(body->verticalScrollBar(), &QScrollBar::rangeChanged, body, [body, at](int, int max) {
        if (at <= max) body->verticalScrollBar()->setValue(at);
    });
    return body;
}

// The index must be within the state's lines. The callbacks capture a copy of the id instead of
// the line, which is a reference into a state that those same callbacks change.
QWidget* ShopRefundApplyView::lineCard(int index) {
    namespace d = shop_refund_apply_view_detail;
    const ShopRefundApplyState& s = m_controller.state().get();
    ShopRefundApplyController* c = &m_controller;
    const ShopRefundDraftLine& line = s.lines.at(index);
    const QString id = line.option.lineid;
    const bool pickable = shopRefundPickable(line.option);
    QList<QWidget*> rows;

    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto* pick = new QCheckBox;
    pick->setObjectName(QStringLiteral("shopr_apply_pick_") + id);
    // Set before the signal is connected below; the other way round, restoring a pick would be
    // reported as a choice by the user.
    pick->setChecked(line.picked);
    pick->setEnabled(pickable && !s.submitting);
    connect(pick, &QCheckBox::toggled, pick, [c, id](bool on) { c->toggle(id, on); });
    h->addWidget(pick, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(d::titleOf(s, id));
    title->setObjectName(QStringLiteral("shopr_apply_line_title_") + id);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(title);
    texts->addWidget(d::faint(d::noteOf(s, line.option), QStringLiteral("shopr_apply_line_note_") + id, 2));
    h->addLayout(texts, 1);
    rows << head;

    // Quantity and amount belong to picked lines only. Picking changes shape(), so the fields come
    // and go with a new body.
    if (line.picked) {
        if (m_parts.qty) {
            ShopRefundQtyPart q;
            q.value = line.qty;
            q.scale = d::scaleOf(line.option.maxQty);
            q.max = line.option.maxQty;
            q.enabled = !s.submitting;
            q.keyPrefix = QStringLiteral("shopr_apply_qty_") + id + QLatin1Char('_');
            q.onChanged = [c, id](const QString& qty) { c->setQty(id, qty); };
            QWidget* qty = m_parts.qty(std::move(q), nullptr);
            qty->setObjectName(QStringLiteral("shopr_apply_qty_") + id);
            rows << qty;
        }
        // Kind 3 carries no amount. An unset kind also differs from 3, so the amount shows before
        // a kind is chosen.
        if (s.kind != 3) {
            const std::optional<ShopAmount> unit = c->unit();
            if (!unit) {
                QLabel* wait = d::faint(d::t("shopr_apply_amount_wait"), QStringLiteral("shopr_apply_amount_wait_") + id, 3);
                wait->setContentsMargins(0, 8, 0, 0);
                rows << wait;
            } else {
                AppTextFieldArgs a;
                // Taken from the controller by line id rather than made here, so the card of the
                // next body asks for it again under the same id.
                a.controller = &c->amountField(id);
                a.label = d::t("shopr_apply_amount");
                a.icon = AppIcons::themed(AppIcon::payments);
                a.inputFormatters = {shopMoneyFormatter()};
                a.enabled = !s.submitting;
                auto* amount = new AppTextField(std::move(a));
                amount->setObjectName(QStringLiteral("shopr_apply_amount_") + id);
                amount->setContentsMargins(0, 16, 0, 0);
                rows << amount;
                auto* capRow = new QWidget;
                auto* ch = new QHBoxLayout(capRow);
                ch->setContentsMargins(0, 4, 0, 0);
                ch->setSpacing(4);
                ch->addWidget(d::faint(d::t("shopr_apply_max"), QStringLiteral("shopr_apply_max_label_") + id, 2));
                if (m_parts.money) {
                    // The cap depends on the chosen reason as well as the line. A change of reason
                    // alters shape(), which brings a new card with the new cap.
                    QWidget* cap = m_parts.money(unit, shopRefundLineCap(line.option, s.reason), 12, capRow);
                    cap->setObjectName(QStringLiteral("shopr_apply_max_") + id);
                    ch->addWidget(cap);
                }
                ch->addStretch(1);
                rows << capRow;
            }
        }
    }
    auto* card = new AppFormCard(rows, QMargins(16, 18, 16, 18));
    card->setObjectName(QStringLiteral("shopr_apply_line_") + id);
    return card;
}

// The choices follow from each other: the lines decide the kinds, and the lines with the chosen
// kind decide the reasons. An empty list leaves its field disabled.
QWidget* ShopRefundApplyView::whatCard() {
    namespace d = shop_refund_apply_view_detail;
    const ShopRefundApplyState& s = m_controller.state().get();
    ShopRefundApplyController* c = &m_controller;
    QList<QWidget*> rows;
    AppSelectOptions<int> kinds;
    for (int k : shopRefundKindsOf(s.lines))
        kinds.push_back({k, shopRefundKindText(k)});
    // Worked out before the list is moved into the field, as a moved-from list can't be asked
    // whether it was empty.
    const bool kindsOn = !s.submitting && !kinds.empty();
    rows << d::select<int>(QStringLiteral("shopr_apply_kind"), d::t("shopr_apply_kind"), AppIcon::inventory,
                           std::move(kinds), s.kind, kindsOn, [c](const int& k) { c->setKind(k); });
    AppSelectOptions<int> reasons;
    for (int r : shopRefundReasonsOf(s.lines, s.kind))
        reasons.push_back({r, shopRefundReasonText(r)});
    const bool reasonsOn = !s.submitting && !reasons.empty();
    rows << d::select<int>(QStringLiteral("shopr_apply_reason"), d::t("shopr_apply_reason"), AppIcon::info,
                           std::move(reasons), s.reason, reasonsOn, [c](const int& r) { c->setReason(r); });
    AppTextFieldArgs note;
    note.controller = &c->note();
    note.label = d::t("shopr_apply_note");
    note.icon = AppIcons::themed(AppIcon::note);
    note.maxLength = ShopRefundApplyController::kNoteMax;
    note.minLines = 2;
    note.maxLines = 5;
    note.enabled = !s.submitting;
    auto* noteField = new AppTextField(std::move(note));
    noteField->setObjectName(QStringLiteral("shopr_apply_note"));
    rows << noteField;
    if (m_parts.shots) {
        ShopRefundShotsPart p;
        p.shots = c->shots().get();
        p.onChanged = [c](QList<ShopRefundShot> shots) { c->setShots(std::move(shots)); };
        p.enabled = !s.submitting;
        p.max = ShopRefundApplyController::kMaxShots;
        // Shown while proof is needed and there is no picture. The first one added raises the
        // count in shape(), and the body built for that has no error here.
        if (s.needProof && p.shots.isEmpty()) p.error = d::t("shopr_apply_need_proof");
        p.keyPrefix = QStringLiteral("shopr_apply_proof");
        rows << m_parts.shots(std::move(p), nullptr);
    }
    auto* card = new AppFormCard(rows, QMargins(16, 18, 16, 18));
    card->setObjectName(QStringLiteral("shopr_apply_what_card"));
    if (auto* v = qobject_cast<QVBoxLayout*>(card->layout())) v->setSpacing(16);
    return card;
}

}  // namespace zk
