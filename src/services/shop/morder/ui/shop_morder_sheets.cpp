/*
 * Builds the bottom sheets over the merchant's order forms, and a plain one that shows a delivery
 * address. Each form sheet creates its form, hands it to shopMSheetFrame(), which makes it a child
 * of the sheet and wires submit, busy and done, and then subscribes to the form's values to keep
 * its fields in step. Input flows from field to form and back into the field, so the form holds
 * the truth. The overloads that take an order client bind the calls to one order and pass them to
 * the general ones. shopMSheetDone() opens a finished sheet and turns its answer into a bool.
 */
#include "services/shop/morder/ui/shop_morder_sheets.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/order/shop_order.h"
#include "routing/scan_picker.h"
#include "services/shop/morder/shop_morder_api.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "services/shop/kit/shop_typed_ids.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/kit_ports.h"
#include "widgets/secure_clipboard.h"
#include "core/snackbar_util.h"
#include "widgets/dict_options.h"
#include "widgets/dict_service.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/user_name_controller.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/typed_number.h"
#include "widgets/ui/user_name_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace zk {

namespace shop_morder_sheets_detail {

QString t(const char* key) { return zk::tr(QString::fromLatin1(key)); }

AppNotice* notice(const QString& key, AppIcon icon, const QString& message, bool warn) {
    AppNoticeArgs a;
    a.icon = icon;
    a.message = message;
    a.warn = warn;
    a.valueKey = key;
    return new AppNotice(a);
}

// The sheet's error line: the danger colour, 12 points, two lines at most.
QLabel* errorLine(const QString& key) {
    auto* l = new QLabel;
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(KitTextScale::sized(l->font(), 12));
    l->setProperty("textRole", QStringLiteral("danger"));
    // Two lines and a small margin, so a long translation can't stretch the sheet.
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * 2 + 2);
    l->hide();
    return l;
}

// Hiding the empty line also gives back the room it takes in the layout.
void showError(QLabel* line, const QString& text) {
    line->setText(text);
    line->setVisible(!text.isEmpty());
}


// The option keys derive from the field's key with an underscore added, so keys stay apart between
// fields.
template <typename T>
AppSelectField<T>* select(const QString& key, const QString& label, AppSelectOptions<T> options,
                          std::function<void(const T&)> onChanged) {
    AppSelectFieldArgs<T> a;
    a.options = std::move(options);
    a.onChanged = std::move(onChanged);
    a.label = label;
    a.key = key;
    a.keyPrefix = key + QLatin1Char('_');
    return new AppSelectField<T>(std::move(a));
}

// Writes the form's state into the field. It starts from the field's current arguments, so
// options, label and callback survive; an empty error becomes no error at all.
template <typename T>
void setSelect(AppSelectField<T>* field, std::optional<T> value, const QString& error) {
    AppSelectFieldArgs<T> a = field->args();
    a.value = std::move(value);
    a.errorText = error.isEmpty() ? std::optional<QString>() : std::optional<QString>(error);
    field->setArgs(std::move(a));
}

using FieldCheck = std::function<std::optional<QString>(const QString&)>;

// A tracking number's field check: what can no longer become one shows errorKey's text.
FieldCheck trackCheck(const char* errorKey) {
    // Captures the bare pointer, so the key has to be a string literal or live as long as the
    // field.
    return [errorKey](const QString& typed) -> std::optional<QString> {
        if (shopTrackNoTypedOk(typed)) return std::nullopt;
        return zk::tr(QString::fromLatin1(errorKey));
    };
}

// With a check the field keeps what was typed past maxLength (its counter shows
// it) and the check shows the error; without one it stops at maxLength.
AppTextField* textField(const QString& key, const QString& label, TextController& text, int maxLength,
                        FieldCheck check = {}) {
    AppTextFieldArgs a;
    a.controller = &text;
    a.label = label;
    a.maxLength = maxLength;
    // Has to be read before the next line moves the check away.
    a.enforceMaxLength = !check;
    a.validator = std::move(check);
    a.autovalidateMode = AutovalidateMode::always;
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key);
    return f;
}

