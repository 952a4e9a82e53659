/*
 * Builds the three windows of the consent flow (terms of use, country and age, consent question)
 * and gives them their behaviour. RegisterConsentWindowTemplates stores one builder per template
 * name; a builder lays out the frame, attaches the controller and hands it the widgets, and the
 * controller's Start later binds the clicks. Each window ends through a close request or a bound
 * button that carries an Ok or Cancel result. The country window also keeps m_COUNTRY, m_AGE and
 * m_IsAgeWanted, which decide whether it may close and how it is coloured.
 */
#include "services/consent_windows.h"

#include "base/debug_log.h"
#include "base/text_manager.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "windows/msg_window_templates.h"
#include "windows/window_kit.h"

using namespace window_kit;
using ID = TextData_SCT::ID;

namespace {

std::string T(ID id) {
    return TextManager::Text(id);
}

// Used for the message as well as the field frame, so both turn red together while an age is
// wanted.
constexpr rt::Color kWarnInk = rt::Color::rgb(0xd2475a);
constexpr rt::Color kFieldLine = rt::Color::rgb(0x8a6660);
constexpr rt::Color kFocusLine = rt::Color::rgb(0xf0a24e);
constexpr rt::Color kFieldFill = rt::Color::rgb(0xffffff);

// Copies the parts every window shares. The title is left out, so each builder assigns
// m_Frame.m_Title itself where its controller needs it.
template <class W>
W* Attach(const Frame& f) {
    auto* w = f.root->add<W>();
    w->m_Canvas = f.canvas;
    w->m_PopPanel = f.panel;
    w->m_BatsuButton = f.close;
    return w;
}

// A white field with a thin cocoa frame, the look of the drop-down and the age field.
rt::Object* MakeField(rt::Object* parent, const std::string& name, rt::Vec2 size, rt::Vec2 pos) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    o->add<rt::UiRect>(size);
    auto* line = o->add<rt::UiImage>();
    // This outer image is the visible frame; the age window recolours it through the field
    // object's own UiImage, so it must stay on that object and not on the child.
    line->color = kFieldLine;
    rt::Object* fill = o->create_child("Fill");
    auto* inner = fill->add<rt::UiImage>();
    inner->color = kFieldFill;
    // The fill covers nearly the whole field, so it must not catch the taps meant for the
    // drop-down or input on the parent.
    inner->raycast_target = false;
    // Six units less each way leave a border of three on every side: a 620 x 170 field gets a 614
    // x 164 fill.
    inner->rect()->size = {size.x - 6.0f, size.y - 6.0f};
    return o;
}

// An unset clip falls back to the common OK sound.
void PlayAccept(const rt::ClipRef& clip) {
    MsgWindowSounds::Play(clip ? clip : MsgWindowSounds::Ok());
}

rt::Object* BuildKiyaku(rt::World& world, rt::Object* parent) {
    const float h = 760.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_KIYAKU", h, true, false);
    auto* w = Attach<scr_10_00_MsgWindowKiyakuCtrl>(f);
    f.title->set_text(T(ID::AWAKE_03));
    w->m_Frame.m_Title = f.title;
    w->m_Frame.m_Msg = MakeText(f.panel, "Msg", T(ID::AWAKE_04), 32.0f, {660, 200}, {0, 160});
    w->BtnKiyaku = MakeButton(f.panel, "BtnKiyaku", T(ID::AWAKE_03), BtnRole::Back, true, {0, -20});
    // Places the row 110 above the panel's lower edge, counted from its centre: a height of 760
    // gives -380 + 110 = -270. The other two builders use the same formula, so the buttons follow
    // a change of h.
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->BtnNotAccept = MakeButton(row, "BtnNotAccept", T(ID::AWAKE_05), BtnRole::Cancel);
    w->BtnAccept = MakeButton(row, "BtnAccept", T(ID::AWAKE_06), BtnRole::Ok);
    return f.root;
}

