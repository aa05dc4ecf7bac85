// A bank's round logo: the picture clipped to a circle when there is one (the
// caller's bytes, else the one loaded for logoUrl), otherwise or when it cannot
// be decoded a coloured circle with one letter.
//
// Object names: the caller's key ("app_bank_logo" by default); inside,
// "app_bank_logo_image" or "app_bank_logo_letter", whichever shows.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QLabel;

namespace zk {

class BankLogoLoader;
class BankLogoSource;

struct AppBankLogoArgs {
    QString logoUrl;
    QString name;
    QString altName;
    int size = 36;
    std::optional<QByteArray> bytes;  // an already loaded picture, used first
    QString key = QStringLiteral("app_bank_logo");
    BankLogoSource* source = nullptr;  // none: the registered one
};

class AppBankLogo : public QWidget {
    Q_OBJECT
public:
    explicit AppBankLogo(AppBankLogoArgs args, QWidget* parent = nullptr);
    ~AppBankLogo() override;

    void setLogoUrl(const QString& url);
    bool showsImage() const;
    QString letter() const;
    QRgb tone() const;

private:
    class LetterTile;
    void render();

    AppBankLogoArgs m_args;
    BankLogoLoader* m_loader;
    QLabel* m_image;
    LetterTile* m_letter;
};

}  // namespace zk
