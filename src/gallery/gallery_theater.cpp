/*
 * Runs the theater page of the gallery: it shows which movies are open, marks those with a present
 * to collect, and plays a chosen movie behind a fade to black. CallStart fills the panels from the
 * game data, and a click enters OnClick_SelMovie, which starts the fade, the video and the
 * background together. From then on m_i_playMovState carries the progress: its high digit follows
 * the video and its low digit the fade. Video and fade callbacks mostly just move those digits,
 * while CallUpdate must be called regularly to act on them. Every ending on screen passes through
 * OnFadeOutEndMovie, which puts canvases and music back; Abandon does the same without a fade.
 */
#include "gallery/gallery_theater.h"

#include <algorithm>

#include "base/debug_log.h"
#include "base/text_manager.h"
#include "data/game_data_control.h"
#include "gallery/gallery_window.h"
#include "runtime/clip_library.h"
#include "runtime/world.h"
#include "sound/sound_bank.h"
#include "windows/msg_window_base_control.h"

using ID = TextData_SCT::ID;

namespace {

rt::ClipRef MusicClip(const std::string& name) {
    if (name.empty()) return nullptr;
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    // The shell sounds are registered on the first miss, so a clip can be found here even if
    // nothing has registered them before.
    if (!clips.contains(name)) RegisterShellSounds(clips);
    return clips.get(name);
}

// The nearest canvas above an object, and the object that carries it.
rt::Canvas* CanvasOf(rt::Object* obj, rt::Object** holder = nullptr) {
    // The search starts at the object itself, so its own canvas wins over a parent's. When none is
    // found, holder is left untouched.
    for (rt::Object* p = obj; p; p = p->parent()) {
        if (auto* c = p->get<rt::Canvas>()) {
            if (holder) *holder = p;
            return c;
        }
    }
    return nullptr;
}

}  // namespace

// ---- movie panel ----

void scr_10_04_GalleryTheaterMovPnlCtrl::SetPrm(const std::string& sprUnlockImg, int txtID) {
    // Only stores the values; SetState is what puts them on the panel, so SetPrm has to come
    // first, as in CallStart.
    m_spr_unlockImage = sprUnlockImg;
    m_e_unlockTxtID = txtID;
}

// A locked panel shows the common lock picture and text, and any other state shows the movie's
// own. The star, its effect and its button go on together for UNLOCK alone, so a present can be
// asked for only while one is waiting.
void scr_10_04_GalleryTheaterMovPnlCtrl::SetState(PANEL_STATE state) {
    m_e_state = state;
    const bool locked = state == PANEL_STATE::LOCK;
    const bool star = state == PANEL_STATE::UNLOCK;
    if (auto* img = PanelImage.get()) img->set_image(locked ? LockImageSprite : m_spr_unlockImage);
    if (auto* o = StarObj.get()) o->set_active(star);
    if (auto* o = StarEffObj.get()) o->set_active(star);
    if (auto* b = StarBtn.get()) b->object()->set_active(star);
    if (auto* t = ChangeLangText.get()) {
        t->set_text(TextManager::Text(locked ? ID::GALLERY_21 : TextData_SCT::IdFromValue(m_e_unlockTxtID)));
    }
}

void scr_10_04_GalleryTheaterMovPnlCtrl::SetOnClick_SelectMov(std::function<void()> action) {
    if (auto* b = SelectBtn.get()) b->on_click.add(std::move(action));
}

void scr_10_04_GalleryTheaterMovPnlCtrl::SetOnClickGetPreset(std::function<void()> action) {
    if (auto* b = StarBtn.get()) b->on_click.add(std::move(action));
}

void scr_10_04_GalleryTheaterMovPnlCtrl::expose(rt::Exposed& out) const {
    static const char* const kNames[] = {"none", "lock", "unlock", "presented"};
    // The names are looked up by the number of the state, so kNames must keep the order of
    // PANEL_STATE. The clamp keeps the index inside the table.
    out.add("state", kNames[std::clamp(static_cast<int>(m_e_state), 0, 3)]);
}

void scr_10_04_GalleryMovBgCtrl::SetOnClickSkip(std::function<void()> action) {
    if (auto* b = BtnSkip.get()) b->on_click.add(std::move(action));
}

// ---- fade ----

