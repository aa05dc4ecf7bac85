// The translation of one item a page shows (a news article, a product, a store
// profile): the translated fields once loaded, whether they show, and whether
// a load runs. The page reads every translatable text through t(), so that
// switching rebuilds only those texts.
#pragma once

#include "core/rx.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class TranslateService;

class TranslateHandle : public QObject {
    Q_OBJECT
public:
    // Content kinds the pages pass.
    enum Kind { news = 1, notice = 7, updateNotes = 11, store = 17, product = 19, catalogue = 21, broadcast = 31 };

    // service null: the one in the registry at the time of each call.
    TranslateHandle(int kind, QString id, TranslateService* service = nullptr, QObject* parent = nullptr);

    int kind() const { return m_kind; }
    const QString& id() const { return m_id; }
    const Rx<std::optional<QMap<QString, QString>>>& translations() const { return m_translations; }
    const Rx<bool>& showing() const { return m_showing; }
    const Rx<bool>& busy() const { return m_busy; }
    bool restoreTried() const { return m_restoreTried; }

    // While showing, the field's translated text when it is not empty;
    // otherwise source. Views subscribe to showing() and translations().
    QString t(const QString& field, const QString& source) const;

    // Shows the translation (loading it once) and remembers the choice, or hides
    // it and forgets the choice. Remembering and forgetting never fail.
    QCoro::Task<> toggle();
    // Once per handle, while not showing: shows a translation the account chose
    // before; forgets the choice when it can no longer be loaded. Never fails.
    QCoro::Task<> restore();

private:
    TranslateService* service() const;
    // Loads when needed and shows; false when nothing came.
    QCoro::Task<bool> show();

    int m_kind;
    QString m_id;
    TranslateService* m_service;
    Rx<std::optional<QMap<QString, QString>>> m_translations;
    Rx<bool> m_showing{false};
    Rx<bool> m_busy{false};
    bool m_restoreTried = false;
};

}  // namespace zk
