/*
 * Shows the controller's operation log as one card of rows, with a filter on the actor's serial
 * number. The bar and its filter button last as long as the view, while each state change makes
 * rebuild() update the button's count and replace the body beneath. The filter sheet is separate
 * from that path: it edits a draft of its own through actorGroup() and hands the outcome back to
 * whoever awaits filterSheet().
 */
#include "features/shop/manage/ui/shop_oplog_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/manage/shop_console_rules.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_oplog_view_detail {

// The divider goes above each row but the first, so three entries get two dividers and the card
// has none at its edges.
QWidget* entryRow(const ShopOplog& log, bool first) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("shop_oplog_") + log.logid);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!first) column->addWidget(new AppDivider());
    auto* when = new QLabel(localTimeText(log.createMs));
    // Plain text keeps QLabel from guessing the format and reading markup in a text as rich text.
    when->setTextFormat(Qt::PlainText);
    when->setProperty("textRole", QStringLiteral("soft"));
    when->setFont(KitTextScale::sized(when->font(), 12));
    // What was done takes two lines rather than give way to the time.
    auto* what = new QLabel(shopOpText(log.action));
    what->setTextFormat(Qt::PlainText);
    what->setWordWrap(true);
    QFont f = KitTextScale::sized(what->font(), 14);
    f.setWeight(QFont::DemiBold);
    what->setFont(f);
    // Caps the wrapped text at two lines plus 4 pixels of slack: a line spacing of 18 gives 18 * 2
    // + 4 = 40. It must follow setFont(), because the height is measured with the final font.
    what->setMaximumHeight(what->fontMetrics().lineSpacing() * 2 + 4);
    AppRecordRowArgs a;
    a.title = what;
    a.trailingFraction = 0.4;
    a.subtitleText = shopOplogActor(log);
    a.trailing = when;
    a.padding = QMargins(16, 10, 16, 10);
    column->addWidget(new AppRecordRow(std::move(a)));
    return box;
}

QList<QWidget*> actorGroup(QWidget* sheet, const ShopOplogFilter& draft, std::function<void(ShopOplogFilter)> update) {
    auto* title = new AppFormSection(zk::tr(QStringLiteral("shopm_oplog_actor")), true, true);
    AppTextFieldArgs a;
    a.label = zk::tr(QStringLiteral("shopm_sn_digits"));
    a.icon = AppIcons::themed(AppIcon::search);
    // Kept as typed: a text that is no serial number shows the error and cannot be confirmed.
    a.errorText = ShopOplogController::actorError(draft.sn);
    // The confirm button belongs to the sheet, so it is looked up by name: the key given in
    // filterSheet() with "_confirm" added. If the two names drift apart, the lookup gives null and
    // the button no longer follows the error.
    if (auto* confirm = sheet->findChild<QPushButton*>(QStringLiteral("shop_oplog_filter_confirm")))
        confirm->setEnabled(a.errorText.isEmpty());
    a.fieldKey = QStringLiteral("shop_oplog_actor");
    // Outer spaces are dropped before the text enters the draft, so " 123 " is checked and
    // filtered as "123".
    a.onChanged = [update](const QString& text) { update(ShopOplogFilter{text.trimmed()}); };
    auto* field = new AppTextField(std::move(a));
    field->setObjectName(QStringLiteral("shop_oplog_actor_field"));
    // The builder runs again after every change: the field shows the draft,
    // which is empty again after the sheet's reset.
    field->controller().setText(draft.sn);
    // Only a hint for on-screen keyboards. Pasting or a hardware keyboard can still bring in other
    // characters, so the error check above remains necessary.
    if (QLineEdit* edit = field->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    return {title, field};
}

}  // namespace shop_oplog_view_detail

// The default-built filter is the state that the sheet's reset returns to; the current filter is
// where the draft starts.
QCoro::Task<std::optional<ShopOplogFilter>> ShopOplogView::filterSheet(QWidget* context, ShopOplogFilter current) {
    return showAppFilterSheet<ShopOplogFilter>(context, &shop_oplog_view_detail::actorGroup,
                                               QStringLiteral("shop_oplog_filter"), ShopOplogFilter{},
                                               std::move(current));
}