// Puts a scanned tracking number into the parcel's field (not the scanner's
// answer for typing it by hand).
QCoro::Task<> scanInto(ScanPicker* scan, QPointer<QWidget> sheet, TextController* field) {
    // The picker may stay open longer than the sheet, so the sheet is watched and tested after the
    // wait.
    auto pick = scan->pickScanValue(true, zk::tr(QStringLiteral("shopm_ship_track_input")));
    const std::optional<QString> value = co_await pick;
    // The field belongs to the form and the form to the sheet, so once the sheet is gone the field
    // pointer must not be used. A cancelled scan and the choice to type by hand both leave the
    // field as it was.
    if (!sheet || !value || *value == ScanPicker::scanPickManual()) co_return;
    field->setText(value->trimmed());
}

// One express parcel: its heading from the second on, carrier, tracking number
// with its scan button, and a quantity per line with something left.
QWidget* parcelBlock(ShopMShipForm* form, int i, ScanPicker* scan, QWidget* sheet) {
    // The index ties the block to its parcel for good: the callbacks below capture i. That holds
    // because parcels are appended and the form offers no way to remove or reorder them.
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("shopm_ship_parcel_") + QString::number(i));
    auto* v = new QVBoxLayout(block);
    v->setContentsMargins(0, i > 0 ? 16 : 0, 0, 0);
    v->setSpacing(12);
    if (i > 0) {
        // Counted from 1 for the reader: index 1 is headed as parcel 2, and index 0 has no
        // heading.
        auto* head = new QLabel(zk::tr(QStringLiteral("shopm_ship_parcel_n"), {{QStringLiteral("n"), QString::number(i + 1)}}));
        head->setTextFormat(Qt::PlainText);
        QFont hf = KitTextScale::sized(head->font(), 13);
        hf.setWeight(QFont::DemiBold);
        head->setFont(hf);
        v->addWidget(head);
    }
    const QString idx = QString::number(i);
    AppDictFieldArgs dict;
    dict.dictName = QStringLiteral("shop_carrier");
    dict.value = form->parcels().get().value(i).carrier;
    dict.label = t("shopm_ship_carrier");
    dict.key = QStringLiteral("shopm_ship_carrier_") + idx;
    // The field shows what the form holds: the pick goes to the form, then back into the field.
    auto shown = std::make_shared<QPointer<AppDictField>>();
    // The holder is shared because this callback is moved into the field's arguments before the
    // field exists; it is filled right after construction. The QPointer inside turns null if the
    // field is deleted.
    dict.onChanged = [form, i, shown](const QString& code) {
        form->setCarrier(i, code);
        if (AppDictField* field = *shown) {
            AppDictFieldArgs now = field->dictArgs();
            now.value = code;
            field->setDictArgs(std::move(now));
        }
    };
    auto* carrier = new AppDictField(std::move(dict));
    *shown = carrier;
    v->addWidget(carrier);

    AppTextFieldArgs a;
    a.controller = &form->trackNo(i);
    a.label = t("shopm_ship_track");
    a.maxLength = 40;
    a.enforceMaxLength = false;  // kept as typed: the check and the form refuse what is no tracking number
    a.validator = trackCheck("shopm_ship_err_track");
    // No picker, no button; the number can then be typed by hand only.
    if (scan) {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("shopm_ship_scan_") + idx);
        button->setIcon(AppIcons::themed(AppIcon::scan));
        button->setToolTip(zk::tr(QStringLiteral("shopm_ship_scan")));
        button->setAutoRaise(true);
        TextController* field = &form->trackNo(i);
        // Watches the whole sheet and not the button, since the sheet's life decides whether the
        // text controller is still there.
        const QPointer<QWidget> guard(sheet);
        // The button is the context object too, so the connection ends with it.
        QObject::connect(button, &QToolButton::clicked, button, [scan, guard, field] {
            runDetached(scanInto(scan, guard, field), QStringLiteral("shop.morder.scan"));
        });
        a.suffix = button;
    }
    auto* track = new AppTextField(std::move(a));
    track->setObjectName(QStringLiteral("shopm_ship_track_") + idx);
    if (track->lineEdit()) track->lineEdit()->setFont(monoStyle(14));
    v->addWidget(track);

    // Fully shipped lines are left out, and the remaining ones appear in each parcel, so one line
    // can be split over several.
    for (const ShopMShipLine& l : form->shippable()) {
        ShopQtyFieldArgs q;
        q.value = form->parcels().get().value(i).qtyOf(l.lineid);
        q.label = l.title;
        q.min = QStringLiteral("0");
        // The limit is per field: two parcels may each name the full remainder, and it takes the
        // form's check over all parcels to weigh the sum.
        q.max = shopMilliText(l.leftMilli);
        // A quantity written with a point, such as "2.5", allows three decimals; "2" allows whole
        // numbers.
        q.scale = l.qty.contains(QLatin1Char('.')) ? 3 : 0;
        // Parcel and line together make the key unique: parcel 1 and line L7 give
        // "shopm_ship_qty_1_L7".
        const QString key = QStringLiteral("shopm_ship_qty_") + idx + QLatin1Char('_') + l.lineid;
        q.keyPrefix = key + QLatin1Char('_');
        // A copy for the callback, which runs long after this loop's list is gone.
        const QString lineid = l.lineid;
        q.onChanged = [form, i, lineid](const QString& qty) { form->setQty(i, lineid, qty); };
        auto* field = new ShopQtyField(std::move(q));
        field->setObjectName(key);
        v->addWidget(field);
    }
    return block;
}

}  // namespace shop_morder_sheets_detail

