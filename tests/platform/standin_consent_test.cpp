// The stand-in consent service: what it reports before and after its information, its form and
// its scripted outcomes, and the texts of the form.
#include "platform/standin/standin_consent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/paths.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"

namespace {

using rt::ConsentFormOutcome;
using rt::ConsentInfoOutcome;
using rt::ConsentStatus;
using rt::PrivacyOptionsStatus;
// Thirty steps make one second, so the frame counts below turn into time by dividing by 30:
// step(12) is 0.4 s.
constexpr float kDt = 1.0f / 30.0f;

// The world is declared before the service, so it is built first and destroyed last, and the
// reference the service was given stays valid for the service's whole life. The event system is
// ensured up front because one test answers the form through a real mouse tap.
class StandinConsentTest : public ::testing::Test {
protected:
    StandinConsentTest() : service(w) { rt::EventSystem::ensure(w); }
    // The service is driven by the world's steps here, with no call to advance. begin_frame comes
    // before each step so that input is counted frame by frame, as in tap.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            w.input().begin_frame();
            w.step(kDt);
        }
    }
    // Aims at the object's local origin converted to screen coordinates. Press and release go into
    // separate frames, so one tap costs two world steps.
    void tap(rt::Object& obj) {
        const rt::Vec2 p = rt::ui_to_screen(obj, w.screen_size()).apply({0, 0});
        w.input().begin_frame();
        w.input().mouse_button(true, p);
        w.step(kDt);
        w.input().begin_frame();
        w.input().mouse_button(false, p);
        w.step(kDt);
    }
    // A request's answers: "" for success.
    struct Answers {
        // The callback captures this, so an Answers must stay in place, neither moved nor
        // destroyed, while a request that can still answer is pending. One instance may collect
        // several requests; answers are kept in the order they arrive.
        std::vector<std::string> got;
        rt::ConsentDone done() {
            return [this](const std::string& e) { got.push_back(e); };
        }
    };

    rt::World w;
    rt::StandinConsent service;
};

TEST_F(StandinConsentTest, StatusesAreKnownOnceTheInformationHasCome) {
    // The third row shows that a remembered refusal counts as an answer: the status is Obtained,
    // not Required. In the last row a remembered agreement does not help, since failed information
    // leaves both statuses Unknown.
    const struct {
        bool regulated;
        std::optional<bool> remembered;
        ConsentInfoOutcome info;
        ConsentStatus consent;
        PrivacyOptionsStatus privacy;
        bool error;
    } cases[] = {
        {false, std::nullopt, ConsentInfoOutcome::Ok, ConsentStatus::NotRequired, PrivacyOptionsStatus::NotRequired,
         false},
        {true, std::nullopt, ConsentInfoOutcome::Ok, ConsentStatus::Required, PrivacyOptionsStatus::Required, false},
        {true, false, ConsentInfoOutcome::Ok, ConsentStatus::Obtained, PrivacyOptionsStatus::Required, false},
        {true, true, ConsentInfoOutcome::Fail, ConsentStatus::Unknown, PrivacyOptionsStatus::Unknown, true},
    };
    for (const auto& c : cases) {
        rt::World world;
        rt::StandinConsent s(world);
        s.set_regulated(c.regulated);
        s.set_remembered(c.remembered);
        s.script_info(c.info);
        // Constructing a service makes it the current one, in front of the fixture's service,
        // which is still alive.
        EXPECT_EQ(rt::ConsentService::current(), &s);
        EXPECT_EQ(s.consent_status(), ConsentStatus::Unknown);
        Answers a;
        s.request_info_update({}, a.done());
        EXPECT_TRUE(a.got.empty()) << "never inside the call";
        // The small margin puts the clock clearly past the delay, so the outcome does not hang on
        // float rounding at the exact moment.
        s.advance(s.info_delay + 0.01f);
        ASSERT_EQ(a.got.size(), 1u);
        // Only success against failure is compared, because the wording of the error is not part
        // of the contract.
        EXPECT_EQ(!a.got[0].empty(), c.error);
        EXPECT_EQ(s.consent_status(), c.consent);
        EXPECT_EQ(s.privacy_options_status(), c.privacy);
    }
    EXPECT_EQ(rt::ConsentService::current(), &service) << "the other worlds' stand-ins leave this world's alone";
}

TEST_F(StandinConsentTest, AnInformationRequestScriptedNeverIsNeverAnswered) {
    service.script_info(ConsentInfoOutcome::Never);
    Answers a;
    service.request_info_update({}, a.done());
    // Ten minutes in one advance. The request is still counted below even though its callback
    // never runs.
    service.advance(600.0f);
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(service.info_requests(), 1);
}

