// The languages page and the language picker over a LanguagesController.
//
// Object names: "languages_view", the search field "lang_search", each row
// "lang-" + code, in a row "lang_download" / "lang_refresh" (the lead action),
// "lang_progress" (while its pack downloads) and "row_check"; "lang_more", the
// one row that stands for the languages not available yet until it is tapped;
// "lang_no_match", the line of a search that found none.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zk {

class LanguagesController;

class LanguagesView : public QWidget {
    Q_OBJECT
public:
    // close: in the picker role, closes it with a code (none: no choice); in
    // the page role, back goes through it with none.
    LanguagesView(LanguagesController& controller, std::function<void(std::optional<QString>)> close,
                  QWidget* parent = nullptr);

private:
    void rebuild();

    LanguagesController& m_controller;
    std::function<void(std::optional<QString>)> m_close;
    QVBoxLayout* m_rows = nullptr;
    bool m_showUnavailable = false;
};

}  // namespace zk
