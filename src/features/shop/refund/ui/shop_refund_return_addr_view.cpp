/*
 * Shows the address form, or a busy or error page in its place, and follows the controller's
 * state. The constructor builds a lasting column with the app bar, and rebuild() swaps the single
 * body widget below it. On a state change, shape() is compared with the m_shape of the drawn body:
 * a difference rebuilds, a match only runs showErrors(), so typing does not replace the field
 * being typed in. The field pointers are plain ones that belong to the current body, which is why
 * rebuild() clears them before it calls body().
 */
#include "features/shop/refund/ui/shop_refund_return_addr_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/shop/refund/shop_refund_return_addr_controller.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/user_name_widget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_refund_return_addr_view_detail {

// The key serves as both the label's translation key and the object name. The text lives in the
// controller's TextController, passed by address, so it survives the field when the form is
// rebuilt, and it has to outlive the field.
AppTextField* field(TextController& text, const QString& key, AppIcon icon, int maxLength, bool enabled, int lines = 1) {
    AppTextFieldArgs a;
    a.controller = &text;
    a.label = zk::tr(key);
    a.icon = AppIcons::themed(icon);
    a.maxLength = maxLength;
    a.maxLines = lines;
    a.enabled = enabled;
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key);
    return f;
}

}  // namespace shop_refund_return_addr_view_detail

