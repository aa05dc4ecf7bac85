// Stand-alone pages shown instead of the app: the build lacks its TLS pins, or
// start-up failed before any page could show.
#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

namespace zk {

// "assets/langs/zh_CN.json" for Chinese, ms_MY for Malay, else en_US.
QString tlsPinMissingLangFile(const QLocale& locale);
// Title and description from that pack; the built-in English pair on any problem.
std::pair<QString, QString> loadTlsPinMissingText(const QLocale& locale = QLocale::system());

class TlsPinMissingView : public QWidget {
    Q_OBJECT
public:
    explicit TlsPinMissingView(const QLocale& locale = QLocale::system(), QWidget* parent = nullptr);
};

// Shown when start-up fails: the error's short text and a quit button.
class StartupFailedView : public QWidget {
    Q_OBJECT
public:
    StartupFailedView(const QString& error, std::function<void()> onQuit, QWidget* parent = nullptr);
};

}  // namespace zk
