// What the flag changes of a dictionary request show: a ready list of the
// changes filed with it, or the changes against the dictionary of the moment,
// loaded once per showing (and on retry), with its present version.
#pragma once

#include "core/async_util.h"
#include "core/result.h"
#include "models/staff/admin/dict_flag_change.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class AdminRepository;

class DictFlagsDiffModel : public QObject {
    Q_OBJECT
public:
    enum class Shown { loading, failed, ready, applied, stale };

    // ready: the filed changes (then nothing loads). repo may be null (the load fails).
    DictFlagsDiffModel(QString dict, QString base, Json data, std::optional<QList<DictFlagChange>> ready,
                       std::shared_ptr<AdminRepository> repo, QObject* parent = nullptr);
    ~DictFlagsDiffModel() override;

    void start();
    void load();

    Shown shown() const;
    // The changes to list (ready), or the changes against the present dictionary.
    QList<DictFlagChange> changes() const;
    const QString& base() const { return m_base; }
    const QString& presentVersion() const { return m_version; }
    const Result& failure() const { return m_failed; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> run();

    QString m_dict;
    QString m_base;
    Json m_data;
    std::optional<QList<DictFlagChange>> m_ready;
    std::shared_ptr<AdminRepository> m_repo;
    bool m_loading = true;
    bool m_hasFailed = false;
    Result m_failed;
    QString m_version;
    Json m_items = Json::array();
    Liveness m_live;
};

}  // namespace zk
