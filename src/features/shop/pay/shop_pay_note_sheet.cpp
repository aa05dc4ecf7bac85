/*
 * Checks an edited note and saves it as part of the whole method. runSave() either turns on the
 * required-note error and stops, or holds m_busy during the write and emits done(true) on success.
 */
#include "features/shop/pay/shop_pay_note_sheet.h"

#include "core/uncaught_error.h"
#include "services/shop/pay/shop_pay_api.h"

#include <QPointer>

namespace zk {

// m_note is filled from m_method, not from the moved-out parameter, so m_method must stay declared
// before it.
ShopPayNoteSheet::ShopPayNoteSheet(ShopPayApi* api, ShopPayStore store, ShopPayMethod method, QObject* parent)
    : QObject(parent), m_api(api), m_store(std::move(store)), m_method(std::move(method)), m_note(m_method.note) {}

ShopPayNoteSheet::~ShopPayNoteSheet() {
    m_closed = true;
}

QMap<QString, QString> ShopPayNoteSheet::errors() const {
    return shopPayNoteErrors(m_note.read(), m_store.lang, m_showRequired);
}

Json ShopPayNoteSheet::body() const {
    Json b = m_method.saveBody(m_store.merchantid);
    b["note"] = shopPayNoteBody(m_note.read());
    return b;
}

void ShopPayNoteSheet::save() {
    runDetached(runSave(), QStringLiteral("shop pay note"));
}

QCoro::Task<> ShopPayNoteSheet::runSave() {
    if (m_busy || !m_api) co_return;
    if (!shopPayNoteValid(m_note.read(), m_store.lang)) {
        m_showRequired = true;
        Q_EMIT changed();
        co_return;
    }
    m_busy = true;
    Q_EMIT changed();
    QPointer<ShopPayNoteSheet> self = this;
    auto saving = m_api->savePlain(body());
    const Result answer = co_await saving;
    // After a refusal done() isn't emitted, and the typed texts stay for another try.
    if (!self || m_closed) co_return;
    m_busy = false;
    Q_EMIT changed();
    if (answer.isSuccess()) Q_EMIT done(true);
}

}  // namespace zk
