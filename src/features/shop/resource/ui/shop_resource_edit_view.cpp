/*
 * Draws the resource editor by rebuilding the whole form whenever the controller's state changes,
 * while the typed text lives in the controller's inputs and not in the widgets. The change handler
 * only queues a redraw; form() then stacks the sections and calls basicCard(), which calls
 * staffField() for a staff resource. Edits go straight to the controller through callbacks.
 * Whether a control is live follows from canEdit(), isNew() and the busy flag, all read again at
 * each draw.
 */
#include "features/shop/resource/ui/shop_resource_edit_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/resource/shop_res_edit_controller.h"
#include "features/shop/resource/shop_res_texts.h"
#include "page_parts/shop/resource/ui/shop_res_switch_row.h"
#include "services/shop/kit/ui/shop_filter_groups.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "models/shop/common/shop_values.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/typed_number.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zk {

namespace shop_resource_edit_view_detail {

// Hands back the widget it was given, so a widget can be made, named and added in one expression.
// The result is a plain QWidget*, so code that still needs the derived type, like the seats field
// below, sets the name itself.
QWidget* keyed(QWidget* w, const QString& key) {
    w->setObjectName(key);
    return w;
}

}  // namespace shop_resource_edit_view_detail

namespace srevd = shop_resource_edit_view_detail;

ShopResourceEditView::ShopResourceEditView(ShopResEditController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopres_edit_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_c.state().changes(this, [this](const ShopResEditState&) { schedule(); });
    redraw();
}

void ShopResourceEditView::schedule() {
    // Drawn after the change's own signal returns: the field being typed in is
    // never deleted under its own handler.
    if (std::exchange(m_pending, true)) return;
    // The view is the context object, so Qt drops the queued call if the view is destroyed before
    // the event loop reaches it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before the draw: a change that arrives while redraw() runs must be able to
            // queue the next one, or the form would show old state.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopResourceEditView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(form(), 1);
    });
}

QWidget* ShopResourceEditView::form() {
    const ShopResEditState& s = m_c.state().get();
    QList<QWidget*> children;
    children << srevd::keyed(shopInfoLine(m_c.kindLabel(), 1), QStringLiteral("shopres_kind_line"));
    // The form is still drawn in full for a reader; the notice explains why its controls are
    // disabled. A locked store has its own text, which takes the place of the general one.
    if (!m_c.canEdit()) {
        AppNoticeArgs n;
        n.icon = AppIcon::lock;
        n.message =
            zk::tr(m_c.store().locked() ? QStringLiteral("shopm_readonly_locked") : QStringLiteral("shopres_readonly"));
        children << srevd::keyed(new AppNotice(std::move(n)), QStringLiteral("shopres_edit_readonly"));
    }
    children << new AppFormSection(zk::tr(QStringLiteral("shopres_sec_basic"))) << basicCard();
    // Everything in this block belongs to a resource that is already saved, so a new one ends
    // after the basic card.
    if (!m_c.isNew()) {
        children << new AppFormSection(zk::tr(QStringLiteral("shopres_sec_more")));
        // The schedule page belongs to the store console; without it the row has nowhere to go.
        if (m_c.hasSchedule()) {
            AppRecordRowArgs a;
            auto* lead = new QLabel;
            // The pixmap is made for the label's device pixel ratio, so the icon is not scaled up
            // and blurred on a dense screen.
            lead->setPixmap(
                AppIcons::pixmap(AppIcon::calendar, presentThemeColor().muted(), 20, lead->devicePixelRatioF()));
            a.leading = lead;
            a.titleText = zk::tr(QStringLiteral("shopres_sched"));
            a.subtitleText =
                zk::tr(s.r.follow ? QStringLiteral("shopres_sched_follow") : QStringLiteral("shopres_sched_own"));
            a.chevron = true;
            // While busy the callback stays empty, but the row itself is still drawn, so the form
            // does not jump when the work ends.
            if (!s.busy) a.onTap = [this] { m_c.openSchedule(); };
            children << new AppFormCard(
                {srevd::keyed(new AppRecordRow(std::move(a)), QStringLiteral("shopres_sched_row"))},
                QMargins(16, 4, 16, 4));
        }
        // Either count is enough to show the line, and both are then written into it: 0 products
        // and 3 stocks still gives a text with both parts. The "records" placeholder is filled
        // from the stocks count.
        if (s.r.inUse.products > 0 || s.r.inUse.stocks > 0) {
            const QString text =
                zk::tr(QStringLiteral("shopres_in_use"),
                       {{QStringLiteral("products"), zk::trCount(QStringLiteral("shopres_in_use_products"), s.r.inUse.products)},
                        {QStringLiteral("records"), zk::trCount(QStringLiteral("shopres_in_use_records"), s.r.inUse.stocks)}});
            children << srevd::keyed(shopInfoLine(text, 3), QStringLiteral("shopres_in_use"));
        }
        if (m_c.canEdit()) {
            std::function<void()> del;
            // As with the schedule row, a busy form keeps the button but gives it an empty
            // callback, so a second delete can't be started from here.
            if (!s.busy) del = [this] { m_c.deleteNow(); };
            children << srevd::keyed(new AppRejectButton(zk::tr(QStringLiteral("shopres_res_delete")), std::move(del)),
                                     QStringLiteral("shopres_delete"));
        }
    }
    return new AppFormBody(children);
}

