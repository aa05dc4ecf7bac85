/*
 * Draws the role editor out of the controller's state and sends every edit back to it. A state
 * change reaches schedule(), which queues a single redraw(), and body() then builds the whole form
 * again. The view decides nothing about a role itself: flags such as readOnly(), resetName and
 * deleteShown() choose which parts appear. The permission rows, the name buttons and the delete
 * button only call the controller.
 */
#include "features/shop/manage/ui/shop_role_edit_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/manage/shop_role_edit_controller.h"
#include "features/shop/manage/ui/shop_staff_rows.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

ShopRoleEditView::ShopRoleEditView(ShopRoleEditController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shop_role_edit"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_c.state().changes(this, [this](const ShopRoleEditState&) { schedule(); });
    // The dirty flag is read from the current state each time the guard asks, so it needs no
    // update when the form is redrawn. The controller must outlive this view, since these handlers
    // reach it through m_c.
    new AppBackGuard(
        this, [this] { return m_c.state().get().dirty; }, [this] { m_c.leaveNow(); });
    redraw();
}

void ShopRoleEditView::schedule() {
    // The exchange marks a drawing as pending and tells whether one already was, so a burst of
    // changes leads to one redraw. Queuing it also keeps a clicked button from being deleted
    // inside its own handler.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset first, so that a change arriving while the form is being built schedules a
            // further drawing.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopRoleEditView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(body(), 1);
    });
}

QWidget* ShopRoleEditView::body() {
    // This reference serves only while the form is built. The handlers below capture this or
    // copied values, because the state may have changed by the time they run.
    const ShopRoleEditState& s = m_c.state().get();
    QList<QWidget*> children;
    if (m_c.readOnly()) {
        AppNoticeArgs n;
        n.icon = AppIcon::lock;
        n.message = zk::tr(QStringLiteral("shopm_role_readonly"));
        n.valueKey = QStringLiteral("shop_role_readonly");
        children << new AppNotice(std::move(n));
    }
    {
        QList<QWidget*> rows;
        // resetName chooses between two name cards. When it is true, the preset's name stands as
        // plain text with a rename button. When it is false, the inputs appear, and a preset role
        // also gets the button that leads back. A role that isn't a preset gets the inputs alone.
        if (s.resetName) {
            QLabel* name = shopFormLine(m_c.roleName(), "", 1, 16);
            name->setObjectName(QStringLiteral("shop_role_preset_name"));
            rows << name;
            QLabel* hint = shopFormLine(zk::tr(QStringLiteral("shopm_role_preset_name")), "faint", 2);
            hint->setWordWrap(true);
            rows << hint;
            auto* rename = new QPushButton(zk::tr(QStringLiteral("shopm_role_rename")));
            rename->setObjectName(QStringLiteral("shop_role_rename"));
            rename->setProperty("variant", QStringLiteral("text"));
            QObject::connect(rename, &QPushButton::clicked, this, [this] { m_c.rename(); });
            rows << rename;
        } else {
            ShopLangFieldsArgs a;
            // The inputs belong to the controller and are passed by address, so rebuilding the
            // card doesn't replace them.
            a.controllers = &m_c.nameInputs();
            a.mainLang = m_c.store().lang;
            a.label = zk::tr(QStringLiteral("shopm_role_name"));
            a.icon = AppIcons::themed(AppIcon::localOffer);
            a.maxLength = ShopRoleEditController::kNameMax;
            // The error waits for s.tried, so an untouched empty name isn't reported as soon as
            // the page opens.
            if (s.tried) a.error = m_c.nameErrText();
            a.key = QStringLiteral("shop_role_name");
            rows << new ShopLangFields(std::move(a));
            if (m_c.isPreset()) {
                auto* reset = new QPushButton(zk::tr(QStringLiteral("shopm_role_reset_name")));
                reset->setObjectName(QStringLiteral("shop_role_reset_name"));
                reset->setProperty("variant", QStringLiteral("text"));
                QObject::connect(reset, &QPushButton::clicked, this, [this] { m_c.resetName(); });
                rows << reset;
            }
        }
        auto* card = new AppFormCard(rows);
        card->setObjectName(QStringLiteral("shop_role_name_card"));
        children << card;
    }
    // The number counts the permissions the role holds, not the rows listed below: 3 held out of
    // 10 rows shows 3.
    auto* count = new AppFormSection(
        zk::tr(QStringLiteral("shopm_role_perms"), {{QStringLiteral("n"), QString::number(s.perms.size())}}));
    count->setObjectName(QStringLiteral("shop_role_perms_n"));
    children << count;
    {
        QList<QWidget*> rows;
        for (const ShopRolePermRow& p : m_c.permRows()) {
            // Copied because p refers to an element of a list that is gone after the loop, while
            // the toggle handler runs later.
            const QString code = p.code;
            rows << shopStaffCheckRow(QStringLiteral("shop_perm_") + code, p.title, p.subtitle, p.checked, p.enabled,
                                      [this, code](bool on) { m_c.toggle(code, on); });
        }
        children << appDividedCard(rows, QStringLiteral("shop_role_perms"), QMargins(16, 4, 16, 4));
    }
    if (m_c.deleteShown()) {
        std::function<void()> del;
        // While deleting isn't enabled, del stays empty: the button is still shown, but it has no
        // action to run.
        if (m_c.deleteEnabled()) del = [this] { m_c.deleteNow(); };
        auto* b = new AppRejectButton(zk::tr(QStringLiteral("shopm_role_delete")), std::move(del));
        b->setObjectName(QStringLiteral("shop_role_delete"));
        children << b;
        // role() is dereferenced without a test, so deleteShown() may only be true when there is a
        // role. With inUse at 0 the line is left out; at 2 it gives the count.
        if (m_c.role()->inUse > 0) {
            QLabel* used =
                shopFormLine(zk::trCount(QStringLiteral("shopm_role_in_use"), m_c.role()->inUse), "faint", 2);
            used->setWordWrap(true);
            used->setObjectName(QStringLiteral("shop_role_in_use"));
            children << used;
        }
    }
    return new AppFormBody(children);
}

}  // namespace zk
