/*
 * Builds two staff pages for the bank catalogue: a list that can be filtered by country, and a
 * form that edits one bank. Both views hold a reference to a controller, pass user actions to it
 * and redraw when its observable values change, so the controller must outlive them. The list
 * builds a fresh body on each change and swaps it into the scroll area. The form builds its
 * widgets once in the constructor, then updates them in place through refresh(), with
 * refreshLogo() replacing only the preview; this leaves the text fields and their cursor alone
 * while staff type.
 */
#include "features/staff/balance_admin/ui/bank_catalogue_views.h"

#include "core/translator.h"
#include "features/staff/balance_admin/bank_catalogue_controller.h"
#include "features/staff/balance_admin/ui/admin_view_frame.h"
#include "widgets/country_picker.h"
#include "widgets/text_controller.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_bank_logo.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace bank_catalogue_views_detail {

using admin_frame::label;

QLabel* text(const QString& s, const QString& key, double points, QWidget* parent, const QString& role = {}) {
    return label(s, key, points, parent, role);
}

QLabel* heading(const QString& s, QWidget* parent) { return admin_frame::heading(s, QString(), parent); }

// Left and right margins are zero because the rows bring their own: BankTile sets 16 and 12, and
// the boxes of the edit form set 12 on both sides.
QWidget* cardOf(const QList<QWidget*>& rows, const QString& key, QWidget* parent) {
    return admin_frame::card(rows, key, parent, 16, QMargins(0, 4, 0, 4));
}

QScrollArea* scrollArea(const QString& key) { return admin_frame::scroller(key); }

