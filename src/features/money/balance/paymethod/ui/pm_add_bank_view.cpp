/*
 * Builds the form that adds a bank pay method and the full page on which its bank is picked. Both
 * views read their controller and make their widgets anew when its state changes; input goes back
 * through callbacks, so what the user has entered survives a rebuild. Rebuilds set off by a
 * widget's own handler are queued, so that handler returns before its widget is replaced. The
 * picker reports through one callback, which pickBalanceBank() turns into the result of a pushed
 * page. Card and code checks change the existing lines instead of rebuilding.
 */
#include "features/money/balance/paymethod/ui/pm_add_bank_view.h"
#include "features/money/balance/ui/balance_page_frame.h"

#include "core/controller/ui/form_scope.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_bank_logo.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wallet_no_copy.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace pm_add_bank_view_detail {

// Opening this pick field calls the given function, so the form and not the field decides which
// page appears.
class BankField : public AppPickField {
public:
    BankField(std::function<void()> onOpen, QWidget* parent)
        : AppPickField(AppPickFieldArgs{QStringLiteral("pm_bank_field"), zk::tr(QStringLiteral("balance_pm_bank")),
                                        AppIcon::accountBalance, QStringLiteral("pm_bank_value"), std::nullopt, {}},
                       parent),
          m_onOpen(std::move(onOpen)) {}

protected:
    void open() override {
        if (m_onOpen) m_onOpen();
    }

private:
    std::function<void()> m_onOpen;
};

QLabel* faint(const QString& text, const QString& key, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(key);
    l->setProperty("textRole", QStringLiteral("secondary"));
    l->setFont(KitTextScale::sized(l->font(), 12));
    return l;
}

}  // namespace pm_add_bank_view_detail

