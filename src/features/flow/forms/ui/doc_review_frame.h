// What the staff document reviews (identity, entity, business licence) share
// around their own rows and pictures: the body's states, the approve gate as
// the host gets it, and their plain text lines. Only the keys differ.
#pragma once

#include "models/staff/admin/admin_review_gate.h"

#include <QSize>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace zk {

class FlowDetailHost;
struct FlowApproveGate;

struct DocReviewKeys {
    QString closedKey;    // the closed notice's text key, also its name
    QString watchKey;     // the watch notice's
    QString loadingKey;   // the spinner's name
    QString errorKey;     // the load failure's message name
    QString retryKey;     // its retry's name
    QString staleKey;     // the approve gate's text keys, also its keys
    QString missingKey;
    bool compactError = false;
};

struct DocReviewBodyState {
    bool open = false;
    bool loading = false;
    bool failed = false;  // an error text, or no detail after a load
    std::exception_ptr error;
    std::optional<QString> errorText;
};

// A picture that could not be fetched: message with its retry, named prefix + "_img_failed_" + name
// and prefix + "_img_retry_" + name.
QWidget* docReviewImageFailed(const QString& message, const QString& prefix, const QString& name,
                              std::function<void()> retry);

// The box of a picture whose token is still on its way: a tile's loading look, fetching nothing.
QWidget* docReviewImageWaiting(QSize size, const QString& key);

// A line of plain text at px, named key when given, faint when asked.
QLabel* docReviewLine(const QString& text, int px, const QString& key = {}, bool faint = false);

// The approve gate for g: stale and missing from keys, wait as given, none when free.
std::optional<FlowApproveGate> docReviewGate(ReviewGate g, const DocReviewKeys& keys, std::optional<FlowApproveGate> wait);

// Hands gate to the host after the current frame, while owner lives.
void postDocReviewGate(QWidget* owner, FlowDetailHost& host, std::optional<FlowApproveGate> gate);

// The review's body made anew at the foot of column (the old one goes later); gives its column.
QVBoxLayout* renewDocReviewBody(QWidget* owner, QVBoxLayout* column, QWidget*& body);

// The body's state as the review's model holds it.
template <typename Model>
DocReviewBodyState docReviewBodyState(const Model& m) {
    DocReviewBodyState state;
    state.open = m.open();
    state.loading = m.loading();
    state.failed = m.errorText() || !m.detail();
    state.error = m.error();
    state.errorText = m.errorText();
    return state;
}

// Whether a body made for was still shows now: the same detail's content, only
// its pictures changed (a load passes through its loading body, a failure or a
// stale submission through its failed one).
inline bool docReviewBodyStands(const DocReviewBodyState& was, const DocReviewBodyState& now) {
    return was.open && now.open && !was.loading && !now.loading && !was.failed && !now.failed;
}

// Fills col: the closed notice alone; else the watch notice above the spinner,
// the load failure with its retry, or content().
void fillDocReviewBody(QVBoxLayout* col, const DocReviewKeys& keys, const DocReviewBodyState& state,
                       std::function<void()> retry, const std::function<QWidget*()>& content);

}  // namespace zk