QWidget* ShopResourceEditView::basicCard() {
    const ShopResEditState& s = m_c.state().get();
    const bool edit = m_c.canEdit();
    QList<QWidget*> rows;
    {
        ShopLangFieldsArgs a;
        // A pointer to the controller's inputs, not a copy. Each redraw throws the field widgets
        // away, and the typed names outlast them because they are held there.
        a.controllers = &m_c.nameInputs();
        a.mainLang = m_c.store().lang;
        a.label = zk::tr(QStringLiteral("shopres_res_name"));
        a.maxLength = ShopResEditController::kNameMax;
        // Errors wait for the tried flag, so a form that was just opened does not greet the user
        // with complaints about empty fields. The seats and staff fields follow the same rule.
        if (s.tried) a.error = shopResNameErrorText(m_c.nameErr());
        a.key = QStringLiteral("shopres_name");
        a.enabled = edit;
        rows << new ShopLangFields(std::move(a));
    }
    {
        AppSelectFieldArgs<QString> a;
        a.options = m_c.groupOptions();
        a.value = s.rgid;
        a.label = zk::tr(QStringLiteral("shopres_group"));
        a.icon = AppIcon::accountTree;
        a.key = QStringLiteral("shopres_group");
        a.keyPrefix = QStringLiteral("shopres_group_");
        a.enabled = edit;
        a.onChanged = [this](const QString& rgid) { m_c.setGroup(rgid); };
        rows << new AppSelectField<QString>(std::move(a));
    }
    // A resource has either a staff member or a number of seats, so just one of the two fields is
    // built.
    if (m_c.isStaff()) {
        rows << staffField();
    } else {
        AppTextFieldArgs a;
        a.controller = &m_c.seatsInput();
        a.label = zk::tr(QStringLiteral("shopres_seats"));
        keepTypedWhole(a, WholeNumberRule{4, false});
        if (s.tried && !m_c.seatsVal()) a.errorText = zk::tr(QStringLiteral("shopres_err_seats"));
        a.enabled = edit;
        a.fieldKey = QStringLiteral("shopres_seats_input");
        auto* f = new AppTextField(std::move(a));
        f->setObjectName(QStringLiteral("shopres_seats"));
        // This only advises input methods, such as an on-screen keyboard, which keys to offer. It
        // does not filter what is typed; the whole-number rule above is set for that.
        if (QLineEdit* e = f->lineEdit()) e->setInputMethodHints(Qt::ImhDigitsOnly);
        rows << f;
    }
    ShopResSwitchRowArgs on;
    on.key = QStringLiteral("shopres_on");
    on.title = zk::tr(QStringLiteral("shopres_enabled"));
    on.hint = zk::tr(QStringLiteral("shopres_off_effect"));
    on.on = s.on;
    on.enabled = edit;
    on.onToggle = [this](bool v) { m_c.setOn(v); };
    rows << shopResSwitchRow(std::move(on));
    auto* card = new AppFormCard(rows);
    card->column()->setSpacing(16);
    return card;
}

QWidget* ShopResourceEditView::staffField() {
    const ShopResEditState& s = m_c.state().get();
    // Checked before the missing list: after a failed load the list may be absent too, and the
    // spinner would then hide the retry.
    if (s.staffFailed) {
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("shopres_staff_failed"));
        a.compact = true;
        a.onRetry = [this] { m_c.retryStaff(); };
        a.retryKey = QStringLiteral("shopres_staff_retry");
        return srevd::keyed(new AppErrorState(std::move(a)), QStringLiteral("shopres_staff_error"));
    }
    if (!s.staff) return appSpinnerRow(QStringLiteral("shopres_staff_loading"));
    AppSelectFieldArgs<QString> a;
    a.options = m_c.staffOptions();
    // The value is set only for an id that passes shopIdOk; otherwise the select starts with
    // nothing chosen.
    if (shopIdOk(s.userid)) a.value = s.userid;
    a.label = zk::tr(QStringLiteral("shopres_staff"));
    a.icon = AppIcon::person;
    a.key = QStringLiteral("shopres_staff");
    a.keyPrefix = QStringLiteral("shopres_staff_");
    // The staff member can be chosen only while the resource is new. A saved one shows the same
    // select disabled, even to someone who may edit the rest.
    a.enabled = m_c.canEdit() && m_c.isNew();
    if (s.tried) a.errorText = m_c.staffErr();
    a.onChanged = [this](const QString& userid) { m_c.pickStaff(userid); };
    return new AppSelectField<QString>(std::move(a));
}

}  // namespace zk
