/*
 * Imports a wallet from typed recovery words, with live checking and word suggestions, then takes
 * a password and shows the result. Unlike the other steps, the input page is built once and kept
 * in the stack, so the words are still there when the user comes back from the password step. Each
 * edit goes through inputChanged, which clears the old error, refreshes the suggestions and checks
 * the text against the controller's word list. That list may arrive late or fail to load, and the
 * row with the Next button follows its state. Because the input page lives on, its text is wiped
 * explicitly: after the import, when the page's secrets are wiped, and in the destructor.
 */
#include "features/wallet/setup/ui/wallet_import_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/wallet/setup/ui/wallet_new_password_form.h"
#include "features/wallet/setup/ui/wallet_phrase_input.h"
#include "features/wallet/setup/ui/wallet_secret_field.h"
#include "features/wallet/setup/ui/wallet_setup_parts.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/line_room.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

namespace wallet_import_view_detail {

constexpr int kShownBadWords = 5;

// " #3 abnd" per bad word, bold in the error colour, at most five of them.
QString badWordsHtml(const QList<WalletBadWord>& bad) {
    // The label showing this is rich text, so everything typed by the user is escaped; otherwise a
    // typed "<b>" would act as markup. The number fills its place before the word does, so a "%1"
    // inside the word is not taken for a placeholder.
    QString html = zk::tr(QStringLiteral("wallet_import_bad_words")).toHtmlEscaped();
    const int shown = qMin(kShownBadWords, int(bad.size()));
    for (int i = 0; i < shown; ++i)
        html += QStringLiteral("<b> #%1 %2</b>").arg(bad[i].position).arg(bad[i].word.toHtmlEscaped());
    // With seven bad words the first five are listed and the line ends in " … +2"; with exactly
    // five nothing is added.
    if (bad.size() > kShownBadWords) html += QStringLiteral(" … +%1").arg(bad.size() - kShownBadWords);
    return html;
}

}  // namespace wallet_import_view_detail

WalletImportView::WalletImportView(WalletImportController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_import_view"));
    m_stack = walletViewStack(this);
    // Comes before the subscriptions, since their handlers use m_input and m_inputPage, which are
    // set here.
    m_inputPage = inputStep();
    m_stack->addWidget(m_inputPage);
    // The words are needed up to this point, as the user may still return from the password step
    // to edit them. Once the import is done they are wiped from the field.
    m_controller.imported().subscribe(this, [this](bool done) {
        if (done) m_input->wipe();
    });
    m_controller.step().subscribe(this, [this](WalletImportStep step) { showStep(step); });
    // A shell may keep the view after its page closed: the words go with the page.
    connect(&m_controller, &WalletFlowController::secretsWiped, this, [this] {
        m_input->wipe();
        // The input page is named here because it is wiped, not dropped: m_input is used again
        // later, at the latest in the destructor.
        walletDropSteps(m_stack, m_inputPage);
    });
}

WalletImportView::~WalletImportView() {
    // The wipe emits textChanged; this view must not hear it while it goes.
    m_input->disconnect(this);
    // The field still exists here, because QWidget deletes its children only after this body has
    // run.
    m_input->wipe();
}

// Cleans the stack by hand, because one page must survive the swap. The new page may be the kept
// input page or a fresh one, and both cases end with it as the current widget.
void WalletImportView::showStep(WalletImportStep step) {
    QWidget* page = nullptr;
    switch (step) {
        case WalletImportStep::checking: page = walletBusy(QStringLiteral("loading")); break;
        case WalletImportStep::risk: page = risk(); break;
        case WalletImportStep::input: page = m_inputPage; break;
        case WalletImportStep::password: page = password(); break;
        case WalletImportStep::importing:
            page = walletBusy(m_controller.software() ? QStringLiteral("wallet_vault_encrypting") : QStringLiteral("wallet_importing"));
            break;
        case WalletImportStep::registering: page = walletBusy(QStringLiteral("wallet_registering")); break;
        case WalletImportStep::done: page = done(); break;
    }
    // Every step but the input is built anew; the old one goes, later: its button may have led here.
    for (int i = m_stack->count() - 1; i >= 0; --i) {
        // Counting down keeps the indexes valid: removing page 2 leaves pages 0 and 1 in place,
        // while counting up would skip the page that slides into the gap.
        QWidget* old = m_stack->widget(i);
        if (old == m_inputPage || old == page) continue;
        // removeWidget takes the page out of the stack but does not delete it, so the next line
        // must.
        m_stack->removeWidget(old);
        deleteWidgetLater(old, this);
    }
    // The input page is in the stack already; a freshly built page is not and has index -1.
    if (m_stack->indexOf(page) < 0) m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    if (page == m_inputPage) m_input->setFocus();
}

