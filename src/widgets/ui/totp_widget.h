// The four ways of binding an authenticator, one card at a time: add the key to
// the app's own authenticator, get an authenticator app, scan the QR code, or
// type the key by hand. Previous and next buttons (or a sideways drag) page
// through them; dots show where the user is. The key shows whole, in groups of
// four; the card's tap copies it as it is.
//
// Object names: "totp_widget", "totp_prev", "totp_next", "totp_pages", the
// pages "totp_page_0" to "totp_page_3", "totp_qr", "totp_secret", "totp_dots".
#pragma once

#include "core/rx.h"
#include "widgets/totp_setup.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zk {

class TotpWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPages = 4;
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 260;

    // setup: must outlive the widget.
    explicit TotpWidget(TotpSetup& setup, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    const Rx<int>& page() const { return m_page; }
    // Shows page i (clamped to the four pages).
    void setPage(int i);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class Dots;
    QWidget* card(int index, const QString& titleKey, QWidget* body, bool tappable);
    void showQr(const TotpInfo& info);

    TotpSetup& m_setup;
    Rx<int> m_page{0};
    QStackedWidget* m_pages = nullptr;
    QToolButton* m_prev = nullptr;
    QToolButton* m_next = nullptr;
    QVBoxLayout* m_qrBox = nullptr;
    QWidget* m_qr = nullptr;
    QLabel* m_secret = nullptr;
    Dots* m_dots = nullptr;
    int m_pressX = -1;
};

}  // namespace zk