ShopOplogView::ShopOplogView(ShopOplogController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_time(std::move(time)) {
    setObjectName(QStringLiteral("shop_oplog_view"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    ShopOplogController* c = &controller;
    m_filter = new AppFilterButton(
        controller.state().get().filter.sn.isEmpty() ? 0 : 1, [c] { c->pickFilter(); }, true);
    m_filter->setObjectName(QStringLiteral("shop_oplog_filter"));
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.trailing = m_filter;
    m_column->addWidget(new AppbarWidget(std::move(bar), content));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.state().changes(this, [this](const ShopOplogState&) { rebuild(); });
    rebuild();
}

void ShopOplogView::rebuild() {
    m_filter->setCount(m_controller.state().get().filter.sn.isEmpty() ? 0 : 1);
    // The rebuild may have been started by a tap inside the old body, such as on the row that
    // loads more, so deleting it directly could destroy a widget still running its handler. Hiding
    // it first takes it out of the layout's space until the event loop deletes it.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body();
    m_column->addWidget(m_body, 1);
}

QWidget* ShopOplogView::body() {
    namespace d = shop_oplog_view_detail;
    const ShopOplogState& s = m_controller.state().get();
    ShopOplogController* c = &m_controller;
    // Entries already loaded stay on screen when a further page fails; the failure then becomes a
    // compact last row that calls more() again. A failure before anything has loaded takes the
    // whole body and calls retry() instead.
    if (s.loaded && !s.logs.isEmpty()) {
        QList<QWidget*> rows;
        for (qsizetype i = 0; i < s.logs.size(); ++i) rows << d::entryRow(s.logs.at(i), i == 0);
        // Tested before the "more" flag, so the error row replaces the row that loads more and the
        // two never appear together.
        if (s.failed) {
            AppErrorStateArgs error;
            error.message = zk::tr(QStringLiteral("sys_load_failed"));
            error.onRetry = [c] { c->more(); };
            error.compact = true;
            error.retryKey = QStringLiteral("shop_oplog_more_retry");
            auto* e = new AppErrorState(std::move(error));
            e->setObjectName(QStringLiteral("shop_oplog_more_error"));
            rows << e;
        } else if (s.more) {
            AppActionRowArgs a;
            a.label = zk::tr(QStringLiteral("shopm_oplog_more"));
            a.tone = AppActionTone::primary;
            // While a page is loading the row stays in place but has no tap action and is
            // disabled, so a second tap cannot ask for more again.
            if (!s.loading) a.onTap = [c] { c->more(); };
            auto* more = new AppActionRow(std::move(a));
            more->setObjectName(QStringLiteral("shop_oplog_more"));
            more->setEnabled(!s.loading);
            rows << more;
        }
        auto* card = new AppFormCard(rows, QMargins(0, 4, 0, 4));
        auto* list = new AppFormBody({card});
        list->setObjectName(QStringLiteral("shop_oplog_list"));
        return list;
    }
    // Loaded without entries is a result of its own, and it is tested before the failure flag, so
    // the empty state wins if both are set.
    if (s.loaded) {
        auto* empty = new AppEmptyState(AppIcon::history, zk::tr(QStringLiteral("shopm_oplog_empty")));
        empty->setObjectName(QStringLiteral("shop_oplog_empty"));
        return new AppFormBody({empty});
    }
    if (s.failed) {
        AppErrorStateArgs error;
        error.message = zk::tr(QStringLiteral("sys_load_failed"));
        error.onRetry = [c] { c->retry(); };
        error.retryKey = QStringLiteral("shop_oplog_retry");
        auto* e = new AppErrorState(std::move(error));
        e->setObjectName(QStringLiteral("shop_oplog_error"));
        return e;
    }
    // Reached only when nothing has loaded and nothing has failed, which includes the time before
    // the first request.
    AppLogoBusyArgs busy;
    busy.caption = zk::tr(QStringLiteral("loading"));
    busy.time = m_time;
    auto* logo = new AppLogoBusy(std::move(busy));
    logo->setObjectName(QStringLiteral("shop_oplog_loading"));
    return logo;
}

}  // namespace zk