QWidget* WalletImportView::inputStep() {
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    // The cast gives null if the column is not a scroll area; suggest() tests for that before it
    // scrolls.
    m_inputScroll = qobject_cast<QScrollArea*>(page);
    col->addWidget(walletStepHeader(QStringLiteral("wallet_import_title"), QStringLiteral("wallet_import_desc")));

    auto* words = new QWidget;
    auto* wcol = new QVBoxLayout(words);
    wcol->setContentsMargins(0, 0, 0, 0);
    wcol->setSpacing(4);
    wcol->addWidget(walletParagraph(zk::tr(QStringLiteral("wallet_import_words"))));
    m_input = new WalletPhraseEdit;
    m_input->setObjectName(QStringLiteral("wallet_import_input"));
    m_input->setPlaceholderText(zk::tr(QStringLiteral("wallet_import_words")));
    wcol->addWidget(m_input);
    // The error line keeps its room (shown, empty without an error), so the
    // suggestions below stay put when an error comes or goes.
    m_inputError = walletParagraph(QString(), QStringLiteral("error"));
    m_inputError->setObjectName(QStringLiteral("wallet_import_input_error"));
    keepLineRoom(m_inputError, m_inputError);
    wcol->addWidget(m_inputError);
    m_suggest = new WalletWordSuggest(QStringLiteral("wallet_import_suggest_"), [this](const QString& w) { pick(w); });
    wcol->addWidget(m_suggest);
    wcol->addSpacing(12);
    m_count = walletParagraph(QString(), QStringLiteral("muted"));
    m_count->setObjectName(QStringLiteral("wallet_import_count"));
    m_count->hide();
    wcol->addWidget(m_count);
    m_wrong = new QLabel;
    m_wrong->setObjectName(QStringLiteral("wallet_import_wrong"));
    m_wrong->setTextFormat(Qt::RichText);
    m_wrong->setWordWrap(true);
    m_wrong->setProperty("textRole", QStringLiteral("error"));
    m_wrong->hide();
    wcol->addWidget(m_wrong);
    // Everything that can show typed words sits inside the scope: the field, the suggestions and
    // the line of wrong words. The Next button stays outside.
    col->addWidget(new WalletSecureScope(words, m_controller.secureHold()));

    col->addSpacing(24);
    // A slot of its own lets nextOrError replace the button or the error without touching the rest
    // of the page.
    m_nextSlot = new QWidget;
    m_nextLayout = new QVBoxLayout(m_nextSlot);
    m_nextLayout->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_nextSlot);
    col->addStretch(1);

    // Connected last, because the handlers use the suggestion list and both result labels created
    // above.
    connect(m_input, &QPlainTextEdit::textChanged, this, [this] { inputChanged(); });
    connect(m_input, &QPlainTextEdit::cursorPositionChanged, this, [this] { suggest(); });
    m_controller.wordsError().subscribe(this, [this](const std::optional<QString>& error) {
        m_inputError->setText(error.value_or(QString()));
    });
    // The user can type before the list has loaded. When it arrives, Next is rebuilt as enabled
    // and the text already typed gets its first check.
    m_controller.wordList().changes(this, [this](const WalletBip39*) {
        nextOrError();
        inputChanged();
    });
    m_controller.wordsLoadFailed().subscribe(this, [this](bool) { nextOrError(); });
    return page;
}

// An error from the last try no longer fits the text once it is edited, so it goes first. Also
// called when the word list changes, with no edit at all.
void WalletImportView::inputChanged() {
    if (m_controller.wordsError().get()) m_controller.clearWordsError();
    suggest();
    liveCheck();
}

// Looks up the word at the caret and offers matches for its prefix. It runs on caret moves as well
// as on edits, since moving to another word changes the prefix without changing the text. With no
// word at the caret the query is empty.
void WalletImportView::suggest() {
    // Each copy of the words read here is zero-filled once used: this runs on every keystroke.
    WalletTextValue value = m_input->value();
    const std::optional<WalletWordAt> at = walletWordAtCursor(value);
    walletWipeText(value.text);
    const QStringList before = m_suggest->shown();
    m_suggest->setQuery(m_controller.wordList().get(), at ? at->prefix : QString());
    // Scrolls only when the suggestions have changed and there are some, so that moving the caret
    // inside one word does not pull the page about.
    if (m_suggest->shown() != before && !m_suggest->shown().isEmpty() && m_inputScroll) {
        // Once laid out, the list and the caret are brought into view.
        QTimer::singleShot(0, m_suggest, [this] { m_inputScroll->ensureWidgetVisible(m_suggest, 0, 8); });
    }
}

// Without a word list nothing can be judged, so a default result is used and both labels stay
// hidden. The copy of the text is wiped right after the check; the labels are filled from the
// result alone.
void WalletImportView::liveCheck() {
    const WalletBip39* list = m_controller.wordList().get();
    QString text = m_input->text();
    const WalletWordCheck c = list ? list->check(text, true) : WalletWordCheck{};
    walletWipeText(text);
    m_count->setVisible(list && c.count > 0);
    m_count->setText(zk::trCount(QStringLiteral("wallet_import_count"), c.count));
    m_wrong->setVisible(list && !c.bad.isEmpty());
    m_wrong->setText(c.bad.isEmpty() ? QString() : wallet_import_view_detail::badWordsHtml(c.bad));
}

