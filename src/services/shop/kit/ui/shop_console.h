// Small pieces of the merchant and operator pages: the question before leaving
// unsaved edits, the texts and badges of store and item states, a refusal
// reason's text and the key variant of personal stores.
#pragma once

#include "widgets/badge_tone.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zk {

class AppBadge;

// True when the user agrees to drop the edits; false when cancelled or dismissed.
QCoro::Task<bool> shopConfirmLeave();

// States 1 to 4 have their own text; any other value is "shopm_state_0".
QString shopStateText(qint64 state);
// 1 success, 2 warning, 3 and 4 critical, else neutral.
BadgeTone shopStateTone(qint64 state);
AppBadge* shopStateBadge(qint64 state, QWidget* parent = nullptr);
// The text of "shopm_reason_" and the code's word before ":"; empty for an
// empty code or a word the present language has no text for.
QString shopStateReasonText(const QString& code);

// The "_p" variant of a key for personal stores.
QString shopmKey(const QString& key, bool personal);

}  // namespace zk
