// "/admin/sys/features": the unit domains (read only) and every feature
// switch on the six platforms; a platform's cell opens the rule sheet, whose
// writes go through the staff step-up. Cards the operator folded stay folded
// over refreshes.
#pragma once

#include "features/staff/sys_ops/sys_features_controller.h"
#include "features/staff/sys_ops/ui/sys_ops_painted.h"
#include "widgets/ui/tap_target.h"

#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zk {

class NextTurn;

// A feature's platform row on its card, drawn by itself: the platform's name
// (cut with an ellipsis), its state's tag, a chevron. A click, Return or Space
// runs onTap.
class SysFeatureCell : public TapTarget {
    Q_OBJECT
public:
    // texts: the measures the page's rows share, none for the row's own.
    SysFeatureCell(const QString& title, sys_ops_painted::Chip badge, std::function<void()> onTap,
                   std::shared_ptr<sys_ops_painted::TextMeasures> texts = {}, QWidget* parent = nullptr);
    const QString& title() const { return m_title; }
    const QString& badgeText() const { return m_badge.text; }
    BadgeTone badgeTone() const { return m_badge.tone; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Measures {
        QFont chip, chevron;
        int titleWidth = 0, height = 0, gap = 0;
        QSize chipHint, chevronSize;
        int chipMinimum = 0;
    };
    const Measures& measures() const;

    QString m_title;
    sys_ops_painted::Chip m_badge;
    std::shared_ptr<sys_ops_painted::TextMeasures> m_texts;
    mutable std::optional<Measures> m_measures;
    // The title as cut for the last width drawn.
    mutable int m_elidedFor = -1;
    mutable QString m_elided;
};

class SysFeaturesView : public QWidget {
    Q_OBJECT
public:
    // The view owns the controller.
    explicit SysFeaturesView(SysFeaturesController* controller, QWidget* parent = nullptr);
    ~SysFeaturesView() override;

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
    std::unique_ptr<NextTurn> m_moreTurn;  // after the cards just added are laid out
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
    std::shared_ptr<sys_ops_painted::TextMeasures> m_texts = std::make_shared<sys_ops_painted::TextMeasures>();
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
