// The boot from the first scene to the company logo, with the consent stand-in and the windows
// answered by pressing their buttons: which windows come, in which order, and what is stored.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text_manager.h"
#include "data/game_data_control.h"
#include "platform/standin/standin_consent.h"
#include "runtime/prefs.h"
#include "runtime/world.h"
#include "services/ads_manager.h"
#include "services/consent_windows.h"
#include "shell/scene_control.h"
#include "shell/system_base_control.h"
#include "shell/system_boot.h"
#include "windows/back_key.h"
#include "windows/msg_window_control.h"

namespace {

using State = scr_00_00_SystemBaseControl::eBOOT_STATES;
using rt::ConsentFormOutcome;
using rt::ConsentInfoOutcome;
constexpr float kDt = 1.0f / 30.0f;

// How the player answers one window.
struct Answer {
    std::string kind;  // KIYAKU, GDPRAge, GDPR, MsgCom, ConsentForm
    bool ok = true;    // Ok / agree, else Cancel / refuse
    int country = 0;   // GDPRAge
    // Kept as text, the way the input field takes it.
    std::string age = "16";
};
// These small builders let a table row read as the list of the player's answers, in order.
Answer Terms(bool ok) {
    return {"KIYAKU", ok};
}
Answer Country(int country, std::string age = "16") {
    return {"GDPRAge", true, country, std::move(age)};
}
Answer Question(bool ok) {
    return {"GDPR", ok};
}
Answer Notice() {
    return {"MsgCom", true};
}
Answer Form(bool agree) {
    return {"ConsentForm", agree};
}

// What the service knows and does before the boot starts.
struct Service {
    // When set, the boot uses the service's own form in place of the game's country, age and
    // consent questions.
    bool regulated = false;
    // Empty when the service knows no earlier answer; with a value, the form is not shown again.
    std::optional<bool> remembered;
    std::vector<ConsentInfoOutcome> info;
    std::vector<ConsentFormOutcome> form;
};

// What the save holds before the start.
struct Saved {
    bool terms = false, country = false, accepted = false;
    // The ads manager's bit set: 1 in each stored answer, 2 for agreed, 4 for a child. 0 means
    // that there is no record.
    int record = 0;
};

class BootTest : public ::testing::Test {
protected:
    BootTest() {
        // The world works on the fixture's own store in memory, so each test begins with an empty
        // save.
        w.set_prefs(&prefs);
        TextManager::SetLanguageOverride("en");
        w.scenes().add(kSystemBootSceneName, BuildSystemBootScene);
        w.scenes().add(SceneNameOf(eSCENE_TYPE::SystemBaseControl), BuildSystemScene);
        // One object stands in for the real logo scene, as the tests end once the boot has asked
        // for it.
        w.scenes().add(SceneNameOf(eSCENE_TYPE::CompanyLogo), [](rt::World& world) { world.create("LogoScene"); });
    }

    void Prepare(const Service& service, const Saved& saved) {
        // A fresh start leaves the keys absent and does not write zeros, as on a first launch.
        if (saved.terms || saved.country || saved.accepted || saved.record) {
            w.prefs().set_int("Terms", saved.terms);
            w.prefs().set_int("Country", saved.country);
            w.prefs().set_int("GDPRAccept", saved.accepted);
            w.prefs().set_int(AdsManager::PREFSKEY_ADS_GDPR, saved.record);
        }
        // The service is created and scripted before the scene loads, so it is ready when the boot
        // first asks it for information.
        consent = std::make_unique<rt::StandinConsent>(w);
        consent->set_regulated(service.regulated);
        consent->set_remembered(service.remembered);
        for (auto o : service.info)
            consent->script_info(o);
        for (auto o : service.form)
            consent->script_form(o);
        w.scenes().load(kSystemBootSceneName);
    }

    // Looked up anew on each call, since the instance can still be null in the first frames,
    // before the system scene is up.
    scr_00_00_SystemBaseControl* root() { return scr_00_00_SystemBaseControl::Instance(); }