// Takes over the form: it becomes the sheet's child and is deleted with it. The widgets in inputs
// are switched off while the call runs; a sheet that manages its fields itself passes none.
AppFormSheet* shopMSheetFrame(const QString& key, const QString& title, QList<QWidget*> children, ShopMSubmit* submit,
                              ShopMSheetForm* form, QList<QWidget*> inputs) {
    AppFormSheetArgs a;
    a.title = title;
    a.children = std::move(children);
    a.footer = submit;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(key);
    form->setParent(sheet);
    QObject::connect(submit, &QPushButton::clicked, form, [form] { form->submit(); });
    // Finishing with true is what shopMSheetDone() looks for; any other way out of the sheet
    // counts as not done.
    QObject::connect(form, &ShopMSheetForm::done, sheet, [sheet] { sheet->finish(std::any(true)); });
    // Guarded pointers, since an input may be deleted before the busy flag next changes.
    QList<QPointer<QWidget>> guarded;
    for (QWidget* w : inputs) guarded << QPointer<QWidget>(w);
    form->busy().subscribe(sheet, [submit, guarded](bool busy) {
        submit->setBusy(busy);
        for (const QPointer<QWidget>& w : guarded)
            if (w) w->setEnabled(!busy);
    });
    return sheet;
}

// The label is kept in m_label because the button's own text is emptied while busy.
ShopMSubmit::ShopMSubmit(const QString& key, const QString& label, bool danger, QWidget* parent)
    : QPushButton(plainButtonText(label), parent), m_label(label) {
    setObjectName(key);
    // One skin-independent dark red for destructive submits (the theme's "dangerFilled").
    setProperty("variant", danger ? QStringLiteral("dangerFilled") : QStringLiteral("filled"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* inner = new QHBoxLayout(this);
    inner->setContentsMargins(0, 0, 0, 0);
    m_spinner = new AppInlineSpinner({}, this);
    // The colour is taken from the theme once, when the button is built.
    m_spinner->setColor(danger ? QColor(Qt::white) : presentThemeColor().onPrimary());
    inner->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_spinner->hide();
}

// The spinner replaces the text instead of standing beside it. Leaving busy enables the button
// without conditions, so a sheet with a further reason to block it has to disable it again.
void ShopMSubmit::setBusy(bool busy) {
    m_busy = busy;
    setText(busy ? QString() : plainButtonText(m_label));
    setEnabled(!busy);
    m_spinner->setVisible(busy);
}

AppFormSheet* shopMRejectSheet(ShopMRejectForm::Send send) {
    namespace d = shop_morder_sheets_detail;
    // Created without a parent; shopMSheetFrame() below gives it one.
    auto* form = new ShopMRejectForm(std::move(send));
    AppSelectOptions<int> reasons;
    for (int r : ShopMRejectForm::reasons())
        reasons.push_back({r, zk::tr(QStringLiteral("shopm_ord_reject_r") + QString::number(r))});
    auto* reason = d::select<int>(QStringLiteral("shopm_reject_reason"), d::t("shopm_ord_reject_reason"),
                                  std::move(reasons), [form](const int& r) { form->setReason(r); });
    AppTextField* note = d::textField(QStringLiteral("shopm_reject_note"), d::t("shopm_ord_reject_note"), form->note(),
                                      ShopMRejectForm::kNoteMax);
    auto* submit = new ShopMSubmit(QStringLiteral("shopm_reject_ok"), d::t("shopm_ord_act_reject"), true);
    AppFormSheet* sheet = shopMSheetFrame(
        QStringLiteral("shopm_reject_sheet"), d::t("shopm_ord_reject_title"),
        {d::notice(QStringLiteral("shopm_reject_refund"), AppIcon::warning, d::t("shopm_ord_reject_refund"), true),
         reason, note},
        submit, form, {reason, note});
    // Redraws each field from the form. It runs on changes of the reason, the attempt mark and the
    // note, since the errors depend on all three.
    const auto sync = [form, reason, note] {
        d::setSelect<int>(reason, form->reason().get(), form->reasonError());
        // Hiding the field doesn't clear it: going from reason 6 to 3 and back shows the note
        // again.
        note->setVisible(form->reason().get() == ShopMRejectForm::kNoteReason);
        note->setErrorText(form->noteError());
    };
    form->reason().changes(sheet, [sync](const auto&) { sync(); });
    form->tried().changes(sheet, [sync](bool) { sync(); });
    form->note().text().changes(sheet, [sync](const QString&) { sync(); });
    // Run once by hand, to hide the note field before a reason has been picked.
    sync();
    return sheet;
}

// The warning above the reasons appears from the second claim on; claims doesn't change while the
// sheet is open, so it is decided once.
AppFormSheet* shopMDenySheet(ShopMDenyForm::Send send, int claims) {
    namespace d = shop_morder_sheets_detail;
    auto* form = new ShopMDenyForm(std::move(send), claims);
    AppSelectOptions<QString> reasons;
    for (const QString& r : ShopMDenyForm::reasons()) reasons.push_back({r, zk::tr(QStringLiteral("shopm_ord_deny_") + r)});
    auto* reason = d::select<QString>(QStringLiteral("shopm_deny_reason"), d::t("shopm_ord_deny_reason"),
                                      std::move(reasons), [form](const QString& r) { form->setReason(r); });
    QList<QWidget*> children;
    if (form->lastWarning())
        children << d::notice(QStringLiteral("shopm_deny_last"), AppIcon::warning, d::t("shopm_ord_deny_last"), true);
    children << reason;
    auto* submit = new ShopMSubmit(QStringLiteral("shopm_deny_ok"), d::t("shopm_ord_act_deny_pay"), true);
    AppFormSheet* sheet = shopMSheetFrame(QStringLiteral("shopm_deny_sheet"), d::t("shopm_ord_deny_title"), children, submit,
                                   form, {reason});
    // Picking a reason clears the error as well, because both are read from the form anew.
    const auto sync = [form, reason] { d::setSelect<QString>(reason, form->reason().get(), form->reasonError()); };
    form->reason().changes(sheet, [sync](const auto&) { sync(); });
    form->tried().changes(sheet, [sync](bool) { sync(); });
    sync();
    return sheet;
}

// Builds either the express or the local fields, never both. All of them sit in one body widget,
// and the error line stands outside it.
AppFormSheet* shopMShipSheet(ShopMShipSends sends, bool express, QList<ShopMShipLine> lines, ShopMShipParts parts) {
    namespace d = shop_morder_sheets_detail;
    // The region supplies the starting dialing code; an empty or unknown one leaves the form
    // without a preset.
    auto* form = new ShopMShipForm(std::move(sends), express, std::move(lines), parts.clock, shopMLocalTel(parts.region));
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    QLabel* err = d::errorLine(QStringLiteral("shopm_ship_err"));
    auto* submit = new ShopMSubmit(QStringLiteral("shopm_ship_ok"), d::t("shopm_ord_act_ship"), false);
    // Disabling the body covers its children, and so also parcels added after the frame was wired.
    QList<QWidget*> inputs{body};
    // Made before the fields, because the parcel blocks need the sheet to guard their scans.
    AppFormSheet* sheet = shopMSheetFrame(QStringLiteral("shopm_ship_sheet"),
                                   express ? d::t("shopm_ship_title") : d::t("shopm_ship_local_title"), {body, err},
                                   submit, form, inputs);
    if (express) {
        auto* parcels = new QVBoxLayout;
        parcels->setSpacing(0);
        v->addLayout(parcels);
        parcels->addWidget(d::parcelBlock(form, 0, parts.scan, sheet));
        AppActionRowArgs add;
        add.icon = AppIcon::plus;
        add.label = d::t("shopm_ship_add_parcel");
        add.tone = AppActionTone::primary;
        add.padding = {};
        // The form grows first and the block is built for the new last index: after the first tap
        // there are two parcels and the block gets index 1.
        add.onTap = [form, parcels, sheet, scan = parts.scan] {
            form->addParcel();
            parcels->addWidget(d::parcelBlock(form, int(form->parcels().get().size()) - 1, scan, sheet));
        };
        auto* row = new AppActionRow(std::move(add));
        row->setObjectName(QStringLiteral("shopm_ship_add_parcel"));
        v->addWidget(row);
    } else {
        // The numbers have to match those setCourierKind() accepts; others would be dropped
        // without a message.
        AppSelectOptions<int> kinds{{1, d::t("shopm_ship_courier_self")}, {2, d::t("shopm_ship_courier_third")}};
        auto* courier = d::select<int>(QStringLiteral("shopm_ship_courier"), d::t("shopm_ship_courier"), std::move(kinds),
                                       [form](const int& k) { form->setCourierKind(k); });
        v->addWidget(courier);
        UserNameWidgetArgs pa;
        pa.width = std::nullopt;
        pa.padding = {};
        pa.fieldKey = QStringLiteral("shopm_ship_phone_f");
        pa.maxLength = 24;
        auto* phone = new UserNameWidget(form->phoneCtl(), pa);
        phone->setObjectName(QStringLiteral("shopm_ship_phone"));
        v->addWidget(phone);
        // Given a check, the field keeps text past 40 characters and shows the error instead of
        // cutting a pasted number short.
        AppTextField* third = d::textField(QStringLiteral("shopm_ship_third"), d::t("shopm_ship_third_no"),
                                           form->thirdNo(), 40, d::trackCheck("shopm_ship_err_third"));
        v->addWidget(third);
        AppSelectOptions<int> etas;
        for (int m : ShopMShipForm::etaChoices())
            etas.push_back({m, zk::trCount(QStringLiteral("shopm_ship_eta_n"), m)});
        auto* eta = d::select<int>(QStringLiteral("shopm_ship_eta"), d::t("shopm_ship_eta"), std::move(etas),
                                   [form](const int& m) { form->setEtaMinutes(m); });
        v->addWidget(eta);
        // The selects get no error text of their own, since the sheet's single error line reports
        // the first fault.
        const auto sync = [form, courier, third, eta] {
            d::setSelect<int>(courier, form->courierKind().get(), {});
            third->setVisible(form->courierKind().get() == ShopMShipForm::kThirdCourier);
            d::setSelect<int>(eta, form->etaMinutes().get(), {});
        };
        // The form's setters and text fields all count up edits(), so this one subscription covers
        // each of the local inputs.
        form->edits().changes(sheet, [sync](int) { sync(); });
        sync();
    }
    // Needs no first run: the line starts hidden, and shownError() is empty until a submit was
    // refused. After that the message follows each edit, moving on to the next fault as one is
    // mended.
    const auto showErr = [form, err] { d::showError(err, form->shownError()); };
    form->edits().changes(sheet, [showErr](int) { showErr(); });
    form->tried().changes(sheet, [showErr](bool) { showErr(); });
    return sheet;
}

// Three things steer this sheet: the lock, the running call and the code error. One sync function
// reads them all, so the order in which they change doesn't matter.
AppFormSheet* shopMPickupSheet(ShopMPickupForm::Send send, int codeLen, qint64 lockedUntilMs, TimeSource time) {
    namespace d = shop_morder_sheets_detail;
    auto* form = new ShopMPickupForm(std::move(send), codeLen, lockedUntilMs, std::move(time));
    auto* lockedBox = new QWidget;
    auto* lockedLayout = new QVBoxLayout(lockedBox);
    lockedLayout->setContentsMargins(0, 0, 0, 0);
    AppTextField* code = d::textField(QStringLiteral("shopm_pickup_code"), d::t("shopm_pickup_code"), form->code(),
                                      form->codeLen(), [len = form->codeLen()](const QString& typed) {
                                          return wholeNumberError(typed, WholeNumberRule{.maxDigits = len});
                                      });
    if (code->lineEdit()) code->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* submit = new ShopMSubmit(QStringLiteral("shopm_pickup_ok"), d::t("shopm_pickup_ok"), false);
    AppFormSheet* sheet =
        shopMSheetFrame(QStringLiteral("shopm_pickup_sheet"), d::t("shopm_pickup_title"), {lockedBox, code}, submit, form, {});
    const auto sync = [form, lockedBox, lockedLayout, code, submit] {
        const bool locked = form->locked().get();
        const bool busy = form->busy().get();
        // The notice is rebuilt on each run so that it shows the current end of the lock.
        clearLayoutLater(lockedLayout);
        if (locked)
            lockedLayout->addWidget(d::notice(
                QStringLiteral("shopm_pickup_locked"), AppIcon::lockPerson,
                zk::tr(QStringLiteral("shopm_pickup_locked"), {{QStringLiteral("time"), localTimeText(form->lockedUntil())}}),
                true));
        lockedBox->setVisible(locked);
        code->setEnabled(!locked && !busy);
        code->setErrorText(form->codeError().get());
        // During the call the submit button belongs to setBusy(); touching it here could wake it
        // too early. When idle, the lock alone decides.
        if (!busy) submit->setEnabled(!locked);
    };
    form->locked().changes(sheet, [sync](bool) { sync(); });
    form->busy().changes(sheet, [sync](bool) { sync(); });
    form->codeError().changes(sheet, [sync](const QString&) { sync(); });
    sync();
    return sheet;
}

// The call keeps its own copy of the order but just a pointer to the client, which must outlive
// the sheet. The same goes for the other overloads below.
AppFormSheet* shopMRejectSheet(ShopMOrderApi& api, const ShopOrderCard& order) {
    ShopMOrderApi* a = &api;
    return shopMRejectSheet([a, order](int reason, QString note) { return a->reject(order, reason, std::move(note)); });
}

AppFormSheet* shopMDenySheet(ShopMOrderApi& api, const ShopOrderCard& order, const QString& payid, int claims) {
    ShopMOrderApi* a = &api;
    return shopMDenySheet([a, order, payid](QString reason) { return a->denyPay(order, payid, std::move(reason)); },
                          claims);
}

// Both calls are bound, and the fulfilment's kind decides which one the form uses: 1 is express,
// the rest local delivery.
AppFormSheet* shopMShipSheet(ShopMOrderApi& api, const ShopOrderCard& order, const ShopFulfil& fulfil,
                             QList<ShopMShipLine> lines, ShopMShipParts parts) {
    ShopMOrderApi* a = &api;
    const QString id = fulfil.fulfilid;
    ShopMShipSends sends;
    sends.express = [a, order, id](QList<ShopMParcelDraft> parcels) { return a->shipExpress(order, id, std::move(parcels)); };
    sends.local = [a, order, id](int kind, qint64 eta, QString phone, QString cc, QString third) {
        return a->shipLocal(order, id, kind, eta, std::move(phone), std::move(cc), std::move(third));
    };
    return shopMShipSheet(std::move(sends), fulfil.kind == 1, std::move(lines), parts);
}

// Code length and lock end come from the fulfilment, so a lock from an earlier attempt is in force
// as soon as the sheet opens.
AppFormSheet* shopMPickupSheet(ShopMOrderApi& api, const ShopOrderCard& order, const ShopFulfil& fulfil, TimeSource time) {
    ShopMOrderApi* a = &api;
    const QString id = fulfil.fulfilid;
    return shopMPickupSheet([a, order, id](QString code) { return a->pickup(order, id, std::move(code)); },
                            shopMPickupCodeLen(fulfil), shopMPickupLockedAt(fulfil), std::move(time));
}

// Shows the address in one of two shapes: masked, with an optional hint and no copy button, or in
// full with one. The sheet has no form behind it and makes no server call.
AppFormSheet* shopMAddressSheet(const ShopOrderAddress& address, SecureClipboard* clipboard) {
    namespace d = shop_morder_sheets_detail;
    // The sheet's own copy; it goes with the sheet.
    auto held = std::make_shared<std::optional<ShopOrderAddress>>(address);
    QList<QWidget*> children{d::notice(QStringLiteral("shopm_addr_logged"), AppIcon::history, d::t("shopm_addr_logged"), false)};
    const auto line = [](const QString& key, const QString& label, const QString& value) {
        auto* w = new QWidget;
        w->setObjectName(key);
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto* l = new QLabel(label, w);
        l->setTextFormat(Qt::PlainText);
        l->setFont(KitTextScale::sized(l->font(), 12));
        l->setProperty("textRole", QStringLiteral("faint"));
        auto* text = new QLabel(value, w);
        text->setFont(KitTextScale::sized(text->font(), 15));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(l);
        v->addWidget(text);
        return w;
    };
    // Stays null for a masked address, which leaves the sheet without a footer.
    QPushButton* copy = nullptr;
    if (address.masked) {
        if (!address.hint.isEmpty()) {
            auto* hint = new QLabel(address.hint);
            hint->setObjectName(QStringLiteral("shopm_addr_hint"));
            hint->setTextFormat(Qt::PlainText);
            hint->setWordWrap(true);
            children << hint;
        }
        auto* masked = new QLabel(d::t("shopo_addr_masked"));
        masked->setTextFormat(Qt::PlainText);
        masked->setObjectName(QStringLiteral("shopm_addr_masked"));
        masked->setFont(KitTextScale::sized(masked->font(), 12));
        masked->setProperty("textRole", QStringLiteral("faint"));
        masked->setWordWrap(true);
        children << masked;
    } else {
        // Empty parts are skipped, so a missing name doesn't leave leading blanks before the
        // phone.
        QStringList who;
        for (const QString& part : {address.name, address.phone})
            if (!part.isEmpty()) who << part;
        children << line(QStringLiteral("shopm_addr_name"), d::t("shopm_addr_name"), who.join(QStringLiteral("  ")));
        children << line(QStringLiteral("shopm_addr_detail"), d::t("shopm_addr_detail"), address.place());
        copy = new QPushButton(d::t("shopm_addr_copy"));
        copy->setObjectName(QStringLiteral("shopm_addr_copy"));
        copy->setProperty("variant", QStringLiteral("filled"));
        QObject::connect(copy, &QPushButton::clicked, copy, [held, clipboard] {
            // The clipboard passed in wins over the registered one. With neither, the tap ends
            // without a copy and without the success message.
            SecureClipboard* guard = clipboard ? clipboard : kitPort(kitPorts().clipboard);
            if (!guard || !*held) return;
            // The guard clears the clipboard again after its default time.
            guard->copy((*held)->text(), std::nullopt, std::nullopt);
            SnackbarUtil::say(zk::tr(QStringLiteral("shopm_addr_copied")), MessageType::success);
        });
    }
    AppFormSheetArgs a;
    a.title = d::t("shopm_addr_title");
    a.children = std::move(children);
    a.footer = copy;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shopm_addr_sheet"));
    // Connected without a context object, because the handler has to run while the sheet is being
    // destroyed; it captures nothing of the sheet.
    QObject::connect(sheet, &QObject::destroyed, [held] { held->reset(); });
    return sheet;
}

// True when the sheet was finished by a successful call.
QCoro::Task<bool> shopMSheetDone(AppFormSheet* sheet, OverlayHost* host) {
    auto shown = AppFormSheet::open(sheet, host);
    const std::any answer = co_await shown;
    // The pointer form of any_cast gives null for an empty or differently typed answer, so a
    // dismissed sheet reads as false instead of throwing.
    const bool* done = std::any_cast<bool>(&answer);
    co_return done && *done;
}

ShopMCarrierName::ShopMCarrierName(QString code, QFont font, QWidget* parent)
    : QWidget(parent), m_code(std::move(code)) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    m_label = new ElidedLabel({}, this);
    // It asks for the whole name beside the tracking number and is cut only when the row is short.
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_label->setFont(font);
    h->addWidget(m_label);
    // The dictionary may arrive after the widget is built, so the name is looked up again at each
    // revision. Without a dictionary service the fallback text stays.
    if (DictService* dicts = kitPort(kitPorts().dicts)) {
        startDictLoad(QStringLiteral("shop_carrier"));
        dicts->revision().changes(this, [this](quint64) { refresh(); });
    }
    refresh();
}

QString ShopMCarrierName::text() const { return m_label->text(); }

// A missing service, an unloaded dictionary and an unknown code all end in the same "other" text,
// so the label isn't blank while loading.
void ShopMCarrierName::refresh() {
    QString name;
    if (DictService* dicts = kitPort(kitPorts().dicts))
        if (const auto tree = dicts->tree(QStringLiteral("shop_carrier")))
            if (const auto item = dictFindItem(tree->items, m_code)) name = item->name;
    m_label->setFullText(name.isEmpty() ? zk::tr(QStringLiteral("shopm_ship_carrier_other")) : name);
}

}  // namespace zk
