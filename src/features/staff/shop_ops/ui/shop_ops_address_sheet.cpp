/*
 * Draws the address and invoice sheets from their controllers. Each public function builds a fixed
 * frame, makes the sheet the controller's parent, and redraws body and footer whenever the
 * controller's revision changes. The widgets hold no state of their own: a pick or a click goes to
 * the controller, whose next revision brings the new picture. Before a reveal the sheet asks for a
 * reason and offers to view; afterwards it shows the result and offers to close.
 */
#include "features/staff/shop_ops/ui/shop_ops_address_sheet.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_address_controller.h"
#include "features/staff/shop_ops/shop_ops_invoice_controller.h"
#include "models/shop/order/shop_order_text.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "services/staff/shop_ops/ui/admin_shop_order_card.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_address_sheet_detail {

// Builds the reason picker shared by both sheets. The prefix keeps their object keys apart:
// "admin_shopaddr_" gives the field key "admin_shopaddr_reason" and the key prefix
// "admin_shopaddr_reason_".
QWidget* reasonField(const QString& prefix, const std::optional<QString>& value, bool enabled, bool missing,
                     std::function<void(const QString&)> onChanged) {
    AppSelectFieldArgs<QString> args;
    for (const QString& code : adminShopAddrReasons()) args.options.push_back({code, adminShopAddrReasonText(code)});
    args.value = value;
    args.label = zk::tr(QStringLiteral("admin_shopaddr_reason"));
    args.icon = AppIcon::assignment;
    args.enabled = enabled;
    // The error shows only after a view was asked for without a reason; naming one clears the mark
    // in the controller.
    if (missing) args.errorText = zk::tr(QStringLiteral("admin_shopaddr_reason_err"));
    args.keyPrefix = prefix + QStringLiteral("reason_");
    args.key = prefix + QStringLiteral("reason");
    args.onChanged = std::move(onChanged);
    return new AppSelectField<QString>(std::move(args));
}

// A caption over the value (a dash when empty) and, for a value to copy, its copy button.
QWidget* line(const QString& prefix, const QString& name, const QString& label, const QString& value,
              std::function<void(QString)> copy) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 8);
    h->setSpacing(8);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(adminShopOpsCaption(label));
    auto* v = new QLabel(value.isEmpty() ? QStringLiteral("—") : value);
    v->setObjectName(prefix + name);
    // Plain text keeps markup inside a value from being rendered. With text interaction off the
    // value cannot be selected here, which leaves the button below, and so the controller's
    // copy(), as the way to the clipboard.
    v->setTextFormat(Qt::PlainText);
    v->setWordWrap(true);
    v->setTextInteractionFlags(Qt::NoTextInteraction);
    col->addWidget(v);
    h->addLayout(col, 1);
    // Rows passed an empty function get no button, and neither does the dash standing in for an
    // empty value. With the prefix "admin_shopaddr_" and the name "phone", the label is
    // "admin_shopaddr_phone" and the button "admin_shopaddr_copy_phone".
    if (copy && !value.isEmpty()) {
        auto* b = new QToolButton;
        b->setObjectName(prefix + QStringLiteral("copy_") + name);
        b->setIcon(AppIcons::themed(AppIcon::copy));
        b->setToolTip(zk::tr(QStringLiteral("copy")));
        b->setAutoRaise(true);
        QObject::connect(b, &QToolButton::clicked, b, [copy, value] { copy(value); });
        h->addWidget(b, 0, Qt::AlignVCenter);
    }
    return row;
}

