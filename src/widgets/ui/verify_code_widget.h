// The six-digit code field with its send button: the e-mail and SMS steps of
// the step-up dialog and the trading-password fields (without the button).
// Sending offers a choice of channel when the caller gives several; after a
// send the button counts down and the request code shows in a notice, so the
// user can tell which request a received code belongs to.
//
// Object names: "verify_code_widget", the input "verify_code_input" (inside an
// "app_text_field"), "verify_code_send", "verify_code_countdown",
// "verify_code_paste", the notice "verify_reqcode" with its code
// "verify_reqcode_value" and hint "verify_reqcode_hint".
#pragma once

#include "core/json.h"
#include "core/rx.h"
#include "models/account/common/send_channel.h"
#include "widgets/ui/app_notice.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace zk {

class AppTextField;
class OverlayHost;
class VerifyCodeController;

// The request code of a send, in the neutral notice tone.
class VerifyReqCodeNotice : public AppNotice {
    Q_OBJECT
public:
    explicit VerifyReqCodeNotice(const QString& reqCode, QWidget* parent = nullptr);
};

struct VerifyCodeWidgetArgs {
    QString label;
    QIcon icon;
    // True: send button and countdown; false or null: the paste button only.
    const Rx<bool>* showSend = nullptr;
    // Written into the controller when given, so it posts where this field was told.
    QString apiUrl;
    Json apiParams = Json::object();
    // The channels offered, asked at each press; none: sent without a channel.
    std::function<QList<SendChannel>()> channelsOf;
    // Where the channel sheet opens (null: the registered host).
    OverlayHost* host = nullptr;
    // The field's width; 0: the whole width given (pages).
    int width = 300;
    // Bullets in place of the digits: a PIN rather than a code sent to the user.
    bool obscure = false;
};

class VerifyCodeWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kLength = 6;
    // The letter spacing of the digits when the field has room for it.
    static constexpr int kCodeSpacing = 18;

    enum class SendArea { paste, counting, send };

    // controller: must outlive the widget (its owner disposes it).
    VerifyCodeWidget(VerifyCodeController& controller, VerifyCodeWidgetArgs args, QWidget* parent = nullptr);
    ~VerifyCodeWidget() override;

    AppTextField* field() const { return m_field; }
    SendArea sendArea() const { return m_area; }
    // The offered channels now (empty without channelsOf).
    QList<SendChannel> channels() const;
    // What the send button does: one channel or none sends at once; several
    // open the sheet, and again with "device" disabled after it proved unreachable.
    QCoro::Task<> onSendPressed();
    // Opens the channel sheet; none when it was dismissed.
    QCoro::Task<std::optional<SendChannel>> pickChannel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The digits' spacing: wide, but never so wide that six digits scroll the
    // first out of a field narrowed by its icon and send area.
    void fitCodeSpacing();
    void refreshSendArea();
    void showReqCode(const QString& code);

    VerifyCodeController& m_controller;
    VerifyCodeWidgetArgs m_args;
    AppTextField* m_field = nullptr;
    QToolButton* m_send = nullptr;
    QWidget* m_counting = nullptr;
    QLabel* m_countdown = nullptr;
    QToolButton* m_paste = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<VerifyReqCodeNotice> m_notice;
    SendArea m_area = SendArea::send;
};

}  // namespace zk
