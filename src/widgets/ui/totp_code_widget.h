// The six-digit authenticator code field: a code field with a paste button
// that, while it has the focus and the app's own authenticator holds an account
// of the person being verified, floats a panel near the bottom of the window
// with that account's present code. Copying from the panel fills the field.
//
// Object names: "totp_code_widget" (the field inside is a "verify_code_widget"),
// the panel "totp_code_panel" holding an "app_code_display".
#pragma once

#include "core/clock.h"
#include "widgets/authenticator_codes.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <utility>

namespace zk {

class AppCodeDisplay;
class OverlayHost;
class VerifyCodeController;
class VerifyCodeWidget;

struct TotpCodeWidgetArgs {
    QString account;  // the account name to look for; "" when none
    QString sn;       // the account's serial number to look for
    QString label;
    QIcon icon;
    int width = 300;  // 0: the whole width given (pages)
    // Where the panel floats (null: the registered host; none: no panel).
    OverlayHost* host = nullptr;
    TimeSource time;
};

// The panel's content: the account's code of the present 30-second step.
class TotpSnackContent : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kStepMs = 30000;
    // Six em dashes: shown when the secret does not decode; never copyable.
    static const QString kPlaceholder;

    TotpSnackContent(KitTotpAccount account, std::function<void(const QString&)> onCopied, TimeSource time,
                     QWidget* parent = nullptr);

    // The code at the server-corrected now and the end of its step.
    std::pair<QString, qint64> snapshot() const;
    AppCodeDisplay* display() const { return m_display; }

private:
    void generate();
    qint64 nowMs() const;

    KitTotpAccount m_account;
    std::function<void(const QString&)> m_onCopied;
    TimeSource m_time;
    AppCodeDisplay* m_display = nullptr;
};

class TotpCodeWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 12;

    // controller: must outlive the widget (its owner disposes it).
    TotpCodeWidget(VerifyCodeController& controller, TotpCodeWidgetArgs args, QWidget* parent = nullptr);
    ~TotpCodeWidget() override;

    VerifyCodeWidget* codeField() const { return m_code; }
    // The floating panel while it is shown, else null.
    QWidget* panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> onFocusGained();
    void showPanel(KitTotpAccount account);
    void removePanel();
    void placePanel();
    OverlayHost* host() const;

    VerifyCodeController& m_controller;
    TotpCodeWidgetArgs m_args;
    VerifyCodeWidget* m_code = nullptr;
    QPointer<QWidget> m_panel;
    bool m_focused = false;
    // Moves on every focus change, so a lookup answered late shows nothing.
    int m_lookup = 0;
};

}  // namespace zk