void scr_10_04_GalleryMovFade::Kick(bool toBlack, float seconds, std::function<void()> onEnd) {
    // Starts from the present alpha, so a fade can be turned round midway without a jump. From
    // alpha 0.25 to black with 2 seconds asked, the way is 0.75 and takes 1.5 seconds. A new Kick
    // replaces the end callback of a fade still running, and the old one is not called. If the
    // alpha is already at its goal, the duration is 0 and onEnd still waits for the next on_step.
    m_From = m_Alpha;
    m_To = toBlack ? 1.0f : 0.0f;
    // The whole way takes `seconds`; part of the way takes its part of them.
    m_Duration = std::max(0.0f, seconds) * std::abs(m_To - m_From);
    m_Time = 0.0f;
    m_Running = true;
    m_OnEnd = std::move(onEnd);
    Apply();
}

// A running fade counts even at alpha 0, so the cover takes touches from the moment a fade to
// black is kicked.
bool scr_10_04_GalleryMovFade::IsCovering() const {
    return m_Running || m_Alpha > 0.0f;
}

// The cover's active state comes from IsCovering, so m_Running has to be up to date before this is
// called. on_step clears it first, which is what lets the cover go away at the end of a fade to
// clear.
void scr_10_04_GalleryMovFade::Apply() {
    if (auto* c = m_Cover.get()) {
        c->color = rt::Color(0, 0, 0, m_Alpha);
        c->object()->set_active(IsCovering());
    }
}

void scr_10_04_GalleryMovFade::on_step(float dt) {
    if (!m_Running) return;
    m_Time += dt;
    const float t = m_Duration > 0.0f ? std::min(1.0f, m_Time / m_Duration) : 1.0f;
    m_Alpha = m_From + (m_To - m_From) * t;
    if (t >= 1.0f) {
        // Sets the exact goal, since IsCovering compares with 0 and a rounding remainder would
        // leave the cover on.
        m_Alpha = m_To;
        m_Running = false;
    }
    Apply();
    if (!m_Running) {
        // The callback is taken out of the member before it runs, because it may kick this same
        // fade again, as OnFadeOutEndMovie does. Clearing m_OnEnd afterwards would wipe the new
        // callback.
        std::function<void()> done = std::move(m_OnEnd);
        m_OnEnd = nullptr;
        if (done) done();
    }
}

void scr_10_04_GalleryMovFade::expose(rt::Exposed& out) const {
    out.add("alpha", m_Alpha);
    out.add("running", m_Running);
}

// ---- the page ----

std::string CTheaterTabCtrl::MovieClipName(eMOVIE_TYPE movie) {
    switch (movie) {
        case eMOVIE_TYPE::OP:
            return "mov_op";
        case eMOVIE_TYPE::Stage1:
        case eMOVIE_TYPE::Stage2:
        case eMOVIE_TYPE::Stage3:
        case eMOVIE_TYPE::Stage4:
        case eMOVIE_TYPE::Stage5:
            // The number is the distance from Stage1 plus one, so Stage3 gives "mov_ed_3". This
            // needs the stage values to stay consecutive.
            return "mov_ed_" + std::to_string(ToInt(movie) - ToInt(eMOVIE_TYPE::Stage1) + 1);
        case eMOVIE_TYPE::TrueED:
            return "mov_true_ed";
        default:
            return "";
    }
}

std::string CTheaterTabCtrl::MovieMusicName(eMOVIE_TYPE movie) {
    switch (movie) {
        case eMOVIE_TYPE::OP:
            return "bgm_op";
        // The music each closing movie is made to (the movies' own table names it).
        case eMOVIE_TYPE::Stage1:
        case eMOVIE_TYPE::Stage2:
        case eMOVIE_TYPE::Stage3:
        case eMOVIE_TYPE::Stage4:
            return "bgm_op";
        case eMOVIE_TYPE::Stage5:
            return "bgm_finale";
        case eMOVIE_TYPE::TrueED:
            return "bgm_true_ed";
        default:
            // MusicClip turns an empty name into no clip.
            return "";
    }
}

