/*
 * Exercises the entity document form without any UI or network, through its error messages and the
 * request body it builds. The same form serves a new application, a correction and a renewal, and
 * what it was opened with (app, line, lines) decides which fields may stay empty and which ids are
 * sent. Each test fills a form, changes one or two fields at a time and asks again, so later
 * checks depend on the values left by earlier ones.
 */
#include "services/account/verification/entity_doc_rules.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace {

// Keeps the order in which the body lists its fields, so the comparisons below fix the order as
// well as the set.
std::vector<std::string> docKeys(const Json& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m.items()) out.push_back(k);
    return out;
}

// A new application that passes all checks. The blanks around name and regno are there to show
// that the payload trims them; repSelf keeps its default, so no authorisation files are needed.
EntityDocForm filledNewForm() {
    EntityDocForm f;
    f.etype = 3;
    f.doctype = "301";
    f.country = "MY";
    f.name = " Acme ";
    f.regno = " 123-X ";
    f.rep = "Ali";
    f.addr = "1 Road";
    f.expire = "2031-03-05";
    f.files = {"e/1"};
    return f;
}

}  // namespace

TEST(EntityDocRules, FieldMessagesShowOnlyAfterTheFirstSave) {
    EntityDocForm f;
    for (const QString& k : entityFormKeys()) EXPECT_FALSE(f.fieldError(k)) << k.toStdString();
    f.showErrors = true;
    // With someone else representing the entity, the "auth" field becomes required and joins the
    // list.
    f.repSelf = false;
    const QList<std::pair<QString, QString>> fresh = {
        {"etype", "entity_err_kind"},   {"doctype", "entity_err_doctype"}, {"country", "entity_err_country"},
        {"name", "required"},           {"regno", "required"},             {"rep", "required"},
        {"addr", "required"},           {"expire", "entity_err_expire"},   {"files", "entity_err_files"},
        {"auth", "entity_err_auth"},
    };
    for (const auto& [key, msg] : fresh) EXPECT_EQ(f.fieldError(key), msg) << key.toStdString();
    // Ten fields are wrong here; the first in form order is reported.
    EXPECT_EQ(f.firstError(), "etype");
    EXPECT_FALSE(f.fieldError("other"));

    f = filledNewForm();
    f.showErrors = true;
    // Blanks alone count as empty.
    f.name = "   ";
    EXPECT_EQ(f.firstError(), "name");
    f.name = "Acme";
    EXPECT_FALSE(f.firstError());
    f.etype = 1;  // kinds start at 2
    EXPECT_EQ(f.firstError(), "etype");
    f.etype = 3;

    // Long-term needs both the switch and a document type marked so.
    f.expire.clear();
    f.noExpire = true;
    EXPECT_EQ(f.fieldError("expire"), "entity_err_expire");
    f.canNoExpire = true;
    EXPECT_FALSE(f.fieldError("expire"));
}

TEST(EntityDocRules, CorrectingKeepsStoredValuesAndImages) {
    EntityApp app;
    app.entityid = "21";
    app.lineid = "5";
    // Counts of images already stored. They let the form go without new uploads, which is what
    // keepFiles and keepAuth report.
    app.filesN = 3;
    app.repSelf = 0;
    app.authFilesN = 1;
    EntityLine l5;
    l5.lineid = "5";
    EntityDocForm f;
    f.args.app = app;
    f.args.lines = {l5};
    f.etype = 3;
    f.doctype = "301";
    f.country = "MY";
    f.expire = "2031-03-05";
    f.repSelf = false;
    f.showErrors = true;
    EXPECT_TRUE(f.keepFiles());
    EXPECT_TRUE(f.keepAuth());
    EXPECT_FALSE(f.firstError());  // name, rep and address may stay empty

    // Text fields left empty and images that are kept are missing from the body rather than sent
    // empty.
    const Json body = f.payload();
    EXPECT_EQ(docKeys(body), (std::vector<std::string>{"entityid", "lineid", "etype", "doctype", "country",
                                                       "rep_self", "expire"}));
    EXPECT_EQ(body["entityid"], "21");
    EXPECT_EQ(body["lineid"], "5");
    EXPECT_EQ(body["rep_self"], false);

    // One new image ends the keeping: the body then carries the new list in full.
    f.files = {"e/new"};
    EXPECT_FALSE(f.keepFiles());
    EXPECT_EQ(f.payload()["files"], Json::array({"e/new"}));

    // The line id goes only when it is one of the user's lines.
    f.args.lines.clear();
    EXPECT_EQ(f.lineidForSave(), "0");
}

TEST(EntityDocRules, NewAndRenewalBodies) {
    EntityDocForm f = filledNewForm();
    const Json body = f.payload();
    EXPECT_EQ(docKeys(body), (std::vector<std::string>{"entityid", "lineid", "etype", "doctype", "country", "name",
                                                       "regno", "rep", "rep_self", "addr", "expire", "files",
                                                       "auth_files"}));
    EXPECT_EQ(body["entityid"], "0");
    EXPECT_EQ(body["lineid"], "0");
    EXPECT_EQ(body["name"], "Acme");
    EXPECT_EQ(body["regno"], "123-X");
    EXPECT_EQ(body["rep_self"], true);
    EXPECT_EQ(body["auth_files"], Json::array());  // the applicant represents: always empty
    // Files picked before switching back to representing oneself stay in the form but are not
    // sent.
    f.authFiles = {"e/auth1"};
    EXPECT_EQ(f.payload()["auth_files"], Json::array());
    f.repSelf = false;
    EXPECT_EQ(f.payload()["auth_files"], Json::array({"e/auth1"}));

    f.noExpire = true;
    f.canNoExpire = true;
    // The form still holds 2031-03-05; long-term wins and sends an empty date.
    EXPECT_EQ(f.payload()["expire"], "");
    f.name.clear();
    f.rep = "  ";
    // A field that is empty after trimming is left out even of a new application's body.
    EXPECT_FALSE(f.payload().contains("name"));
    EXPECT_FALSE(f.payload().contains("rep"));

    EntityLine l7;
    l7.lineid = "7";
    f.args.line = l7;
    f.args.lineid = "7";
    EXPECT_EQ(f.lineidForSave(), "0");  // not among the user's lines
    f.args.lines = {l7};
    EXPECT_EQ(f.lineidForSave(), "7");
    EXPECT_TRUE(f.kindLocked());
    EXPECT_TRUE(f.payload().contains("regno"));  // a renewal types it again

    // Four is the default when the arguments set no maximum of their own.
    EXPECT_EQ(EntityDocForm{}.filesLimit(), 4);
    f.args.filesMax = 6;
    EXPECT_EQ(f.filesLimit(), 6);
    EXPECT_EQ(EntityDocForm::authLimit, 2);
}

}  // namespace zk::test
