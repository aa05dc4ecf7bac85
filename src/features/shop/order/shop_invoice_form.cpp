/*
 * Keeps the invoice form's input behind setters that cut each text to its limit, and sends it
 * through the callable given at construction. submit() launches send(), which marks the first try,
 * checks title and e-mail, awaits the request and records the outcome in the same state.
 * titleBad() and emailBad() are worked out from that state on each call, so no separate error
 * flags have to be kept in step.
 */
#include "features/shop/order/shop_invoice_form.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

namespace zk {

QString shopInvoiceTitleError(const QString& title) {
    return title.trimmed().isEmpty() ? QStringLiteral("shopo_invoice_title_need") : QString();
}

QString shopInvoiceEmailError(const QString& email) {
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([^@\s]+@[^@\s]+\.[^@\s]+)")));
    return shape.match(email.trimmed()).hasMatch() ? QString() : QStringLiteral("shopo_invoice_email_bad");
}

ShopInvoiceForm::ShopInvoiceForm(Send send, QObject* parent) : BaseController(parent), m_send(std::move(send)) {}

bool ShopInvoiceForm::titleBad() const {
    return m_state.get().tried && !shopInvoiceTitleError(m_state.get().title).isEmpty();
}

bool ShopInvoiceForm::emailBad() const {
    return m_state.get().tried && !shopInvoiceEmailError(m_state.get().email).isEmpty();
}

void ShopInvoiceForm::setTitle(const QString& text) {
    m_state.update([&](ShopInvoiceFormState& s) { s.title = text.left(kTitleMax); });
}

void ShopInvoiceForm::setTax(const QString& text) {
    m_state.update([&](ShopInvoiceFormState& s) { s.tax = text.left(kTaxMax); });
}

void ShopInvoiceForm::setEmail(const QString& text) {
    m_state.update([&](ShopInvoiceFormState& s) { s.email = text.left(kEmailMax); });
}

void ShopInvoiceForm::submit() { launch(send()); }

QCoro::Task<> ShopInvoiceForm::send() {
    // Set before the checks, so a refused submit still makes the errors visible.
    m_state.update([](ShopInvoiceFormState& s) { s.tried = true; });
    // A copy: the setters may change the state during the await, while the request keeps the
    // values that were checked.
    const ShopInvoiceFormState s = m_state.get();
    if (s.sending || s.done || !shopInvoiceTitleError(s.title).isEmpty() || !shopInvoiceEmailError(s.email).isEmpty() ||
        !m_send)
        co_return;
    QPointer<ShopInvoiceForm> self(this);
    m_state.update([](ShopInvoiceFormState& st) { st.sending = true; });
    bool sent = false;
    try {
        auto sending = m_send(s.title, s.tax, s.email);
        co_await sending;
        sent = true;
    } catch (const std::exception& e) {
        // The transport has told the user; the input stays for another try.
        qDebug().noquote() << "shop invoice: not sent:" << e.what();
    }
    // The form may be destroyed during the request; no member may be touched before this test.
    if (!self) co_return;
    // A failure leaves done false, so send() can run again; after a success done refuses further
    // calls.
    m_state.update([sent](ShopInvoiceFormState& st) {
        st.sending = false;
        st.done = sent;
    });
}

}  // namespace zk