// The controller is a child of the page and goes with it. done gets nullopt for back and a value
// for a tapped row, the row for typing a bank by hand included.
PmBankPickerPage::PmBankPickerPage(QString country, BalanceApi api, QString chosenId, bool typedChosen,
                                   std::function<void(std::optional<BalanceBankPick>)> done, QWidget* parent)
    : QWidget(parent), m_controller(new PmBankPickerController(std::move(country), std::move(api), this)),
      m_chosenId(std::move(chosenId)), m_typedChosen(typedChosen), m_done(std::move(done)) {
    setObjectName(QStringLiteral("pm_bank_picker"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    m_title.set(zk::tr(QStringLiteral("balance_pm_bank_pick")));
    bar.title = &m_title;
    bar.backAction = [this] {
        if (m_done) m_done(std::nullopt);
    };
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    m_list = new QVBoxLayout(inner);
    m_list->setContentsMargins(16, 8, 16, 16);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    // The first build shows the state before loading. The subscriptions then come before reload(),
    // so a change it makes at once is not missed.
    rebuild();
    m_controller->banks().changes(this, [this](const std::optional<QList<BalanceBank>>&) { rebuild(); });
    m_controller->failed().changes(this, [this](bool) { rebuild(); });
    m_controller->reload();
}

PmBankPickerPage::~PmBankPickerPage() = default;

void PmBankPickerPage::rebuild() {
    namespace d = pm_add_bank_view_detail;
    clearLayoutLater(m_list);
    QWidget* owner = m_list->parentWidget();
    const bool failed = m_controller->failed().get();
    const std::optional<QList<BalanceBank>>& banks = m_controller->banks().get();
    // No value means the banks haven't arrived, which differs from an empty list, handled below. A
    // failure wins even when an earlier list is still there.
    if (failed || !banks) {
        addAppLoadState(m_list, {.failed = failed,
                                 .onRetry = [this] { m_controller->reload(); },
                                 .key = failed ? QStringLiteral("pm_banks_error") : QString(),
                                 .fill = false});
        return;
    }
    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("balance_pm_bank_search"));
    search.initialText = m_search;
    search.fieldKey = QStringLiteral("pm_bank_search");
    search.onChanged = [this](const QString& text) {
        m_search = text;
        // Rebuilding replaces the field that is calling, so it waits in the queue until this
        // handler has returned; with the page as context, the call is dropped if the page goes
        // first.
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    };
    auto* field = new AppSearchField(search, owner);
    m_list->addWidget(field);
    // The new field holds the old text but not the focus, so without this step the next letter
    // would miss it. end(false) puts the cursor behind the text with nothing selected, so that
    // letter is appended instead of replacing the text.
    if (!m_search.isEmpty()) QMetaObject::invokeMethod(field, [field] {
        if (auto* e = field->findChild<QLineEdit*>()) {
            e->setFocus();
            e->end(false);
        }
    }, Qt::QueuedConnection);
    // Tests the whole list, not the matches: a search that finds nothing shows no such line, only
    // the row for typing a bank.
    if (banks->isEmpty()) m_list->addWidget(d::faint(zk::tr(QStringLiteral("balance_pm_banks_empty")), QStringLiteral("pm_banks_empty"), owner));
    auto check = [owner] {
        auto* l = new QLabel(owner);
        l->setPixmap(AppIcons::pixmap(AppIcon::check, presentThemeColor().primary(), 20, owner->devicePixelRatioF()));
        return l;
    };
    for (const BalanceBank& b : *banks) {
        if (!b.matches(m_search)) continue;
        AppBankLogoArgs logo;
        logo.logoUrl = b.logo;
        logo.name = b.name;
        logo.altName = b.nameEn;
        logo.key = QStringLiteral("pm_bank_logo_") + b.bankid;
        AppRecordRowArgs row;
        row.leading = new AppBankLogo(logo);
        row.titleText = b.name;
        // The second name is shown only when it tells more: "Alpha Bank" and "ALPHA BANK " are
        // equal once trimmed and compared without case, so such a row gets no subtitle.
        const QString en = b.nameEn.trimmed();
        if (!en.isEmpty() && en.compare(b.name.trimmed(), Qt::CaseInsensitive) != 0) row.subtitleText = en;
        if (b.bankid == m_chosenId) row.trailing = check();
        row.chevron = false;
        // A copy, because b belongs to the controller's list, which a reload may replace while the
        // row is still there.
        const BalanceBankPick pick{b.bankid, b.name};
        row.onTap = [this, pick] {
            if (m_done) m_done(pick);
        };
        auto* r = new AppRecordRow(row, owner);
        r->setObjectName(QStringLiteral("pm_bank_") + b.bankid);
        m_list->addWidget(r);
    }
    // Stands outside the loop, so a search doesn't filter it away. Its empty pick is still a
    // value, which tells it apart from the nullopt of back.
    AppRecordRowArgs manual;
    auto* edit = new QLabel(owner);
    edit->setPixmap(AppIcons::pixmap(AppIcon::edit, presentThemeColor().onSurfaceFaint(), 24, owner->devicePixelRatioF()));
    manual.leading = edit;
    manual.titleText = zk::tr(QStringLiteral("balance_pm_bank_manual"));
    if (m_typedChosen) manual.trailing = check();
    manual.chevron = false;
    manual.onTap = [this] {
        if (m_done) m_done(BalanceBankPick{});
    };
    auto* m = new AppRecordRow(manual, owner);
    m->setObjectName(QStringLiteral("pm_bank_manual"));
    m_list->addWidget(m);
    m_list->addStretch(1);
}

QCoro::Task<std::optional<BalanceBankPick>> pickBalanceBank(QString country, BalanceApi api,
                                                            std::optional<BalanceBankPick> value) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask(std::optional<BalanceBankPick>());
    auto* page = new PmBankPickerPage(std::move(country), std::move(api), value ? value->bankid : QString(),
                                      value && value->typed(), [nav](std::optional<BalanceBankPick> pick) {
                                          // A pick travels as an any that holds a BalanceBankPick,
                                          // the very type asked of overlayAnswerAs below; back
                                          // sends an empty any.
                                          nav->pop(pick ? std::any(*pick) : std::any());
                                      });
    return overlayAnswerAs<BalanceBankPick>(nav->pushPlain(QStringLiteral("/balance_bank_pick"), {}, page, {}));
}

