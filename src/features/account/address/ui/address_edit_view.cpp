/*
 * Builds the address form once and from then on only pushes the controller's state into it. User
 * input goes out through callbacks to touch and the setters, and sync brings errors, visibility
 * and picked values back. The text inputs share their TextController with the controller, so sync
 * sets no text in them. The build order counts, as sync uses the widgets that the constructor and
 * buildForm create. The callbacks hold the controller by bare pointer, so it must live as long as
 * the page can call them.
 */
#include "features/account/address/ui/address_edit_view.h"

#include "core/translator.h"
#include "features/account/address/address_edit_controller.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_location_field.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/user_name_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace address_edit_view_detail {

// The input edits the controller's own TextController, so typed text needs no copying back; the
// callback only names the page field that changed. Lengths count code points, so a character
// stored as two UTF-16 units uses up one of the limit, not two.
AppTextField* input(AddressEditController* c, TextController& text, const char* label, int limit, const char* field,
                    const char* key, int lines = 1) {
    AppTextFieldArgs a;
    a.controller = &text;
    a.label = zk::tr(QString::fromLatin1(label));
    a.maxLength = limit;
    a.lengthUnit = TextUnit::codePoints;
    a.maxLines = lines;
    if (lines > 1) a.minLines = lines;
    a.fieldKey = QString::fromLatin1(key);
    const QString f = QString::fromLatin1(field);
    a.onChanged = [c, f](const QString&) { c->touch(f); };
    return new AppTextField(std::move(a));
}

// Called when the form is built and again on each sync, so value, enabled and error come from the
// state of that moment. A pick goes to setCountry and returns through the next sync.
AppCountryFieldArgs countryArgs(AddressEditController* c) {
    AppCountryFieldArgs a;
    a.value = c->state().get().country;
    a.onChanged = [c](const QString& code) { c->setCountry(code); };
    a.label = zk::tr(QStringLiteral("loc_country"));
    a.enabled = !c->state().get().saving;
    a.errorText = c->error(QStringLiteral("country"));
    a.errorKey = QStringLiteral("addr_err_country");
    return a;
}

// The root depends on the country, so these arguments must be built anew after the country
// changes. sync passes them on only while the country has a region tree; the first set, made in
// buildForm, may carry an empty root.
AppDictFieldArgs regionArgs(AddressEditController* c) {
    AppDictFieldArgs a;
    a.dictName = QStringLiteral("shop_region");
    a.root = c->regionRoot();
    a.value = c->state().get().region1Id;
    a.onChanged = [c](const QString& id) { c->setRegion1Id(id); };
    a.label = zk::tr(QStringLiteral("loc_region1"));
    a.enabled = !c->state().get().saving;
    a.errorText = c->error(QStringLiteral("region1"));
    a.errorKey = QStringLiteral("addr_err_region1");
    a.key = QStringLiteral("addr_f_region1_pick");
    return a;
}

AppLocationFieldArgs locationArgs(AddressEditController* c, const LocationRegions* regions) {
    AppLocationFieldArgs a;
    a.value = c->locationValue();
    a.onChanged = [c](const LocationValue& v) { c->takeLocation(v); };
    a.label = zk::tr(QStringLiteral("addr_locate"));
    a.errorText = c->error(QStringLiteral("loc"));
    a.errorKey = QStringLiteral("addr_err_loc");
    a.enabled = !c->state().get().saving;
    a.regions = regions;
    return a;
}

AppSelectFieldArgs<int> tagArgs(AddressEditController* c) {
    AppSelectFieldArgs<int> a;
    for (int code : AddressTag::codes()) {
        a.options.push_back(AppSelectOption<int>{code, AddressTag::label(code), std::nullopt, {}, {}});
    }
    a.value = c->state().get().tag;
    a.onChanged = [c](const int& tag) { c->setTag(tag); };
    a.label = zk::tr(QStringLiteral("addr_tag"));
    a.enabled = !c->state().get().saving;
    a.keyPrefix = QStringLiteral("addr-tag-");
    a.key = QStringLiteral("addr_f_tag");
    return a;
}

void showError(AppTextField* field, const std::optional<QString>& error) { field->setErrorText(error.value_or(QString())); }

}  // namespace address_edit_view_detail