// One catalogue row; a tap opens its edit page.
class BankTile : public QWidget {
public:
    // The bank is only read while the row is built; the row stores just the callback. Object names
    // end in the bank's id, which tells the rows apart when a widget is looked up by name.
    BankTile(const AdminBank& bank, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("bal_bank_") + bank.bankid);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 12, 10);
        row->setSpacing(12);
        AppBankLogoArgs logo;
        logo.logoUrl = bank.logo;
        logo.name = bank.name;
        logo.altName = bank.nameEn;
        logo.size = 36;
        logo.key = QStringLiteral("bal_bank_logo_") + bank.bankid;
        row->addWidget(new AppBankLogo(logo, this), 0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(8);
        QLabel* name = text(bank.name, QString(), 15, this);
        // The name stays on one line and takes the spare width through its stretch of 1, which
        // pushes the badge to the right edge.
        name->setWordWrap(false);
        titleRow->addWidget(name, 1);
        auto* badge = new AppBadge(zk::tr(bank.enabled() ? QStringLiteral("bal_admin_on") : QStringLiteral("bal_admin_off")),
                                   bank.enabled() ? BadgeTone::success : BadgeTone::neutral, std::nullopt, this);
        badge->setObjectName(QStringLiteral("bal_bank_badge_") + bank.bankid);
        titleRow->addWidget(badge);
        col->addLayout(titleRow);
        const QStringList lines = adminBankSubtitle(bank);
        for (int i = 0; i < lines.size(); ++i) {
            // adminBankSubtitle() gives one or two lines, and the details line is the last. With
            // two lines, index 0 is the English name and gets its own key; with one line, index 0
            // is the details, so the size has to be tested as well.
            const bool en = lines.size() == 2 && i == 0;
            col->addWidget(text(lines[i], en ? QStringLiteral("bal_bank_en_") + bank.bankid : QString(), 12, this,
                                QStringLiteral("secondary")));
        }
        row->addLayout(col, 1);
        auto* chevron = new QLabel(this);
        chevron->setPixmap(AppIcons::themed(AppIcon::chevronRight).pixmap(20, 20));
        row->addWidget(chevron);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QWidget::mouseReleaseEvent(event);
        // Qt sends the release to the widget that took the press, even when the pointer has since
        // left it. The bounds test lets staff cancel a tap by dragging off the row before letting
        // go.
        if (m_onTap && rect().contains(event->position().toPoint())) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace bank_catalogue_views_detail

// Gives the optional English name first, then one line of details. For the name "Example Bank"
// with the English name " EXAMPLE BANK ", trimming and the caseless compare find them equal, so
// only the details line comes back.
QStringList adminBankSubtitle(const AdminBank& bank) {
    QStringList out;
    const QString en = bank.nameEn.trimmed();
    if (!en.isEmpty() && en.compare(bank.name.trimmed(), Qt::CaseInsensitive) != 0) out << en;
    QStringList parts;
    // An empty code is left out altogether, so the joined line does not start with a separator.
    if (!bank.code.isEmpty()) parts << bank.code;
    const std::optional<CountryLang> country = countryByCode(bank.country);
    // A country code that the lookup does not know is shown as it stands. With code "ABC", unknown
    // country "ZZ" and order 3, the line reads "ABC · ZZ · " followed by the translated order text
    // for 3.
    parts << (country ? countryName(*country) : bank.country);
    parts << zk::tr(QStringLiteral("bal_admin_bank_seq_n"), {{QStringLiteral("n"), QString::number(bank.seq)}});
    out << parts.join(QStringLiteral(" · "));
    return out;
}

BankListView::BankListView(BankListController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    namespace d = bank_catalogue_views_detail;
    setObjectName(QStringLiteral("bal_bank_view"));
    // The callbacks below copy this pointer, so running them needs a living controller but nothing
    // from the constructor's own scope.
    BankListController* c = &controller;
    AppbarArgs bar;
    // The bar is given addresses, not values, for its title and its actions. The title belongs to
    // the controller and the actions are a member of the view, so neither ends with this
    // constructor as a local would.
    bar.title = &controller.title();
    bar.backAction = [c] { c->leave(); };
    m_actions.set({ActionItem(AppIcons::themed(AppIcon::plus), [c] { c->open(std::nullopt); },
                              zk::tr(QStringLiteral("bal_admin_bank_add")))});
    bar.actions = &m_actions;
    QVBoxLayout* col = admin_frame::page(this, &controller, std::move(bar));
    m_scroll = d::scrollArea(QStringLiteral("bal_bank_scroll"));
    col->addWidget(m_scroll, 1);
    new PullRefresh(m_scroll, [c] { return c->load(); });
    // The parameter is generic because the four observables carry different value types. The value
    // itself is ignored, since rebuild() reads the current state from the controller.
    auto again = [this](const auto&) { rebuild(); };
    controller.loading().changes(this, again);
    controller.errorText().changes(this, again);
    controller.rows().changes(this, again);
    controller.country().changes(this, again);
    // The first body is drawn here without waiting for one of the values to change.
    rebuild();
}

BankListView::~BankListView() = default;

// Fills a new, detached body and puts it into the scroll area as the last step. The widgets in it
// are replaced with each rebuild, so nothing outside should keep pointers to them; what has to
// last, such as the chosen country, is read back from the controller.
void BankListView::rebuild() {
    namespace d = bank_catalogue_views_detail;
    BankListController* c = &m_controller;
    const admin_frame::Body body = admin_frame::body(0);
    auto* content = body.content;
    auto* col = body.column;
    // Loading and error count only while there are no rows. With 20 rows present and a failed
    // reload, the helper is given false and no error; with 0 rows it is given the real state,
    // along with reload() as its callback. A true result ends the rebuild before the filter and
    // list are made.
    const QList<AdminBank>& rows = c->rows().get();
    // Rows once shown stay while they reload or a reload fails.
    if (admin_frame::centredState(m_scroll, body, QStringLiteral("bal_bank"), rows.isEmpty() && c->loading().get(),
                                  rows.isEmpty() ? c->errorText().get() : std::nullopt, [c] { c->reload(); }))
        return;
    AppCountryFieldArgs filter;
    filter.value = c->country().get();
    filter.label = zk::tr(QStringLiteral("bal_admin_country_filter"));
    filter.onChanged = [c](const QString& code) { c->filter(code); };
    auto* field = new AppCountryField(filter, content);
    field->setObjectName(QStringLiteral("bal_bank_country"));
    col->addWidget(field);
    // An empty country stands for no filter, so the button that clears it is offered only when one
    // is set. It sends an empty string through the same filter() call as the field.
    if (!c->country().get().isEmpty()) {
        auto* all = new QPushButton(zk::tr(QStringLiteral("bal_admin_country_all")), content);
        all->setObjectName(QStringLiteral("bal_bank_country_all"));
        all->setProperty("variant", QStringLiteral("text"));
        QObject::connect(all, &QPushButton::clicked, all, [c] { c->filter(QString()); });
        col->addWidget(all, 0, Qt::AlignLeft);
    }
    col->addSpacing(16);
    // The filter has already been added above, so it stays within reach when the chosen country
    // has no banks.
    if (rows.isEmpty()) {
        col->addWidget(admin_frame::empty(AppIcon::accountBalance, zk::tr(QStringLiteral("bal_admin_banks_empty")),
                                          QStringLiteral("bal_bank_empty"), content));
    } else {
        // Each tile's callback captures its own copy of the bank, so a later tap does not depend
        // on the controller's list still holding that entry.
        QList<QWidget*> tiles;
        for (const AdminBank& bank : rows)
            tiles << new d::BankTile(bank, [c, bank] { c->open(bank); }, content);
        col->addWidget(d::cardOf(tiles, QStringLiteral("bal_bank_list"), content));
    }
    // The stretch takes up the spare height, which keeps a short list at the top.
    col->addStretch(1);
    replaceScrollContent(m_scroll, content);
}

BankEditView::BankEditView(BankEditController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    namespace d = bank_catalogue_views_detail;
    setObjectName(QStringLiteral("bal_bank_edit_view"));
    BankEditController* c = &controller;
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = [c] { c->leave(); };
    QVBoxLayout* outer = admin_frame::page(this, &controller, std::move(bar));
    QScrollArea* scroll = d::scrollArea(QStringLiteral("bal_bank_edit_scroll"));
    outer->addWidget(scroll, 1);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(8);

    // Info
    col->addWidget(d::heading(zk::tr(QStringLiteral("bal_admin_bank_info")), content));
    auto* info = new QWidget;
    auto* f = new QVBoxLayout(info);
    f->setContentsMargins(12, 8, 12, 8);
    f->setSpacing(6);
    AppCountryFieldArgs country;
    country.value = c->country().get();
    country.label = zk::tr(QStringLiteral("bal_admin_bank_country"));
    country.onChanged = [c](const QString& code) { c->setCountry(code); };
    m_country = new AppCountryField(country, info);
    m_country->setObjectName(QStringLiteral("bal_bank_country_field"));
    f->addWidget(m_country);
    // The country field has a separate label for its error, while the text fields show theirs
    // through setErrorText(). The label starts hidden so that it takes no room until refresh() has
    // a message for it.
    QLabel* countryError = d::text(QString(), QStringLiteral("bal_bank_country_error"), 12, info, QStringLiteral("danger"));
    countryError->setVisible(false);
    m_countryError = countryError;
    f->addWidget(countryError);
    // Adds one labelled text field to the info box, fills it with the controller's value and
    // appends it to m_fields. The order of the calls matters: refresh() matches fields to errors
    // by position, as name, English name, code, then order number.
    auto field = [&](const char* label, AppIcon icon, const QString& key, const QString& initial, int max,
                     QList<TextInputFormatter> formatters, std::function<void(const QString&)> onChange,
                     bool cutAtMax = true, const char* helper = nullptr) {
        AppTextFieldArgs a;
        a.label = zk::tr(QString::fromLatin1(label));
        a.icon = AppIcons::themed(icon);
        a.maxLength = max;
        a.enforceMaxLength = cutAtMax;
        a.inputFormatters = std::move(formatters);
        a.fieldKey = key;
        if (helper) a.helperText = zk::tr(QString::fromLatin1(helper));
        a.onChanged = std::move(onChange);
        auto* w = new AppTextField(std::move(a), info);
        w->setObjectName(key);
        w->controller().setText(initial);
        f->addWidget(w);
        m_fields << w;
        return w;
    };
    field("bal_admin_bank_name", AppIcon::accountBalance, QStringLiteral("bal_bank_name"), c->name().get(), 128, {},
          [c](const QString& t) { c->setName(t); });
    field("bal_admin_bank_name_en", AppIcon::translate, QStringLiteral("bal_bank_name_en"), c->nameEn().get(), 128, {},
          [c](const QString& t) { c->setNameEn(t); });
    AppTextField* code = field("bal_admin_bank_code", AppIcon::listAlt, QStringLiteral("bal_bank_code"), c->code().get(), 11,
                               {BankEditController::codeFormatter()}, [c](const QString& t) { c->setCode(t); }, true,
                               "bal_admin_bank_code_tip");
    // Hints only advise an on-screen keyboard and do not bind a hardware one or a paste, so the
    // formatter passed above is what acts on the text itself.
    code->input()->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // Kept as typed, past its counter too: the order check refuses "1,5" or an eleventh digit.
    AppTextField* seq = field("bal_admin_bank_seq", AppIcon::filter, QStringLiteral("bal_bank_seq"), c->seq().get(), 10, {},
                              [c](const QString& t) { c->setSeq(t); }, false);
    // This too is only a hint: text such as "1,5" can still be typed or pasted, and it reaches
    // setSeq() unchanged.
    seq->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    col->addWidget(d::cardOf({info}, QStringLiteral("bal_bank_info"), content));

    // Logo
    col->addWidget(d::heading(zk::tr(QStringLiteral("bal_admin_bank_logo")), content));
    m_logoBox = new QWidget;
    auto* lcol = new QVBoxLayout(m_logoBox);
    lcol->setContentsMargins(12, 12, 12, 12);
    lcol->setSpacing(8);
    auto* lrow = new QHBoxLayout;
    lrow->setSpacing(12);
    // The slot has the same 56 by 56 size as the preview, so the row does not shift while
    // refreshLogo() swaps the logo. Its layout is made here because refreshLogo() adds the new
    // preview through slot->layout().
    m_previewSlot = new QWidget(m_logoBox);
    m_previewSlot->setFixedSize(56, 56);
    auto* slotBox = new QVBoxLayout(m_previewSlot);
    slotBox->setContentsMargins(0, 0, 0, 0);
    lrow->addWidget(m_previewSlot);
    auto* statusCol = new QVBoxLayout;
    m_logoStatus = d::text(QString(), QStringLiteral("bal_bank_logo_status"), 14, m_logoBox);
    statusCol->addWidget(m_logoStatus);
    statusCol->addWidget(d::text(zk::tr(QStringLiteral("bal_admin_bank_logo_hint")), QStringLiteral("bal_bank_logo_hint"),
                                 12, m_logoBox, QStringLiteral("secondary")));
    lrow->addLayout(statusCol, 1);
    lcol->addLayout(lrow);
    auto* buttons = new QHBoxLayout;
    // Created without text: refresh() sets it to upload or replace, depending on whether there is
    // a logo.
    m_pick = new QPushButton(m_logoBox);
    m_pick->setObjectName(QStringLiteral("bal_bank_logo_pick"));
    m_pick->setProperty("variant", QStringLiteral("outlined"));
    QObject::connect(m_pick, &QPushButton::clicked, m_pick, [c] { c->pickLogo(); });
    buttons->addWidget(m_pick);
    m_pickSpin = new AppInlineSpinner({}, m_logoBox);
    m_pickSpin->setObjectName(QStringLiteral("bal_bank_logo_busy"));
    buttons->addWidget(m_pickSpin);
    m_clear = new QPushButton(zk::tr(QStringLiteral("bal_admin_bank_logo_clear")), m_logoBox);
    m_clear->setObjectName(QStringLiteral("bal_bank_logo_clear"));
    m_clear->setProperty("variant", QStringLiteral("text"));
    QObject::connect(m_clear, &QPushButton::clicked, m_clear, [c] { c->clearLogo(); });
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    lcol->addLayout(buttons);
    col->addWidget(d::cardOf({m_logoBox}, QStringLiteral("bal_bank_logo_card"), content));

    // Enabled state, for a bank that exists
    if (!c->creating()) {
        // This section is skipped for a new bank. refresh() therefore tests m_switch before it
        // touches the switch or its spinner, and other code that uses them has to do the same.
        col->addWidget(d::heading(zk::tr(QStringLiteral("bal_admin_bank_state")), content));
        auto* stateBox = new QWidget;
        auto* srow = new QHBoxLayout(stateBox);
        srow->setContentsMargins(12, 10, 12, 10);
        auto* scol = new QVBoxLayout;
        scol->addWidget(d::text(zk::tr(QStringLiteral("bal_admin_bank_enabled")), QString(), 14, stateBox));
        scol->addWidget(d::text(zk::tr(QStringLiteral("bal_admin_bank_enabled_desc")), QString(), 12, stateBox,
                                QStringLiteral("secondary")));
        srow->addLayout(scol, 1);
        m_switch = new AppSwitch(c->on().get(), stateBox);
        m_switch->setObjectName(QStringLiteral("bal_bank_state"));
        m_switch->setAccessibleName(zk::tr(QStringLiteral("bal_admin_bank_enabled")));
        QObject::connect(m_switch, &AppSwitch::clicked, m_switch, [this, c](bool wanted) {
            // The switch shows the server's state; the controller moves it.
            const QSignalBlocker block(m_switch);
            // Undoes the click's own move before asking for the change. If on() is true and staff
            // click, wanted is false: the switch goes back to true, toggle(false) runs, and the
            // switch moves only when refresh() reads a new on(). A request that leaves on()
            // unchanged leaves the switch right as well.
            m_switch->setChecked(c->on().get());
            c->toggle(wanted);
        });
        srow->addWidget(m_switch);
        m_switchSpin = new AppInlineSpinner({}, stateBox);
        m_switchSpin->setObjectName(QStringLiteral("bal_bank_state_busy"));
        srow->addWidget(m_switchSpin);
        col->addWidget(d::cardOf({stateBox}, QStringLiteral("bal_bank_state_card"), content));
    }

    auto* saveRow = new QHBoxLayout;
    m_save = new QPushButton(zk::tr(QStringLiteral("save")), content);
    m_save->setObjectName(QStringLiteral("bal_bank_save"));
    m_save->setProperty("variant", QStringLiteral("filled"));
    m_save->setMinimumHeight(46);
    QObject::connect(m_save, &QPushButton::clicked, m_save, [c] { c->save(); });
    saveRow->addWidget(m_save, 1);
    m_saveSpin = new AppInlineSpinner({}, content);
    m_saveSpin->setObjectName(QStringLiteral("bal_bank_saving"));
    saveRow->addWidget(m_saveSpin);
    col->addSpacing(8);
    col->addLayout(saveRow);
    col->addStretch(1);
    // The scroll area takes ownership of the content, which was made without a parent. Qt needs
    // the content's layout to be set before this call, or the content would not be shown.
    scroll->setWidget(content);

    // The subscriptions come after all widgets are built, because refresh() uses the pick, clear
    // and save buttons without testing for null. Moving them up would let an early change reach
    // widgets that do not exist yet.
    auto again = [this](const auto&) { refresh(); };
    controller.tried().changes(this, again);
    controller.saving().changes(this, again);
    controller.switching().changes(this, again);
    controller.logoBusy().changes(this, again);
    controller.country().changes(this, again);
    controller.name().changes(this, again);
    controller.nameEn().changes(this, again);
    controller.code().changes(this, again);
    controller.seq().changes(this, again);
    controller.on().changes(this, again);
    // These two values change the picture, so they take the longer path: refreshLogo() swaps the
    // preview and then calls refresh() for the status text and buttons.
    controller.newLogo().changes(this, [this](const auto&) { refreshLogo(); });
    controller.pickedBytes().changes(this, [this](const auto&) { refreshLogo(); });
    refreshLogo();
    refresh();
}

BankEditView::~BankEditView() = default;

void BankEditView::refreshLogo() {
    BankEditController* c = &m_controller;
    QWidget* slot = m_previewSlot;
    if (m_preview) {
        // Deleted at once, not later, so the slot's layout holds a single preview when the new one
        // is added.
        delete m_preview;
        m_preview = nullptr;
    }
    // The picture comes from the stored address, the picked bytes or neither. An unchanged logo
    // uses the bank's address, provided there is a bank; a new pick passes its bytes; when
    // newLogo() is set without bytes, only the two names are passed on.
    AppBankLogoArgs logo;
    // Once changed, the old address no longer shows.
    if (!c->newLogo().get() && c->bank()) logo.logoUrl = c->bank()->logo;
    logo.name = c->name().get().trimmed();
    logo.altName = c->nameEn().get().trimmed();
    logo.size = 56;
    if (!c->pickedBytes().get().isEmpty()) logo.bytes = c->pickedBytes().get();
    logo.key = QStringLiteral("bal_bank_logo_preview");
    m_preview = new AppBankLogo(logo, slot);
    slot->layout()->addWidget(m_preview);
    refresh();
}

// Copies the controller's state onto the existing widgets and keeps none of its own, so it can be
// called after any change. Two locks apply: saving() disables the text fields, country and switch,
// while busy() disables the logo buttons and save.
void BankEditView::refresh() {
    BankEditController* c = &m_controller;
    const bool saving = c->saving().get();
    const bool busy = c->busy();
    // A missing message clears and hides the label, so an old error does not linger. A widget that
    // is not a QLabel, or a null pointer, is passed over.
    auto show = [](QWidget* w, const std::optional<QString>& t) {
        auto* l = qobject_cast<QLabel*>(w);
        if (!l) return;
        l->setText(t.value_or(QString()));
        l->setVisible(t.has_value());
    };
    show(m_countryError, c->countryError());
    // The order must follow the field() calls in the constructor: index 2, for example, pairs the
    // code field with codeError(). A fifth field would need an entry here and a higher bound in
    // the loop, or it would get no error text and stay enabled during a save.
    const std::optional<QString> errors[] = {c->nameError(), c->nameEnError(), c->codeError(), c->seqError()};
    for (int i = 0; i < m_fields.size() && i < 4; ++i) {
        m_fields[i]->setErrorText(errors[i].value_or(QString()));
        m_fields[i]->setEnabled(!saving);
    }
    m_country->setEnabled(!saving);
    if (auto* status = qobject_cast<QLabel*>(m_logoStatus)) {
        // Picked bytes are tested first, so a picture chosen just now reads as new even when
        // hasLogo() is also true.
        const char* key = !c->pickedBytes().get().isEmpty() ? "bal_admin_bank_logo_new"
                          : c->hasLogo()                    ? "bal_admin_bank_logo_set"
                                                            : "bal_admin_bank_logo_unset";
        status->setText(zk::tr(QString::fromLatin1(key)));
    }
    m_pick->setText(zk::tr(c->hasLogo() ? QStringLiteral("bal_admin_bank_logo_replace")
                                        : QStringLiteral("bal_admin_bank_logo_upload")));
    m_pick->setEnabled(!busy);
    m_pickSpin->setVisible(c->logoBusy().get());
    m_clear->setVisible(c->hasLogo());
    m_clear->setEnabled(!busy);
    if (m_switch) {
        // Signals are blocked because here the code moves the switch, not the user, and listeners
        // should not take it for a change made by hand.
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(c->on().get());
        m_switch->setEnabled(!saving);
        // The switch and its spinner test the same flag in opposite ways, so one of them shows and
        // the other is hidden.
        m_switch->setVisible(!c->switching().get());
        m_switchSpin->setVisible(c->switching().get());
    }
    m_save->setEnabled(!busy);
    m_saveSpin->setVisible(saving);
}

}  // namespace zk
