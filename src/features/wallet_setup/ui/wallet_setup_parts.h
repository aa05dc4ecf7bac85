// The parts the wallet setup pages share: the scrolling column, the busy
// panel, step headers, risk statements, buttons and the word grid.
//
// Object names: "wallet_busy", "wallet_step_title", "wallet_mnemonic_grid",
// "wallet_word_<n>" (1-based).
#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace zk {

// A centred column of at most 400 points in a scroll area; col gets its layout.
QWidget* walletColumn(QVBoxLayout*& col);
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

}  // namespace zk