bool CTheaterTabCtrl::IsMovieUnlocked(const scr_GameDataControl& hub, int movType) {
    const auto m = static_cast<eMOVIE_TYPE>(movType);
    switch (m) {
        case eMOVIE_TYPE::OP:
            return hub.GetIsTutoClear();
        case eMOVIE_TYPE::Stage1:
        case eMOVIE_TYPE::Stage2:
        case eMOVIE_TYPE::Stage3:
        case eMOVIE_TYPE::Stage4:
        case eMOVIE_TYPE::Stage5:
            // Stages are counted from 0 here, so the movie of Stage3 asks for stage 2. One clear
            // of that stage's SubStage5 is enough.
            return hub.GetStageClearCount(movType - ToInt(eMOVIE_TYPE::Stage1), ToInt(eSUBSTAGE_ID::SubStage5)) > 0;
        case eMOVIE_TYPE::TrueED:
            return hub.GetIsLastStageClear();
        default:
            return false;
    }
}

// The lock is tested first, so a movie that is not open shows as locked even if its present is
// marked as taken.
CTheaterTabCtrl::PANEL_STATE CTheaterTabCtrl::MovieStateOf(const scr_GameDataControl& hub, int movType) {
    if (movType < 0 || movType >= ToInt(eMOVIE_TYPE::nMax)) return PANEL_STATE::NONE;
    if (!IsMovieUnlocked(hub, movType)) return PANEL_STATE::LOCK;
    if (hub.GetIsGalleryGetMovPresent(movType)) return PANEL_STATE::PRESENTED;
    // Nothing to collect: no star that could never be taken.
    if (scr_10_04_MsgWindowGalleryCtrl::aryPresentInfo_Theater[static_cast<std::size_t>(movType)].m_i_num <= 0)
        return PANEL_STATE::PRESENTED;
    return PANEL_STATE::UNLOCK;
}

// Works the states out afresh from the hub, so it needs no panels and no earlier CallStart. The
// overload without arguments reads the states kept by the panels instead.
bool CTheaterTabCtrl::IsExsitStar(const scr_GameDataControl& hub) {
    for (int m = 0; m < ToInt(eMOVIE_TYPE::nMax); ++m) {
        if (MovieStateOf(hub, m) == PANEL_STATE::UNLOCK) return true;
    }
    return false;
}

void CTheaterTabCtrl::CallStart(const scr_GameDataControl& hub) {
    m_moviePlayCtrl.reset();
    m_cls_mogBgCtrl.reset();
    m_movieBGM = nullptr;
    m_isMovieBGMLP = true;
    // CallStart drops the present handler, so the owner has to assign it afterwards. The panel's
    // click handler below reads the member only when clicked, so a later assignment still takes
    // effect.
    m_ev_onClickGetPresent = nullptr;
    m_i_playMovState = 0x00;
    for (int m = 0; m < ToInt(eMOVIE_TYPE::nMax); ++m) {
        CMovPanelCtrl& p = MoviePanelCtrls[static_cast<std::size_t>(m)];
        auto* panel = p.MoviePanelCtrl.get();
        if (!panel) continue;
        panel->SetPrm(p.MovieImage, static_cast<int>(TextData_SCT::Offset(ID::GALLERY_22, m)));
        // The handlers hold this page by its address, so it must stay in place for as long as the
        // panels can be clicked.
        panel->SetOnClick_SelectMov([this, m] { OnClick_SelMovie(m); });
        panel->SetOnClickGetPreset([this, m] {
            if (IsBusy()) return;
            if (m_ev_onClickGetPresent) m_ev_onClickGetPresent(m);
        });
        p.m_e_pnlState = MovieStateOf(hub, m);
        panel->SetState(p.m_e_pnlState);
    }
}

bool CTheaterTabCtrl::IsExsitStar() const {
    return std::any_of(MoviePanelCtrls.begin(), MoviePanelCtrls.end(),
                       [](const CMovPanelCtrl& p) { return p.m_e_pnlState == PANEL_STATE::UNLOCK; });
}

void CTheaterTabCtrl::SetEnable() {
    if (auto* s = ScrollCtrl.get()) s->scroll_to_top();
}

// Marks the present as taken in the hub and then brings the panel in line. Only UNLOCK moves to
// PRESENTED, so a locked panel stays locked.
void CTheaterTabCtrl::SetGetPresent(int movType) {
    if (movType < 0 || movType >= ToInt(eMOVIE_TYPE::nMax)) return;
    if (auto* hub = scr_GameDataControl::Instance()) hub->SetIsGalleryGetMovPresent(movType, true);
    CMovPanelCtrl& p = MoviePanelCtrls[static_cast<std::size_t>(movType)];
    if (p.m_e_pnlState == PANEL_STATE::UNLOCK) p.m_e_pnlState = PANEL_STATE::PRESENTED;
    if (auto* panel = p.MoviePanelCtrl.get()) panel->SetState(p.m_e_pnlState);
}

