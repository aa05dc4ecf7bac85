// "/admin/sys/features": the unit domains (read only) and every feature
// switch on the six platforms; a platform's cell opens the rule sheet, whose
// writes go through the staff step-up. Cards the operator folded stay folded
// over refreshes.
#pragma once

#include "features/staff/sys_ops/sys_features_controller.h"

#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace zk {

class SysFeaturesView : public QWidget {
    Q_OBJECT
public:
    // The view owns the controller.
    explicit SysFeaturesView(SysFeaturesController* controller, QWidget* parent = nullptr);

    SysFeaturesController& controller() const { return *m_c; }
    SysFeatureModel& model() const { return *m_model; }
    void toggle(const QString& fkey);
    // Draws the page again from the model (the model's changes do it too).
    void rebuild();
    // Cards are built a batch at a time as the page scrolls towards its end; this builds the next batch.
    void showMore();
    int shownCards() const { return m_shown; }
    // About two screens of cards: a card of six platforms is some 330 points tall.
    static constexpr int kBatch = 6;

private:
    QWidget* body();
    void moreIfNearEnd();
    void queueMoreIfNearEnd();
    QWidget* featureCard(const SysFeature& f, bool collapsed, QWidget* parent);
    QWidget* domainCard(const QList<SysDomain>& domains, QWidget* parent);

    SysFeaturesController* m_c = nullptr;
    SysFeatureModel* m_model = nullptr;
    QSet<QString> m_collapsed;
    QVBoxLayout* m_box = nullptr;
    QWidget* m_body = nullptr;
    QPointer<QScrollArea> m_scroll;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_col = nullptr;
    int m_limit = kBatch;  // how many cards a rebuild shows
    int m_shown = 0;
};

// "Off", "On", "From build n".
QString sysFeatureCellText(const SysFeature& f, const QString& platform);
// The folded card's line: each platform's rule, or "all on".
QString sysFeatureSummary(const SysFeature& f);
// The sheet over its state; done when it closes.
QCoro::Task<> showSysFeatureRuleSheet(std::shared_ptr<FeatureRuleSheetState> state);

}  // namespace zk
