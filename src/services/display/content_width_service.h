// The maximum width of page content: five levels, stored under
// "content_width_level" in the default key-value box. ContentWidthScope applies it.
#pragma once

#include "core/registry.h"
#include "core/rx.h"

#include <QObject>
#include <QString>

namespace zk {

class ContentWidthService : public QObject, public Lifecycle {
    Q_OBJECT
public:
    static QString storeKey() { return QStringLiteral("content_width_level"); }
    static constexpr int kDefaultLevel = 2;
    static constexpr int kMaxLevel = 4;

    // 720, 840, 960, 1200 and infinity (no limit) for levels 0..4 (clamped).
    static double widthOf(int level);

    const Rx<int>& level() const { return m_level; }
    double maxWidth() const { return widthOf(m_level.get()); }

    // Reads the stored level: an integer from 0 to 4, else 2.
    void onInit() override;
    // Clamps to 0..4, sets and stores the level.
    void setIndex(int level);

private:
    Rx<int> m_level{kDefaultLevel};
};

}  // namespace zk