rt::World* CTheaterTabCtrl::World() const {
    rt::Object* owner = m_Owner.get();
    return owner ? owner->world() : nullptr;
}

// Makes the cover on first use and hands out the same one afterwards; without an owner object
// there is no fade, and callers go on without it.
scr_10_04_GalleryMovFade* CTheaterTabCtrl::Fade() {
    if (auto* f = m_Fade.get()) return f;
    rt::Object* owner = m_Owner.get();
    if (!owner) return nullptr;
    rt::Object* root = owner->create_child("MovieFade");
    root->add<rt::Canvas>()->sorting_order = kMovieSortingOrder + 2;
    rt::Object* cover = root->create_child("Cover");
    auto* blocker = cover->add<rt::TouchBlocker>(rt::Color(0, 0, 0, 0));
    // The fade sits on the root and not on the cover, because Apply switches the cover off and on.
    auto* fade = root->add<scr_10_04_GalleryMovFade>();
    fade->m_Cover = blocker;
    cover->set_active(false);
    m_Fade = fade;
    return fade;
}

// Uses the game's shared control if there is one. A control made here is not destroyed when the
// movie closes; CloseMovie only lets go of it.
VideoControl* CTheaterTabCtrl::EnsureVideoControl() {
    rt::World* world = World();
    VideoControl* vc = VideoControl::Instance();
    if (!vc && world) {
        // No movie has been shown yet in this process: the theater brings the game's video control.
        rt::Object* root = world->create("VideoControl");
        root->set_persistent(true);
        root->add<rt::Canvas>()->sorting_order = kMovieSortingOrder;
        vc = root->add<VideoControl>();
    }
    return vc;
}

// Picks the channel for the movie's music and notes what BGM1 was playing, for RestoreMusic. If
// BGM1 is already playing the very clip the movie uses, it is stopped and the movie will start it
// again from BGM1. Otherwise BGM1 is only muted and the movie gets BGM2, so the page's music can
// be unmuted later. A movie without a clip also takes the second way.
void CTheaterTabCtrl::StartMusicChoice(const CMovPanelCtrl& panel) {
    m_movieBGM = MusicClip(panel.BGMClip);
    m_isMovieBGMLP = panel.IsBGMLoop;
    SoundManager* sm = SoundManager::Instance();
    m_Bgm1Before = sm ? sm->GetBGMClip(BGM_TYPE::BGM1) : nullptr;
    m_Bgm1WasPlaying = sm && sm->IsPlayBGM(BGM_TYPE::BGM1);
    if (m_movieBGM && m_Bgm1WasPlaying && m_Bgm1Before == m_movieBGM) {
        m_e_playBgmType = BGM_TYPE::BGM1;
        if (sm) sm->StopAllBGM(FADE_SEC);
    } else {
        m_e_playBgmType = BGM_TYPE::BGM2;
        if (sm) sm->MuteBGM(FADE_SEC, BGM_TYPE::BGM1);
    }
}

