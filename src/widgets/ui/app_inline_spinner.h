// The tiny busy indicator of buttons and rows: an endless arc of stroke 2 in an
// 18 by 18 box, turning only while shown.
#pragma once

#include <QWidget>

class QVariantAnimation;

namespace zk {

class AppInlineSpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 18;

    explicit AppInlineSpinner(QWidget* parent = nullptr);
    bool turning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_turn;
};

}  // namespace zk