rt::Object* BuildGDPRInput(rt::World& world, rt::Object* parent) {
    const float h = 760.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_GDPRAge", h, true, false);
    auto* w = Attach<scr_10_00_MsgWindowGDPRInputCtrl>(f);
    f.title->set_text(T(ID::AWAKE_01));
    w->m_Frame.m_Title = f.title;
    w->TextMsg = MakeText(f.panel, "TextMsg", T(ID::AWAKE_INPUTCOUNTRY), 34.0f, {620, 110}, {0, 230});

    // The country list: the chosen country, and an arrow that says it opens.
    // Three lines tall: the longest country entries wrap at the smallest readable size.
    rt::Object* drop = MakeField(f.panel, "DropDownContry", {620, 170}, {0, 90});
    // Moved left to leave room for the arrow: 540 wide around -26 ends at 244, while the arrow, 50
    // wide around 280, starts at 255.
    rt::UiText* caption = MakeText(drop, "Caption", "", 29.0f, {540, 160}, {-26, 0}, false, true, rt::HAlign::Left);
    MakeText(drop, "Arrow", "\u25BC", 30.0f, {50, 60}, {280, 0}, true, false);
    auto* dropdown = drop->add<rt::Dropdown>();
    dropdown->caption = caption;
    dropdown->row_height = 96.0f;
    dropdown->font_px = rt::kMinReadablePx;
    dropdown->wrap_labels = true;
    dropdown->list_color = rt::Color::rgb(0xfff7ee);
    dropdown->row_color = rt::Color::rgb(0xfffbf6);
    dropdown->chosen_row_color = rt::Color::rgb(0xffe0c8);
    dropdown->text_color = kInk;
    w->DropDownContry = dropdown;

    // The age: a short field for up to three digits.
    rt::Object* ageGroup = f.panel->create_child("AgeGroup");
    ageGroup->set_local_position({0, -70, 0});
    ageGroup->add<rt::UiRect>(rt::Vec2{240, 110});
    rt::Object* age = MakeField(ageGroup, "InputAge", {220, 100}, {0, 0});
    MakeText(age, "Text", scr_10_00_MsgWindowGDPRInputCtrl::kDefaultAge, 44.0f, {200, 90}, {0, 0}, true, false);
    auto* input = age->add<rt::InputField>();
    // Matches the three-digit limit in ParseConsentAge.
    input->character_limit = 3;
    w->InputAge = input;
    // The controller switches this whole group on and off, so anything that belongs to the age
    // question should be placed under it.
    w->m_AgeGroup = ageGroup;

    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->BtnAccept = MakeButton(row, "BtnAccept", T(ID::OK), BtnRole::Ok);
    return f.root;
}

rt::Object* BuildGDPR(rt::World& world, rt::Object* parent) {
    const float h = 820.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_GDPR", h, true, false);
    auto* w = Attach<scr_10_00_MsgWindowGDPRCtrl>(f);
    // No title of its own: the request gives one, or the window shows none.
    w->m_Frame.m_Title = f.title;
    w->m_Frame.m_Msg = MakeText(f.panel, "Msg", "", 28.0f, {660, 460}, {0, 60});
    rt::Object* row = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 110.0f});
    w->BtnNotAccept = MakeButton(row, "BtnNotAccept", T(ID::AWAKE_05), BtnRole::Cancel);
    w->BtnAccept = MakeButton(row, "BtnAccept", T(ID::AWAKE_06), BtnRole::Ok);
    return f.root;
}

// '0' ... '9' as ASCII or full-width (U+FF10 ... U+FF19) digits; -1 for anything else. `i` moves
// past what was read.
int ReadDigit(std::string_view s, std::size_t& i) {
    // The caller must keep i below s.size(). The cast matters because plain char may be signed,
    // and a negative value would never equal 0xEF below.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= '0' && c <= '9') {
        ++i;
        return c - '0';
    }
    // U+FF10 ... U+FF19 is EF BC 90 ... EF BC 99.
    if (c == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBC) {
        // The length test above makes this third byte readable. For EF BC 95 the result is 0x95 -
        // 0x90 = 5, and i moves on by three bytes.
        const auto d = static_cast<unsigned char>(s[i + 2]);
        if (d >= 0x90 && d <= 0x99) {
            i += 3;
            return d - 0x90;
        }
    }
    // Here i has not moved, so a caller looping on it must stop at -1 or it would read the same
    // byte forever.
    return -1;
}

// Only these ASCII characters count as blank; a full-width space is not trimmed and makes the age
// unreadable.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// Accepts one to three digits, ASCII and full-width mixed at will, with blanks around them but not
// between them. "15" runs 0 * 10 + 1 = 1, then 1 * 10 + 5 = 15. Empty text, a sign or a letter
// gives nullopt, never a partial number.
std::optional<int> ParseConsentAge(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    const std::string_view s = text.substr(begin, end - begin);
    if (s.empty()) return std::nullopt;
    int value = 0;
    int digits = 0;
    for (std::size_t i = 0; i < s.size();) {
        const int d = ReadDigit(s, i);
        // Leading zeros count as digits, so "007" is 7 but "0007" is refused. The limit also keeps
        // value at 999 or less, so the sum cannot overflow.
        if (d < 0 || ++digits > 3) return std::nullopt;
        value = value * 10 + d;
    }
    // Zero passes the digit loop and is turned away here.
    if (value < 1 || value > kConsentAgeMax) return std::nullopt;
    return value;
}

// ---- terms of use ----