void CTheaterTabCtrl::OnClick_SelMovie(int movType) {
    // The index is checked before it is used on MoviePanelCtrls.
    if (movType < 0 || movType >= ToInt(eMOVIE_TYPE::nMax)) return;
    // One movie at a time, and none while the screen is still coming back from the last.
    if (IsBusy()) return;
    rt::World* world = World();
    if (!world) return;
    const CMovPanelCtrl& p = MoviePanelCtrls[static_cast<std::size_t>(movType)];
    if (p.m_e_pnlState == PANEL_STATE::LOCK) {
        scr_10_00_MsgWindowBaseControl::ShowMsgWindow_MsgCom(
            *world, nullptr, true, TextManager::Text(ID::GALLERY_29),
            TextManager::Text(TextData_SCT::Offset(ID::GALLERY_29, movType)), TextManager::Text(ID::OK));
        MsgWindowSounds::Play(SelectMovSE);
        return;
    }
    scr_10_04_GalleryMovFade* fade = Fade();
    m_Failed = false;
    m_PrepareWait = 0.0f;
    // Video 0x10 is preparing and fade 0x01 is going black. The two run side by side and may
    // finish in either order: 0x11 goes through 0x12 or 0x21 to 0x22, where CallUpdate shows the
    // movie.
    m_i_playMovState = 0x11;
    StartMusicChoice(p);

    VideoControl* vc = EnsureVideoControl();
    m_moviePlayCtrl = vc;
    std::optional<rt::Rect> area;
    int movieOrder = kMovieSortingOrder;
    if (vc) {
        rt::Object* picture = vc->m_RawImage.get();
        rt::Object* holder = nullptr;
        rt::Canvas* canvas = CanvasOf(picture ? picture : vc->object(), &holder);
        if (!canvas) {
            // A control without a canvas would draw under every window.
            holder = vc->object();
            canvas = holder->add<rt::Canvas>();
            canvas->sorting_order = kMovieSortingOrder;
        }
        // A canvas that is too low is raised for this movie, and its old order is kept for
        // CloseMovie. One that is already higher stays where it is, and the other layers are
        // placed around it.
        if (canvas->sorting_order < kMovieSortingOrder) {
            m_RaisedCanvas = canvas;
            m_RaisedFrom = canvas->sorting_order;
            canvas->sorting_order = kMovieSortingOrder;
        }
        movieOrder = canvas->sorting_order;
    }
    if (fade) {
        // The layers go back, movie, front, cover. With the movie at 100 they are 99, 100, 101 and
        // 102, so the cover hides everything, the skip button included.
        if (auto* c = fade->object()->get<rt::Canvas>()) c->sorting_order = movieOrder + 2;
    }

    if (rt::Object* bgRoot = world->instantiate(MovieBgCtrl, m_Owner.get())) {
        auto* bg = bgRoot->get<scr_10_04_GalleryMovBgCtrl>();
        m_cls_mogBgCtrl = bg;
        if (rt::Object* back = bgRoot->find("Back")) {
            if (auto* c = back->get<rt::Canvas>()) c->sorting_order = movieOrder - 1;
            // Back and front stay off until the screen is black; CallUpdate switches them on at
            // 0x22. Shown now, they would appear over the gallery during the fade.
            back->set_active(false);
        }
        if (rt::Object* front = bgRoot->find("Front")) {
            if (auto* c = front->get<rt::Canvas>()) c->sorting_order = movieOrder + 1;
            front->set_active(false);
        }
        if (bg) bg->SetOnClickSkip([this] { OnClickSkip(); });
        rt::Object* areaObj = bgRoot->find_deep(p.RefSizeObjectName);
        if (vc && areaObj && areaObj->get<rt::UiRect>()) {
            // The display area in the control's own space, through the screen.
            const rt::IntSize screen = world->screen_size();
            const rt::Rect local = areaObj->get<rt::UiRect>()->local_rect();
            const rt::Affine toScreen = rt::ui_to_screen(*areaObj, screen);
            const rt::Affine fromScreen = rt::ui_to_screen(*vc->object(), screen).inverse();
            const rt::Vec2 a = fromScreen.apply(toScreen.apply({local.x, local.y}));
            const rt::Vec2 b = fromScreen.apply(toScreen.apply({local.x + local.w, local.y + local.h}));
            // The corners may come out swapped after the two transforms, so the smaller one gives
            // the origin. Corners (300, 200) and (100, 50) give x 100, y 50, width 200 and height
            // 150.
            area = rt::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        }
    }

    if (vc) {
        vc->Play(p.MovieClip, area, true, false, 1.0f);
        // The handlers sit on a control that can outlive this page, so each looks at m_Alive
        // before it touches the page.
        std::weak_ptr<int> alive = m_Alive;
        vc->m_VideoPrepareEventHandler = [this, alive] {
            if (!alive.expired()) OnPrepareMovie();
        };
        vc->m_VideoStartEventHandler = [this, alive] {
            if (!alive.expired()) OnStartMovie();
        };
        vc->m_VideoEndEventHandler = [this, alive] {
            if (!alive.expired()) OnEndMovie();
        };
    } else {
        // Without a control the video part counts as ended at once. The fade still goes to black,
        // and 0x42 then closes the attempt as a failure.
        m_Failed = true;
        m_i_playMovState = 0x41;
    }
    if (fade) {
        fade->Kick(true, FADE_SEC, [this, alive = std::weak_ptr<int>(m_Alive)] {
            if (!alive.expired()) OnFadeOutPlayMovie();
        });
    } else {
        // Without a fade the screen counts as black straight away; otherwise the state would never
        // leave fade 0x01.
        m_i_playMovState = (m_i_playMovState & 0xF0) | 0x02;
    }
    MsgWindowSounds::Play(SelectMovSE);
}

