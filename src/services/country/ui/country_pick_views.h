// The country and fiat currency pick pages: an app bar with back and title, the
// kit's search field, and the rows of their controller. A tap closes the page
// through onClose with the row (none for back); the multiple currency pick
// closes with its checked codes from the done button.
//
// Object names: "pick_back", "pick_title", "pick_list"; rows "country-<code>-<tel>"
// and "fiat-<code>", subtitles "fiat-sub-<code>", check boxes "fiat-check-<code>",
// the done button "fiat-done".
#pragma once

#include "core/text/country_lang.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zk {

class CountryController;
class FiatController;

class CountryView : public QWidget {
    Q_OBJECT
public:
    CountryView(CountryController& controller, std::function<void(std::optional<CountryLang>)> onClose,
                QWidget* parent = nullptr);

private:
    void rebuild();

    CountryController& m_controller;
    std::function<void(std::optional<CountryLang>)> m_onClose;
    QVBoxLayout* m_rows = nullptr;
};

class FiatView : public QWidget {
    Q_OBJECT
public:
    // Single mode closes with a code; multiple mode with the checked codes.
    FiatView(FiatController& controller, std::function<void(std::optional<QString>)> onPick,
             std::function<void(std::optional<QStringList>)> onDone, QWidget* parent = nullptr);

private:
    void rebuild();

    FiatController& m_controller;
    std::function<void(std::optional<QString>)> m_onPick;
    std::function<void(std::optional<QStringList>)> m_onDone;
    QVBoxLayout* m_rows = nullptr;
    QPointer<QPushButton> m_done;
};

}  // namespace zk