AddressEditView::AddressEditView(AddressEditController& controller, const LocationRegions* regions, TimeSource time,
                                 QWidget* parent)
    : QWidget(parent), m_controller(controller), m_regions(regions), m_time(std::move(time)) {
    setObjectName(QStringLiteral("address_edit_view"));
    controller.followLanguage();  // the texts it keeps, in the language the page is built in
    setAutoFillBackground(true);
    AddressEditController* c = &controller;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar gets the title by pointer, so it is made on the heap and deleted when the bar
    // reports its destruction, not when this constructor returns.
    auto* title = new Rx<QString>(zk::tr(controller.titleKey()));
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = [c] { c->leave(); };
    auto* appbar = new AppbarWidget(std::move(bar), this);
    connect(appbar, &QObject::destroyed, [title] { delete title; });
    col->addWidget(appbar);
    // Escape and the back keys ask too while there are changes.
    new AppBackGuard(this, [c] { return c->holdsBack(); }, [c] { c->leave(); });

    AppLogoBusyArgs busy;
    busy.caption = zk::tr(QStringLiteral("loading"));
    busy.time = m_time;
    m_busy = new AppLogoBusy(std::move(busy), this);
    col->addWidget(m_busy, 1, Qt::AlignCenter);
    AppErrorStateArgs err;
    err.onRetry = [c] { c->reload(); };
    err.retryKey = QStringLiteral("addr_edit_retry");
    auto* error = new AppErrorState(std::move(err), this);
    m_error = error;
    m_errorText = error->messageLabel();
    col->addWidget(m_error, 1);
    m_form = buildForm();
    col->addWidget(m_form, 1);
    controller.state().changes(this, [this](const AddressEditState&) { sync(); });
    // The dialing code is held by the phone controller, not by AddressEditState, so a change of it
    // needs its own subscription to have the errors read again.
    controller.phoneCtl().telCode().changes(this, [this](const QString&) { sync(); });
    sync();
}

// Creates the region picker, the typed region 1 input and the custom tag's text whatever the
// country or tag is; sync hides what does not apply. The fields are made without a parent, and the
// cards and the body take them in at the end.
QWidget* AddressEditView::buildForm() {
    namespace d = address_edit_view_detail;
    AddressEditController* c = &m_controller;
    m_name = d::input(c, c->name(), "addr_name", 32, "name", "addr_f_name");
    UserNameWidgetArgs phone;
    phone.fieldKey = QStringLiteral("addr_f_phone");
    phone.errorKey = QStringLiteral("addr_err_phone");
    // The phone widget's own check is off: the error shown is the one the controller gives in
    // sync, so it comes and goes with those of the other fields.
    phone.selfValidate = false;
    phone.width = std::nullopt;
    phone.padding = {};
    phone.maxLength = 18;
    phone.onChanged = [c](const QString&) { c->touch(QStringLiteral("phone")); };
    m_phone = new UserNameWidget(c->phoneCtl(), std::move(phone));

    m_location = new AppLocationField(d::locationArgs(c, m_regions));
    m_location->setObjectName(QStringLiteral("addr_f_loc"));
    m_coordClear = new QPushButton(zk::tr(QStringLiteral("addr_coord_clear")));
    m_coordClear->setObjectName(QStringLiteral("addr_coord_clear"));
    m_coordClear->setProperty("variant", QStringLiteral("text"));
    connect(m_coordClear, &QPushButton::clicked, m_coordClear, [c] { c->clearCoordinates(); });
    m_country = new AppCountryField(d::countryArgs(c));
    m_country->setObjectName(QStringLiteral("addr_f_country"));
    m_regionPick = new AppDictField(d::regionArgs(c));
    m_region1 = d::input(c, c->region1(), "loc_region1", 64, "region1", "addr_f_region1");
    m_region2 = d::input(c, c->region2(), "loc_region2", 64, "region2", "addr_f_region2");
    m_region3 = d::input(c, c->region3(), "loc_region3", 64, "region3", "addr_f_region3");
    m_detail = d::input(c, c->detail(), "addr_detail", 200, "detail", "addr_f_detail", 3);
    m_postcode = d::input(c, c->postcode(), "loc_postcode", 16, "postcode", "addr_f_postcode");

    m_tag = new AppSelectField<int>(d::tagArgs(c));
    m_tagText = d::input(c, c->tagText(), "addr_tag_text", 16, "tag_text", "addr_f_tag_text");
    auto* defaultRow = new QWidget;
    auto* dr = new QHBoxLayout(defaultRow);
    dr->setContentsMargins(0, 8, 0, 8);
    auto* defaultLabel = new QLabel(zk::tr(QStringLiteral("addr_set_default")), defaultRow);
    defaultLabel->setTextFormat(Qt::PlainText);
    defaultLabel->setWordWrap(true);
    // Room for two lines: with a line spacing of 17 the cap is 36 pixels, 2 of them to spare.
    defaultLabel->setMaximumHeight(defaultLabel->fontMetrics().lineSpacing() * 2 + 2);
    dr->addWidget(defaultLabel, 1);
    m_default = new AppSwitch(false, defaultRow);
    m_default->setObjectName(QStringLiteral("addr_f_default"));
    connect(m_default, &QAbstractButton::toggled, m_default, [c](bool on) { c->setDefault(on); });
    dr->addWidget(m_default);

    m_save = new QPushButton(zk::tr(QStringLiteral("save")));
    m_save->setObjectName(QStringLiteral("addr_save"));
    m_save->setProperty("variant", QStringLiteral("filled"));
    m_save->setMinimumHeight(46);
    // The spinner lies inside the button; while saving, sync empties the button's text so the two
    // do not overlap.
    auto* saveRow = new QHBoxLayout(m_save);
    saveRow->setContentsMargins(0, 0, 0, 0);
    m_spinner = new AppInlineSpinner(m_time, m_save);
    saveRow->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_save, &QPushButton::clicked, m_save, [c] { c->save(); });

    auto* body = new AppFormBody({
        new AppFormSection(zk::tr(QStringLiteral("addr_group_contact")), true, true),
        new AppFormCard({m_name, m_phone}),
        new AppFormSection(zk::tr(QStringLiteral("addr_group_address"))),
        new AppFormCard({m_location, m_coordClear, m_country, m_regionPick, m_region1, m_region2, m_region3, m_detail,
                         m_postcode}),
        new AppFormSection(zk::tr(QStringLiteral("addr_group_other"))),
        new AppFormCard({m_tag, m_tagText, defaultRow}),
    });
    body->addChild(m_save);
    return body;
}

