// Ties a document review view to its model and the instance page: the secure
// screen held under tag while the view lives, the page read again when the
// submission changed under the review, and a failed decision handed to the
// model. The model becomes the view's child. Gives what gives the hold back.
#pragma once

#include "features/flow/forms/flow_form_ports.h"
#include "services/flow/engine/ui/flow_form_editor.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace zk {

template <typename Model>
std::function<void()> wireDocReview(QWidget* view, Model* model, FlowDetailHost& host, const FlowSecureHold& hold,
                                    const QString& tag, std::function<void()> changed) {
    model->setParent(view);
    std::function<void()> release;
    if (hold) {
        QPointer<QWidget> self(view);
        release = hold(tag, [self] { return !self.isNull(); });
    }
    QObject::connect(model, &DocReviewModelBase::changed, view, std::move(changed));
    model->setReloadInstance([&host] { return host.load(); });
    QPointer<Model> m(model);
    host.watchActFailures(view, [m](const QString& key) {
        if (m) m->actFailed(key);
    });
    return release;
}

}  // namespace zk
