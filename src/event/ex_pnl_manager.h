// scr_02_10_ExPnlManager: the board of the refill stage; scr_02_10_ExAdvPnlManager: the board of the
// winter stage.
//
// Both are the normal board without a target level: merges only score. Every panel made opens
// its level in the refill gallery. A panel that reaches RANK11 is taken off the board by a cat's
// paw: the cell is queued, and the paw of the next of the six cats reaches for it, takes the panel
// after m_PnlDelTime, leaves after m_HandDelTime and the white cat beside the board reacts after
// m_WhiteCatlTime. Queued cells are taken last-made first; each paw keeps the cell it was sent
// for, so a panel queued while a paw is out waits for its own paw.
//
// The snapshot holds the levels up to RANK10 (a panel waiting for the paw is never stored) and
// the run score; the winter board also stores the event total.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/pnl_manager.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/sprite.h"

class scr_02_10_ExPnlManager : public scr_02_00_PnlManager {
public:
    static constexpr int kCatCount = 6;
    // The highest level a snapshot holds; stored levels beyond it are read as empty.
    static constexpr ePANEL_LEVEL kMaxStoredLevel = ePANEL_LEVEL::RANK10;
    static constexpr ePANEL_LEVEL kRankMax = ePANEL_LEVEL::RANK11;

    // ---- scene settings ----
    std::array<bool, kSquareCount> m_IsHandLeft{};
    rt::Handle<rt::Object> m_LeftHandObj;
    rt::Handle<rt::Object> m_RightHandObj;
    // The six cats' paws: open on arrival, closed once they hold the panel.
    std::array<std::string, kCatCount> m_CatsHandSprite{};
    std::array<std::string, kCatCount> m_CatsHandSpriteClosed{};
    float m_PnlDelTime = 0.6666667f;
    float m_HandDelTime = 1.8333334f;
    float m_WhiteCatlTime = 2.3333333f;
    // The white cat beside the board: its sitting and its reacting picture.
    rt::Handle<rt::SpriteRenderer> m_CatAnimator;
    std::string m_WhiteCatSit;
    std::string m_WhiteCatReact;
    float m_WhiteCatReactSeconds = 1.2f;

    // ---- state ----
    // Cells on which a RANK11 panel was made and not yet taken, in the order they were made.
    std::vector<int> m_MakeRankMaxPnl;
    int m_HandCnt = 0;
    float m_PnlDeleteTime = 0.0f;
    float m_HndDeleteTime = 0.0f;
    float m_WhiteCatLookTime = 0.0f;
    bool m_IsCatPnl = false;
    bool m_IsCatHand = false;
    bool m_IsWhiteCatAnim = false;
    // The cell the paw now out was sent for (-1: none), and its cat.
    int m_HandCell = -1;
    int m_HandCat = 0;
    // How long the paw now out has been on its way (for its slide in and out).
    float m_HandTime = 0.0f;
    float m_WhiteCatReactLeft = 0.0f;
    // The number of white-cat reactions so far.
    int m_WhiteCatQueCount = 0;

    // ---- callbacks ----
    // A RANK11 panel was made (its cell is queued).
    std::function<void()> m_DelMargeCallBack;
    // The paw has taken every queued panel.
    std::function<void()> m_HandEndCallBack;

    scr_02_10_ExPnlManager();

    BoardRules Rules() const override;
    ePANEL_LEVEL StageClearPanel() const override { return ePANEL_LEVEL::NONE; }

    // The start board: a new run gets a RANK1 and a RANK2 carrying the cat on random cells; a
    // continued run gets the stored levels (up to RANK10) without the cat.
    void FieldObjSetUp(bool isAssignObj, bool continueData) override;
    void SavePnlData(bool isBack) override;

    // The stored level of a square for this board, read as a level a snapshot may hold.
    virtual int StoredLevel(int square) const;
    // A stored level as the board takes it: 1 ... 10, anything else empty.
    static ePANEL_LEVEL ClampStored(int level);

    // Debug: two RANK10 panels side by side on cells 0 and 4, the cat on the second, so that a
    // swipe toward the Left wall makes a RANK11.
    void ResultTest();

    // ---- the paw ----
    void CatHandAnim();
    void NextCats() { m_HandCnt = (m_HandCnt + 1) % kCatCount; }
    // A paw is out or panels wait for one.
    bool IsHandBusy() const { return m_IsCatHand || !m_MakeRankMaxPnl.empty(); }
    // Where the paw stands now: 0 out of sight, 1 on its cell (for the slide in and out).
    float HandReach() const;

    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

protected:
    void OnPanelMade(int cell, ePANEL_LEVEL level);
    void StepHand(float dt);
    void PlaceHand();
    rt::Object* HandObj(int cell) const;
    void SetHandSprite(const std::string& art);
    // The squares of the snapshot: each level up to RANK10, NONE otherwise.
    std::array<int, kSquareCount> SnapshotLevels() const;
    void PlaceStored();
};

class scr_02_10_ExAdvPnlManager : public scr_02_10_ExPnlManager {
public:
    int m_AdventType = 1;  // eADVENT_TYPE::Xmas21
    // The event's running total, 0 ... 9 999 999.
    int m_TotalScore = 0;

    // The run score and the total, both capped.
    void SetRunScore(int score);
    void AddTotal(int points);
    int StoredLevel(int square) const override;
    void SavePnlData(bool isBack) override;
    void FieldObjSetUp(bool isAssignObj, bool continueData) override;
    void expose(rt::Exposed& out) const override;
};