// Busy only swaps the label for a spinner; it does not disable the button. The caller must pass an
// enabled flag that already takes a running call into account.
QPushButton* footerButton(const QString& key, const QString& label, bool filled, bool busy, bool enabled,
                          std::function<void()> onClick) {
    auto* b = new QPushButton(busy ? QString() : label);
    b->setObjectName(key);
    b->setProperty("variant", filled ? QStringLiteral("filled") : QStringLiteral("outlined"));
    b->setEnabled(enabled);
    b->setMinimumHeight(44);
    if (busy) {
        auto* box = new QHBoxLayout(b);
        auto* spin = new QProgressBar;
        // An equal minimum and maximum of 0 makes Qt show a moving bar without a percentage.
        spin->setRange(0, 0);
        spin->setTextVisible(false);
        spin->setFixedSize(28, 4);
        box->addWidget(spin, 0, Qt::AlignCenter);
    }
    QObject::connect(b, &QPushButton::clicked, b, [onClick] { onClick(); });
    return b;
}

// Plain pointers into one sheet, owning nothing. It is copied into the revision listener, so it
// may be used only while the sheet lives, which is why that listener is bound to the sheet.
struct Frame {
    AppFormSheet* sheet = nullptr;
    QVBoxLayout* body = nullptr;
    QVBoxLayout* footer = nullptr;
};

// Builds the part of a sheet that survives redraws. Body and footer start empty, and the rebuild
// functions fill and clear their two layouts without replacing the containers. The sheet is
// created without a parent, so placing it is up to the caller.
Frame frame(const QString& titleKey, const QString& key) {
    auto* body = new QWidget;
    auto* bodyBox = new QVBoxLayout(body);
    bodyBox->setContentsMargins(0, 0, 0, 0);
    bodyBox->setSpacing(16);
    auto* footer = new QWidget;
    auto* footerBox = new QVBoxLayout(footer);
    footerBox->setContentsMargins(0, 0, 0, 0);
    AppFormSheetArgs args;
    args.title = zk::tr(titleKey);
    args.children = {body};
    args.footer = footer;
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(key);
    return {sheet, bodyBox, footerBox};
}

