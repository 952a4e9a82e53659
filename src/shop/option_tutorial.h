// The tutorial window of the options (ShowMsgWindow_OptionTutorial): one page of the rules in one
// of three layouts, with its picture. The pictures are drawn from the board's own art (panels,
// cells, the frame, the kitten, the skills' effects) rather than being pictures of their own:
//
//   "tutorial/rule"       two panels of one level meet and become one of the next
//   "tutorial/operation"  the board and the four ways a swipe sends the panels
//   "tutorial/change"     the Change skill swapping two panels
//   "tutorial/lvup"       the LvUp skill raising a panel one level
//   "tutorial/clean"      the Clean skill sweeping the level 1 and 2 panels away
//   "tutorial/back"       the Back skill taking the last move back
//   "tutorial/coin"       coins buying skill items and opening stages
//
// Any other picture name is an art name, shown as it is.
#pragma once

#include <string>

#include "windows/msg_window_frames.h"

class scr_10_02_MsgWindowOptionTutorialCtrl : public scr_10_02_MsgWindowOptionTutorialFrame {
public:
    rt::Handle<rt::Button> BtnOK;
    rt::Handle<rt::UiText> TextBtnOK;

    // Builds picture `name` under `area` (a UI object), sized to its rectangle. False when the
    // name is no picture of the tutorial.
    static bool BuildPicture(rt::Object& area, const std::string& name);

    void Start() override;
};
