// The parts the wallet setup pages share: the scrolling column, the busy
// panel, step headers, risk statements, buttons and the word grid.
//
// Object names: "wallet_busy", "wallet_step_title", "wallet_mnemonic_grid",
// "wallet_word_<n>" (1-based).
#pragma once

#include "core/one_shot_timer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace zk {

struct WalletRegistration;

// Drops the steps of a page's stack (they may show words), all but keep.
void walletDropSteps(QStackedWidget* stack, QWidget* keep = nullptr);
// A centred column of at most 400 points in a scroll area; col gets its layout.
QWidget* walletColumn(QVBoxLayout*& col);
// A WalletBusy with the translation of textKey.
QWidget* walletBusy(const QString& textKey);
QLabel* walletParagraph(const QString& text, const QString& role = {});
QLabel* walletTitle(const QString& text);
QWidget* walletStepHeader(const QString& titleKey, const QString& descKey);
QWidget* walletRiskNotice(const QString& text);
QPushButton* walletButton(const QString& textKey, const QString& name, const QString& variant);
// The recovery words in two columns, numbered from 1.
QWidget* walletMnemonicGrid(const QStringList& words);
// One secret field per asked position ("wallet_verify_<n>", 1-based), the
// error "wallet_verify_error" and the button "wallet_verify_ok", which runs
// onVerified once every asked word is right.
QWidget* walletVerifyForm(const QList<int>& positions, std::function<const QStringList&()> words,
                          std::function<void()> onVerified);

// The busy logo and its message ("wallet_busy"), shown only once the wait
// lasted 200 ms so that short waits show nothing. Also the send and sign
// request pages' wait.
class WalletBusy : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kShowAfterMs = 200;
    explicit WalletBusy(const QString& message, OneShotTimerFactory timers = {}, QWidget* parent = nullptr);
    ~WalletBusy() override;
    // The logo and message are let out (after 200 ms).
    bool shown() const { return !m_content->isHidden(); }

private:
    QWidget* m_content;
    std::unique_ptr<OneShotTimer> m_timer;
};

struct WalletDonePanelArgs {
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> summary;  // the registration summary
    bool registered = false;         // the summary tells of a complete registration
    QList<QWidget*> children;        // not empty: shown instead of the restore hint and the summary
    QList<QWidget*> actions;         // extra buttons above the done button
    std::function<void()> onDone;
    QString doneKey = QStringLiteral("wallet_done");
};

// The last screen of a flow: a check, the title ("wallet_done_title"), the
// subtitle, the restore hint ("wallet_restore_hint") and the summary
// ("wallet_register_summary", a warning unless registered), then the done button.
class WalletDonePanel : public QWidget {
    Q_OBJECT
public:
    explicit WalletDonePanel(WalletDonePanelArgs args, QWidget* parent = nullptr);
};

// The done step of a flow that registered the wallet's addresses: the panel
// with the title and the registration summary, in a wallet column.
QWidget* walletRegisteredDone(const QString& title, const std::optional<WalletRegistration>& outcome,
                              std::function<void()> onDone);

}  // namespace zk