void scr_10_00_MsgWindowKiyakuCtrl::Start() {
    scr_10_00_MsgWindowKiyaku::Start();
    m_IsOKTapSE = true;  // the accept button plays its own sound
    // The click handlers hold a handle instead of the raw pointer and test it on each call, so a
    // click that comes after the window is gone does nothing.
    const rt::Handle<scr_10_00_MsgWindowKiyakuCtrl> self(this);
    if (auto* b = BtnKiyaku.get())
        b->on_click.add([self] {
            if (auto* w = self.get()) w->OnClickKiyaku();
        });
    if (auto* b = BtnAccept.get())
        b->on_click.add([self] {
            // The IsClosed test keeps a second tap from playing the sound and requesting the close
            // again.
            if (auto* w = self.get(); w && !w->IsClosed()) {
                PlayAccept(w->SEBtnAccept);
                w->ReqClose(eCALLBACK_TYPE::Ok);
            }
        });
    BindResultButton(BtnNotAccept.get(), eCALLBACK_TYPE::Cancel);
}

// Leaves the window open, so the player still has to accept or decline after reading. A page that
// fails to open is only logged.
void scr_10_00_MsgWindowKiyakuCtrl::OnClickKiyaku() {
    // Only an http or https address ever reaches the browser.
    if (!world()->device().open_url(m_TermsUrl)) DebugLog::LogError("the terms page {0} was not opened", m_TermsUrl);
}

// ---- country and age ----

const std::array<ID, 35> scr_10_00_MsgWindowGDPRInputCtrl::ArrayCoutryNameList = {
    ID::AWAKE_ETC,           ID::AWAKE_USA,         ID::AWAKE_BRAZIL,
    ID::AWAKE_BELGIUM,       ID::AWAKE_DENMARK,     ID::AWAKE_ESTONIA,
    ID::AWAKE_FINLAND,       ID::AWAKE_IRELAND,     ID::AWAKE_LATVIA,
    ID::AWAKE_POLAND,        ID::AWAKE_PORTUAL,     ID::AWAKE_SPAIN,
    ID::AWAKE_SWEDEN,        ID::AWAKE_UK,          ID::AWAKE_ICELAND,
    ID::AWAKE_NORWAY,        ID::AWAKE_AUSTRIA,     ID::AWAKE_BULGARIA,
    ID::AWAKE_CYPRUS,        ID::AWAKE_ITALY,       ID::AWAKE_CZECH,
    ID::AWAKE_GREECE,        ID::AWAKE_SLOVENIA,    ID::AWAKE_CROATIA,
    ID::AWAKE_GERMANY,       ID::AWAKE_HUNGARY,     ID::AWAKE_LITHUANIA,
    ID::AWAKE_FRANCE,        ID::AWAKE_LUXEMBOURG,  ID::AWAKE_NETHERLANDS,
    ID::AWAKE_MALTA,         ID::AWAKE_ROMANIA,     ID::AWAKE_SLOVAKIA,
    ID::AWAKE_LIECHTENSTEIN, ID::AWAKE_SWITZERLAND,
};

// Fills the widgets first and adds their listeners afterwards, then sets the matching state by
// hand, so that setting up does not run this window's own change handlers.
void scr_10_00_MsgWindowGDPRInputCtrl::Start() {
    scr_10_00_MsgWindowGDPRInput::Start();
    const rt::Handle<scr_10_00_MsgWindowGDPRInputCtrl> self(this);
    if (auto* b = BtnAccept.get())
        b->on_click.add([self] {
            if (auto* w = self.get()) w->OnClickAccept();
        });
    if (auto* d = DropDownContry.get()) {
        std::vector<std::string> names;
        // The option index becomes m_COUNTRY, so the array order is part of the answer: 0 is ETC,
        // 1 is USA, as in AdsManager::eCOUNTRY_LIST. Reordering one list without the other would
        // apply the wrong age band.
        for (ID id : ArrayCoutryNameList)
            names.push_back(TextManager::Text(id));
        d->set_options(std::move(names));
        d->set_value(0, false);
        d->on_value_changed.add([self](int index) {
            if (auto* w = self.get()) w->OnDropdownValueChanged(index);
        });
    }
    if (auto* input = InputAge.get()) {
        input->set_text(kDefaultAge);
        input->on_value_changed.add([self](const std::string& text) {
            if (auto* w = self.get()) {
                w->m_AGE = text;
                // Any edit withdraws the red warning at once; the new text is judged only at the
                // next accept.
                w->m_IsAgeWanted = false;
                w->ShowMessage();
            }
        });
    }
    m_COUNTRY = 0;
    m_AGE = kDefaultAge;
    // Entry 0 is preselected and needs no age, so the field starts hidden.
    if (auto* g = m_AgeGroup.get()) g->set_active(false);
    ShowMessage();
}