void CTheaterTabCtrl::OnFadeOutPlayMovie() {
    // Abandon may have reset the state while the screen was going black. Writing 0x02 then would
    // make an idle page look busy.
    if (m_i_playMovState == 0x00) return;
    m_i_playMovState = (m_i_playMovState & 0xF0) | 0x02;
}

void CTheaterTabCtrl::OnPrepareMovie() {
    // Counts only while preparing, so a late report cannot bring back a movie that was given up.
    // The fade digit is kept.
    if ((m_i_playMovState & 0xF0) != 0x10) return;
    m_i_playMovState = 0x20 | (m_i_playMovState & 0x0F);
}

void CTheaterTabCtrl::OnStartMovie() {}

void CTheaterTabCtrl::OnEndMovie() {
    const int video = m_i_playMovState & 0xF0;
    // Nothing is playing or the end is already noted, so a second report changes nothing.
    if (video == 0x00 || video == 0x40) return;
    // Ended before it ever showed: it could not be played.
    if (video != 0x30) m_Failed = true;
    m_i_playMovState = 0x40 | (m_i_playMovState & 0x0F);
}

void CTheaterTabCtrl::OnClickSkip() {
    // Skipping works only while the movie is showing. With a control, the state moves on through
    // its end handler; without one, OnEndMovie is called directly.
    if (m_i_playMovState != 0x33) return;
    if (auto* vc = m_moviePlayCtrl.get()) {
        vc->Stop();
    } else {
        OnEndMovie();
    }
}

void CTheaterTabCtrl::GiveUp() {
    m_Failed = true;
    if (auto* vc = m_moviePlayCtrl.get()) {
        // The handlers are removed before Stop, so an end reported by it cannot reach OnEndMovie.
        // The state is set here instead.
        vc->m_VideoPrepareEventHandler = nullptr;
        vc->m_VideoStartEventHandler = nullptr;
        vc->m_VideoEndEventHandler = nullptr;
        vc->Stop();
    }
    m_i_playMovState = 0x40 | (m_i_playMovState & 0x0F);
}

// Takes at most one step per call. States that match no branch simply wait: 0x21 for the black
// screen, 0x33 for the end of the movie and 0x44 for the closing fade.
void CTheaterTabCtrl::CallUpdate(float dt) {
    const int video = m_i_playMovState & 0xF0;
    const int fade = m_i_playMovState & 0x0F;
    if (video == 0x10) {
        m_PrepareWait += dt;
        // Waiting too long and losing the control are treated alike. GiveUp turns 0x12 into 0x42,
        // which the next call closes; 0x11 becomes 0x41 and waits for black first.
        if (m_PrepareWait > kPreparePatience || !m_moviePlayCtrl.get()) {
            DebugLog::Log("movie not prepared: {0}", m_PrepareWait);
            GiveUp();
        }
        return;
    }
    if (m_i_playMovState == 0x22) {
        // Everything is switched on and started while the cover is still black, and only then does
        // the fade clear.
        if (auto* bg = m_cls_mogBgCtrl.get()) {
            if (rt::Object* back = bg->object()->find("Back")) back->set_active(true);
            if (rt::Object* front = bg->object()->find("Front")) front->set_active(true);
        }
        if (auto* vc = m_moviePlayCtrl.get()) vc->Play();
        if (m_movieBGM) {
            if (SoundManager* sm = SoundManager::Instance())
                sm->PlayBGM(m_movieBGM, 0.0f, m_isMovieBGMLP, m_e_playBgmType);
        }
        if (auto* f = Fade()) f->Kick(false, FADE_SEC, nullptr);
        m_i_playMovState = 0x33;
        return;
    }
    if (video == 0x40 && fade == 0x03) {
        // The movie ended (or was skipped) on screen.
        m_i_playMovState = 0x44;
        if (m_e_playBgmType == BGM_TYPE::BGM2) {
            if (SoundManager* sm = SoundManager::Instance()) sm->StopBGM(FADE_SEC, BGM_TYPE::BGM2);
        }
        if (auto* f = Fade()) {
            f->Kick(true, FADE_SEC, [this, alive = std::weak_ptr<int>(m_Alive)] {
                if (!alive.expired()) OnFadeOutEndMovie();
            });
        } else {
            OnFadeOutEndMovie();
        }
        return;
    }
    if (video == 0x40 && fade == 0x02) {
        // It never showed; the screen is black already.
        m_i_playMovState = 0x44;
        OnFadeOutEndMovie();
    }
    // video 0x40 with fade 0x01: the screen is still going black; the fade's end moves it on.
}

