// The page of "/feature_off": a switched-off feature ("why=domain": its whole
// service unit is off; "why=staff": a staff console refused to an account
// without a staff role).
#pragma once

#include "core/rx.h"

#include <QWidget>

namespace zk {

struct RoutePage;

class FeatureOffView : public QWidget {
    Q_OBJECT
public:
    explicit FeatureOffView(const QString& why, QWidget* parent = nullptr);
    // The route's page builder: reads the "why" parameter.
    static QWidget* build(const RoutePage& page, QWidget* parent);

    const QString& titleKey() const { return m_titleKey; }
    const QString& descKey() const { return m_descKey; }

private:
    QString m_titleKey;
    QString m_descKey;
    Rx<QString> m_title;
};

}  // namespace zk