// The controller is kept by reference and used by the queued rebuilds, so it must outlive the
// view.
PmAddBankView::PmAddBankView(PmAddBankController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("pm_add_bank_view"));
    PmAddBankController* c = &controller;
    m_body = balanceFormFrame(this, c, &controller.title(), [c] { c->leave(); });

    // The form is built again when what it holds changes; checks made while
    // typing only change the lines under their fields.
    auto again = [this](const auto&) { later(); };
    controller.country().changes(this, again);
    controller.bank().changes(this, again);
    controller.currencies().changes(this, again);
    controller.tried().changes(this, again);
    controller.busy().changes(this, again);
    // The card and code fields are reached through QPointers, which turn null when the widgets of
    // an old form are deleted; m_code is also null until the form first shows the code field.
    controller.cardCheck().changes(this, [this](CardNoCheck) {
        if (m_card) m_card->setErrorText(m_controller.cardError());
        if (m_cardHint) {
            m_cardHint->setText(m_controller.cardHint());
            m_cardHint->setVisible(!m_controller.cardHint().isEmpty());
        }
    });
    auto codeLine = [this](const auto&) {
        if (m_code) m_code->setErrorText(m_controller.codeError());
    };
    controller.code().changes(this, codeLine);
    controller.serverCodeError().changes(this, codeLine);
    rebuild();
}

PmAddBankView::~PmAddBankView() = default;