    // Runs the boot, answering each window that opens with the next answer, until the logo has
    // been asked for (or the time is up). Returns the kinds of the windows that opened.
    std::vector<std::string> Run(const std::vector<Answer>& answers, float seconds = 40.0f) {
        std::vector<std::string> seen;
        std::size_t next = 0;
        rt::Object* last = nullptr;
        for (float t = 0.0f; t < seconds; t += kDt) {
            w.input().begin_frame();
            w.step(kDt);
            // The state alone is not enough to stop: a window or form that is still open has to be
            // recorded and answered first.
            if (root() && root()->m_State == State::Logo_Wait && !TopMsgWindow(w) && !consent->form_object()) break;
            rt::Object* form = consent->form_object();
            scr_10_00_MsgWindowBaseControl* top = TopMsgWindow(w);
            // The service's form takes precedence over a game window. A game window counts only
            // once it has started, so its buttons are not pressed before it is set up.
            rt::Object* shown = form ? form : (top && top->started() ? top->object() : nullptr);
            // An object seen in the frame before has been answered already and may take a few
            // frames to close. Without this check one window would use up several answers.
            if (!shown || shown == last) continue;
            last = shown;
            const std::string kind = form ? "ConsentForm" : top->m_Kind;
            seen.push_back(kind);
            // A window nobody expected ends the run here instead of stepping on to the time limit.
            if (next >= answers.size()) {
                ADD_FAILURE() << "no answer for the window " << kind;
                break;
            }
            const Answer a = answers[next++];
            if (a.kind != kind) {
                ADD_FAILURE() << "expected the window " << a.kind << ", got " << kind;
                break;
            }
            Press(top, form, a);
        }
        // Answers left over are a failure too, so the list has to match the windows in number as
        // well as in kind and order.
        EXPECT_EQ(next, answers.size()) << "some answers were never asked for";
        return seen;
    }

    void Press(scr_10_00_MsgWindowBaseControl* top, rt::Object* form, const Answer& a) {
        // The form comes first because top may be null while it is open.
        if (form) {
            consent->answer_form(a.ok);
        } else if (auto* k = dynamic_cast<scr_10_00_MsgWindowKiyakuCtrl*>(top)) {
            (a.ok ? k->BtnAccept : k->BtnNotAccept)->click();
        } else if (auto* c = dynamic_cast<scr_10_00_MsgWindowGDPRInputCtrl*>(top)) {
            // Country before age, as for a player: the age field is shown only once an entry other
            // than 0 is chosen.
            c->DropDownContry->set_value(a.country);
            c->InputAge->set_text(a.age);
            c->BtnAccept->click();
        } else if (auto* g = dynamic_cast<scr_10_00_MsgWindowGDPRCtrl*>(top)) {
            (a.ok ? g->BtnAccept : g->BtnNotAccept)->click();
        } else if (auto* m = dynamic_cast<scr_10_00_MsgWindowControl*>(top)) {
            // The notice is only acknowledged, so a.ok plays no part here.
            m->m_OkBtn->click();
        } else {
            ADD_FAILURE() << "cannot answer " << top->m_Kind;
        }
    }

    // 0 stands for a missing record; the stored ones begin at 1.
    int Record() { return w.prefs().get_int(AdsManager::PREFSKEY_ADS_GDPR, 0); }
    bool Stored(const char* key) { return w.prefs().get_int(key, 0) != 0; }

