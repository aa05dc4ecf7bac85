// What both identity pages draw alike.
#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QWidget;

namespace zk {

// The page's full-width filled action; while busy it is disabled and shows an
// inline spinner instead of its label.
QPushButton* kycFilledButton(const QString& label, const QString& key, bool busy, std::function<void()> onClick,
                             QWidget* parent = nullptr);

}  // namespace zk
