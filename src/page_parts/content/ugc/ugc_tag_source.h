// The tags of one target type for the tag picker: loaded once, again on a
// retry; a user-content failure leaves the source failed (other errors are
// not caught here).
#pragma once

#include "models/content/ugc/ugc_area.h"

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class UgcRepository;

class UgcTagSource : public QObject {
    Q_OBJECT
public:
    // repository: null, every load fails.
    UgcTagSource(UgcRepository* repository, int type, QObject* parent = nullptr);
    ~UgcTagSource() override;

    const std::optional<QList<UgcTag>>& tags() const { return m_tags; }
    bool failed() const { return m_failed; }
    // Starts a load and leaves it to run.
    void reload();
    QCoro::Task<> load();

Q_SIGNALS:
    void changed();

private:
    UgcRepository* m_repository;
    int m_type;
    std::optional<QList<UgcTag>> m_tags;
    bool m_failed = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
