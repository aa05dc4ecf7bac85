// The country and fiat currency fields: a code (or several) shown by name and
// changed through the system pages' country and currency pickers. The page
// owns the codes; the fields only report a changed choice.
//
// Object names: "app-country-field", "app-fiat-field"; the multiple country
// pick page uses the key prefix "country-multi-".
#pragma once

#include "widgets/ui/app_pick_field.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct AppCountryFieldArgs {
    bool multi = false;
    QString value;
    std::function<void(const QString&)> onChanged;
    QStringList values;
    std::function<void(const QStringList&)> onChangedMulti;
    QString label;
    bool enabled = true;
    AppIcon icon = AppIcon::globe;
    std::optional<QString> errorText;
    QString errorKey;
};

class AppCountryField : public AppPickField {
    Q_OBJECT
public:
    explicit AppCountryField(AppCountryFieldArgs args, QWidget* parent = nullptr);
    const AppCountryFieldArgs& args() const { return m_args; }
    void setArgs(AppCountryFieldArgs args);
    static QString shownText(const AppCountryFieldArgs& args);
    QCoro::Task<> pick();

protected:
    void open() override;

private:
    void sync();
    AppCountryFieldArgs m_args;
};

// The multiple country pick page; none after back.
QCoro::Task<std::optional<QStringList>> pickCountries(QWidget* context, QString title, QStringList values);

struct AppFiatFieldArgs {
    QString value;
    std::function<void(const QString&)> onChanged;
    bool multi = false;
    QStringList values;
    std::function<void(const QStringList&)> onChangedMulti;
    QString label;
    QStringList allowed;
    QStringList quotable;
    bool enabled = true;
    AppIcon icon = AppIcon::wallet;
};

class AppFiatField : public AppPickField {
    Q_OBJECT
public:
    explicit AppFiatField(AppFiatFieldArgs args, QWidget* parent = nullptr);
    const AppFiatFieldArgs& args() const { return m_args; }
    void setArgs(AppFiatFieldArgs args);
    static QString shownText(const AppFiatFieldArgs& args);
    QCoro::Task<> pick();

protected:
    void open() override;

private:
    void sync();
    AppFiatFieldArgs m_args;
};

}  // namespace zk
