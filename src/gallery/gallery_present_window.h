// The present window of the gallery: what a piece or a movie gave, how much, and the stock it went
// to ("(Number of possessions: 3 ▶ 4 )"), with OK and, where offered, the video that doubles it.
// The back key presses OK: the present is already added.
#pragma once

#include "windows/msg_window_frames.h"

class scr_10_04_MsgWindowGalleryGetItemCtrl : public scr_10_04_MsgWindowGalleryGetItemFrame {
public:
    // The stock line.
    rt::Handle<rt::UiText> NumTextPreFix;
    rt::Handle<rt::UiText> NumTextBef;
    rt::Handle<rt::Object> NumArrowImage;
    rt::Handle<rt::UiText> NumTextAft;
    rt::Handle<rt::UiText> NumTextEndFix;
    // The group of the counter and the stock line, hidden when there is nothing to count.
    rt::Handle<rt::Object> NumObj;

    void Start() override;
    void BackKeyButtons(std::vector<rt::Button*>& out) const override;
};
