// Error placeholder: a message, a retry button and optional extra elements
// under the message.
#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace zk {

struct AppErrorStateArgs {
    QString message;
    std::function<void()> onRetry;  // no retry button when empty
    QString messageKey = QStringLiteral("app_error_message");
    QString retryKey = QStringLiteral("app_error_retry");
    QList<QWidget*> extras;
};

class AppErrorState : public QWidget {
    Q_OBJECT
public:
    explicit AppErrorState(AppErrorStateArgs args, QWidget* parent = nullptr);
    QLabel* messageLabel() const { return m_message; }
    QPushButton* retryButton() const { return m_retry; }

private:
    QLabel* m_message;
    QPushButton* m_retry = nullptr;
};

}  // namespace zk
