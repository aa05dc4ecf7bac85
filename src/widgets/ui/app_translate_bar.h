// The slim bar under user-written content that offers its machine
// translation, shows the load and switches back to the original. Object names:
// "app-translate-bar", its text "app-translate-text", its button
// "app-translate-action".
#pragma once

#include <QFrame>
#include <QMargins>
#include <QPointer>

class QLabel;
class QPushButton;

namespace zk {

class TranslateHandle;

class AppTranslateBar : public QFrame {
    Q_OBJECT
public:
    // The handle belongs to the page; the bar restores a remembered choice once.
    explicit AppTranslateBar(TranslateHandle* handle, QMargins padding = {}, QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    QPushButton* action() const { return m_action; }

private:
    void follow();

    QPointer<TranslateHandle> m_handle;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_action = nullptr;
};

}  // namespace zk
