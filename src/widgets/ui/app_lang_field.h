// The language field (one interface language by code, changed through the
// system pages' language picker) and the per-language name inputs of texts
// kept in several languages, "zh" first and required.
//
// Object names: "app-lang-field"; each input keyPrefix + code, the hint
// keyPrefix + "hint".
#pragma once

#include "widgets/text_controller.h"
#include "widgets/ui/app_pick_field.h"

#include <QMap>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class AppTextField;

struct AppLangFieldArgs {
    QString value;
    std::function<void(const QString&)> onChanged;
    QString label;
    std::optional<QStringList> only;
    bool shortName = false;
};

class AppLangField : public AppPickField {
    Q_OBJECT
public:
    explicit AppLangField(AppLangFieldArgs args, QWidget* parent = nullptr);
    const AppLangFieldArgs& args() const { return m_args; }
    void setArgs(AppLangFieldArgs args);
    static QString shownText(const AppLangFieldArgs& args);
    QCoro::Task<> pick();

protected:
    void open() override;

private:
    AppLangFieldArgs m_args;
};

struct AppLangNameFieldsArgs {
    QStringList langs;
    QMap<QString, TextController*> controllers;  // owned by the page
    QString keyPrefix;
    QString requiredLang = QStringLiteral("zh");
    int maxLength = 64;
    bool enabled = true;
    bool showHint = false;
    std::function<void(const QString&)> onChanged;
};

class AppLangNameFields : public QWidget {
    Q_OBJECT
public:
    explicit AppLangNameFields(AppLangNameFieldsArgs args, QWidget* parent = nullptr);
    // The input of a code, null when langs lacks it.
    AppTextField* input(const QString& code) const;
    // The label an input of that code carries.
    static QString labelOf(const QString& code, const QString& requiredLang);

private:
    AppLangNameFieldsArgs m_args;
    QMap<QString, AppTextField*> m_inputs;
};

}  // namespace zk
