// The sheet that edits the note of a store-wide offline method: the three
// languages filled from the method, the store's main language required, no
// control characters in any. The save sends the method's own save body with
// the new note, without step-up, and closes only after a success.
#pragma once

#include "models/shop/common/shop_pay_method.h"
#include "services/shop/kit/shop_lang_controllers.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class ShopPayApi;

class ShopPayNoteSheet : public QObject {
    Q_OBJECT
public:
    ShopPayNoteSheet(ShopPayApi* api, ShopPayStore store, ShopPayMethod method, QObject* parent = nullptr);
    ~ShopPayNoteSheet() override;

    ShopLangControllers& note() { return m_note; }
    const ShopPayStore& store() const { return m_store; }
    bool busy() const { return m_busy; }
    // The required-note error shows only after a refused save.
    QMap<QString, QString> errors() const;
    // The body the save sends with the texts as they stand.
    Json body() const;

    // A note was typed in: its errors follow the text, nothing else is rebuilt.
    void typed() { Q_EMIT noteTyped(); }
    void save();
    QCoro::Task<> runSave();
    void close() { m_closed = true; }

Q_SIGNALS:
    void changed();
    void noteTyped();
    void done(bool result);

private:
    ShopPayApi* m_api;
    ShopPayStore m_store;
    ShopPayMethod m_method;
    ShopLangControllers m_note;
    bool m_busy = false;
    bool m_showRequired = false;
    bool m_closed = false;
};

}  // namespace zk