// Redraws the whole address sheet from the controller's present state. It keeps nothing between
// calls, so a new piece of state needs only a branch here and a changed() in the controller.
void rebuildAddress(ShopOpsAddressController* c, const Frame& f) {
    namespace d = shop_ops_address_sheet_detail;
    // A redraw can be set off from a callback of a widget being removed: picking a reason calls
    // setReason(), which calls changed(). The old widgets must therefore outlast this call, and
    // deleting them on the spot would pull the sender away under its own signal.
    clearLayoutLater(f.body);
    clearLayoutLater(f.footer);
    // The callbacks below hold this guarded pointer, so a click that arrives after the controller
    // is gone does nothing.
    QPointer<ShopOpsAddressController> guard(c);
    const QString prefix = QStringLiteral("admin_shopaddr_");
    f.body->addWidget(
        appNotice(QStringLiteral("admin_shopaddr_logged"), zk::tr(QStringLiteral("admin_shopaddr_logged")))
            .icon(AppIcon::history)
            .make());
    const std::optional<ShopOrderAddress>& address = c->address();
    // The reason can be changed only until an address is there. The field is locked during a call,
    // and for good once the reveal is forbidden.
    if (!address) {
        f.body->addWidget(d::reasonField(prefix, c->reason(), !c->busy() && !c->forbidden(), c->reasonMissing(),
                                         [guard](const QString& code) {
                                             if (guard) guard->setReason(code);
                                         }));
    }
    // Only a failure that has a text of its own gets a notice. The failure key is part of the
    // notice's name, so different failures can be told apart by object name.
    const QString fail = ShopOpsAddressController::failTextKey(c->failKey());
    if (!fail.isEmpty())
        f.body->addWidget(
            appNotice(QStringLiteral("admin_shopaddr_fail_") + c->failKey(), zk::tr(fail), NoticeTone::warn)
                .icon(AppIcon::block)
                .make());
    if (address) {
        auto* holder = new QWidget;
        auto* col = new QVBoxLayout(holder);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto* card = new AppFormCard({holder}, QMargins(16, 18, 16, 18));
        // A masked reply still counts as an address, so the footer offers to close, but the card
        // then holds only the masked text and, if there is one, the hint. None of the value rows
        // or copy buttons is created.
        if (address->masked) {
            auto* masked = new QLabel(zk::tr(QStringLiteral("admin_shopaddr_masked")));
            masked->setTextFormat(Qt::PlainText);
            masked->setObjectName(QStringLiteral("admin_shopaddr_masked"));
            masked->setWordWrap(true);
            col->addWidget(masked);
            if (!address->hint.isEmpty()) col->addWidget(adminShopOpsCaption(address->hint, 0, QStringLiteral("admin_shopaddr_hint")));
        } else {
            card->setObjectName(QStringLiteral("admin_shopaddr_card"));
            const auto copy = [guard](QString v) {
                if (guard) guard->copy(v);
            };
            struct Line {
                QString name;
                QString labelKey;
                QString value;
            };
            // The rows appear in this order, and an empty field still gets its row, with a dash.
            // The name is the stem of the object names and the label key is looked up in the
            // translator.
            const QList<Line> lines = {
                {QStringLiteral("name"), QStringLiteral("admin_shopaddr_name"), address->name},
                {QStringLiteral("phone"), QStringLiteral("admin_shopaddr_phone"), address->phone},
                {QStringLiteral("country"), QStringLiteral("admin_shopaddr_country"), address->country},
                {QStringLiteral("region"), QStringLiteral("admin_shopaddr_region"), address->region},
                {QStringLiteral("detail"), QStringLiteral("admin_shopaddr_detail"), address->detail},
                {QStringLiteral("postcode"), QStringLiteral("admin_shopaddr_postcode"), address->postcode},
            };
            for (const Line& l : lines) col->addWidget(d::line(prefix, l.name, zk::tr(l.labelKey), l.value, copy));
        }
        f.body->addWidget(card);
        // The hint speaks of copying, so it goes with the unmasked rows, which carry the copy
        // buttons.
        if (!address->masked)
            f.body->addWidget(adminShopOpsCaption(zk::tr(QStringLiteral("admin_shopaddr_copy_hint")), 0,
                                                  QStringLiteral("admin_shopaddr_copy_hint")));
        f.footer->addWidget(d::footerButton(QStringLiteral("admin_shopaddr_close"), zk::tr(QStringLiteral("admin_shopaddr_close")),
                                            false, false, true, [guard] {
                                                if (guard) guard->close();
                                            }));
    } else {
        // The view button is the only one that can show the spinner. While a call runs its label
        // gives way to the bar, and canView() decides separately whether it can be pressed.
        f.footer->addWidget(d::footerButton(QStringLiteral("admin_shopaddr_view"), zk::tr(QStringLiteral("admin_shopaddr_view")),
                                            true, c->busy(), c->canView(), [guard] {
                                                if (guard) guard->requestView();
                                            }));
    }
}