// One Answers collects four requests in a row, so the size of got tells at each stage which of
// them have been answered: information, form not required, form tapped, form already answered.
TEST_F(StandinConsentTest, TheFormIsShownOnlyWhenConsentIsRequiredAndTheTapAnswersIt) {
    Answers a;
    service.request_info_update({}, a.done());
    step(12);
    service.load_and_show_form_if_required(a.done());
    step(2);
    EXPECT_EQ(a.got, (std::vector<std::string>{"", ""})) << "not required: answered without a form";
    EXPECT_EQ(service.forms_shown(), 0);

    // The region changes after the information has come, and the next form request sees it without
    // another information request.
    service.set_regulated(true);
    service.load_and_show_form_if_required(a.done());
    step(8);
    rt::Object* form = service.form_object();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(a.got.size(), 2u) << "the form waits for the player";
    // Two more seconds pass with no outcome scripted, which shows that the form does not answer
    // itself after a while.
    step(60);
    EXPECT_EQ(a.got.size(), 2u);
    // The path is relative to the form object. The pointer is dereferenced straight away, so
    // renaming a node in the form means changing this path too.
    tap(*form->find("Panel/Buttons/AgreeButton"));
    step(2);
    EXPECT_EQ(a.got, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(service.form_object(), nullptr);
    EXPECT_EQ(service.personalised_ads_consent(), true);
    EXPECT_EQ(service.consent_status(), ConsentStatus::Obtained);
    // Answered before: no form again.
    service.load_and_show_form_if_required(a.done());
    // The same eight frames brought up a form earlier. This time the request is answered, making
    // four, while the count of shown forms stays at one.
    step(8);
    EXPECT_EQ(service.forms_shown(), 1);
    EXPECT_EQ(a.got.size(), 4u);
}

TEST_F(StandinConsentTest, ScriptedFormsAnswerOrFailByThemselves) {
    service.set_regulated(true);
    Answers a;
    service.request_info_update({}, a.done());
    step(12);
    // A failed form is reported as a non-empty error, is not counted as shown and leaves the
    // consent unset, so the next request still finds consent required.
    service.script_form(ConsentFormOutcome::Error);
    service.load_and_show_form_if_required(a.done());
    step(10);
    ASSERT_EQ(a.got.size(), 2u);
    EXPECT_FALSE(a.got[1].empty());
    EXPECT_EQ(service.forms_shown(), 0);
    EXPECT_EQ(service.personalised_ads_consent(), std::nullopt);

    // Ten frames after the request the form is up and unanswered; thirty frames later the refusal
    // has been recorded. A refusal is a successful answer, hence the empty string.
    service.script_form(ConsentFormOutcome::Refuse);
    service.load_and_show_form_if_required(a.done());
    step(10);
    EXPECT_NE(service.form_object(), nullptr) << "shown before it is answered";
    step(30);
    ASSERT_EQ(a.got.size(), 3u);
    EXPECT_EQ(a.got[2], "");
    EXPECT_EQ(service.personalised_ads_consent(), false);
    // The privacy options show the form again, and a new answer replaces the old one.
    service.script_form(ConsentFormOutcome::Agree);
    // This call shows the form although consent has already been obtained, unlike
    // load_and_show_form_if_required, which would skip it.
    service.show_privacy_options_form(a.done());
    step(40);
    EXPECT_EQ(a.got.size(), 4u);
    EXPECT_EQ(service.personalised_ads_consent(), true);
}

TEST(ConsentFormTexts, EveryRowHasEveryLanguageAndFallsBackToEnglish) {
    std::ifstream in(rt::asset_dir() + "/text/consent_form.tsv", std::ios::binary);
    ASSERT_TRUE(in) << "the table is missing";
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("ID\t", 0) == 0) continue;
        ++rows;
        // A row has one cell more than it has tabs. The seven expected below are the ID and the
        // six languages.
        std::size_t cells = 1;
        for (std::size_t i = line.find('\t'); i != std::string::npos; i = line.find('\t', i + 1)) {
            // A tab at the end of the line means an empty last cell, and two tabs in a row an
            // empty cell in the middle. Reading line[i + 1] at the end is defined for std::string
            // and gives a null character.
            EXPECT_NE(i + 1, line.size()) << line;
            EXPECT_NE(line[i + 1], '\t') << "an empty cell: " << line;
            ++cells;
        }
        EXPECT_EQ(cells, 7u) << line;
    }
    EXPECT_EQ(rows, 6);
    for (const char* lang : {"ja", "en", "es", "ko", "zh-Hans", "zh-Hant"}) {
        const auto texts = rt::ConsentFormTexts::Load(lang);
        for (const char* row :
             {"CONSENT_TITLE", "CONSENT_BODY", "CONSENT_PURPOSES", "CONSENT_NOTE", "CONSENT_AGREE", "CONSENT_REFUSE"}) {
            EXPECT_TRUE(texts.has(row)) << lang << " " << row;
        }
    }
    // The doubled backslash puts a backslash and an n into the table text, and the parser turns
    // them into a line break. Row B has an empty ja cell, so it takes the English one.
    const auto table = rt::ConsentFormTexts::Parse("ID\tja\ten\nA\tあ\tA\\nB\nB\t\tOnly English\n", "ja");
    EXPECT_EQ(table.get("A"), "あ");
    EXPECT_EQ(table.get("B"), "Only English");
    // No column is called fr, so the whole language falls back to English.
    EXPECT_EQ(rt::ConsentFormTexts::Parse("ID\tja\ten\nA\tあ\tA\\nB\n", "fr").get("A"), "A\nB");
    // An unknown ID comes back as its own text instead of as an empty string.
    EXPECT_EQ(table.get("C"), "C");
}

}  // namespace
