/*
 * Shows one form for both inviting a staff member and editing one, with the controller deciding
 * which and holding the values. User input goes to the controller, its state change queues a
 * redraw, and the redraw builds the upper fields anew from that state. The tail with the switch
 * and the removal button is built once and only enabled or disabled later. The controller ends the
 * sheet through closeWith, whose result becomes the answer that open() hands to its caller.
 */
#include "features/shop/manage/ui/shop_staff_sheet.h"

#include "core/translator.h"
#include "features/shop/manage/shop_staff_sheet_controller.h"
#include "features/shop/manage/ui/shop_staff_rows.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// Makes the widgets the base class needs as constructor arguments, which is why it is static and
// runs before the sheet exists. Parts carries the same pointers on to the private constructor,
// which keeps or fills them.
ShopStaffSheet::Parts ShopStaffSheet::frame(ShopStaffSheetController& c) {
    Parts p;
    p.args.title = zk::tr(c.inviting() ? QStringLiteral("shopm_staff_invite") : QStringLiteral("shopm_staff_edit"));
    // Editing needs args().row to be set, as it is dereferenced here for the serial number; an
    // invitation has no subtitle and doesn't touch it.
    if (!c.inviting())
        p.args.subtitle =
            c.memberName() + QStringLiteral(" · ") + zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + c.args().row->sn;
    p.fields = new QWidget;
    p.tail = new QWidget;
    p.args.children = {p.fields, p.tail};
    p.ok = new QPushButton;
    p.ok->setObjectName(QStringLiteral("shop_staff_ok"));
    p.ok->setProperty("variant", QStringLiteral("filled"));
    p.ok->setMinimumHeight(44);
    p.args.footer = p.ok;
    return p;
}

ShopStaffSheet::ShopStaffSheet(ShopStaffSheetController& controller, ShopStaffBookableTileMaker tile, QWidget* parent)
    : ShopStaffSheet(controller, std::move(tile), frame(controller), parent) {}

ShopStaffSheet::ShopStaffSheet(ShopStaffSheetController& controller, ShopStaffBookableTileMaker tile, Parts parts,
                               QWidget* parent)
    : AppFormSheet(std::move(parts.args), parent),
      m_c(controller),
      m_tile(std::move(tile)),
      m_fields(parts.fields),
      m_ok(parts.ok) {
    setObjectName(QStringLiteral("shop_staff_sheet"));
    m_column = new QVBoxLayout(m_fields);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The button gets a layout of its own to hold the busy spinner. fillFooter() clears and fills
    // this layout, so it must exist before the first redraw().
    new QHBoxLayout(m_ok);
    m_ok->layout()->setContentsMargins(0, 0, 0, 0);
    QObject::connect(m_ok, &QPushButton::clicked, this, [this] { m_c.submitNow(); });
    QPointer<ShopStaffSheet> self = this;
    // The result travels as a std::any holding a bool, which open() turns into its own answer.
    QObject::connect(&m_c, &ShopStaffSheetController::closeWith, this, [self](bool result) {
        if (self) self->finish(std::any(result));
    });
    m_c.state().changes(this, [this](const ShopStaffSheetState&) { schedule(); });
    // The tail comes before the first redraw(), because fillFooter() sets the enabled state of
    // m_danger. In the other order a read-only sheet would show an enabled removal button until
    // the next state change.
    buildTail(parts.tail);
    redraw();
}

void ShopStaffSheet::buildTail(QWidget* tail) {
    // Made once: the switch keeps what it wrote while the fields above are drawn again.
    const ShopStaffSheetArgs& args = m_c.args();
    auto* col = new QVBoxLayout(tail);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    // The switch is for an existing member whose state is not 1, the state the staff page marks as
    // pending. It also needs at least one location and a maker, and the maker may still return
    // null to leave it out.
    if (args.row && args.row->state != 1 && !args.locations.isEmpty() && m_tile) {
        ShopStaffSwitchArgs t;
        t.rowKey = QStringLiteral("shopres_bookable");
        t.insets = QMargins();
        t.store = args.store;
        t.member = *args.row;
        t.locations = args.locations;
        t.onChanged = args.onChanged;
        if (QWidget* tile = m_tile(tail, std::move(t))) col->addWidget(tile);
    }
    if (args.row) {
        // The same button and the same removeNow() serve both pages; only the label and the object
        // name depend on where the sheet was opened from.
        const bool out = args.fromLocationPage;
        m_danger = new AppRejectButton(
            zk::tr(out ? QStringLiteral("shopr_staff_out") : QStringLiteral("shopm_staff_remove")),
            [this] { m_c.removeNow(); }, tail);
        m_danger->setObjectName(out ? QStringLiteral("shop_staff_out") : QStringLiteral("shop_staff_remove"));
        col->addWidget(m_danger);
    }
    // With neither a switch nor a button, as for an invitation without a row, the tail is hidden
    // so that it takes no room in the form.
    tail->setVisible(col->count() > 0);
}

QCoro::Task<bool> ShopStaffSheet::open(ShopStaffSheetController* controller, ShopStaffBookableTileMaker tile,
                                       OverlayHost* host) {
    auto* sheet = new ShopStaffSheet(*controller, std::move(tile));
    // The sheet holds the controller by reference, so making the controller its child ties the two
    // lifetimes together: the caller must not delete the controller or use it after the sheet is
    // gone.
    controller->setParent(sheet);
    OverlayEntry* entry = AppFormSheet::present(sheet, host);
    if (!entry) return overlayNoAnswer<bool>();  // the sheet went with the controller
    AppFormSheet::fitToRows(sheet, entry);       // as tall as its rows, up to the window
    return overlayAnsweredTrue(overlayEntryAnswer(entry));
}