// Runs on each state or dialing-code change, so it sets everything outright instead of tracking
// what changed. Loading wins over an error, and an error over the form, so one of the three shows
// at a time.
void AddressEditView::sync() {
    namespace d = address_edit_view_detail;
    AddressEditController* c = &m_controller;
    const AddressEditState& s = c->state().get();
    m_busy->setVisible(s.loading);
    m_error->setVisible(!s.loading && s.loadError.has_value());
    if (s.loadError) m_errorText->setText(*s.loadError);
    m_form->setVisible(!s.loading && !s.loadError);
    const bool on = !s.saving;

    d::showError(m_name, c->error(QStringLiteral("name")));
    m_phone->field()->setErrorText(c->error(QStringLiteral("phone")).value_or(QString()));
    m_location->setArgs(d::locationArgs(c, m_regions));
    m_coordClear->setVisible(!s.lat.isEmpty() && !s.lon.isEmpty());
    m_country->setArgs(d::countryArgs(c));
    const bool picked = c->regionDict();
    // Either the picker or the typed input stands for region 1. Both answer to the same error, so
    // the typed input is given none while the picker shows.
    m_regionPick->setVisible(picked);
    if (picked) m_regionPick->setDictArgs(d::regionArgs(c));
    m_region1->setVisible(!picked);
    d::showError(m_region1, picked ? std::nullopt : c->error(QStringLiteral("region1")));
    d::showError(m_region2, c->error(QStringLiteral("region2")));
    d::showError(m_region3, c->error(QStringLiteral("region3")));
    d::showError(m_detail, c->error(QStringLiteral("detail")));
    d::showError(m_postcode, c->error(QStringLiteral("postcode")));
    m_tag->setArgs(d::tagArgs(c));
    m_tag->setErrorText(c->error(QStringLiteral("tag")), QStringLiteral("addr_err_tag_field"));
    m_tagText->setVisible(s.tag == AddressTag::custom);
    d::showError(m_tagText, c->error(QStringLiteral("tag_text")));
    {
        // setChecked emits toggled when the value differs, which would come back as setDefault as
        // if the user had flipped the switch. The blocker ends with this block, so real clicks
        // still get through.
        const QSignalBlocker quiet(m_default);
        m_default->setChecked(s.isDefault);
    }
    for (QWidget* w : QList<QWidget*>{m_name, m_phone, m_location, m_coordClear, m_country, m_regionPick, m_region1,
                                      m_region2, m_region3, m_detail, m_postcode, m_tag, m_tagText, m_default}) {
        w->setEnabled(on);
    }
    m_save->setEnabled(on);
    m_save->setText(s.saving ? QString() : zk::tr(QStringLiteral("save")));
    m_spinner->setVisible(s.saving);
    // A counter rather than a flag: a save refused twice for the same field goes from 1 to 2 and
    // scrolls again, while a keystroke in between leaves it at 1 and the page where it is. This
    // comes last because revealFirstError reads the visibility set above.
    if (s.refusals != m_refusalsShown) {
        m_refusalsShown = s.refusals;
        revealFirstError();
    }
}

void AddressEditView::revealFirstError() {
    AddressEditController* c = &m_controller;
    // Runs top to bottom and must follow the order of the cards in buildForm. Region 1 stands
    // twice, and whichever of its two fields is hidden is passed over. isHidden tells whether the
    // field itself was hidden, so the search works even before the page is on screen.
    const QList<QPair<QWidget*, const char*>> order{
        {m_name, "name"},          {m_phone, "phone"},       {m_location, "loc"},     {m_country, "country"},
        {m_regionPick, "region1"}, {m_region1, "region1"},   {m_region2, "region2"},  {m_region3, "region3"},
        {m_detail, "detail"},      {m_postcode, "postcode"}, {m_tag, "tag"},          {m_tagText, "tag_text"}};
    QWidget* first = nullptr;
    for (const auto& [field, name] : order)
        if (!field->isHidden() && c->error(QString::fromLatin1(name))) {
            first = field;
            break;
        }
    auto* body = qobject_cast<QScrollArea*>(m_form);
    if (!first || !body) return;
    // Once the error lines are laid out, the field comes into view with room above it.
    QPointer<QWidget> target = first;
    QPointer<QScrollArea> scroll = body;
    // With this as the context the queued call is dropped if the view goes first; the pointers
    // cover a field or scroll area deleted before its turn.
    QMetaObject::invokeMethod(
        this,
        [target, scroll] {
            if (target && scroll) scroll->ensureWidgetVisible(target, 0, 48);
        },
        Qt::QueuedConnection);
}

}  // namespace zk
