// The editor of one flow form. Each form family extends it; the form page asks
// it to collect when the user submits and sets it busy while the data is sent.
#pragma once

#include "core/json.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace zk {

class FlowFormEditor : public QWidget {
    Q_OBJECT
public:
    // key names the editor for the page and for automation (its objectName);
    // initial is the data to start from and may be empty.
    FlowFormEditor(const QString& key, Json initial, bool busy, QWidget* parent = nullptr);

    const QString& key() const { return m_key; }
    const Json& initial() const { return m_initial; }
    bool busy() const { return m_busy; }
    // Disables or enables every input.
    void setBusy(bool busy);

    // Checks every input in one pass and shows each error beside its field;
    // none when any input is wrong, else the data the server expects.
    virtual std::optional<Json> collect() = 0;

protected:
    virtual void busyChanged() {}

private:
    QString m_key;
    Json m_initial;
    bool m_busy = false;
};

}  // namespace zk
