// The user's text size: six levels, stored under "text_scale_level" in the
// default key-value box. TextScaleScope applies it to every page.
#pragma once

#include "core/registry.h"
#include "core/rx.h"

#include <QObject>
#include <QString>

namespace zk {

class TextScaleService : public QObject, public Lifecycle {
    Q_OBJECT
public:
    static QString storeKey() { return QStringLiteral("text_scale_level"); }
    static constexpr int kDefaultLevel = 1;
    static constexpr int kMaxLevel = 5;

    // 0.9, 1.0, 1.1, 1.2, 1.35, 1.5 for levels 0..5 (levels are clamped).
    static double factorOf(int level);

    const Rx<int>& level() const { return m_level; }
    double scale() const { return factorOf(m_level.get()); }

    // Reads the stored level: an integer from 0 to 5, else 1.
    void onInit() override;
    // Clamps to 0..5, sets and stores the level.
    void setIndex(int level);

private:
    Rx<int> m_level{kDefaultLevel};
};

// A text scaler of a base factor (1 when the ambient one is unspecified) and the
// text-size factor; never more than three times the requested size.
class AppTextScaler {
public:
    AppTextScaler(double baseFactor, double factor) : m_base(baseFactor), m_factor(factor) {}
    double scale(double fontSize) const;
    // scale(14) / 14.
    double textScaleFactor() const { return scale(14) / 14; }
    double factor() const { return m_factor; }
    bool operator==(const AppTextScaler& o) const { return m_base == o.m_base && m_factor == o.m_factor; }

private:
    double m_base;
    double m_factor;
};

}  // namespace zk
