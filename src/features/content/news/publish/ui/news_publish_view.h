// The article editor on "/news_publish" over NewsPublishController: the title,
// sort and language above the block editor, the source fields under it, the
// block toolbar at the foot, and a submit button in the bar. Before a user's
// first submission the community guidelines sheet must be read to its end and
// accepted.
//
// Object names: "news_publish_view", "news_publish_submit" (with
// "news_publish_spinner" while sending), "news_title_field",
// "news_title_counter", "news_sort_field", "news_lang_field",
// "news_source_name", "news_source_url", "news_body_error" (a broken rule of
// the body, over the blocks); the sheet "news_guidelines" with
// "news_guidelines_text", "news_guidelines_agree", "news_guidelines_continue".
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace zk {

class AppDictField;
class AppLangField;
class AppTextField;
class NewsPublishController;
struct NewsPublishIssue;

class NewsPublishView : public QWidget {
    Q_OBJECT
public:
    explicit NewsPublishView(NewsPublishController& controller, QWidget* parent = nullptr);

    NewsPublishController* controller() const;

private:
    QWidget* header();
    QWidget* footer();
    void syncSubmit();
    void syncCounter();
    // A broken rule's error at its field.
    void showIssue(const std::optional<NewsPublishIssue>& issue);
    // After a refused submit: that field with its error line scrolled into view.
    void revealIssue();

    QPointer<NewsPublishController> m_c;
    QScrollArea* m_scroll = nullptr;
    AppTextField* m_title = nullptr;
    AppDictField* m_sort = nullptr;
    AppLangField* m_lang = nullptr;
    QLabel* m_bodyError = nullptr;
    AppTextField* m_url = nullptr;
    QPushButton* m_submit = nullptr;
    QWidget* m_spinner = nullptr;
    QLabel* m_counter = nullptr;
};

// The guidelines' content: the text must be scrolled to within 24 points of
// its end before the box can be ticked, and continue needs the tick.
class NewsGuidelinesSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kReadSlack = 24;
    explicit NewsGuidelinesSheet(int height, QWidget* parent = nullptr);
    bool read() const { return m_read; }
    bool agreed() const { return m_agreed; }
    QScrollArea* scroll() const { return m_scroll; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void check();
    void sync();

    QScrollArea* m_scroll = nullptr;
    QCheckBox* m_agree = nullptr;
    QLabel* m_agreeText = nullptr;
    QLabel* m_readFirst = nullptr;
    QPushButton* m_continue = nullptr;
    bool m_read = false;
    bool m_agreed = false;
};

// True when the user accepted the guidelines; context (none: the active
// window) gives the sheet its height, 80 % of the window's.
QCoro::Task<bool> showCommunityGuidelines(QWidget* context = nullptr);

}  // namespace zk