// Redraws the invoice sheet in the same way as the address sheet, with one more part: the invoice
// file, which has its own busy state and can hold back closing while it is being saved.
void rebuildInvoice(ShopOpsInvoiceController* c, const Frame& f) {
    namespace d = shop_ops_address_sheet_detail;
    clearLayoutLater(f.body);
    clearLayoutLater(f.footer);
    QPointer<ShopOpsInvoiceController> guard(c);
    const QString prefix = QStringLiteral("admin_shopinv_");
    f.body->addWidget(appNotice(QStringLiteral("admin_shopinv_logged"), zk::tr(QStringLiteral("admin_shopinv_logged")))
                          .icon(AppIcon::history)
                          .make());
    const std::optional<AdminShopInvoiceView>& view = c->invoice();
    if (!view) {
        // A running file call locks the reason as well, so it cannot change under a request
        // already under way.
        f.body->addWidget(d::reasonField(prefix, c->reason(), !c->busy() && !c->fileBusy() && !c->forbidden(),
                                         c->reasonMissing(), [guard](const QString& code) {
                                             if (guard) guard->setReason(code);
                                         }));
    }
    const QString fail = ShopOpsInvoiceController::failTextKey(c->failKey());
    if (!fail.isEmpty())
        f.body->addWidget(
            appNotice(QStringLiteral("admin_shopinv_fail_") + c->failKey(), zk::tr(fail), NoticeTone::warn)
                .icon(AppIcon::block)
                .make());
    if (view) {
        auto* holder = new QWidget;
        auto* col = new QVBoxLayout(holder);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        // The state line stands outside the masked check, so it is shown even when the rest of the
        // invoice is withheld.
        auto* state = new QLabel(shopInvoiceStateText(view->state));
        state->setTextFormat(Qt::PlainText);
        state->setObjectName(QStringLiteral("admin_shopinv_state"));
        state->setWordWrap(true);
        QFont bold = state->font();
        bold.setWeight(QFont::DemiBold);
        state->setFont(bold);
        col->addWidget(state);
        auto* card = new AppFormCard({holder}, QMargins(16, 18, 16, 18));
        if (view->masked) {
            col->addWidget(adminShopOpsCaption(zk::tr(QStringLiteral("admin_shopinv_masked")), 0, QStringLiteral("admin_shopinv_masked")));
        } else {
            card->setObjectName(QStringLiteral("admin_shopinv_card"));
            col->addSpacing(8);
            const auto copy = [guard](QString v) {
                if (guard) guard->copy(v);
            };
            // An invoice that is not plain() gets one caption in place of the title, tax number
            // and email rows. The rows further down do not depend on this and may still follow.
            if (view->plain()) {
                col->addWidget(d::line(prefix, QStringLiteral("title"), zk::tr(QStringLiteral("admin_shopinv_title")), view->title, copy));
                col->addWidget(d::line(prefix, QStringLiteral("tax_no"), zk::tr(QStringLiteral("admin_shopinv_tax_no")), view->taxNo, copy));
                col->addWidget(d::line(prefix, QStringLiteral("email"), zk::tr(QStringLiteral("admin_shopinv_email")), view->email, copy));
            } else {
                col->addWidget(adminShopOpsCaption(zk::tr(QStringLiteral("admin_shopinv_no_info")), 0, QStringLiteral("admin_shopinv_no_info")));
            }
            // The reject row belongs to state 3 alone. This row and the two after it pass an empty
            // copy function, so they show their value without a copy button.
            if (view->state == 3)
                col->addWidget(d::line(prefix, QStringLiteral("reject"), zk::tr(QStringLiteral("admin_shopinv_reject")),
                                       shopInvoiceRejectText(view->reasonCode), {}));
            if (!view->storeNote.isEmpty())
                col->addWidget(d::line(prefix, QStringLiteral("note"), zk::tr(QStringLiteral("admin_shopinv_note")), view->storeNote, {}));
            // A time of 0 or less means there is none to show; without this check the row would
            // present 0 as a real date.
            if (view->doneMs > 0)
                col->addWidget(d::line(prefix, QStringLiteral("done"), zk::tr(QStringLiteral("admin_shopinv_done")),
                                       localTimeText(view->doneMs), {}));
        }
        f.body->addWidget(card);
        // Both conditions are needed: only a plain, unmasked invoice has rows with copy buttons.
        if (view->plain() && !view->masked)
            f.body->addWidget(adminShopOpsCaption(zk::tr(QStringLiteral("admin_shopaddr_copy_hint")), 0,
                                                  QStringLiteral("admin_shopinv_copy_hint")));
    }
    // The file part hangs on hasFile(), not on the view, so it can appear while the sheet is still
    // asking for a reason. Where files cannot be saved, a notice takes the place of the row.
    if (c->hasFile()) {
        if (c->canSaveFiles()) {
            auto* holder = new QWidget;
            auto* col = new QVBoxLayout(holder);
            col->setContentsMargins(0, 0, 0, 0);
            // During a file call the row is replaced by a spinner, so there is nothing to tap a
            // second time. The hint below stays in both cases.
            if (c->fileBusy()) {
                auto* spin = new QProgressBar;
                spin->setObjectName(QStringLiteral("admin_shopinv_pdf_busy"));
                spin->setRange(0, 0);
                spin->setTextVisible(false);
                spin->setFixedSize(28, 4);
                col->addWidget(spin, 0, Qt::AlignCenter);
            } else {
                AppActionRowArgs pdf;
                pdf.label = zk::tr(QStringLiteral("admin_shopinv_pdf"));
                pdf.icon = AppIcon::article;
                pdf.chevron = true;
                pdf.padding = QMargins(0, 4, 0, 4);
                const bool enabled = !c->forbidden() && !c->busy() && !c->fileBusy() && !c->closed();
                // The tap action is attached only when the row is enabled, so a disabled row has
                // nothing to run either.
                if (enabled) {
                    pdf.onTap = [guard] {
                        if (guard) guard->requestPdf();
                    };
                }
                auto* row = new AppActionRow(std::move(pdf));
                row->setObjectName(QStringLiteral("admin_shopinv_pdf"));
                row->setEnabled(enabled);
                col->addWidget(row);
            }
            col->addWidget(adminShopOpsCaption(zk::tr(QStringLiteral("admin_shopinv_pdf_hint")), 0, QStringLiteral("admin_shopinv_pdf_hint")));
            f.body->addWidget(new AppFormCard({holder}, QMargins(16, 12, 16, 12)));
        } else {
            f.body->addWidget(appNotice(QStringLiteral("admin_shopinv_pdf_nosave"),
                                        zk::tr(QStringLiteral("admin_shopinv_pdf_nosave")))
                                  .icon(AppIcon::phoneLock)
                                  .make());
        }
    }
    if (view) {
        // Closing is barred while the file is being saved. When saving ends, a redraw must follow
        // for the button to come back, because its state is read only here.
        f.footer->addWidget(d::footerButton(QStringLiteral("admin_shopinv_close"), zk::tr(QStringLiteral("admin_shopaddr_close")),
                                            false, false, !c->saving(), [guard] {
                                                if (guard) guard->close();
                                            }));
    } else {
        f.footer->addWidget(d::footerButton(QStringLiteral("admin_shopinv_view"), zk::tr(QStringLiteral("admin_shopinv_view")),
                                            true, c->busy(), c->canView(), [guard] {
                                                if (guard) guard->requestView();
                                            }));
    }
    // The title's close waits for the file to be written too.
    if (auto* close = f.sheet->findChild<QWidget*>(QStringLiteral("app_form_sheet_close"))) close->setEnabled(!c->saving());
}

}  // namespace shop_ops_address_sheet_detail