// Puts a chosen suggestion in place of the word at the caret. The text and caret are read afresh,
// not kept from suggest().
void WalletImportView::pick(const QString& word) {
    WalletTextValue value = m_input->value();
    const std::optional<WalletWordAt> at = walletWordAtCursor(value);
    std::optional<WalletTextValue> next = at ? walletReplaceWord(value, *at, word) : std::nullopt;
    // Wiped only now, because both the lookup and the replacement read it; done before the early
    // return so that no path skips it.
    walletWipeText(value.text);
    if (!next) return;  // no word at the caret, or it would pass the length limit
    m_input->setValue(*next);
    walletWipeText(next->text);
    m_controller.clearWordsError();
    // Choosing a suggestion may take the focus from the field; this gives it back so typing can go
    // on.
    m_input->setFocus();
}

// Fills the row below the input for one of three states: list loaded, Next enabled; still loading,
// Next disabled; loading failed and no list, an error with a retry. The old content is removed
// later, as a click on its retry button may be what led here.
void WalletImportView::nextOrError() {
    clearLayoutLater(m_nextLayout);
    // A loaded list wins over the failure flag, so the error shows only when there is truly
    // nothing to check against.
    if (!m_controller.wordList().get() && m_controller.wordsLoadFailed().get()) {
        AppErrorStateArgs args;
        args.compact = true;
        args.message = zk::tr(QStringLiteral("wallet_words_load_error"));
        args.onRetry = [this] { m_controller.loadWords(); };
        args.retryKey = QStringLiteral("wallet_words_retry");
        auto* error = new AppErrorState(args);
        error->setObjectName(QStringLiteral("wallet_words_error"));
        m_nextLayout->addWidget(error);
        return;
    }
    QPushButton* next = walletButton(QStringLiteral("wallet_next"), QStringLiteral("wallet_import_next"), QStringLiteral("filled"));
    next->setEnabled(m_controller.wordList().get() != nullptr);
    connect(next, &QPushButton::clicked, this, [this] {
        // The text is read at the click, so it is the latest, and the local copy is wiped only
        // after acceptWords has used it.
        QString text = m_input->text();
        m_controller.acceptWords(text);
        walletWipeText(text);
    });
    m_nextLayout->addWidget(next);
}

QWidget* WalletImportView::risk() {
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletTitle(zk::tr(QStringLiteral("wallet_soft_risk_title"))));
    const QStringList texts = m_controller.riskTexts();
    for (const QString& text : texts) col->addWidget(walletRiskNotice(text));
    auto* ack = new QCheckBox(zk::tr(QStringLiteral("wallet_soft_risk_ack")));
    ack->setObjectName(QStringLiteral("wallet_risk_ack"));
    ack->setChecked(m_controller.riskAck().get());
    col->addWidget(ack);
    QPushButton* next = walletButton(QStringLiteral("wallet_next"), QStringLiteral("wallet_risk_next"), QStringLiteral("filled"));
    col->addWidget(next);
    col->addStretch(1);
    connect(ack, &QCheckBox::toggled, this, [this](bool on) { m_controller.acceptRisk(on); });
    // Enabled by the controller's stored answer, not by the box itself. A fresh page thus starts
    // out right when the risk was accepted earlier.
    m_controller.riskAck().subscribe(next, [next](bool on) { next->setEnabled(on); });
    connect(next, &QPushButton::clicked, this, [this] { m_controller.toInput(); });
    return page;
}

// Each visit builds an empty form; an error from the last try is read once here and shown with it.
QWidget* WalletImportView::password() {
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletStepHeader(QStringLiteral("wallet_password_title"), QStringLiteral("wallet_password_desc")));
    col->addWidget(new WalletNewPasswordForm(m_controller.passwordError().get(), QStringLiteral("wallet_import_pw"),
                                             QStringLiteral("wallet_import"), zk::tr(QStringLiteral("wallet_import")),
                                             [this](QString text) { m_controller.importWith(std::move(text)); }));
    QPushButton* back = walletButton(QStringLiteral("wallet_import_edit"), QStringLiteral("wallet_import_back"), QStringLiteral("text"));
    col->addWidget(back);
    col->addStretch(1);
    // Returns to the kept input page, where the typed words are still in the field and can be
    // corrected.
    connect(back, &QPushButton::clicked, this, [this] { m_controller.backToInput(); });
    return page;
}

// Reads the registration result once, so it must be final before the step becomes done.
QWidget* WalletImportView::done() {
    return walletRegisteredDone(zk::tr(QStringLiteral("wallet_imported")), m_controller.registration().get(),
                                [this] { m_controller.finish(); });
}

}  // namespace zk