void ShopStaffSheet::schedule() {
    // Several changes before the event loop runs again give one redraw: the first sets m_pending
    // and queues the call, the others return here. The queue also lets a row finish its own signal
    // before the redraw clears it. The flag drops before redraw(), so a change made during drawing
    // queues another one.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopStaffSheet::fillFooter() {
    const ShopStaffSheetState& s = m_c.state().get();
    shopFormClear(m_ok->layout());
    const QString label = m_c.inviting() ? QStringLiteral("shopm_staff_send") : QStringLiteral("save");
    // While busy the text is empty and the spinner stands in its place; the next call clears the
    // spinner and puts the label back.
    m_ok->setText(s.busy ? QString() : zk::tr(label));
    if (s.busy) {
        m_ok->layout()->addWidget(new AppInlineSpinner);
        m_ok->layout()->setAlignment(Qt::AlignCenter);
    }
    // Both buttons are locked while a request runs or the sheet is read-only, so saving and
    // removing can't be started on top of each other.
    m_ok->setEnabled(!s.busy && !m_c.readOnly());
    if (m_danger) m_danger->setEnabled(!s.busy && !m_c.readOnly());
}

void ShopStaffSheet::redraw() {
    redrawFormKeepingPlace(this, [this] {
        // The field widgets don't survive a redraw, so nothing may keep a pointer to one of them.
        // What they show has to come from the controller.
        shopFormClear(m_column);
        const ShopStaffSheetState& s = m_c.state().get();
        const ShopStaffSheetArgs& args = m_c.args();
        QList<QWidget*> rows;
        if (m_c.readOnly()) {
            AppNoticeArgs n;
            n.icon = AppIcon::lock;
            n.message = zk::tr(QStringLiteral("shopm_staff_readonly"));
            n.valueKey = QStringLiteral("shop_staff_readonly");
            rows << new AppNotice(std::move(n));
        }
        if (!m_c.unknown().isEmpty()) {
            QLabel* line = shopFormLine(zk::tr(QStringLiteral("shopm_staff_unknown_roles"),
                                               {{QStringLiteral("n"), QString::number(m_c.unknown().size())}}),
                                        "faint", 2);
            line->setWordWrap(true);
            line->setObjectName(QStringLiteral("shop_staff_unknown"));
            rows << line;
        }
        if (m_c.inviting()) {
            AppTextFieldArgs a;
            // The text lives in the controller's own field object, so the digits typed so far
            // outlast the replaced input widget.
            a.controller = &m_c.sn();
            a.label = zk::tr(QStringLiteral("shopm_sn_digits"));
            a.icon = AppIcons::themed(AppIcon::search);
            a.errorText = m_c.snError();
            a.fieldKey = QStringLiteral("shop_staff_sn_input");
            auto* sn = new AppTextField(std::move(a));
            sn->setObjectName(QStringLiteral("shop_staff_sn"));
            rows << sn;
        }
        {
            AppSelectFieldArgs<QString> a;
            for (const ShopStaffScopeOption& o : m_c.scopeOptions()) a.options.push_back({o.value, o.label});
            a.value = s.loc;
            a.label = zk::tr(QStringLiteral("shopm_scope"));
            a.icon = AppIcon::place;
            a.key = QStringLiteral("shop_staff_scope");
            a.keyPrefix = QStringLiteral("shop_staff_scope_");
            a.enabled = m_c.scopeEnabled();
            // The handler is left off when the scope is fixed, so the field can't report a change
            // even if its options are listed.
            if (m_c.scopeEnabled()) a.onChanged = [this](const QString& loc) { m_c.setScope(loc); };
            rows << new AppSelectField<QString>(std::move(a));
        }
        {
            auto* block = new QWidget;
            auto* col = new QVBoxLayout(block);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(0);
            col->addWidget(shopFormLine(zk::tr(QStringLiteral("shopm_staff_roles")), "faint", 1));
            for (const ShopRole& role : args.roles) {
                // Whether a role can be granted depends on the chosen scope, so the line under a
                // role may come or go when setScope() changes s.loc and the sheet is drawn again.
                // The line only explains; roleEnabled() decides whether the box can be ticked.
                const QString subtitle =
                    m_c.grantableAt(role, s.loc) ? QString() : zk::tr(QStringLiteral("shopm_role_not_grantable"));
                const QString id = role.roleid;
                // A role's own name wins; without one, a name is picked from its translations
                // using the interface language and the store's language.
                const QString name = role.name.isEmpty() ? role.names.pick(args.uiLang, args.store.lang) : role.name;
                col->addWidget(shopStaffCheckRow(QStringLiteral("shop_staff_role_") + id, name, subtitle,
                                                 s.roles.contains(id), m_c.roleEnabled(role),
                                                 [this, id](bool on) { m_c.setRole(id, on); }));
            }
            const QString err = m_c.rolesError();
            if (!err.isEmpty()) {
                QLabel* e = shopFormLine(err, "danger", 2);
                e->setWordWrap(true);
                e->setObjectName(QStringLiteral("shop_staff_roles_err"));
                col->addWidget(e);
            }
            rows << block;
        }
        // The gap goes between rows and not before the first, so three rows get two gaps of 16
        // whichever optional rows are present.
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0) m_column->addSpacing(16);
            m_column->addWidget(rows[i]);
        }
        // The footer lies outside m_column, so it is brought up to date separately in the same
        // pass.
        fillFooter();
    });
}

}  // namespace zk