// Takes over the controller: as a child of the sheet it is destroyed with it, and its destructor
// gives back the secure hold. Callers must not delete it themselves or use it once the sheet is
// gone.
AppFormSheet* shopOpsAddressSheet(ShopOpsAddressController* controller) {
    namespace d = shop_ops_address_sheet_detail;
    const d::Frame f = d::frame(QStringLiteral("admin_shopaddr_title"), QStringLiteral("admin_shopaddr_sheet"));
    controller->setParent(f.sheet);
    // Bound to the sheet, so the raw controller pointer and the frame are not used after their
    // owner is gone.
    controller->revision().changes(f.sheet, [controller, f](const int&) { d::rebuildAddress(controller, f); });
    // The first picture is drawn directly, without waiting for a change of the revision.
    d::rebuildAddress(controller, f);
    return f.sheet;
}

// Follows the same steps and ownership as the address sheet: parent first, then listen, then draw
// once.
AppFormSheet* shopOpsInvoiceSheet(ShopOpsInvoiceController* controller) {
    namespace d = shop_ops_address_sheet_detail;
    const d::Frame f = d::frame(QStringLiteral("admin_shopinv_title_sheet"), QStringLiteral("admin_shopinv_sheet"));
    controller->setParent(f.sheet);
    controller->revision().changes(f.sheet, [controller, f](const int&) { d::rebuildInvoice(controller, f); });
    d::rebuildInvoice(controller, f);
    return f.sheet;
}

}  // namespace zk
