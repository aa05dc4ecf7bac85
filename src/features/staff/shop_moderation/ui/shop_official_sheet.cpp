/*
 * Builds the creation form from the controller's draft and lays its fields out again whenever
 * shown() changes, while busy() just switches the create and close buttons. Edits go straight to
 * the controller, so a redraw can throw away all field widgets without losing input. A successful
 * creation arrives through made() and finishes the sheet with the new id. If the outcome is
 * unknown, the form stays visible under a warning but is locked. present() ties the controller's
 * lifetime to the sheet and puts the event filter in place that holds the sheet open during a
 * creation.
 */
#include "features/staff/shop_moderation/ui/shop_official_sheet.h"

#include "core/translator.h"
#include "features/staff/shop_moderation/shop_official_controller.h"
#include "models/shop/common/shop_hours.h"
#include "page_parts/shop/manage/ui/shop_category_list.h"
#include "page_parts/shop/manage/ui/shop_location_fields.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_location_field.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <utility>

namespace zk {

namespace shop_official_sheet_detail {

// Made without a parent, because it must exist before the sheet whose constructor arguments carry
// it.
QPushButton* okButton() {
    auto* ok = new QPushButton(zk::tr(QStringLiteral("shopm_official_create")));
    ok->setObjectName(QStringLiteral("shop_official_ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    ok->setMinimumHeight(44);
    return ok;
}

// An empty text still yields a label, but a hidden one.
QLabel* error(const QString& text, const QString& key = {}) {
    QLabel* l = shopFormError(text, key);
    l->setVisible(!text.isEmpty());
    return l;
}

}  // namespace shop_official_sheet_detail

// Delegates so that the fields widget and the button exist before the base class is built: the
// base receives both, and the private constructor can still reach them by name afterwards.
ShopOfficialSheet::ShopOfficialSheet(ShopOfficialController& controller, QWidget* parent)
    : ShopOfficialSheet(controller, new QWidget, shop_official_sheet_detail::okButton(), parent) {}

ShopOfficialSheet::ShopOfficialSheet(ShopOfficialController& controller, QWidget* fields, QPushButton* ok,
                                     QWidget* parent)
    : AppFormSheet(AppFormSheetArgs{zk::tr(QStringLiteral("shopm_official_create")), {}, {fields}, ok}, parent),
      m_c(controller),
      m_ok(ok) {
    setObjectName(QStringLiteral("shop_official_sheet"));
    m_column = new QVBoxLayout(fields);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    ShopOfficialController* c = &controller;
    // The lambda holds the controller and not the sheet, with the controller as context, so the
    // connection ends with the object it calls.
    QObject::connect(m_ok, &QPushButton::clicked, c, [c] { c->launch(c->submit()); });
    QObject::connect(c, &ShopOfficialController::made, this, [this](const QString& id) { finish(std::any(id)); });
    c->busy().changes(this, [this, c](const bool& busy) {
        // After an unknown outcome the button stays off even when busy falls back to false, so the
        // same store cannot be submitted a second time from this form.
        m_ok->setEnabled(!busy && !c->outcomeUnknown());
        // Looked up by object name on each change; if there is no such widget, the create button
        // alone is switched.
        if (QWidget* close = findChild<QWidget*>(QStringLiteral("app_form_sheet_close"))) close->setEnabled(!busy);
    });
    // Laid out again on the next turn: a change may come from inside the field being replaced.
    c->shown().changes(this, [this](const int&) {
        // Collapses a burst of changes: the first sets the flag and queues a redraw, and further
        // ones in the same turn return here. Three changes in a row cost one redraw.
        if (std::exchange(m_pending, true)) return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before redraw(), so a change raised during the redraw queues another
                // pass instead of being dropped.
                m_pending = false;
                redraw();
            },
            Qt::QueuedConnection);
    });
    // The first layout runs directly; no field is on screen yet that could be replaced under its
    // own handler.
    redraw();
}

OverlayEntry* ShopOfficialSheet::present(ShopOfficialController* controller) {
    auto* sheet = new ShopOfficialSheet(*controller);
    // From here the controller is a child of the sheet and is destroyed with it. m_c is a plain
    // reference, so the controller must not be given a shorter life elsewhere.
    controller->setParent(sheet);
    OverlayEntry* entry = AppFormSheet::present(sheet);
    if (!entry) return nullptr;
    // The filter sits on the overlay entry, so presses and keys reaching the entry pass through
    // eventFilter() before the entry handles them.
    entry->installEventFilter(sheet);
    AppFormSheet::fitToRows(sheet, entry);
    return entry;
}

bool ShopOfficialSheet::eventFilter(QObject* watched, QEvent* event) {
    // While a creation runs, neither the barrier nor Escape closes the sheet.
    if (m_c.busy().get()) {
        // Returning true swallows the event. Other kinds of event still go to the base class, also
        // during a creation.
        if (event->type() == QEvent::MouseButtonPress) return true;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
    }
    return AppFormSheet::eventFilter(watched, event);
}

// Clears the column and rebuilds it top to bottom from a copy of the draft. The owner and name
// inputs survive because the fields are given the controller's own text controllers; the other
// fields get their value from the draft and report edits through callbacks.
void ShopOfficialSheet::redraw() {
    namespace d = shop_official_sheet_detail;
    clearLayoutLater(m_column);
    ShopOfficialController* c = &m_c;
    const ShopOfficialDraft draft = c->draft();
    QWidget* host = m_column->parentWidget();
    QWidget* unknown = nullptr;
    // The notice pointer is kept for the end of this method, where it marks the form as locked and
    // exempts the notice itself.
    if (c->outcomeUnknown()) {
        AppNoticeArgs a;
        a.icon = AppIcon::error;
        a.warn = true;
        a.message = zk::tr(QStringLiteral("shopm_official_unknown"));
        unknown = new AppNotice(std::move(a), host);
        unknown->setObjectName(QStringLiteral("shop_official_unknown"));
        m_column->addWidget(unknown);
    }

    AppTextFieldArgs owner;
    owner.controller = &c->owner();
    owner.label = zk::tr(QStringLiteral("shopm_official_owner"));
    owner.icon = AppIcons::themed(AppIcon::person);
    // Kept as typed: the number check refuses "1001,2" instead of the field reading 10012.
    owner.errorText = c->ownerError();
    // Stays silent until tried() is true, so a half-typed number is not marked as wrong. Both
    // conditions are read when the validator runs, not when the field is built.
    owner.validator = [c](const QString& text) -> std::optional<QString> {
        if (!c->tried() || ShopOfficialDraft::ownerOk(text)) return std::nullopt;
        return zk::tr(QStringLiteral("shopm_err_official_sn"));
    };
    owner.fieldKey = QStringLiteral("shop_official_sn");
    auto* ownerField = new AppTextField(std::move(owner), host);
    ownerField->setObjectName(QStringLiteral("shop_official_sn"));
    // The hint merely suggests a digit keyboard; other characters can still arrive and are left to
    // ownerOk() to refuse.
    if (QLineEdit* edit = ownerField->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    m_column->addWidget(ownerField);

    ShopLangFieldsArgs names;
    names.controllers = &c->names();
    names.mainLang = draft.lang;
    names.label = zk::tr(QStringLiteral("shopm_name"));
    names.icon = AppIcons::themed(AppIcon::verifiedUser);
    names.maxLength = ShopOfficialDraft::kNameMax;
    names.error = c->nameError();
    names.key = QStringLiteral("shop_official_name");
    m_column->addWidget(new ShopLangFields(std::move(names), host));

    AppLangFieldArgs lang;
    lang.value = draft.lang;
    lang.label = zk::tr(QStringLiteral("shopm_lang"));
    lang.only = QStringList{QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")};
    lang.shortName = true;
    lang.onChanged = [c](const QString& code) { c->setLang(code); };
    auto* langField = new AppLangField(std::move(lang), host);
    langField->setObjectName(QStringLiteral("shop_official_lang"));
    m_column->addWidget(langField);

    AppFiatFieldArgs fiat;
    fiat.value = draft.currency;
    fiat.label = zk::tr(QStringLiteral("shopm_currency"));
    fiat.icon = AppIcon::payments;
    fiat.onChanged = [c](const QString& code) { c->setCurrency(code); };
    auto* currency = new AppFiatField(std::move(fiat), host);
    currency->setObjectName(QStringLiteral("shop_official_currency"));
    m_column->addWidget(currency);

    AppCountryFieldArgs country;
    country.value = draft.country;
    country.label = zk::tr(QStringLiteral("shopm_country"));
    country.icon = AppIcon::globe;
    country.onChanged = [c](const QString& code) { c->setCountry(code); };
    auto* countryField = new AppCountryField(std::move(country), host);
    countryField->setObjectName(QStringLiteral("shop_official_country"));
    m_column->addWidget(countryField);

    AppSelectFieldArgs<QString> tz;
    // The choices depend on the draft's zone and the device's zone, so they are worked out anew on
    // each redraw.
    for (const ShopTzOption& o : shopTzOptions(draft.tz, c->deviceTz())) {
        AppSelectOption<QString> option{o.value, o.label};
        if (!o.hint.isEmpty()) option.subtitle = o.hint;
        tz.options.push_back(option);
    }
    // With no zone in the draft the value stays unset, rather than selecting an option with an
    // empty value.
    if (!draft.tz.isEmpty()) tz.value = draft.tz;
    tz.label = zk::tr(QStringLiteral("shopm_tz"));
    tz.icon = AppIcon::history;
    tz.searchHint = zk::tr(QStringLiteral("shopm_tz_search"));
    tz.key = QStringLiteral("shop_official_tz");
    tz.keyPrefix = QStringLiteral("shop_official_tz_");
    if (const QString e = c->tzError(); !e.isEmpty()) tz.errorText = e;
    tz.onChanged = [c](const QString& zone) { c->setTz(zone); };
    m_column->addWidget(new AppSelectField<QString>(std::move(tz), host));

    ShopCategoryListArgs cats;
    cats.categories = draft.categories;
    cats.keyPrefix = QStringLiteral("shop_official_cat");
    cats.onRemove = [c](const QString& id) { c->removeCategory(id); };
    // Without onAdd the list has no way to add: at kCategoriesMax categories the handler is left
    // out, and it returns on the redraw after one is removed.
    if (draft.categories.size() < ShopOfficialDraft::kCategoriesMax) cats.onAdd = [c] { c->launch(c->addCategory()); };
    cats.categoryName = c->categoryName();
    m_column->addWidget(new ShopCategoryList(std::move(cats), host));

    m_column->addWidget(shopFormSwitchRow(QStringLiteral("shop_official_online"),
                                          zk::tr(QStringLiteral("shopm_mode_online")), draft.online,
                                          [c](bool on) { c->setOnline(on); }));
    m_column->addWidget(shopFormSwitchRow(QStringLiteral("shop_official_offline"),
                                          zk::tr(QStringLiteral("shopm_mode_offline")), draft.offline,
                                          [c](bool on) { c->setOffline(on); }));
    // The place field exists only while offline selling is on. Switching it off removes the field
    // at the next redraw; the place in the draft is not touched here.
    if (draft.offline) {
        ShopLocationFieldArgs place;
        place.label = zk::tr(QStringLiteral("shopm_place"));
        place.place = draft.place;
        if (const QString e = c->placeError(); !e.isEmpty()) place.errorText = e;
        place.onChanged = [c](const ShopPlace& p) { c->setPlace(p); };
        place.key = QStringLiteral("shop_official_place");
        m_column->addWidget(shopLocationField(std::move(place)));
    }
    if (c->fieldsMissing()) m_column->addWidget(d::error(zk::tr(QStringLiteral("shopm_err_official_fields")),
                                                         QStringLiteral("shop_official_fields_err")));
    if (c->modesMissing())
        m_column->addWidget(d::error(zk::tr(QStringLiteral("shopm_err_modes")), QStringLiteral("shop_official_modes_err")));
    // The store may exist as typed: the inputs stay to be read, not changed.
    if (unknown) {
        // Must run after the last widget has been added, since it reaches just what is in the
        // column by now: a field added below this loop would stay editable. Layout items without a
        // widget are skipped.
        for (int i = 0; i < m_column->count(); ++i)
            if (QWidget* w = m_column->itemAt(i)->widget(); w && w != unknown) w->setEnabled(false);
    }
    // Repeats the condition of the busy() handler, because the outcome can also reach the sheet
    // through shown() without busy() changing.
    m_ok->setEnabled(!c->busy().get() && !c->outcomeUnknown());
}

}  // namespace zk
