// A provider's logo in a round badge (40 points): the provider's SVG at 20
// points ("apple" in solid black), or the initial of its name when there is no
// logo. Object names: "oauth_icon_" + provider, the initial "oauth_icon_initial".
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace zk {

class AppOAuthIcon : public QWidget {
    Q_OBJECT
public:
    AppOAuthIcon(const QString& provider, int size = 40, QWidget* parent = nullptr);

    // ":/assets/oauth/<provider>.svg" for a known provider, else none.
    static std::optional<QString> assetOf(const QString& provider);
    // The trimmed name's first grapheme in upper case; "?" for an empty name.
    static QString initial(const QString& name);
    // The logo drawn, or none when the badge shows the initial.
    bool showsLogo() const { return !m_logo.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_provider;
    int m_size;
    QImage m_logo;
    QLabel* m_initial = nullptr;
};

}  // namespace zk
