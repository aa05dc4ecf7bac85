// The QR login page's view: loading, then the outcome panel or who asks to
// sign in, the countdown, the slide to allow it (the key notice on a device
// the server does not trust) and reject.
//
// Object names: "qrlogin_view"; "qrlogin_remain" (the countdown notice),
// "qrlogin_allow" (the slide), "qrlogin_no_key", "qrlogin_reject", the panel
// "qrlogin_result"; rows "qrlogin_device", "qrlogin_location", "qrlogin_ip",
// "qrlogin_sn".
#pragma once

#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace zk {

class QrLoginConfirmController;

class QrLoginConfirmView : public QWidget {
    Q_OBJECT
public:
    explicit QrLoginConfirmView(QrLoginConfirmController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* content();
    // Puts a fresh countdown notice into its box.
    void showRemaining();

    QrLoginConfirmController& m_controller;
    QStackedWidget* m_stack;
    QPointer<QWidget> m_remainBox;
};

}  // namespace zk