void scr_10_00_MsgWindowGDPRInputCtrl::Step(float /*dt*/) {
    auto* input = InputAge.get();
    if (!input) return;
    // Reads the field on every step, so m_AGE follows the text even when no change event reports
    // it.
    m_AGE = input->text();
    // The frame says where the keys go: warm while the field takes them, red while an age is wanted.
    if (auto* line = input->object()->get<rt::UiImage>()) {
        // The order sets the priority: a wanted age stays red even while the field has the focus.
        line->color = m_IsAgeWanted ? kWarnInk : input->focused() ? kFocusLine : kFieldLine;
    }
}

// Entry 0 hides the age field and any other entry shows it. m_AGE is left as it was, so an age
// already typed survives a change of country.
void scr_10_00_MsgWindowGDPRInputCtrl::OnDropdownValueChanged(int index) {
    DebugLog::Log("DropdownValueChanged:{0}", index);
    m_COUNTRY = index;
    m_IsAgeWanted = false;
    if (auto* g = m_AgeGroup.get()) g->set_active(index != 0);
    ShowMessage();
}

void scr_10_00_MsgWindowGDPRInputCtrl::ShowMessage() {
    auto* t = TextMsg.get();
    if (!t) return;
    t->set_text(T(m_COUNTRY == 0 ? ID::AWAKE_INPUTCOUNTRY : ID::AWAKE_INPUTAGE));
    t->color = m_IsAgeWanted ? kWarnInk : kInk;
    if (auto* input = InputAge.get()) {
        // Knows nothing of the focus; Step puts the focus colour back on its next run.
        if (auto* line = input->object()->get<rt::UiImage>()) line->color = m_IsAgeWanted ? kWarnInk : kFieldLine;
    }
}

// For entry 0 the age is ignored, even an unreadable one. For any other country the text must
// parse: country 1 with "0" is incomplete.
bool scr_10_00_MsgWindowGDPRInputCtrl::IsAnswerComplete() const {
    return m_COUNTRY == 0 || ParseConsentAge(m_AGE).has_value();
}

void scr_10_00_MsgWindowGDPRInputCtrl::OnClickAccept() {
    if (IsClosed()) return;
    // Read again here because the text may have changed since the last Step, and the check below
    // must judge what the player sees.
    if (auto* input = InputAge.get()) m_AGE = input->text();
    if (!IsAnswerComplete()) {
        // An incomplete answer keeps the window open: the flag must be set before ShowMessage,
        // which picks the colours from it, and the cancel sound marks the refusal.
        m_IsAgeWanted = true;
        ShowMessage();
        MsgWindowSounds::Play(MsgWindowSounds::Cancel());
        return;
    }
    // Ok is the only result this controller asks for; the window has no decline button.
    ReqClose(eCALLBACK_TYPE::Ok);
}

// Exposes the age as raw text, so an unreadable entry shows up just as it was typed.
void scr_10_00_MsgWindowGDPRInputCtrl::expose(rt::Exposed& out) const {
    scr_10_00_MsgWindowGDPRInput::expose(out);
    out.add("m_COUNTRY", m_COUNTRY);
    out.add("m_AGE", m_AGE);
    out.add("ageWanted", m_IsAgeWanted);
}

// ---- consent question ----

void scr_10_00_MsgWindowGDPRCtrl::Start() {
    scr_10_00_MsgWindowGDPR::Start();
    // Set for the same reason as in the terms window: the handler below plays the accept sound
    // itself.
    m_IsOKTapSE = true;
    const rt::Handle<scr_10_00_MsgWindowGDPRCtrl> self(this);
    if (auto* b = BtnAccept.get())
        b->on_click.add([self] {
            // The sound belongs inside this test, so that a tap on a window already closing stays
            // silent.
            if (auto* w = self.get(); w && !w->IsClosed()) {
                PlayAccept(w->SEBtnAccept);
                w->ReqClose(eCALLBACK_TYPE::Ok);
            }
        });
    BindResultButton(BtnNotAccept.get(), eCALLBACK_TYPE::Cancel);
}

// Has to run for a world before these windows can be found there by name. The name part is what a
// request refers to, and it need not match the builder: "GDPRAge" leads to BuildGDPRInput, "GDPR"
// to the consent question.
void RegisterConsentWindowTemplates(rt::World& world) {
    world.templates().add(MsgWindowTemplateName("KIYAKU"), BuildKiyaku);
    world.templates().add(MsgWindowTemplateName("GDPRAge"), BuildGDPRInput);
    world.templates().add(MsgWindowTemplateName("GDPR"), BuildGDPR);
}
