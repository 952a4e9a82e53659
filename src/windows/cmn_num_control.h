// Digit counters: a number shown as a row of digit images, with an optional zero
// fill and an upper limit. scr_10_00_CmnNumImageControl builds the row itself by
// copying one template digit image to the right.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "runtime/ui/image.h"

struct CmnNumData {
    rt::Handle<rt::Object> m_NumObj;
    rt::Handle<rt::UiImage> m_Image;
    rt::Handle<rt::UiRect> m_RectTrans;
};

class scr_10_00_CmnNumBaseControl : public rt::Component {
public:
    // Art names of the digits 0 to 9.
    std::vector<std::string> m_ArrayNumberSprite;
    int m_NumOfDigits = 4;
    bool m_IsFillZero = false;
    // One entry per digit position, leftmost first.
    std::vector<CmnNumData> m_ListNumber;
    int m_NumMax = 9999;
    bool IsInit = false;

    // The art names ui/num_0 .. ui/num_9 of the game's digit set.
    static std::vector<std::string> DefaultDigitSprites();
    // The largest number that fits in `digits` decimal digits (9 for one digit or fewer).
    static int MaxForDigits(int digits);

    // Shows min(setNum, m_NumMax); negative numbers show as 0.
    void SetNumber(int setNum);
    void SetNumColor(const rt::Color& color);
    void SetNumOfDigits(int digits);
    // The number shown by the last SetNumber.
    int GetNumber() const { return m_Shown; }
    // The digits currently visible, left to right ("0007", "7"); for checks and dumps.
    std::string VisibleDigits() const;

    // Runs once (also from the first SetNumber).
    virtual void Start();
    void on_start() override { Start(); }
    void expose(rt::Exposed& out) const override;

protected:
    int m_Shown = 0;
    bool m_HasColor = false;
    rt::Color m_Color{1, 1, 1, 1};
    // Which digit each position shows, -1 when hidden.
    std::vector<int> m_ShownDigit;
};

class scr_10_00_CmnNumImageControl : public scr_10_00_CmnNumBaseControl {
public:
    // The template image of one digit; hidden once the row is built.
    rt::Handle<rt::UiImage> m_ImageNumBase;

    void Start() override;

private:
    void BuildRow();
    int m_BuiltDigits = 0;
    friend class scr_10_00_CmnNumBaseControl;
};
