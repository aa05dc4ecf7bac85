// A 20-point bold heading with 10 points of padding.
#pragma once

#include <QLabel>

namespace zk {

class TitleWidget : public QLabel {
    Q_OBJECT
public:
    explicit TitleWidget(const QString& text = {}, QWidget* parent = nullptr);
};

}  // namespace zk