// Queued because a change can come from a field's own onChanged: setCountry(), for one, is called
// by the country field that the rebuild replaces.
void PmAddBankView::later() {
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void PmAddBankView::rebuild() {
    namespace d = pm_add_bank_view_detail;
    PmAddBankController* c = &m_controller;
    // Keep the focused field's place: rebuild only what it shows.
    QWidget* focused = QApplication::focusWidget();
    const QString focusedName = focused && isAncestorOf(focused) ? focused->objectName() : QString();
    // The old form lives on until the event loop deletes it, so a handler still running in it
    // keeps its widget; the new one goes in at index 0, ahead of it.
    if (m_content) m_content->deleteLater();
    m_content = new QWidget;
    m_body->insertWidget(0, m_content);
    auto* form = new QVBoxLayout(m_content);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);
    const bool busy = c->busy();
    QList<QWidget*> rows;

    AppCountryFieldArgs country;
    country.label = zk::tr(QStringLiteral("balance_pm_country"));
    country.value = c->country();
    country.enabled = !busy;
    country.onChanged = [c](const QString& code) { c->setCountry(code); };
    auto* countryField = new AppCountryField(country);
    countryField->setObjectName(QStringLiteral("pm_country"));
    rows << countryField;

    auto* bank = new d::BankField([c] { c->pickBank(); }, nullptr);
    const std::optional<BalanceBankPick> chosen = c->bank();
    bank->setText(!chosen ? QString() : chosen->typed() ? zk::tr(QStringLiteral("balance_pm_bank_manual")) : chosen->name);
    // The picker lists banks for one country, so the field stays shut until a country is chosen,
    // and also while a submit is running.
    bank->setTappable(!c->country().get().isEmpty() && !busy);
    bank->setEnabled(!c->country().get().isEmpty() && !busy);
    // Messages about missing entries wait for tried(), so a fresh form shows none; the card and
    // code errors are taken from the controller without that condition.
    if (c->tried() && !chosen) bank->setErrorText(zk::tr(QStringLiteral("balance_pm_bank_required")));
    rows << bank;

    if (c->manual()) {
        AppTextFieldArgs name;
        // The text sits in the controller's own text controller, so a new field picks up what was
        // typed into the old one.
        name.controller = &c->bankName();
        name.label = zk::tr(QStringLiteral("balance_pm_bank_name"));
        name.maxLength = 128;
        name.enabled = !busy;
        name.fieldKey = QStringLiteral("pm_bank_name");
        name.onChanged = [c](const QString& t) { c->onBankNameChanged(t); };
        if (c->tried() && !c->nameOk()) name.errorText = zk::tr(QStringLiteral("balance_pm_bank_name_required"));
        rows << new AppTextField(name);

        AppTextFieldArgs code;
        code.controller = &c->bankCode();
        code.label = zk::tr(QStringLiteral("balance_pm_bank_code"));
        code.errorText = c->codeError();
        code.enabled = !busy;
        code.fieldKey = QStringLiteral("pm_bank_code");
        code.inputFormatters = {BankCodeFormatter()};
        code.onChanged = [c](const QString& t) { c->onBankCodeChanged(t); };
        m_code = new AppTextField(code);
        rows << m_code;
    }

    AppTextFieldArgs card;
    card.controller = &c->cardNo();
    card.label = zk::tr(QStringLiteral("balance_pm_card_no"));
    card.errorText = c->cardError();
    card.enabled = !busy;
    card.fieldKey = QStringLiteral("pm_card_no");
    card.inputFormatters = {CardNoFormatter()};
    card.onChanged = [c](const QString& t) { c->onCardChanged(t); };
    card.contextMenuBuilder = [](QWidget* input) { return walletPasteOnlyMenu(input); };
    auto* cardField = new AppTextField(card);
    m_card = cardField;
    // The input is new after each rebuild, so WalletNoCopy and the font have to be applied again
    // here. The style hint lets Qt fall back to a fixed-width font where no family is called
    // "monospace".
    if (QWidget* input = cardField->input()) {
        new WalletNoCopy(input);
        QFont mono = input->font();
        mono.setFamily(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        input->setFont(KitTextScale::sized(mono, 16));
    }
    rows << cardField;
    // The Luhn hint under the number, changed in place while the user types.
    m_cardHint = d::faint(c->cardHint(), QStringLiteral("pm_card_hint"), nullptr);
    m_cardHint->setContentsMargins(12, 0, 0, 0);
    m_cardHint->setStyleSheet(QStringLiteral("color: %1;").arg(presentThemeColor().warnText().name()));
    m_cardHint->setVisible(!c->cardHint().isEmpty());
    // Added even when the hint is empty: the card check changes this label without a rebuild, so
    // it has to be in the form already.
    rows << m_cardHint;

    AppFiatFieldArgs fiat;
    fiat.multi = true;
    fiat.label = zk::tr(QStringLiteral("balance_pm_currencies"));
    fiat.values = c->currencies();
    fiat.icon = AppIcon::payments;
    fiat.enabled = !busy;
    fiat.onChangedMulti = [c](const QStringList& list) { c->setCurrencies(list); };
    auto* fiatField = new AppFiatField(fiat);
    fiatField->setObjectName(QStringLiteral("pm_currencies"));
    rows << fiatField;
    if (c->tried() && c->currencies().get().isEmpty()) {
        auto* err = new QLabel(zk::tr(QStringLiteral("balance_pm_currencies_required")));
        err->setTextFormat(Qt::PlainText);
        err->setObjectName(QStringLiteral("pm_currencies_error"));
        err->setContentsMargins(12, 0, 0, 0);
        err->setFont(KitTextScale::sized(err->font(), 12));
        err->setStyleSheet(QStringLiteral("color: %1;").arg(presentThemeColor().dangerAction().name()));
        rows << err;
    }

    AppTextFieldArgs holder;
    holder.label = zk::tr(QStringLiteral("balance_pm_holder"));
    holder.helperText = zk::tr(QStringLiteral("balance_pm_holder_tip"));
    // Shown for reading only, without an onChanged; the name comes from the controller on each
    // build and is set through the field's own text controller below.
    holder.enabled = false;
    holder.fieldKey = QStringLiteral("pm_holder_value");
    auto* holderField = new AppTextField(holder);
    holderField->setObjectName(QStringLiteral("pm_holder"));
    holderField->controller().setText(c->holder());
    rows << holderField;

    form->addWidget(new AppFormCard(rows, QMargins(12, 8, 12, 8), m_content));
    form->addSpacing(12);
    // While busy the button is disabled, which blocks a second click, and its empty text leaves
    // room for the spinner.
    auto* submit = new QPushButton(busy ? QString() : zk::tr(QStringLiteral("balance_pm_add_bank")), m_content);
    submit->setObjectName(QStringLiteral("pm_bank_submit"));
    submit->setProperty("variant", QStringLiteral("filled"));
    submit->setMinimumHeight(46);
    submit->setEnabled(!busy);
    if (busy) {
        auto* spin = new AppInlineSpinner({}, submit);
        auto* l = new QHBoxLayout(submit);
        l->addWidget(spin, 0, Qt::AlignCenter);
    }
    QObject::connect(submit, &QPushButton::clicked, submit, [c] { c->submit(); });
    form->addWidget(submit);
    // Looks by object name inside the new form only, so the old widget of the same name, still
    // waiting for deletion, is not found. A field gets its focus back only if its name is the same
    // in both forms.
    if (!focusedName.isEmpty())
        if (auto* again = m_content->findChild<QWidget*>(focusedName)) again->setFocus();
}

}  // namespace zk
