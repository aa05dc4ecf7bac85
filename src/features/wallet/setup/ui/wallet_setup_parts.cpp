/*
 * Builds the widgets that the setup pages are put together from and leaves it to the caller to
 * place them in a layout. The header, the check form and the done panel are composed from
 * walletTitle, walletParagraph and walletButton. Recovery words reach this code as arguments: the
 * grid copies them into labels, while the check form asks for them through a callback at each
 * click. A page that leaves a step showing words must therefore also get rid of the widget, which
 * walletDropSteps does. Results go back to the page through callbacks such as onVerified and
 * onDone.
 */
#include "features/wallet/setup/ui/wallet_setup_parts.h"

#include "core/translator.h"
#include "features/wallet/setup/ui/wallet_secret_field.h"
#include "features/wallet/setup/wallet_flow_controller.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

// Runs from the last index down, because removing a page shifts the ones after it: going up from
// 0, the page that moved into the freed index would be skipped. With keep null no page matches, so
// the stack ends up empty.
void walletDropSteps(QStackedWidget* stack, QWidget* keep) {
    for (int i = stack->count() - 1; i >= 0; --i) {
        QWidget* old = stack->widget(i);
        if (old == keep) continue;
        // removeWidget only takes the page out of the stack and does not delete it, so it must
        // still be hidden and deleted here.
        stack->removeWidget(old);
        // Later: the close may come from a click inside the step.
        old->hide();
        old->deleteLater();
    }
}

QWidget* walletColumn(QVBoxLayout*& col) { return walletScrollColumn(col, {400, 24, 24}); }

QWidget* walletBusy(const QString& textKey) { return new WalletBusy(zk::tr(textKey)); }

QLabel* walletParagraph(const QString& text, const QString& role) { return walletText(text, role); }

// The title is bold and 1.3 times the label's own size, so a 10 point font gives 13 points.
// Callers that need another object name replace it afterwards, as WalletDonePanel does.
QLabel* walletTitle(const QString& text) {
    QLabel* title = walletParagraph(text);
    title->setObjectName(QStringLiteral("wallet_step_title"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    title->setFont(f);
    return title;
}

QWidget* walletStepHeader(const QString& titleKey, const QString& descKey) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(6);
    col->addWidget(walletTitle(zk::tr(titleKey)));
    col->addWidget(walletParagraph(zk::tr(descKey), QStringLiteral("secondary")));
    return box;
}

QWidget* walletRiskNotice(const QString& text) {
    return appNotice({}, text, NoticeTone::warn).make();
}

// textKey is translated for display while name is the fixed object name, so the label can change
// and the button is still found: the done panel passes its own doneKey but keeps the name
// "wallet_done".
QPushButton* walletButton(const QString& textKey, const QString& name, const QString& variant) {
    auto* b = new QPushButton(zk::tr(textKey));
    b->setObjectName(name);
    b->setProperty("variant", variant);
    b->setMinimumHeight(44);
    return b;
}

// Fills the left column first, then the right. The row count is half the words rounded up: 12
// words give 6 rows, so index 7 (word 8) lands in row 1, column 1, and 5 words give 3 on the left
// and 2 on the right. An empty list gives 0 rows, but the loop then never runs, so nothing is
// divided by zero.
QWidget* walletMnemonicGrid(const QStringList& words) {
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("wallet_mnemonic_grid"));
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(16);
    g->setVerticalSpacing(8);
    const int rows = int((words.size() + 1) / 2);
    for (int i = 0; i < words.size(); ++i) {
        auto* cell = new QLabel(QStringLiteral("%1. %2").arg(i + 1).arg(words[i]));
        // Plain text stops the label from reading a word as markup, and turning off text
        // interaction below keeps the words from being selected with the mouse.
        cell->setTextFormat(Qt::PlainText);
        cell->setObjectName(QStringLiteral("wallet_word_%1").arg(i + 1));
        cell->setTextInteractionFlags(Qt::NoTextInteraction);
        cell->setMinimumHeight(32);
        g->addWidget(cell, i % rows, i / rows);
    }
    return grid;
}

// positions count from 0, while the labels and object names count from 1: position 4 is asked as
// word 5 in "wallet_verify_5". The words come through a function instead of a copy, so the form
// holds no second list of them.
QWidget* walletVerifyForm(const QList<int>& positions, std::function<const QStringList&()> words,
                          std::function<void()> onVerified) {
    auto* form = new QWidget;
    auto* fcol = new QVBoxLayout(form);
    fcol->setContentsMargins(0, 0, 0, 0);
    fcol->setSpacing(8);
    QList<QPair<int, WalletSecretField*>> fields;
    for (int position : positions) {
        fcol->addWidget(walletParagraph(zk::tr(QStringLiteral("wallet_verify_word"), {{QStringLiteral("n"), QString::number(position + 1)}})));
        auto* field = new WalletSecretField;
        field->setObjectName(QStringLiteral("wallet_verify_%1").arg(position + 1));
        field->setMinimumHeight(40);
        fcol->addWidget(field);
        fields.append({position, field});
    }
    QLabel* error = walletParagraph(QString(), QStringLiteral("error"));
    error->setObjectName(QStringLiteral("wallet_verify_error"));
    error->hide();
    fcol->addWidget(error);
    QPushButton* ok = walletButton(QStringLiteral("wallet_verify_ok"), QStringLiteral("wallet_verify_ok"), QStringLiteral("filled"));
    fcol->addSpacing(8);
    fcol->addWidget(ok);
    // The form is the connection's context, and the captured fields and error label sit in its
    // layout, so the handler cannot run after they are gone.
    QObject::connect(ok, &QPushButton::clicked, form, [fields, error, words = std::move(words), onVerified = std::move(onVerified)] {
        const QStringList& expected = words();
        for (const auto& [position, field] : fields) {
            // Spaces around the input and capitals are forgiven, so " Apple " matches "apple". The
            // expected word is compared as it is and so has to be lower case.
            const QString typed = field->text().trimmed().toLower();
            // The range is tested before the list is read. If the words were wiped meanwhile,
            // expected is empty and the answer counts as wrong instead of reading past the end.
            if (position < 0 || position >= expected.size() || typed != expected[position]) {
                error->setText(zk::tr(QStringLiteral("wallet_verify_wrong")));
                error->show();
                return;
            }
        }
        // The callback may wipe the list that expected refers to, so nothing may read expected
        // after this call.
        onVerified();
    });
    return form;
}

