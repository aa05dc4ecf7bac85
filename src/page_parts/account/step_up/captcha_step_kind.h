// The captcha step: the challenge the server hands out (fetched again before
// each try) and the answer, which posts on its own and may complete the call.
#pragma once

#include "core/rx.h"
#include "page_parts/account/step_up/validate_step_kind.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace zk {

class CaptchaStepKind : public ValidateStepKind {
public:
    using ValidateStepKind::ValidateStepKind;

    QStringList names() const override;
    bool keptOnRebuild(const QString& name, bool done) const override;
    bool pressUnchecked(const QString& name, bool done) override;

    // 0 while no challenge shows (none yet, or an answer is on its way).
    const Rx<int>& type() const { return m_type; }
    const Rx<QList<QByteArray>>& images() const { return m_images; }
    const Rx<Json>& meta() const { return m_meta; }
    // Runs before each new challenge (the controls reset themselves).
    void setResetHook(std::function<void()> hook) { m_reset = std::move(hook); }
    void refresh();
    void answer(QList<double> points);
    QCoro::Task<> answerTask(QList<double> points);

private:
    QCoro::Task<> fetch();

    Rx<int> m_type{0};
    Rx<QList<QByteArray>> m_images;
    Rx<Json> m_meta{Json::object()};
    std::function<void()> m_reset;
};

}  // namespace zk