// On BGM2 the movie's music stops and BGM1 is unmuted. On BGM1 the old clip is started again only
// if the movie never showed; after one that did, the same clip was already started there by
// CallUpdate.
void CTheaterTabCtrl::RestoreMusic(bool movieStarted) {
    SoundManager* sm = SoundManager::Instance();
    if (!sm) return;
    if (m_e_playBgmType == BGM_TYPE::BGM2) {
        sm->StopBGM(FADE_SEC, BGM_TYPE::BGM2);
        sm->UnMuteBGM(FADE_SEC, BGM_TYPE::BGM1);
    } else if (!movieStarted && m_Bgm1WasPlaying && m_Bgm1Before) {
        // The first channel was stopped for a movie that never came: its music comes back.
        sm->PlayBGM(m_Bgm1Before, FADE_SEC, true, BGM_TYPE::BGM1);
    }
}

void CTheaterTabCtrl::CloseMovie() {
    if (auto* bg = m_cls_mogBgCtrl.get()) bg->object()->destroy();
    m_cls_mogBgCtrl.reset();
    if (auto* vc = m_moviePlayCtrl.get()) {
        // The control is shared and stays after the movie, so it must not keep handlers that lead
        // back to this page.
        vc->m_VideoPrepareEventHandler = nullptr;
        vc->m_VideoStartEventHandler = nullptr;
        vc->m_VideoEndEventHandler = nullptr;
    }
    m_moviePlayCtrl.reset();
    if (auto* c = m_RaisedCanvas.get()) c->sorting_order = m_RaisedFrom;
    m_RaisedCanvas.reset();
}

void CTheaterTabCtrl::OnFadeOutEndMovie() {
    const bool started = !m_Failed;
    CloseMovie();
    RestoreMusic(started);
    m_movieBGM = nullptr;
    m_i_playMovState = 0x00;
    // Kept in a local because the member is cleared now, while the callback runs only when the
    // screen is clear again. The failure is thus reported over a visible gallery.
    const bool failed = m_Failed;
    m_Failed = false;
    if (auto* f = Fade()) {
        f->Kick(false, FADE_SEC, [this, failed, alive = std::weak_ptr<int>(m_Alive)] {
            if (!alive.expired() && failed && m_OnMovieFailed) m_OnMovieFailed();
        });
    } else if (failed && m_OnMovieFailed) {
        m_OnMovieFailed();
    }
}

// The state is back at 0x00 before the last fade has cleared, so the cover is asked as well. This
// holds back clicks on movies and presents until the gallery is fully visible.
bool CTheaterTabCtrl::IsBusy() const {
    if (m_i_playMovState != 0x00) return true;
    const auto* f = m_Fade.get();
    return f && f->IsCovering();
}

rt::Button* CTheaterTabCtrl::SkipButton() const {
    const auto* bg = m_cls_mogBgCtrl.get();
    return bg ? bg->BtnSkip.get() : nullptr;
}

void CTheaterTabCtrl::Abandon() {
    if (m_i_playMovState == 0x00) return;
    // Read before the state is reset. Only a movie that reached 0x30 without failing counts as
    // started, which decides whether RestoreMusic has to start BGM1 again.
    const bool started = (m_i_playMovState & 0xF0) >= 0x30 && !m_Failed;
    if (auto* vc = m_moviePlayCtrl.get()) {
        vc->m_VideoPrepareEventHandler = nullptr;
        vc->m_VideoStartEventHandler = nullptr;
        vc->m_VideoEndEventHandler = nullptr;
        // Unlike a skip, this goes straight to the clean-up, with no closing fade and no call to
        // m_OnMovieFailed.
        vc->Stop();
    }
    CloseMovie();
    RestoreMusic(started);
    m_i_playMovState = 0x00;
}