WalletBusy::WalletBusy(const QString& message, OneShotTimerFactory timers, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wallet_busy"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 48, 0, 48);
    m_content = new QWidget;
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new AppLogoBusy, 0, Qt::AlignHCenter);
    QLabel* text = walletParagraph(message, QStringLiteral("secondary"));
    text->setObjectName(QStringLiteral("wallet_busy_text"));
    text->setAlignment(Qt::AlignCenter);
    col->addWidget(text);
    outer->addStretch(1);
    outer->addWidget(m_content);
    outer->addStretch(1);
    // The explicit hide keeps the content hidden even when the panel itself is shown. It also
    // makes shown() false until the timer calls show().
    m_content->hide();
    // A caller can supply its own timers; an empty factory falls back to startOneShot.
    if (!timers) timers = [](qint64 delay, std::function<void()> fire) { return startOneShot(delay, std::move(fire)); };
    QWidget* content = m_content;
    // A wait of 150 ms ends before the timer fires and shows an empty panel throughout. m_timer is
    // a member, so it is destroyed before the QWidget base deletes the content that the callback
    // points to.
    m_timer = timers(kShowAfterMs, [content] { content->show(); });
}

WalletBusy::~WalletBusy() = default;

WalletDonePanel::WalletDonePanel(WalletDonePanelArgs args, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wallet_done_panel"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 24, 0, 0);
    col->setSpacing(0);
    auto* check = new QLabel;
    check->setObjectName(QStringLiteral("wallet_done_check"));
    check->setPixmap(AppIcons::icon(AppIcon::checkCircle, presentThemeColor().successText(), 56).pixmap(56, 56));
    check->setAlignment(Qt::AlignHCenter);
    col->addWidget(check);
    col->addSpacing(16);
    // walletTitle names the label "wallet_step_title" and it may wrap; the lines below override
    // both for this panel.
    QLabel* title = walletTitle(args.title);
    title->setObjectName(QStringLiteral("wallet_done_title"));
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(false);
    col->addWidget(title);
    if (args.subtitle) {
        col->addSpacing(6);
        QLabel* sub = walletParagraph(*args.subtitle, QStringLiteral("secondary"));
        sub->setObjectName(QStringLiteral("wallet_done_subtitle"));
        sub->setAlignment(Qt::AlignHCenter);
        col->addWidget(sub);
    }
    col->addSpacing(20);
    // Children take the place of both the restore hint and the summary, so a summary passed
    // together with children is not shown.
    if (!args.children.isEmpty()) {
        for (QWidget* child : std::as_const(args.children)) col->addWidget(child);
    } else {
        QLabel* hint = walletParagraph(zk::tr(QStringLiteral("wallet_restore_hint")), QStringLiteral("secondary"));
        hint->setObjectName(QStringLiteral("wallet_restore_hint"));
        col->addWidget(hint);
        if (args.summary) {
            col->addSpacing(12);
            AppNotice* line = appNotice(QStringLiteral("wallet_register_summary"), *args.summary,
                                        args.registered ? NoticeTone::info : NoticeTone::warn)
                                  .make();
            line->setProperty("registered", args.registered);
            col->addWidget(line);
        }
    }
    col->addSpacing(24);
    for (QWidget* action : std::as_const(args.actions)) {
        col->addWidget(action);
        col->addSpacing(12);
    }
    QPushButton* done = walletButton(QStringLiteral("wallet_done"), args.doneKey, QStringLiteral("filled"));
    col->addWidget(done);
    col->addStretch(1);
    // args belongs to this constructor, so the callback is moved into the connection and outlives
    // it. An empty onDone makes the click do nothing.
    connect(done, &QPushButton::clicked, this, [onDone = std::move(args.onDone)] {
        if (onDone) onDone();
    });
}

QWidget* walletRegisteredDone(const QString& title, const std::optional<WalletRegistration>& outcome,
                              std::function<void()> onDone) {
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    WalletDonePanelArgs panel;
    panel.title = title;
    panel.summary = WalletFlowController::registerSummary(outcome);
    // Without an outcome this is false, so a summary shown for that case gets the warning tone,
    // like an incomplete registration.
    panel.registered = outcome && outcome->allRegistered();
    panel.onDone = std::move(onDone);
    col->addWidget(new WalletDonePanel(std::move(panel)));
    col->addStretch(1);
    return page;
}

}  // namespace zk
