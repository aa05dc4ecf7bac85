// The invoice request form of an order: title (required, 100), tax number
// (optional, 32) and e-mail (128, checked by its shape). Errors show only
// after the first submit and then follow every change. One submit at a time;
// a failed one leaves the form open with its input (the transport has shown
// why), a sent one marks it done so its sheet closes with true.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopInvoiceFormState {
    QString title, tax, email;
    bool tried = false;
    bool sending = false;
    bool done = false;
};

// The error keys of a title and an e-mail; "" when it passes.
QString shopInvoiceTitleError(const QString& title);
QString shopInvoiceEmailError(const QString& email);

class ShopInvoiceForm : public BaseController {
    Q_OBJECT
public:
    static constexpr int kTitleMax = 100;
    static constexpr int kTaxMax = 32;
    static constexpr int kEmailMax = 128;

    // send: the request with the raw title, tax number and e-mail; throws when refused.
    using Send = std::function<QCoro::Task<>(QString title, QString tax, QString email)>;
    explicit ShopInvoiceForm(Send send, QObject* parent = nullptr);

    const Rx<ShopInvoiceFormState>& state() const { return m_state; }
    // The errors to show now: none before the first submit.
    bool titleBad() const;
    bool emailBad() const;

    void setTitle(const QString& text);
    void setTax(const QString& text);
    void setEmail(const QString& text);
    void submit();

    QCoro::Task<> send();

private:
    Send m_send;
    Rx<ShopInvoiceFormState> m_state;
};

}  // namespace zk