    // Declared first and so destroyed last: the world holds a pointer to these prefs, and consent
    // in turn refers to the world.
    rt::MemoryPrefs prefs;
    rt::World w;
    std::unique_ptr<rt::StandinConsent> consent;
};

struct BootCase {
    // Becomes part of the test's name, so it has to be unique and may hold only letters, digits
    // and underscores.
    const char* name;
    Service service;
    Saved saved;
    std::vector<Answer> answers;
    std::vector<std::string> windows;
    int record;  // ADS_GDPR afterwards
    // Country and accepted belong to the game's own questions. They stay false when the service's
    // form was used, even though a record is stored.
    bool terms, country, accepted;
};

class BootTable : public BootTest, public ::testing::WithParamInterface<BootCase> {};

TEST_P(BootTable, WindowsComeInOrderAndTheAnswerIsStored) {
    const BootCase& c = GetParam();
    Prepare(c.service, c.saved);
    EXPECT_EQ(Run(c.answers), c.windows);
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(root()->m_State, State::Logo_Wait);
    EXPECT_EQ(root()->m_ReqScene, eSCENE_TYPE::CompanyLogo);
    EXPECT_EQ(Record(), c.record);
    EXPECT_EQ(Stored("Terms"), c.terms);
    EXPECT_EQ(Stored("Country"), c.country);
    EXPECT_EQ(Stored("GDPRAccept"), c.accepted);
    if (auto* ads = AdsManager::Instance()) {
        // The running manager has to agree with the stored bits. Record 5, for example, is 4 + 1:
        // the 2 is missing, so not agreed, and the 4 marks a child.
        EXPECT_EQ(ads->m_IsGdprAgree, (c.record & 2) != 0);
        EXPECT_EQ(ads->m_IsChild, (c.record & 4) != 0);
    }
}

const Service kNoConsentRegion{};
// The values are regulated, remembered, info and form, in that order.
const Service kConsentRegion{true, std::nullopt, {}, {}};
const Saved kFresh{};
const Saved kAnswered{true, true, true, 3};

// Yes to the first consent question stores an agreement; yes to the second one, asked after a
// refusal, stores a record without it; no to both leads back to the country.
// RefusedTwiceGoesBackToTheCountry ends with age 12 in country 13, a child, and a yes to the
// second question, so its record is 1 + 4 = 5. When the service's information fails or never
// comes, the game asks its own questions. A form that fails counts as a refusal and stores 1.
INSTANTIATE_TEST_SUITE_P(
    Boot, BootTable,
    ::testing::Values(
        // The game's own questions where the service needs no consent.
        BootCase{"FirstStartOtherCountry",
                 kNoConsentRegion,
                 kFresh,
                 {Terms(true), Country(0)},
                 {"KIYAKU", "GDPRAge"},
                 3,
                 true,
                 true,
                 true},
        BootCase{"RefusedTermsAreAskedAgain",
                 kNoConsentRegion,
                 kFresh,
                 {Terms(false), Notice(), Terms(false), Notice(), Terms(true), Country(0)},
                 {"KIYAKU", "MsgCom", "KIYAKU", "MsgCom", "KIYAKU", "GDPRAge"},
                 3,
                 true,
                 true,
                 true},
        BootCase{"ConsentGiven",
                 kNoConsentRegion,
                 kFresh,
                 {Terms(true), Country(24, "30"), Question(true)},
                 {"KIYAKU", "GDPRAge", "GDPR"},
                 3,
                 true,
                 true,
                 true},
        BootCase{"ConsentGivenByAChild",
                 kNoConsentRegion,
                 kFresh,
                 {Terms(true), Country(24, "15"), Question(true)},
                 {"KIYAKU", "GDPRAge", "GDPR"},
                 7,
                 true,
                 true,
                 true},
        BootCase{"RefusedThenNotPersonalised",
                 kNoConsentRegion,
                 kFresh,
                 {Terms(true), Country(1, "40"), Question(false), Question(true)},
                 {"KIYAKU", "GDPRAge", "GDPR", "GDPR"},
                 1,
                 true,
                 true,
                 true},
        BootCase{"RefusedTwiceGoesBackToTheCountry",
                 kNoConsentRegion,
                 kFresh,
                 {Terms(true), Country(1, "40"), Question(false), Question(false), Country(13, "12"), Question(false),
                  Question(true)},
                 {"KIYAKU", "GDPRAge", "GDPR", "GDPR", "GDPRAge", "GDPR", "GDPR"},
                 5,
                 true,
                 true,
                 true},
        BootCase{"InformationFailureAsksTheGamesQuestions",
                 Service{true, std::nullopt, {ConsentInfoOutcome::Fail}, {}},
                 kFresh,
                 {Terms(true), Country(0)},
                 {"KIYAKU", "GDPRAge"},
                 3,
                 true,
                 true,
                 true},
        BootCase{"ServiceThatNeverAnswersDoesNotHoldTheBoot",
                 Service{true, std::nullopt, {ConsentInfoOutcome::Never}, {}},
                 kFresh,
                 {Terms(true), Country(0)},
                 {"KIYAKU", "GDPRAge"},
                 3,
                 true,
                 true,
                 true},
        BootCase{"SecondStartGoesStraightToTheLogo", kNoConsentRegion, kAnswered, {}, {}, 3, true, true, true},
        BootCase{"AnsweredWithoutARecordAsksAgain",
                 kNoConsentRegion,
                 Saved{true, true, true, 0},
                 {Country(1, "20"), Question(true)},
                 {"GDPRAge", "GDPR"},
                 3,
                 true,
                 true,
                 true},
        // The service's own form where it requires consent; the game's flags stay unset.
        BootCase{"FormAgreed",
                 kConsentRegion,
                 kFresh,
                 {Terms(true), Form(true)},
                 {"KIYAKU", "ConsentForm"},
                 3,
                 true,
                 false,
                 false},
        BootCase{"FormRefused",
                 kConsentRegion,
                 kFresh,
                 {Terms(true), Form(false)},
                 {"KIYAKU", "ConsentForm"},
                 1,
                 true,
                 false,
                 false},
        BootCase{"FormErrorIsNoConsent",
                 Service{true, std::nullopt, {}, {ConsentFormOutcome::Error}},
                 kFresh,
                 {Terms(true)},
                 {"KIYAKU"},
                 1,
                 true,
                 false,
                 false},
        BootCase{"FormAgreedBeforeIsNotShownAgain",
                 Service{true, true, {}, {}},
                 Saved{true, false, false, 3},
                 {},
                 {},
                 3,
                 true,
                 false,
                 false},
        BootCase{"FormRefusedBeforeIsNotShownAgain",
                 Service{true, false, {}, {}},
                 Saved{true, false, false, 1},
                 {},
                 {},
                 1,
                 true,
                 false,
                 false}),
    [](const ::testing::TestParamInfo<BootCase>& info) { return info.param.name; });

// The country bands of digital consent: an age at a band's limit is a child, one year more is not.
struct BandCase {
    int country;
    int age;
    bool child;
};

class BootBands : public BootTest, public ::testing::WithParamInterface<BandCase> {};

// The countries tried are all above 0, as entry 0 goes on without a consent question. The player
// agrees each time, so the record is 1 + 2 = 3, and a child adds 4 to make 7.
TEST_P(BootBands, TheCountryAndAgeDecideTheChildFlag) {
    const BandCase& c = GetParam();
    Prepare(kNoConsentRegion, kFresh);
    Run({Terms(true), Country(c.country, std::to_string(c.age)), Question(true)});
    ASSERT_EQ(root()->m_State, State::Logo_Wait);
    EXPECT_EQ(root()->m_eCountryCode, c.country);
    EXPECT_EQ(root()->m_Age, c.age);
    EXPECT_EQ(Record(), c.child ? 7 : 3);
}

// The highest child ages are 12 for country 1, 13 for 16, 14 for 20, 15 for 23 and 17 for 34.
// Countries 15, 19, 22 and 33 are the last of their bands: age 13 is no child in 15 but is one in
// 16. Whoever moves a country in the list has to move these edges with it.
INSTANTIATE_TEST_SUITE_P(Boot, BootBands,
                         ::testing::Values(BandCase{1, 12, true}, BandCase{1, 13, false}, BandCase{15, 13, false},
                                           BandCase{16, 13, true}, BandCase{16, 14, false}, BandCase{19, 14, false},
                                           BandCase{20, 14, true}, BandCase{20, 15, false}, BandCase{22, 15, false},
                                           BandCase{23, 15, true}, BandCase{23, 16, false}, BandCase{33, 16, false},
                                           BandCase{34, 16, true}, BandCase{34, 17, true}, BandCase{34, 18, false}));

// A bad or empty age keeps the window open with the age asked for; a good one closes it.
TEST_F(BootTest, TheCountryWindowWaitsForAWholeAge) {
    // The terms count as accepted already, so the country window is the first to open.
    Prepare(kNoConsentRegion, Saved{true, false, false, 0});
    for (int i = 0; i < 30 && !TopMsgWindow(w); ++i)
        w.step(kDt);
    // One more frame lets the window start before the test uses its controls.
    w.step(kDt);
    auto* window = dynamic_cast<scr_10_00_MsgWindowGDPRInputCtrl*>(TopMsgWindow(w));
    ASSERT_NE(window, nullptr);
    // Entry 0 would need no age, so the test takes a real country to make the age field count.
    window->DropDownContry->set_value(27);
    EXPECT_TRUE(window->m_AgeGroup->active_self());
    for (const char* bad : {"", "  ", "abc", "-3", "0", "500", "12a", "121"}) {
        window->InputAge->set_text(bad);
        window->BtnAccept->click();
        w.step(kDt);
        EXPECT_FALSE(window->IsClosed()) << "'" << bad << "'";
        EXPECT_TRUE(window->m_IsAgeWanted) << "'" << bad << "'";
    }
    // Accepting a bad age does not reach the boot, which is still waiting for this window.
    EXPECT_EQ(root()->m_State, State::GDPR_AgeCheckWait);
    // Leading zeros are allowed as long as the text has no more than three digits.
    window->InputAge->set_text("007");
    window->BtnAccept->click();
    w.step(kDt);
    EXPECT_EQ(root()->m_State, State::GDPR_CheckWait);  // the consent question is open
    // Country and age are handed over when their window closes, before the consent question has
    // been answered.
    EXPECT_EQ(root()->m_Age, 7);
    EXPECT_EQ(root()->m_eCountryCode, 27);
}

// Blanks around the number are dropped, but a blank inside it, a sign or a letter makes the text
// invalid. The value has to lie from 1 to 120. The length counts too: "007" gives 7 while "0016"
// is refused, and a number too large for an int is refused instead of wrapping into the range.
TEST(ConsentAge, ParsesOnlyWholeAgesInRange) {
    const struct {
        const char* text;
        std::optional<int> age;
    } cases[] = {
        {"16", 16},
        {"007", 7},
        {" 42\t", 42},
        {"1", 1},
        {"120", 120},
        {"\xef\xbc\x91\xef\xbc\x96", 16},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"0", std::nullopt},
        {"121", std::nullopt},
        {"-3", std::nullopt},
        {"+3", std::nullopt},
        {"abc", std::nullopt},
        {"1 6", std::nullopt},
        {"99999999999", std::nullopt},
        {"0016", std::nullopt},
        {"\xef\xbc", std::nullopt},
    };
    // Comparing the optionals covers both kinds of case in one check: a refused text equals
    // nullopt, an accepted one its number.
    for (const auto& c : cases)
        EXPECT_EQ(ParseConsentAge(c.text), c.age) << "'" << c.text << "'";
}

}  // namespace