ShopMReturnAddrView::ShopMReturnAddrView(ShopMReturnAddrController& controller, TimeSource time,
                                         std::function<void()> back, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_time(std::move(time)) {
    setObjectName(QStringLiteral("shopmr_addr_view"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    // Passed by address, so the title has to live as long as the bar that shows it.
    bar.title = &controller.title();
    bar.backAction = std::move(back);
    auto* appbar = new AppbarWidget(std::move(bar), content);
    if (QToolButton* b = appbar->backButton()) b->setObjectName(QStringLiteral("shopmr_addr_back"));
    m_column->addWidget(appbar);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.state().changes(this, [this](const ShopMReturnAddrState&) {
        if (shape() != m_shape) {
            rebuild();
        } else {
            showErrors();
        }
    });
    // Comes last because rebuild() adds to m_column, which has to exist by then.
    rebuild();
}

// Loading gives "1|0|0|0", and saving an edited address gives "0|0|1|1". The country is left out
// on purpose of this key's use: a new country goes through showErrors() without a rebuild. A state
// flag that changes which widgets are made, or whether they are enabled, has to be part of the
// key.
QString ShopMReturnAddrView::shape() const {
    const ShopMReturnAddrState& s = m_controller.state().get();
    return QStringList{QString::number(s.loading), QString::number(s.failed), QString::number(s.saving),
                       QString::number(s.editing)}
        .join(QLatin1Char('|'));
}

void ShopMReturnAddrView::rebuild() {
    if (m_body) {
        // Deletion is deferred because a rebuild can start from a click inside this very body,
        // such as retry or save, and the sender must survive its own signal. Hiding and detaching
        // take the old body off the page at once.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    // The busy and error bodies make no fields, so without this showErrors() would write to
    // widgets that are waiting to be deleted.
    m_name = m_region = m_detail = nullptr;
    m_phone = nullptr;
    m_country = nullptr;
    m_shape = shape();
    m_body = body();
    m_column->addWidget(m_body, 1);
    // Freshly made fields carry no error text, so the current errors are put back here.
    showErrors();
}

void ShopMReturnAddrView::showErrors() {
    ShopMReturnAddrController& c = m_controller;
    if (m_name) m_name->setErrorText(c.nameError());
    if (m_region) m_region->setErrorText(c.regionError());
    if (m_detail) m_detail->setErrorText(c.detailError());
    if (m_phone && m_phone->field()) m_phone->field()->setErrorText(c.phoneError());
    if (m_country) {
        const QString e = c.countryError();
        // The present args are copied and only the value and the error altered, so the label,
        // callback and enabled flag set by form() stay. An empty error becomes nullopt, which
        // stands for no error at all rather than an empty one.
        AppCountryFieldArgs a = m_country->args();
        a.value = c.state().get().country;
        a.errorText = e.isEmpty() ? std::optional<QString>() : std::optional<QString>(e);
        m_country->setArgs(std::move(a));
    }
}

QWidget* ShopMReturnAddrView::body() {
    const ShopMReturnAddrState& s = m_controller.state().get();
    ShopMReturnAddrController* c = &m_controller;
    // Tested before failed, so the busy logo wins if both flags are set.
    if (s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_time;
        auto* holder = new QWidget;
        auto* col = new QVBoxLayout(holder);
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("shopmr_addr_loading"));
        // Equal stretches above and below keep the logo in the middle of the height.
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
        error->setObjectName(QStringLiteral("shopmr_addr_error"));
        return error;
    }
    return form();
}

QWidget* ShopMReturnAddrView::form() {
    namespace d = shop_refund_return_addr_view_detail;
    const ShopMReturnAddrState& s = m_controller.state().get();
    ShopMReturnAddrController* c = &m_controller;
    // Read once per form: saving is part of shape(), so its start and end each rebuild the form
    // with the inputs disabled or enabled again.
    const bool on = !s.saving;
    QList<QWidget*> children;
    AppNoticeArgs n;
    n.icon = AppIcon::lock;
    n.message = zk::tr(s.editing ? QStringLiteral("shopmr_addr_notice_edit") : QStringLiteral("shopmr_addr_notice"));
    n.valueKey = QStringLiteral("shopmr_addr_notice");
    auto* notice = new AppNotice(n);
    notice->setObjectName(QStringLiteral("shopmr_addr_notice"));
    children << notice;

    m_name = d::field(c->name(), QStringLiteral("shopmr_addr_name"), AppIcon::person,
                      ShopMReturnAddrController::kNameMax, on);
    UserNameWidgetArgs pa;
    pa.width = std::nullopt;
    pa.padding = {};
    pa.selfValidate = false;
    pa.fieldKey = QStringLiteral("shopmr_addr_phone_f");
    pa.errorKey = QStringLiteral("shopmr_addr_phone_err");
    pa.maxLength = ShopMReturnAddrController::kPhoneMax;
    pa.enabled = on;
    m_phone = new UserNameWidget(c->phoneCtl(), pa);
    m_phone->setObjectName(QStringLiteral("shopmr_addr_phone"));
    AppCountryFieldArgs ca;
    // Unlike the text inputs, the country has no TextController: a choice goes to setCountry(),
    // and showErrors() writes the state's value back into the field.
    ca.value = s.country;
    ca.onChanged = [c](const QString& code) { c->setCountry(code); };
    ca.label = zk::tr(QStringLiteral("shopmr_addr_country"));
    ca.enabled = on;
    m_country = new AppCountryField(std::move(ca));
    m_country->setObjectName(QStringLiteral("shopmr_addr_country"));
    m_region = d::field(c->region(), QStringLiteral("shopmr_addr_region"), AppIcon::place,
                        ShopMReturnAddrController::kRegionMax, on);
    m_detail = d::field(c->detail(), QStringLiteral("shopmr_addr_detail"), AppIcon::home,
                        ShopMReturnAddrController::kDetailMax, on, 3);
    // Kept in a local because showErrors() sets no error on the postcode; the other five inputs
    // are members so that it can reach them.
    AppTextField* postcode = d::field(c->postcode(), QStringLiteral("shopmr_addr_postcode"), AppIcon::mail,
                                      ShopMReturnAddrController::kPostcodeMax, on);
    auto* card = new AppFormCard({m_name, m_phone, m_country, m_region, m_detail, postcode}, QMargins(16, 18, 16, 18));
    if (auto* v = qobject_cast<QVBoxLayout*>(card->layout())) v->setSpacing(16);
    children << card;

    auto* save = new QPushButton(s.saving ? QString() : zk::tr(QStringLiteral("save")));
    save->setObjectName(QStringLiteral("shopmr_addr_save"));
    save->setProperty("variant", QStringLiteral("filled"));
    save->setEnabled(on);
    // While saving, the button has no label and holds a spinner in a layout of its own. It is
    // disabled as well, so a second click cannot start another save.
    if (s.saving) {
        auto* h = new QHBoxLayout(save);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new AppInlineSpinner(m_time), 0, Qt::AlignCenter);
    }
    connect(save, &QPushButton::clicked, save, [c] { c->save(); });
    auto* footer = new QWidget;
    auto* fcol = new QVBoxLayout(footer);
    fcol->setContentsMargins(0, 8, 0, 0);
    fcol->addWidget(save);
    children << footer;
    auto* body = new AppFormBody(children, QMargins(16, 16, 16, 32));
    body->setObjectName(QStringLiteral("shopmr_addr_body"));
    return body;
}

}  // namespace zk
